/*
 * Builds the reports menu from a static table of nine panels. Each panel is a framed box at a
 * fixed position inside an 849 x 620 scrolled area, with a title strip and a column of tool
 * buttons. Buttons get no text at construction. On the first show, FormShow copies each caption
 * from the main window's action of the same name. It enables a button only when that action is
 * enabled and buttonAvailable finds something to open. A click goes to openScreen, which runs a
 * document printout, a definition-driven ReportScreen, or a screen registered by class name, and
 * shows any error in a message box.
 */
#include "client/reports/tmenurelatorios1.h"

#include "client/data/tdm.h"
#include "client/movements/documentprintouts.h"
#include "client/reports/entrylists.h"
#include "client/reports/exitlists.h"
#include "client/reports/losslists.h"
#include "client/reports/orderlists.h"
#include "client/reports/reportpieces.h"
#include "client/templates/janelaprincipal.h"
#include "client/templates/reportscreen.h"
#include "client/widgets/guardedstep.h"

#include <QAction>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

TMenuRelatorios1 *MenuRelatorios1 = nullptr;

namespace report {

namespace {

// For lists run by the shared ReportScreen; the definition function is called anew each time the
// button opens.
MenuButtonDef list(const char *button, const char *action, const char *className,
                   ReportDefinition (*definition)())
{
    MenuButtonDef b{button, action, className};
    b.definition = definition;
    return b;
}

// For document printouts: the flag is the table code passed to openDocumentPrintout. It is always
// above 0 in the table, so buttonAvailable accepts it.
MenuButtonDef impressao(const char *button, const char *action, const char *className, int flag)
{
    MenuButtonDef b{button, action, className};
    b.printFlag = flag;
    return b;
}

// A screen found by its class name among the registered report screens.
MenuButtonDef registrado(const char *button, const char *action, const char *className)
{
    // Sets neither a definition nor a print flag, so availability depends on reportExists finding
    // className.
    return MenuButtonDef{button, action, className};
}

} // namespace

const QVector<MenuPanelDef> &menuPanels()
{
    // Built once on first call and kept for the program's life, so references to its buttons stay
    // valid. Each panel's height is the 26-pixel title, plus 30 per button, plus 1. Nine buttons
    // give 26 + 270 + 1 = 297 and two give 87. Adding a button means growing the height and moving
    // the panels below it in the same column. Left values near 5, 286 and 568 form the three
    // columns.
    static const QVector<MenuPanelDef> paineis{
        {"Relatórios Gerais",
         5,
         3,
         276,
         297,
         {registrado("SpeedButton11", "REL4_RelacaoGrupos", "TFormT06_GRUP_Relat1"),
          registrado("SpeedButton12", "REL4_CentroCusto", "TFormT07_CENC_Relat1"),
          registrado("SpeedButton13", "REL4_Fornecedores", "TFormT08_FORN_Relat1"),
          registrado("SpeedButton14", "REL4_RelacaoUsuarios", "TFormT01_USUA_Relat1"),
          registrado("SpeedButton15", "REL4_RelacaoMateriais", "TFormT04_MATE_Relat1"),
          registrado("SpeedButton18", "REL4_MateriaisPorLocal", "TFormT04_MATE_Local1"),
          registrado("SpeedButton16", "REL4_FichaMaterial", "TFormT04_MATE_Ficha1"),
          registrado("SpeedButton17", "REL4_EtiquetaMateriais", "TFormT04_MATE_CodBar"),
          registrado("SpeedButton19", "REL4_RelatorioLog", "TFormT98_LOGS_Relat1")}},
        {"Notas",
         5,
         307,
         276,
         207,
         {impressao("SpeedButton01", "Rel5_NotaPedido", "TFormT10_PEDI_RelNota", 10),
          impressao("SpeedButton02", "Rel5_NotaEntrada", "TFormT12_ENTR_RelNota", 12),
          impressao("SpeedButton03", "Rel5_NotaRequis", "TFormT14_REQU_RelNota", 14),
          impressao("SpeedButton04", "Rel5_NotaSaida", "TFormT16_SAID_RelNota", 16),
          impressao("SpeedButton05", "Rel5_NotaPerda", "TFormT18_PERD_RelNota", 18),
          impressao("SpeedButton06", "Rel5_NotaEmprest", "TFormT20_EMPR_RelNota", 20)}},
        {"Pedidos / Requisições",
         6,
         517,
         275,
         87,
         {list("SpeedButton21", "Rel8_RelacaoPedidos", "TFormT10_PEDI_Relat1",
               definitionT10_PEDI_Relat1),
          list("SpeedButton22", "Rel8_RelacaoRequis", "TFormT14_REQU_Relat1",
               definitionT14_REQU_Relat1)}},
        {"Entradas",
         286,
         5,
         276,
         237,
         {list("SpeedButton41", "REL6_EntradasData", "TFormT12_ENTR_Datas1",
               definitionT12_ENTR_Datas1),
          list("SpeedButton42", "REL6_EntradasNumero", "TFormT12_ENTR_Numero",
               definitionT12_ENTR_Numero),
          list("SpeedButton43", "REL6_EntradasFornec", "TFormT12_ENTR_Fornec",
               definitionT12_ENTR_Fornec),
          list("SpeedButton45", "REL6_EntradasMaterial", "TFormT12_ENTR_Mater1",
               definitionT12_ENTR_Mater1),
          list("SpeedButton48", "REL6_EntradasGrupos", "TFormT12_ENTR_Grupos",
               definitionT12_ENTR_Grupos),
          list("SpeedButton46", "REL6_RelacaoEntradas", "TFormT12_ENTR_Relat1",
               definitionT12_ENTR_Relat1),
          list("SpeedButton47", "REL6_EntradasNota", "TFormT12_ENTR_Notas1",
               definitionT12_ENTR_Notas1)}},
        {"Saídas",
         286,
         307,
         276,
         297,
         {list("SpeedButton51", "REL7_SaidasData", "TFormT16_SAID_Datas1",
               definitionT16_SAID_Datas1),
          list("SpeedButton52", "REL7_SaidasNumero", "TFormT16_SAID_Numero",
               definitionT16_SAID_Numero),
          list("SpeedButton53", "REL7_SaidasCentroCusto", "TFormT16_SAID_CCusto",
               definitionT16_SAID_CCusto),
          list("SpeedButton55", "REL7_SaidasMaterial", "TFormT16_SAID_Mater1",
               definitionT16_SAID_Mater1),
          list("SpeedButton58", "REL7_SaidasGrupos", "TFormT16_SAID_Grupos",
               definitionT16_SAID_Grupos),
          list("SpeedButton56", "REL7_RelacaoSaidas", "TFormT16_SAID_Relat1",
               definitionT16_SAID_Relat1),
          list("SpeedButton57", "REL7_SaidasNota", "TFormT16_SAID_Notas1",
               definitionT16_SAID_Notas1),
          list("SpeedButton54", "REL7_SaidasUsuario", "TFormT16_SAID_Usuari",
               definitionT16_SAID_Usuari),
          list("SpeedButton59", "REL7_SaidasFuncionario", "TFormT16_SAID_Funcio",
               definitionT16_SAID_Funcio)}},
        {"Estoque",
         568,
         5,
         276,
         237,
         {registrado("SpeedButton61", "REL11_EstoqueMinimo", "TFormT04_MATE_EtqMin"),
          registrado("SpeedButton68", "REL11_MaterialSemEstoq", "TFormT04_MATE_SemEtq"),
          registrado("SpeedButton62", "REL11_SugestaoCompra", "TFormT04_MATE_Sugest"),
          registrado("SpeedButton63", "REL11_MovMaterial", "TFormT04_MATE_MovMat"),
          registrado("SpeedButton69", "REL11_MovGrupo", "TFormT04_MATE_MovGrp"),
          registrado("SpeedButton65", "REL11_CustoEstoque", "TFormT04_MATE_Custo1"),
          registrado("SpeedButton66", "REL11_InventMaterial", "TFormT04_MATE_InvMat")}},
        {"Gráficos",
         568,
         277,
         276,
         117,
         {registrado("SpeedButton91", "GRAF_EntradaSaida", "TFormT04_MATE_Grafic"),
          registrado("SpeedButton92", "GRAF_CustoCompra", "TFormT12_ENTR_Grafic"),
          registrado("SpeedButton93", "GRAF_PerdaSemestre", "TFormT18_PERD_Grafic")}},
        {"Empréstimos",
         569,
         397,
         275,
         117,
         {list("SpeedButton81", "REL10_EmprestData", "TFormT20_EMPR_Datas1",
               definitionT20_EMPR_Datas1),
          list("SpeedButton82", "REL10_EmprestMaterial", "TFormT20_EMPR_Mater1",
               definitionT20_EMPR_Mater1),
          list("SpeedButton83", "REL10_EmprestFuncionario", "TFormT20_EMPR_Funcio",
               definitionT20_EMPR_Funcio)}},
        {"Perdas",
         569,
         517,
         276,
         87,
         {list("SpeedButton25", "Rel9_RelacaoPerdas", "TFormT18_PERD_Relat1",
               definitionT18_PERD_Relat1),
          list("SpeedButton26", "Rel9_PerdaMaterial", "TFormT18_PERD_Relat2",
               definitionT18_PERD_Relat2)}},
    };
    return paineis;
}

bool buttonAvailable(const MenuButtonDef &b)
{
    // A definition or a positive print flag is enough; otherwise className must be registered for
    // reportExists to find it.
    return b.definition || b.printFlag > 0 || reportExists(QString::fromUtf8(b.className));
}

} // namespace report

