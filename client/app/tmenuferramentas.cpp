/*
 * Builds the tools sub-menu with a password button and a history button. The password button
 * mirrors the main window's FER_AlteraSenha action: a click triggers the action, and the action's
 * enabled state is copied to the button, so permissions applied to actions reach it. Each showing
 * recomputes the button's visibility from DM. The history button opens a modal dialog.
 */
#include "client/app/tmenuferramentas.h"

#include "client/app/tform000.h"
#include "client/data/tdm.h"
#include "client/settings/tformsis_ferr_histor.h"

#include <QAction>
#include <QToolButton>

TMenuFerramentas *MenuFerramentas = nullptr;

TMenuFerramentas::TMenuFerramentas(QWidget *parent) : SubMenu("MenuFerramentas", parent)
{
    BotaoAlteraSenha = addButton("catMenuItems_AlteraSenha", QStringLiteral("Altera Senha"),
                                 QStringLiteral("Altera a senha do usuário atual."));
    // The button is the action's: a user denied it finds it disabled, and a click runs
    // nothing then.
    connect(BotaoAlteraSenha, &QToolButton::clicked, this, [] {
        if (Form000)
            if (QAction *a = Form000->action(QStringLiteral("FER_AlteraSenha")))
                a->trigger();
    });
    // If Form000 or the action is absent at construction, the button starts enabled and is never
    // synced; clicks still look the action up at click time.
    if (Form000)
        if (QAction *a = Form000->action(QStringLiteral("FER_AlteraSenha"))) {
            BotaoAlteraSenha->setEnabled(a->isEnabled());
            // Using the button as context drops this connection when the button is destroyed.
            connect(a, &QAction::changed, BotaoAlteraSenha,
                    [a, b = BotaoAlteraSenha] { b->setEnabled(a->isEnabled()); });
        }
    BotaoHistorico = addButton("catMenuItems_Historico", QStringLiteral("Histórico"),
                               QStringLiteral("Histórico das correções e implementações."));
    connect(BotaoHistorico, &QToolButton::clicked, this,
            &TMenuFerramentas::catMenuItems_HistoricoClick);
}

void TMenuFerramentas::showEvent(QShowEvent *event)
{
    SubMenu::showEvent(event);
    // Visibility is recomputed on every showing, so it reflects DM's user number at that moment.
    FormShow();
}

void TMenuFerramentas::FormShow()
{
    // Nobody signed in has no password to change.
    BotaoAlteraSenha->setVisible(DM && DM->vNumUsuario > 0);
}

void TMenuFerramentas::catMenuItems_HistoricoClick()
{
    TFormSIS_FERR_Histor dlg(Form000);
    dlg.exec();
}
