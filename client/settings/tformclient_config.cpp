/*
 * Dialog that edits how the client reaches the database server: host, the server module's path,
 * and the port. The constructor builds three boxes and an OK/close bar, measures the room left
 * below them, and loads the current values from DM through FormShow. Choosing the local option
 * fixes the host to LOCALHOST and shows the server-module box; choosing the remote option enables
 * the host field and hides that box, and adjustHeight resizes the dialog each time. OK saves the
 * three values through clientconfig::writeValues; on failure it shows the error and stays open,
 * and on success it has DM reconfigure server access and closes.
 */
#include "client/settings/tformclient_config.h"

#include "client/data/clientconfig.h"
#include "client/data/tdm.h"
#include "client/templates/barraokfechar.h"
#include "client/templates/teclas.h"
#include "client/widgets/uppercaseedit.h"
#include "protocol/account.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// It is compared with the upper-cased host, so any letter case of the name counts as local.
const char *const kLocal = "LOCALHOST";
// The designed client area, with every box shown.
constexpr int kLargura = 484;
// Height of the client area with every box shown; adjustHeight changes only the height later.
constexpr int kAltura = 379;
} // namespace

TFormClient_Config::TFormClient_Config(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormClient_Config"));
    setWindowTitle(QStringLiteral("Configuração da Comunicação com o Servidor do Banco de Dados"));
    setFixedSize(kLargura, kAltura);
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(13);
    bold.setBold(true);
    // The bold font is inherited by every child; the three input fields switch to the monospaced
    // font.
    setFont(bold);
    QFont mono(QStringLiteral("Courier New"));
    mono.setPixelSize(13);

    auto *layout = new QVBoxLayout(this);

    RadioGroup1 =
        new QGroupBox(QStringLiteral(" Localização do servidor do banco de dados "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbLocal = new QRadioButton(QStringLiteral("Neste computador (uso local)"), RadioGroup1);
    rbLocal->setObjectName(QStringLiteral("RadioGroup1Item0"));
    rbRemoto = new QRadioButton(QStringLiteral("Em outro computador"), RadioGroup1);
    rbRemoto->setObjectName(QStringLiteral("RadioGroup1Item1"));
    auto *radios = new QHBoxLayout(RadioGroup1);
    radios->addWidget(rbLocal);
    radios->addWidget(rbRemoto);
    // Local is chosen until FormShow reads the configuration, which may switch to remote.
    rbLocal->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(rbLocal, 0);
    group->addButton(rbRemoto, 1);
    // idClicked fires only on user clicks, not on setChecked, so setItemIndex calls
    // RadioGroup1Click itself.
    connect(group, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    layout->addWidget(RadioGroup1);

    GroupBoxHost = new QGroupBox(this);
    GroupBoxHost->setObjectName(QStringLiteral("GroupBoxHost"));
    frHost = new QLineEdit(GroupBoxHost);
    frHost->setObjectName(QStringLiteral("frHost"));
    frHost->setFont(mono);
    kedits::makeUpperCase(frHost, 32767);
    (new QVBoxLayout(GroupBoxHost))->addWidget(frHost);
    layout->addWidget(GroupBoxHost);

    GroupBox2 =
        new QGroupBox(QStringLiteral(" Informe a localização aonde está o módulo servidor "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    frArquivo = new QLineEdit(GroupBox2);
    frArquivo->setObjectName(QStringLiteral("frArquivo"));
    frArquivo->setFont(mono);
    frArquivoBotao = new QToolButton(GroupBox2);
    frArquivoBotao->setObjectName(QStringLiteral("frArquivoBotao"));
    frArquivoBotao->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(frArquivoBotao, &QToolButton::clicked, this, &TFormClient_Config::findFile);
    auto *fileRow = new QHBoxLayout(GroupBox2);
    fileRow->addWidget(frArquivo);
    fileRow->addWidget(frArquivoBotao);
    layout->addWidget(GroupBox2);

    GroupBox1 =
        new QGroupBox(QStringLiteral(" Porta de comunicação entre os módulos do Kelvadro  "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    frPorta = new QSpinBox(GroupBox1);
    frPorta->setObjectName(QStringLiteral("frPorta"));
    frPorta->setFont(mono);
    // Every TCP port: a narrower range would rewrite a higher configured port on OK.
    frPorta->setRange(1, 65535);
    (new QVBoxLayout(GroupBox1))->addWidget(frPorta);
    layout->addWidget(GroupBox1);

    layout->addStretch();
    layout->addLayout(kbuttons::okCloseBar(this, BotaoOK, BotaoFechar));
    // The buttons are connected only after the bar has been built.
    connect(BotaoOK, &QPushButton::clicked, this, &TFormClient_Config::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &QDialog::reject);

    // The room left under the boxes, clamped at zero. Example: a size hint of 340 gives 39, and
    // adjustHeight keeps those 39 px below whichever boxes are shown.
    m_slack = std::max(0, kAltura - layout->sizeHint().height());
    // Called last, because it may switch to remote, which needs every box and m_slack in place.
    FormShow();
}

int TFormClient_Config::itemIndex() const
{
    // 1 for remote and 0 for local, the same ids the button group uses.
    return rbRemoto->isChecked() ? 1 : 0;
}

void TFormClient_Config::setItemIndex(int index)
{
    (index == 1 ? rbRemoto : rbLocal)->setChecked(true);
    RadioGroup1Click();
}

void TFormClient_Config::FormShow()
{
    if (!DM)
        return;
    bool ok = false;
    const int porta = DM->vPorta.trimmed().toInt(&ok);
    // A "Porta" that is no port number is used as 7785 (see ConfiguraAcessoServidor): show that.
    frPorta->setValue(ok && porta >= 1 && porta <= 65535 ? porta : proto::DefaultPort);
    frHost->setText(DM->vHost.toUpper());
    // The host field stays disabled unless the remote option is chosen.
    frHost->setEnabled(false);
    frArquivo->setText(DM->vModuloServer);
    frPorta->setFocus();
    // Any host other than LOCALHOST selects remote, which enables the host field and hides the
    // server-module box.
    if (DM->vHost.toUpper() != QLatin1String(kLocal))
        setItemIndex(1);
}

void TFormClient_Config::RadioGroup1Click()
{
    if (itemIndex() == 1) {
        GroupBoxHost->setTitle(
            QStringLiteral(" Informe o nome ou endereço IP onde está o módulo servidor "));
        // The server module's location is asked for only when the server is local.
        GroupBox2->hide();
        adjustHeight();
        frHost->setEnabled(true);
        frHost->setFocus();
    } else {
        // Choosing local replaces any typed host with LOCALHOST, so OK saves that value.
        frHost->setText(QLatin1String(kLocal));
        GroupBoxHost->setTitle(QString());
        GroupBox2->show();
        adjustHeight();
        frHost->setEnabled(false);
        frArquivo->setFocus();
    }
}

void TFormClient_Config::adjustHeight()
{
    // The room the designed height leaves below the boxes stays as it is; a hidden box takes
    // its own room along, so no blank stands where it was.
    layout()->invalidate();
    // Invalidating first makes the size hint leave out a box that was just hidden, or count one
    // just shown.
    setFixedHeight(layout()->sizeHint().height() + m_slack);
}

void TFormClient_Config::BotaoOKClick()
{
    QString erro;
    // The host is saved in upper case, and the port always lies in 1..65535 because the spin box
    // allows nothing else.
    const bool gravou =
        clientconfig::writeValues({{QStringLiteral("Host"), frHost->text().toUpper()},
                                   {QStringLiteral("Porta"), QString::number(frPorta->value())},
                                   {QStringLiteral("ModuloServidor"), frArquivo->text()}},
                                  &erro);
    if (!gravou) {
        if (DM)
            DM->MyMessage(erro, QStringLiteral("OK"), TMsgDlgType::mtError, this);
        return; // the dialog stays open
    }
    if (DM)
        DM->ConfiguraAcessoServidor();
    accept();
}

void TFormClient_Config::findFile()
{
    // Without DM the file dialog starts in its own default folder.
    const QString folder = DM ? DM->vPasta : QString();
    // The server program has no extension here: the first filter must still show it.
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), folder,
                                     QStringLiteral("Aplicativo (*.exe %1);;Todos os Arquivos (*)")
                                         .arg(QLatin1String(clientconfig::ServerProgram)));
    if (!file.isEmpty())
        frArquivo->setText(file);
}

void TFormClient_Config::keyPressEvent(QKeyEvent *event)
{
    // When handleKey does not take the key, the dialog's usual key handling runs; reject is what
    // it uses to close the dialog.
    if (!kkeys::handleKey(this, event, [this] { reject(); }))
        QDialog::keyPressEvent(event);
}
