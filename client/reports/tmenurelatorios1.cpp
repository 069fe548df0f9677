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

BotaoMenuDef lista(const char *botao, const char *acao, const char *classe,
                   ReportDefinition (*definicao)())
{
    BotaoMenuDef b{botao, acao, classe};
    b.definicao = definicao;
    return b;
}

BotaoMenuDef impressao(const char *botao, const char *acao, const char *classe, int flag)
{
    BotaoMenuDef b{botao, acao, classe};
    b.flagImpressao = flag;
    return b;
}

// A screen found by its class name among the registered report screens.
BotaoMenuDef registrado(const char *botao, const char *acao, const char *classe)
{
    return BotaoMenuDef{botao, acao, classe};
}

} // namespace

const QVector<PainelMenuDef> &paineisMenu()
{
    static const QVector<PainelMenuDef> paineis{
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
         {lista("SpeedButton21", "Rel8_RelacaoPedidos", "TFormT10_PEDI_Relat1",
                definicaoT10_PEDI_Relat1),
          lista("SpeedButton22", "Rel8_RelacaoRequis", "TFormT14_REQU_Relat1",
                definicaoT14_REQU_Relat1)}},
        {"Entradas",
         286,
         5,
         276,
         237,
         {lista("SpeedButton41", "REL6_EntradasData", "TFormT12_ENTR_Datas1",
                definicaoT12_ENTR_Datas1),
          lista("SpeedButton42", "REL6_EntradasNumero", "TFormT12_ENTR_Numero",
                definicaoT12_ENTR_Numero),
          lista("SpeedButton43", "REL6_EntradasFornec", "TFormT12_ENTR_Fornec",
                definicaoT12_ENTR_Fornec),
          lista("SpeedButton45", "REL6_EntradasMaterial", "TFormT12_ENTR_Mater1",
                definicaoT12_ENTR_Mater1),
          lista("SpeedButton48", "REL6_EntradasGrupos", "TFormT12_ENTR_Grupos",
                definicaoT12_ENTR_Grupos),
          lista("SpeedButton46", "REL6_RelacaoEntradas", "TFormT12_ENTR_Relat1",
                definicaoT12_ENTR_Relat1),
          lista("SpeedButton47", "REL6_EntradasNota", "TFormT12_ENTR_Notas1",
                definicaoT12_ENTR_Notas1)}},
        {"Saídas",
         286,
         307,
         276,
         297,
         {lista("SpeedButton51", "REL7_SaidasData", "TFormT16_SAID_Datas1",
                definicaoT16_SAID_Datas1),
          lista("SpeedButton52", "REL7_SaidasNumero", "TFormT16_SAID_Numero",
                definicaoT16_SAID_Numero),
          lista("SpeedButton53", "REL7_SaidasCentroCusto", "TFormT16_SAID_CCusto",
                definicaoT16_SAID_CCusto),
          lista("SpeedButton55", "REL7_SaidasMaterial", "TFormT16_SAID_Mater1",
                definicaoT16_SAID_Mater1),
          lista("SpeedButton58", "REL7_SaidasGrupos", "TFormT16_SAID_Grupos",
                definicaoT16_SAID_Grupos),
          lista("SpeedButton56", "REL7_RelacaoSaidas", "TFormT16_SAID_Relat1",
                definicaoT16_SAID_Relat1),
          lista("SpeedButton57", "REL7_SaidasNota", "TFormT16_SAID_Notas1",
                definicaoT16_SAID_Notas1),
          lista("SpeedButton54", "REL7_SaidasUsuario", "TFormT16_SAID_Usuari",
                definicaoT16_SAID_Usuari),
          lista("SpeedButton59", "REL7_SaidasFuncionario", "TFormT16_SAID_Funcio",
                definicaoT16_SAID_Funcio)}},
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
         {lista("SpeedButton81", "REL10_EmprestData", "TFormT20_EMPR_Datas1",
                definicaoT20_EMPR_Datas1),
          lista("SpeedButton82", "REL10_EmprestMaterial", "TFormT20_EMPR_Mater1",
                definicaoT20_EMPR_Mater1),
          lista("SpeedButton83", "REL10_EmprestFuncionario", "TFormT20_EMPR_Funcio",
                definicaoT20_EMPR_Funcio)}},
        {"Perdas",
         569,
         517,
         276,
         87,
         {lista("SpeedButton25", "Rel9_RelacaoPerdas", "TFormT18_PERD_Relat1",
                definicaoT18_PERD_Relat1),
          lista("SpeedButton26", "Rel9_PerdaMaterial", "TFormT18_PERD_Relat2",
                definicaoT18_PERD_Relat2)}},
    };
    return paineis;
}

bool botaoDisponivel(const BotaoMenuDef &b)
{
    return b.definicao || b.flagImpressao > 0 || existeRelatorio(QString::fromUtf8(b.classe));
}

} // namespace report

namespace {

constexpr int AlturaTitulo = 26;
constexpr int AlturaBotao = 30;

QFrame *criaPainel(QWidget *pai, const report::PainelMenuDef &p, int indice)
{
    auto *painel = new QFrame(pai);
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
    registraRelatoriosAnalises();
    setObjectName(QStringLiteral("MenuRelatorios1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll);
    auto *quadro = new QWidget;
    quadro->setFixedSize(849, 620);
    scroll->setWidget(quadro);

    const QVector<report::PainelMenuDef> &paineis = report::paineisMenu();
    for (int i = 0; i < paineis.size(); ++i) {
        const report::PainelMenuDef &p = paineis[i];
        QFrame *painel = criaPainel(quadro, p, i);
        int y = AlturaTitulo;
        for (const report::BotaoMenuDef &b : p.botoes) {
            auto *botao = new QToolButton(painel);
            botao->setObjectName(QString::fromUtf8(b.botao));
            botao->setGeometry(0, y, p.width, AlturaBotao);
            botao->setAutoRaise(true);
            botao->setStyleSheet(QStringLiteral("QToolButton { font: bold 12px Arial; }"));
            y += AlturaBotao;
            connect(botao, &QToolButton::clicked, this, [this, &b] { abre(b); });
        }
    }
}

QToolButton *TMenuRelatorios1::botao(const QString &nome) const
{
    return findChild<QToolButton *>(nome);
}

void TMenuRelatorios1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The user's rights are fixed at login: the first show reads them once.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TMenuRelatorios1::FormShow()
{
    for (const report::PainelMenuDef &p : report::paineisMenu()) {
        for (const report::BotaoMenuDef &b : p.botoes) {
            QToolButton *botao = this->botao(QString::fromUtf8(b.botao));
            const QString acao = QString::fromUtf8(b.acao);
            if (QAction *a = kjanela::acao(acao))
                botao->setText(a->text());
            botao->setEnabled(kjanela::acaoHabilitada(acao) && report::botaoDisponivel(b));
        }
    }
}

void TMenuRelatorios1::abre(const report::BotaoMenuDef &b)
{
    if (!report::botaoDisponivel(b))
        return;
    // Each report screen is created for one use, over the main window, and freed on closing.
    QWidget *dono = kjanela::principal();
    kguarda::executa(
        [&] {
            if (b.flagImpressao > 0) {
                abreImpressaoDocumento(b.flagImpressao, 0, dono);
                return;
            }
            std::unique_ptr<TModeloRelatorio> tela;
            if (b.definicao)
                tela = std::make_unique<ReportScreen>(b.definicao(), dono);
            else
                tela.reset(criaRelatorio(QString::fromUtf8(b.classe), dono));
            if (tela)
                tela->Executa();
        },
        [this](const QString &texto) {
            DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, this);
        });
}
