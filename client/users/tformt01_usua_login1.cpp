/*
 * Login dialog. After its first show it opens the configuration when no host is set, starts a
 * background version check and may show the first-access hint. OK checks both fields and asks the
 * server, then stores the user's number and name in DM. It then runs the database update and the
 * update question, and accepts. The third failed try ends the program. showHint, openUpdate and
 * openConfig, when set, replace the built-in dialogs.
 */
#include "client/users/tformt01_usua_login1.h"

#include "client/data/clientconfig.h"
#include "client/data/encerraprograma.h"
#include "client/data/funcsis_ferram.h"
#include "client/data/remotecall.h"
#include "client/data/tdm.h"
#include "client/settings/atualizacao.h"
#include "client/settings/tformclient_config.h"
#include "client/settings/tformsis_ferr_atuali.h"
#include "client/templates/teclas.h"
#include "client/users/functab_usuari.h"
#include "client/widgets/uppercaseedit.h"
#include "protocol/firstaccess.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFormT01_USUA_Login1::TFormT01_USUA_Login1(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormT01_USUA_Login1"));
    setWindowTitle(QStringLiteral("Acesso ao Sistema"));
    setFixedSize(432, 472);

    auto *fabricante = new QLabel(QStringLiteral("Kelvadro Sistemas"), this);
    fabricante->setGeometry(8, 6, 416, 18);
    auto *produto = new QLabel(QStringLiteral("Kelvadro"), this);
    QFont big = produto->font();
    big.setPixelSize(24);
    big.setBold(true);
    produto->setFont(big);
    produto->setGeometry(8, 24, 416, 30);
    auto *compat =
        new QLabel(QStringLiteral("Compatível com: Windows 8, Windows 10 e Windows 11"), this);
    compat->setGeometry(8, 56, 416, 18);

    // The lowered panel whose picture lies behind the edits.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Image1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(7, 80, 418, 382);
    panel->setStyleSheet(QStringLiteral(
        "#Image1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #1c4f8c, stop:1 #8fb8e6); }"
        "#Image1 QLabel { color: white; font-weight: bold; background: transparent; }"));

    auto *label3 = new QLabel(QStringLiteral("Nome do Usuário"), panel);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setGeometry(90, 150, 240, 18);
    frNome = new QLineEdit(panel);
    frNome->setObjectName(QStringLiteral("frNome"));
    frNome->setGeometry(90, 170, 210, 24);
    kedits::makeUpperCase(frNome);

    auto *label1 = new QLabel(QStringLiteral("Senha"), panel);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(90, 204, 240, 18);
    frSenha = new QLineEdit(panel);
    frSenha->setObjectName(QStringLiteral("frSenha"));
    frSenha->setGeometry(90, 224, 210, 24);
    kedits::makeUpperCase(frSenha);
    kedits::makePassword(frSenha);

    PngSpeedButton1 = new QToolButton(panel);
    PngSpeedButton1->setObjectName(QStringLiteral("PngSpeedButton1"));
    PngSpeedButton1->setGeometry(304, 224, 24, 24);
    PngSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    PngSpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(PngSpeedButton1, &QToolButton::clicked, this, &TFormT01_USUA_Login1::BotaoOKClick);

    BotaoConfig = new QToolButton(panel);
    BotaoConfig->setObjectName(QStringLiteral("BotaoConfig"));
    BotaoConfig->setAutoRaise(true);
    BotaoConfig->setToolTip(QStringLiteral("Configuração"));
    BotaoConfig->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BotaoConfig->setGeometry(6, 346, 30, 30);
    BotaoConfig->setFocusPolicy(Qt::NoFocus);
    connect(BotaoConfig, &QToolButton::clicked, this, &TFormT01_USUA_Login1::BotaoConfigClick);

    frTitulo = new QLabel(panel);
    frTitulo->setObjectName(QStringLiteral("frTitulo"));
    frTitulo->setAlignment(Qt::AlignCenter);
    frTitulo->setGeometry(40, 352, 338, 20);

    // FormCreate: no dimming behind the login.
    if (DM) {
        DM->ModalEnd();
        frTitulo->setText(QStringLiteral("Versão: ") + DM->vVersao + QStringLiteral(" - ") +
                          DM->vDataVersao);
    }
    // Focus set before the window is shown takes effect when it becomes active, so typing starts
    // in the name.
    frNome->setFocus();
}