namespace {

// Heights in pixels. Buttons are stacked from y = 26 downward in steps of 30.
constexpr int AlturaTitulo = 26;
constexpr int AlturaBotao = 30;

QFrame *criaPainel(QWidget *pai, const report::MenuPanelDef &p, int indice)
{
    auto *painel = new QFrame(pai);
    // Names run from Panel1 to Panel9, taken from the panel's index.
    painel->setObjectName(QStringLiteral("Panel%1").arg(indice + 1));
    painel->setGeometry(p.left, p.top, p.width, p.height);
    painel->setFrameShape(QFrame::StyledPanel);
    auto *titulo = new QLabel(QString::fromUtf8(p.caption), painel);
    titulo->setObjectName(QStringLiteral("LabelPanel%1").arg(indice + 1));
    titulo->setGeometry(0, 0, p.width, AlturaTitulo);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font: bold 13px Arial; background: qlineargradient(x1:0, y1:0, "
        "x2:0, y2:1, stop:0 #5b7fb5, stop:1 #27467a); }"));
    // The effect is parented to the title label, and setGraphicsEffect also hands its ownership to
    // that label.
    auto *sombra = new QGraphicsDropShadowEffect(titulo);
    sombra->setOffset(1, 1);
    sombra->setBlurRadius(2);
    sombra->setColor(Qt::black);
    titulo->setGraphicsEffect(sombra);
    return painel;
}

} // namespace

