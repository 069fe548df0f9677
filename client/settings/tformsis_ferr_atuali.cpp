/*
 * Shows a read-only notice and, on OK, looks for a newer release, installs it, has the server
 * module update itself and then restarts the client. BotaoOKClick reads the offered release from
 * kupdate::address() and checks it against the program folder DM->vPasta. It then installs it with
 * a callback that asks the server to update. A KelvadroError anywhere on that path is shown, the
 * dialog is rejected and no restart happens. Only a completed or already-present install reaches
 * kupdate::restart().
 */
#include "client/settings/tformsis_ferr_atuali.h"

#include "client/data/funcsis_ferram.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/settings/atualizacao.h"
#include "client/settings/releaseinstall.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

// The title-bar-only window flags drop the system buttons, so the dialog is left through its two
// buttons or through Escape, which QDialog turns into reject().
TFormSIS_FERR_Atuali::TFormSIS_FERR_Atuali(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSIS_FERR_Atuali"));
    setWindowTitle(QStringLiteral("Atualização do Software"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(462, 330);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(12);
    setFont(arial);

    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    Memo1->setFont(verdana);
    QPalette p = Memo1->palette();
    // The memo borrows the current palette's tooltip colours, so the notice keeps the active
    // theme's tooltip look instead of a fixed colour.
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    Memo1->setPalette(p);
    Memo1->setPlainText(
        QStringLiteral("LEIA COM ATENÇÃO\n"
                       "\n"
                       "Esta opção verifica se existe alguma atualização deste \n"
                       "software.\n"
                       "\n"
                       "Se existir, a atualização irá iniciar imediatamente.\n"
                       "\n"
                       "É necessário estar conectado à  Internet.\n"
                       "\n"
                       "Não cancele a atualização após iniciada.\n"
                       "\n"
                       "O módulo server também será atualizado. \n"
                       "Caso ele fique em outro computador verifique se\n"
                       "a atualização do servidor foi realizada.\n"
                       "\n"
                       "É necessário que os dois módulos estejam na mesma versão."));
    // A plain-text memo lays its lines out by the document's text option, not by block formats.
    QTextOption centrado = Memo1->document()->defaultTextOption();
    centrado.setAlignment(Qt::AlignHCenter);
    Memo1->document()->setDefaultTextOption(centrado);
    layout->addWidget(Memo1, 1);

    auto *base = new QHBoxLayout;
    BotaoOK = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("OK"),
                              this);
    BotaoOK->setObjectName(QStringLiteral("BotaoOK"));
    BotaoOK->setToolTip(QStringLiteral("Verifica e atualiza o software."));
    BotaoFechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                  QStringLiteral("Fechar"), this);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    // With auto-default off and no default button, Enter presses nothing, so the update is never
    // started by a stray key.
    for (QPushButton *b : {BotaoOK, BotaoFechar})
        b->setAutoDefault(false);
    base->addWidget(BotaoOK);
    base->addStretch();
    base->addWidget(BotaoFechar);
    layout->addLayout(base);
    connect(BotaoOK, &QPushButton::clicked, this, &TFormSIS_FERR_Atuali::BotaoOKClick);
    // Closing without checking is a reject, the same result as the "no update" path.
    connect(BotaoFechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs the whole update on the GUI thread; the dialog stays open until the install returns or
// throws.
void TFormSIS_FERR_Atuali::BotaoOKClick()
{
    try {
        const proto::update::Release versao = kupdate::readVersion(kupdate::address());
        // Nothing newer for this folder: the user is told, and the dialog ends rejected without
        // restarting.
        if (!kupdate::isOffered(versao, DM->vPasta)) {
            DM->MyMessage(QStringLiteral("Não existe atualização disponível no momento."),
                          QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
            reject();
            return;
        }
        // The server is asked last, once nothing of the client's own install but its renames
        // can fail: a refusal on either side leaves both on one version.
        const kupdate::Installed feito = kupdate::installRelease(versao, DM->vPasta, [] {
            QString resposta;
            FuncSIS_FERRAM::AtualizaModuloServidor(resposta);
        });
        // Already means the folder had been moved to this release by another computer sharing it;
        // the user is told, and the flow still accepts and restarts.
        if (feito == kupdate::Installed::Already)
            DM->MyMessage(QStringLiteral("O programa já foi atualizado para a versão %1 por outro "
                                         "computador que usa esta pasta. Ele será reiniciado "
                                         "nessa versão.")
                              .arg(versao.number),
                          QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
        // The dialog is accepted before the restart, so callers see success even though the
        // process is about to restart.
        accept();
    } catch (const KelvadroError &e) {
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        reject();
        return;
    }
    // Outside the try block and reached only after accept(); a failure inside restart() is not
    // turned into a message here.
    kupdate::restart();
}