QString TFormT01_USUA_Login1::hintText()
{
    // Each first-access text is built from its data and size rather than from data alone, so it
    // needs no terminating zero.
    return QStringLiteral("Para o primeiro acesso ao sistema utilize o usuário %1 e a senha %2.\n\n"
                          "Ambos poderão ser alterados depois no cadastro de usuários.")
        .arg(QString::fromUtf8(proto::FirstAccessUser.data(), proto::FirstAccessUser.size()),
             QString::fromUtf8(proto::FirstAccessPassword.data(),
                               proto::FirstAccessPassword.size()));
}

void TFormT01_USUA_Login1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show runs these steps; a later show after a hide adds nothing.
    if (m_shown)
        return;
    m_shown = true;
    // The show and activation steps open dialogs of their own: run them once this window is up.
    remote::singleShotWhenIdle(0, this, [this] {
        FormShow();
        // FormShow may open the configuration dialog, and the activation steps run only if the
        // login is still visible afterwards.
        if (isVisible())
            FormActivate();
    });
}

void TFormT01_USUA_Login1::FormShow()
{
    // A blank host opens the configuration before any login try.
    if (DM && DM->vHost.trimmed().isEmpty())
        BotaoConfigClick();
}

void TFormT01_USUA_Login1::FormActivate()
{
    // The update site may be slow or out of reach: the login goes on at once, and the question
    // comes only when a newer version turns up.
    kupdate::checkInBackground(this, [this](bool nova) {
        // Stored for askUpdate, which asks only after a successful login.
        m_novaVersao = nova;
        emit atualizacaoVerificada(nova);
    });
    if (!DM || !DM->vDicaSenha)
        return;
    // Both hint dialogs return true when the user asked not to see the hint again, and only then
    // is the setting written.
    const bool naoMostrar = showHint ? showHint(hintText()) : showDefaultHint(this, hintText());
    if (naoMostrar)
        DesligaDicaSenha();
}

void TFormT01_USUA_Login1::askUpdate()
{
    // Asked once the user is in, never while typing: a question popping up over the login would
    // take the keys meant for the name or password, and a letter would answer it by a button's
    // mnemonic. An answer that comes after the login is not asked: "Atualização" on the side
    // menu remains.
    if (!m_novaVersao || !DM)
        return;
    // Cleared before asking, so each reported newer version is asked about at most once.
    m_novaVersao = false;
    if (DM->MyMessage(QStringLiteral("Já se encontra disponível uma nova atualização para esta "
                                     "versão.\rDeseja realizar a atualização ?"),
                      QStringLiteral("YesNo"), TMsgDlgType::mtConfirmation, this) != 6)
        return;
    if (openUpdate) {
        openUpdate();
    } else {
        TFormSIS_FERR_Atuali dlg(this);
        dlg.exec();
    }
}

