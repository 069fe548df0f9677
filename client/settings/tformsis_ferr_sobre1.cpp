/*
 * Builds a frameless about card. The left column holds the logo and two clickable links. The right
 * column shows the client heading from DM->vCabecalho and DM->vDataVersao, plus a server version
 * line. The constructor fills that line by asking the server, through
 * FuncTAB_GERAL::ConsultaTabela, for code 99 with "SOBRE" into the shared DM->RelMemTable. The
 * helpers texto and link build the centred coloured labels and the anchors.
 */
#include "client/settings/tformsis_ferr_sobre1.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Makes a horizontally centred label from a font family name, a pixel size, a colour name and an
// optional bold flag. The colour is set as the label's own style sheet.
QLabel *texto(const QString &t, QWidget *parent, const char *familia, int px, const char *cor,
              bool negrito = false)
{
    auto *l = new QLabel(t, parent);
    QFont f{QString::fromLatin1(familia)};
    f.setPixelSize(px);
    f.setBold(negrito);
    l->setFont(f);
    // A widget's own style sheet wins over one inherited from an ancestor, so this colour beats
    // the panel's black label rule below.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(cor)));
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

// Builds an anchor label: %1 is the target and %2 the visible text. The two-argument arg() fills
// both in one pass, so a '%' in the target is not substituted again.
QLabel *link(const QString &alvo, const QString &t, QWidget *parent)
{
    auto *l = new QLabel(
        QStringLiteral("<a href=\"%1\" style=\"color: #0000a0;\">%2</a>").arg(alvo, t), parent);
    // Clicks are handed to the desktop's default handler for the scheme, such as a browser or mail
    // program, rather than emitting linkActivated.
    l->setOpenExternalLinks(true);
    return l;
}

} // namespace

// The logo lives in this library's resources, which a static library must load by name.
static void carregaLogotipo()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in a file-scope function
    // outside the anonymous one.
    Q_INIT_RESOURCE(logotipo);
}

// Registers the resource before every load, so the picture is found even when no other code has
// touched this library's resources. A missing resource yields a null pixmap and an empty label.
QPixmap TFormSIS_FERR_Sobre1::logoPixmap()
{
    carregaLogotipo();
    return QPixmap(QStringLiteral(":/kelvadro/logotipo.png"));
}

TFormSIS_FERR_Sobre1::TFormSIS_FERR_Sobre1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSIS_FERR_Sobre1"));
    // No title bar: the Fechar button or Escape are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(765, 302);
    DM->ModalBegin(); // the dimming overlay stands behind it

    auto *moldura = new QVBoxLayout(this);
    // Zero margins let the panel, and its red border, reach the window edges.
    moldura->setContentsMargins(0, 0, 0, 0);
    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    // A card of its own colours: on silver, dark texts and links in every style.
    painel->setStyleSheet(QStringLiteral("#Panel1 { background: silver; border: 3px solid red; }"
                                         "#Panel1 QLabel, #Panel1 QPushButton { color: black; }"));
    moldura->addWidget(painel);
    auto *colunas = new QHBoxLayout(painel);

    auto *esquerda = new QVBoxLayout;
    Image1 = new QLabel(painel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(200, 150);
    Image1->setAlignment(Qt::AlignCenter);
    // The pixmap is not scaled: a larger picture shows only its centre within the fixed 200 by 150
    // box.
    Image1->setPixmap(logoPixmap());
    esquerda->addWidget(Image1);
    esquerda->addWidget(new QLabel(QStringLiteral("Nosso Site:"), painel));
    esquerda->addWidget(link(QStringLiteral("https://www.kelvadro.com.br"),
                             QStringLiteral("www.kelvadro.com.br"), painel));
    esquerda->addWidget(new QLabel(QStringLiteral("Nosso e-mail de suporte"), painel));
    esquerda->addWidget(link(QStringLiteral("mailto:suporte@kelvadro.com.br"),
                             QStringLiteral("suporte@kelvadro.com.br"), painel));
    esquerda->addStretch();
    colunas->addLayout(esquerda);

    auto *direita = new QVBoxLayout;
    frTitulo = texto(DM->vCabecalho + QStringLiteral(" - ") + DM->vDataVersao, painel, "Arial", 21,
                     "green", true);
    frTitulo->setObjectName(QStringLiteral("frTitulo"));
    // Starts empty; the server query below fills it.
    frServidor = texto(QString(), painel, "Arial", 16, "green", true);
    frServidor->setObjectName(QStringLiteral("frServidor"));
    direita->addWidget(frTitulo);
    direita->addWidget(frServidor);
    direita->addStretch();
    for (const QString &linha :
         {QStringLiteral("Compatível com:"), QStringLiteral("Windows 8,  Windows 10 e Windows 11"),
          QStringLiteral("Requer resolução mínima de 1024x768"),
          QStringLiteral("Desenvolvido pela equipe Kelvadro")})
        direita->addWidget(texto(linha, painel, "Verdana", 15, "blue"));
    direita->addStretch();
    BotaoFechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                  QStringLiteral("Fechar"), painel);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    BotaoFechar->setAutoDefault(false);
    // Closing counts as accept here, unlike the other info dialogs.
    connect(BotaoFechar, &QPushButton::clicked, this, &QDialog::accept);
    direita->addWidget(BotaoFechar, 0, Qt::AlignHCenter);
    colunas->addLayout(direita, 1);

    try {
        // The shared report table is reused as the target, so its previous content is replaced;
        // the form's object name is passed along with the request.
        FuncTAB_GERAL::ConsultaTabela(DM->RelMemTable, 99, QStringLiteral("SOBRE"), objectName(),
                                      false);
        // Only an active, non-empty answer fills the label, from the first row's Versao field;
        // otherwise the label stays blank and no message is shown.
        if (DM->RelMemTable->Active() && !DM->RelMemTable->IsEmpty()) {
            DM->RelMemTable->First();
            frServidor->setText(QStringLiteral("Versão do Servidor: ") +
                                DM->RelMemTable->FieldByName(QStringLiteral("Versao")).AsString());
        }
    } catch (const KelvadroError &e) {
        // On a KelvadroError the error is shown first, then the label gets its caption without a
        // number.
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        frServidor->setText(QStringLiteral("Versão do Servidor"));
    }
}