TMenuRelatorios1::TMenuRelatorios1(QWidget *parent) : QWidget(parent)
{
    registerAnalysisReports();
    setObjectName(QStringLiteral("MenuRelatorios1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll);
    // The frame has a fixed size, so the scroll area offers scroll bars when the menu is smaller
    // than 849 x 620.
    auto *quadro = new QWidget;
    quadro->setFixedSize(849, 620);
    scroll->setWidget(quadro);

    const QVector<report::MenuPanelDef> &paineis = report::menuPanels();
    for (int i = 0; i < paineis.size(); ++i) {
        const report::MenuPanelDef &p = paineis[i];
        QFrame *painel = criaPainel(quadro, p, i);
        int y = AlturaTitulo;
        for (const report::MenuButtonDef &b : p.buttons) {
            auto *button = new QToolButton(painel);
            button->setObjectName(QString::fromUtf8(b.buttonName));
            // The third button of a panel, for example, sits at y = 26 + 2 * 30 = 86.
            button->setGeometry(0, y, p.width, AlturaBotao);
            button->setAutoRaise(true);
            button->setStyleSheet(QStringLiteral("QToolButton { font: bold 12px Arial; }"));
            y += AlturaBotao;
            // b is captured by reference; it refers into the static table from menuPanels, which
            // outlives every button.
            connect(button, &QToolButton::clicked, this, [this, &b] { openScreen(b); });
        }
    }
}

QToolButton *TMenuRelatorios1::buttonNamed(const QString &nome) const
{
    // Searches all descendants by object name. Button names are unique across the table, so each
    // definition maps back to the one button built for it.
    return findChild<QToolButton *>(nome);
}

void TMenuRelatorios1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The user's rights are fixed at login: the first show reads them once.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMenuRelatorios1::FormShow()
{
    for (const report::MenuPanelDef &p : report::menuPanels()) {
        for (const report::MenuButtonDef &b : p.buttons) {
            // Walks the same table the constructor used and finds each button again by name.
            QToolButton *button = this->buttonNamed(QString::fromUtf8(b.buttonName));
            const QString action = QString::fromUtf8(b.action);
            // With no action under that name, the button keeps its current text.
            if (QAction *a = kwindow::action(action))
                button->setText(a->text());
            // The action gives the user's permission, and buttonAvailable tells whether anything
            // can be opened; both must hold.
            button->setEnabled(kwindow::actionEnabled(action) && report::buttonAvailable(b));
        }
    }
}

void TMenuRelatorios1::openScreen(const report::MenuButtonDef &b)
{
    // Checked again here because openScreen is public and can be called without a click.
    if (!report::buttonAvailable(b))
        return;
    // Each report screen is created for one use, over the main window, and freed on closing.
    QWidget *dono = kwindow::mainWindow();
    kguard::runStep(
        [&] {
            if (b.printFlag > 0) {
                openDocumentPrintout(b.printFlag, 0, dono);
                return;
            }
            // The unique_ptr deletes the screen when this lambda ends, after execute returns.
            std::unique_ptr<TModeloRelatorio> tela;
            if (b.definition)
                tela = std::make_unique<ReportScreen>(b.definition(), dono);
            else
                tela.reset(createReport(QString::fromUtf8(b.className), dono));
            // A null result from createReport opens nothing.
            if (tela)
                tela->execute();
        },
        [this](const QString &texto) {
            // The error handler for runStep shows the text as an error message over this menu.
            DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, this);
        });
}