bool TFormT01_USUA_Login1::showDefaultHint(QWidget *parent, const QString &tip)
{
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("JvTipOfDay1"));
    dlg.setWindowTitle(QStringLiteral("Importante"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *header = new QLabel(QStringLiteral("Senha inicial"), &dlg);
    QFont f = header->font();
    f.setBold(true);
    f.setPixelSize(16);
    header->setFont(f);
    layout->addWidget(header);
    auto *text = new QLabel(tip, &dlg);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    layout->addWidget(text);
    auto *check = new QCheckBox(QStringLiteral("&Não mostrar mais essa informação"), &dlg);
    layout->addWidget(check);
    auto *buttons = new QDialogButtonBox(&dlg);
    QPushButton *proximo =
        buttons->addButton(QStringLiteral("&Próximo"), QDialogButtonBox::ActionRole);
    // There is only one tip, so Próximo is shown but disabled.
    proximo->setEnabled(false);
    QPushButton *fechar =
        buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    // Fechar and Esc both end exec by rejecting; either way the check box is read afterwards.
    connect(fechar, &QPushButton::clicked, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    dlg.exec();
    // The check box is a child of the stack dialog, which is still alive here, so reading it after
    // exec is valid.
    return check->isChecked();
}

void TFormT01_USUA_Login1::DesligaDicaSenha()
{
    QString erro;
    // Only a failed write is reported, with the text that writeValues gave, and only when DM
    // exists.
    if (!clientconfig::writeValues(
            {{QStringLiteral("MostraDicaSenha"), clientconfig::boolText(false)}}, &erro) &&
        DM)
        DM->MyMessage(erro, QStringLiteral("OK"), TMsgDlgType::mtError, this);
}

void TFormT01_USUA_Login1::keyPressEvent(QKeyEvent *event)
{
    // The password's button takes no focus, so Enter in the password logs in.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && frSenha->hasFocus())
        BotaoOKClick();
    else if (!kkeys::handleKey(this, event, [this] { reject(); }))
        QDialog::keyPressEvent(event);
}

void TFormT01_USUA_Login1::BotaoOKClick()
{
    // The blank checks use trimmed text, but the server receives the texts untrimmed, as typed.
    if (frNome->text().trimmed().isEmpty()) {
        DM->MyMessage(QStringLiteral("O nome do usuário precisa ser informado."),
                      QStringLiteral("OK"), TMsgDlgType::mtError, this);
        frNome->setFocus();
        return;
    }
    if (frSenha->text().trimmed().isEmpty()) {
        DM->MyMessage(QStringLiteral("A senha do usuário precisa ser informada."),
                      QStringLiteral("OK"), TMsgDlgType::mtError, this);
        frSenha->setFocus();
        return;
    }
    try {
        const QString numero = FuncTAB_USUARI::AutenticaUsuario(frNome->text(), frSenha->text());
        // AutenticaUsuario has already refused anything but a positive number.
        DM->vNumUsuario = numero.toInt();
        DM->vUsuario = frNome->text();
        DM->vLogin = true;
    } catch (const KelvadroError &e) {
        // A refused password and a server that could not be asked both spend a try.
        ++vTentativa;
        // Tries 1 and 2 show the error with the count, as in "Tentativa 2 de 3"; the third ends
        // the program.
        if (vTentativa < 3) {
            DM->MyMessage(e.message() + QStringLiteral("\rTentativa ") +
                              QString::number(vTentativa) + QStringLiteral(" de 3"),
                          QStringLiteral("OK"), TMsgDlgType::mtError, this);
            // Focus returns to the name, not the password, for the next try.
            frNome->setFocus();
        } else {
            DM->MyMessage(QStringLiteral("Terceira tentativa inválida. Por segurança o programa "
                                         "será encerrado"),
                          QStringLiteral("OK"), TMsgDlgType::mtError, this);
            BotaoFimClick();
        }
        return;
    }
    // The login stands even when the server's database update fails: that is shown only.
    QString resposta;
    try {
        // Runs only after a successful login; its answer text is not used here.
        FuncSIS_FERRAM::AtualizaBancoDados(resposta);
    } catch (const std::exception &e) {
        // Any std::exception from the update is only shown, and the login still completes.
        DM->ShowMessage(QString::fromUtf8(e.what()));
    }
    // Asked before accept, so a pending update question opens over the still-open login window.
    askUpdate();
    accept();
}

void TFormT01_USUA_Login1::BotaoConfigClick()
{
    // A host-supplied opener replaces the built-in configuration dialog.
    if (openConfig) {
        openConfig();
        return;
    }
    TFormClient_Config dlg(this);
    dlg.exec();
}

void TFormT01_USUA_Login1::BotaoFimClick()
{
    // Shuts the program down first, then rejects, so an exec waiting on this dialog returns.
    kshutdown::shutDownProgram();
    reject();
}
