/*
 * Builds a tab-page screen: a sunken query panel holding one group box for the descendant's
 * controls, over a fixed bar with OK and close buttons. Both buttons call their virtual handler
 * through one wrapper that catches KelvadroError and shows its message through DM, so descendants'
 * overrides run inside the same guard. FormShow runs only on the first show and sizes the screen
 * to the main window's tab pages. Key presses go to kkeys::handleKey, with closing the tab as the
 * action it can trigger.
 */
#include "client/templates/modelovazio.h"

#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/templates/janelaprincipal.h"
#include "client/templates/teclas.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

TModeloVazio::TModeloVazio(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ModeloVazio"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    PanelCadastro = new QFrame(this);
    PanelCadastro->setObjectName(QStringLiteral("PanelCadastro"));
    raiz->addWidget(PanelCadastro);
    auto *cadastro = new QVBoxLayout(PanelCadastro);
    cadastro->setContentsMargins(0, 0, 0, 0);
    PanelConsulta = new QFrame(PanelCadastro);
    PanelConsulta->setObjectName(QStringLiteral("PanelConsulta"));
    PanelConsulta->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Stretch factor 1 gives the query panel all the height the 50-pixel button bar leaves.
    cadastro->addWidget(PanelConsulta, 1);
    auto *consulta = new QVBoxLayout(PanelConsulta);
    GroupBox1 = new QGroupBox(PanelConsulta);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    consulta->addWidget(GroupBox1);
    Panel1 = new QFrame(PanelCadastro);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(50);
    cadastro->addWidget(Panel1);
    auto *barra = new QHBoxLayout(Panel1);
    BotaoOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                              QStringLiteral("OK"), Panel1);
    BotaoOK->setObjectName(QStringLiteral("BotaoOK"));
    BotaoOK->setToolTip(QStringLiteral("Grava informações no banco de dados."));
    barra->addWidget(BotaoOK);
    barra->addStretch();
    BotaoFechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                  QStringLiteral("Fechar"), Panel1);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    barra->addWidget(BotaoFechar);

    // The handler is called through a member pointer, so it is virtual and a descendant's override
    // runs. Only KelvadroError is caught; any other exception leaves the slot.
    auto guarded = [this](void (TModeloVazio::*h)()) {
        try {
            (this->*h)();
        } catch (const KelvadroError &e) {
            DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        }
    };
    // The lambdas capture the wrapper by value; it holds only this, and the connection context is
    // this, so they never outlive the screen.
    connect(BotaoOK, &QPushButton::clicked, this,
            [guarded] { guarded(&TModeloVazio::BotaoOKClick); });
    connect(BotaoFechar, &QPushButton::clicked, this,
            [guarded] { guarded(&TModeloVazio::BotaoFecharClick); });
}

void TModeloVazio::FormShow()
{
    if (QTabWidget *pages = kwindow::pages()) {
        // The minimum is 8 pixels narrower and 40 pixels shorter than the tab widget, and never
        // below zero. For example, tabs of 1000×700 give a minimum of 992×660.
        setMinimumWidth(qMax(0, pages->width() - 8));
        setMinimumHeight(qMax(0, pages->height() - 40));
    }
    PanelCadastro->repaint();
}

void TModeloVazio::BotaoFecharClick()
{
    kwindow::closeTab(this);
}

void TModeloVazio::FormKeyDown(QKeyEvent *event)
{
    // When handleKey reports the key as not handled, ignoring the event passes it on to the parent
    // widget.
    if (!kkeys::handleKey(this, event, [this] { BotaoFecharClick(); }))
        event->ignore();
}

void TModeloVazio::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent fires again each time the tab becomes visible; the flag keeps the sizing and
    // repaint to the first show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TModeloVazio::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}
