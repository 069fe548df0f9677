/*
 * Builds the layout shared by the insert and edit screens. An upper-case name edit holds at most
 * 40 characters, and the empty Campos layout below it takes the descendant's fields. The save
 * button strip is pushed to the bottom. A click on OK runs the virtual BotaoOKClick inside
 * kguard::runStep, and any error that escapes is shown through DM->MyMessage as an error dialog
 * owned by the screen. Each key press is offered to kkeys::enterAsTab before the normal QWidget
 * handling.
 */
#include "client/templates/formscreen.h"

#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/templates/teclas.h"
#include "client/widgets/guardedstep.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>

FormScreen::FormScreen(const QString &name, const QSize &designSize, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    resize(designSize);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    raiz->addWidget(Panel1);
    auto *painel = new QVBoxLayout(Panel1);
    LabelNome = new QLabel(QStringLiteral("Nome"), Panel1);
    LabelNome->setObjectName(QStringLiteral("LabelNome"));
    painel->addWidget(LabelNome);
    frNome = new DBEdit(QStringLiteral("frNome"), Panel1);
    frNome->setCharCase(CharCase::Upper);
    frNome->setMaxLength(40);
    painel->addWidget(frNome);
    LabelNome->setBuddy(frNome);
    Campos = new QVBoxLayout;
    Campos->setContentsMargins(0, 0, 0, 0);
    painel->addLayout(Campos);
    // The stretch comes after Campos, so fields a descendant adds stay packed under the name while
    // the button strip stays at the bottom.
    painel->addStretch();

    Panel11 = new QFrame(Panel1);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    painel->addWidget(Panel11);
    auto *faixa = new QHBoxLayout(Panel11);
    faixa->setContentsMargins(0, 0, 0, 0);
    faixa->addStretch();
    BotaoOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                              QStringLiteral("OK"), Panel11);
    BotaoOK->setObjectName(QStringLiteral("BotaoOK"));
    BotaoOK->setToolTip(QStringLiteral("Grava informações no banco de dados."));
    faixa->addWidget(BotaoOK);
    connect(BotaoOK, &QPushButton::clicked, this,
            [this] { runGuarded([this] { BotaoOKClick(); }); });
}

void FormScreen::runGuarded(const std::function<void()> &step)
{
    kguard::runStep(step, [this](const QString &texto) {
        DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, this);
    });
}

void FormScreen::keyPressEvent(QKeyEvent *event)
{
    if (!kkeys::enterAsTab(this, event))
        QWidget::keyPressEvent(event);
}
