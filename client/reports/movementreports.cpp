/*
 * Builds the two stock-movement reports, one for a single material and one for a group, from one
 * SQL text. That text is a UNION of four branches, entries, exits, losses and loans still out,
 * each selecting the same columns so the rows line up. kRamos holds what differs per branch,
 * cabecalhoRamo writes one branch's select, tables and conditions, and sqlMovimentos joins the
 * branches with their date and material or group filters and a final order. After the rows are
 * loaded, MovementScreen::ownSteps fills each row's MEM_Total from its quantity and cost; the
 * group screen then trims its layout when the analytic box is unchecked.
 */
#include "client/reports/movementreports.h"

#include "client/data/formats.h"
#include "client/data/tdm.h"
#include "client/reports/reportpieces.h"
#include "client/templates/reportregisterlists.h"
#include "client/templates/tframe_material.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace report {

namespace {

// One branch of the union; each member is SQL text pasted into cabecalhoRamo, with "Null" where
// the branch has no such column.
struct Ramo {
    const char *operacao; // the seven-character label
    // Entries keep a positive sign and the other three are negated, so a sum of Qtd is the net
    // balance: 10 in and 4 out give 6.
    const char *quantity;
    const char *data;
    const char *document;
    const char *value;
    const char *numero;
    const char *name;
    const char *usuario;
    const char *sequencial;
    const char *from;  // the tables of the material screen
    const char *fromG; // the group screen's, on two lines
    // Where conditions in order; the first has to start with Where, the rest with and.
    std::initializer_list<const char *> condicoes;
};

// Entries, exits, losses and loans still out.
const Ramo kRamos[] = {
    {"Entrada",
     "Cast(T13_Qtd as Float)",
     "T12_Data",
     "T12_NF",
     "T13_Valor",
     "T13_NumEntrada",
     "T08_Fornecedor",
     "Null",
     "T13_SeqEntrada",
     "From T13_ENTRA2, T12_ENTRA1 , T04_MATERI, T08_FORNEC           ",
     "From T13_ENTRA2, T12_ENTRA1, T04_MATERI, \r     T08_FORNEC, T06_GRUPOS              ",
     {"Where T13_Exclusao   is NULL            ", "  and T12_Exclusao   is NULL            ",
      "  and T13_NumEntrada  = T12_NumEntrada  ", "  and T13_NumMaterial = T04_NumMaterial ",
      "  and T12_NumFornec   = T08_NumFornec   "}},
    {"Saída  ",
     "Cast(T17_Qtd as Float) * -1",
     "T16_Data",
     "T16_NF",
     "T17_Valor",
     "T17_NumSaida",
     "T07_CentroCusto",
     "T01_Usuario",
     "T17_SeqSaida",
     "From T17_SAIDA2, T16_SAIDA1, T04_MATERI, T07_CENCUS, T01_USUARI ",
     "From T17_SAIDA2, T16_SAIDA1, T04_MATERI, \r     T07_CENCUS, T01_USUARI, T06_GRUPOS  ",
     {"Where T17_Exclusao  IS NULL             ", "  and T16_Exclusao   IS NULL            ",
      "  and T17_NumSaida    = T16_NumSaida    ", "  and T17_NumMaterial = T04_NumMaterial ",
      "  and T16_NumCC       = T07_NumCC       ", "  and T16_NumUsuario  = T01_NumUsuario  "}},
    {"Perda  ",
     "Cast(T19_Qtd as Float) * -1",
     "T18_Data",
     "Null",
     "T19_Valor",
     "T19_NumPerda",
     "T18_Obs1",
     "Null",
     "T19_SeqPerda",
     "From T19_PERDA2, T18_PERDA1 , T04_MATERI                       ",
     "From T19_PERDA2, T18_PERDA1, T04_MATERI, \r     T06_GRUPOS                          ",
     {"Where T19_Exclusao   is Null            ", "  and T18_Exclusao   is Null            ",
      "  and T19_NumPerda    = T18_NumPerda    ", "  and T19_NumMaterial = T04_NumMaterial "}},
    {"Emprést",
     "Cast(T21_Qtd as Float) * -1",
     "T20_Data",
     "Null",
     "0.00000",
     "T21_NumEmprest",
     "Null",
     "T01_Usuario",
     "T21_Sequencial",
     "From T21_EMPRE2, T20_EMPRE1 , T04_MATERI, T01_USUARI           ",
     "From T21_EMPRE2, T20_EMPRE1, T04_MATERI, \r     T01_USUARI, T06_GRUPOS              ",
     {"Where T21_Exclusao   IS NULL            ", "  and T21_Devolucao  IS NULL            ",
      "  and T20_Exclusao   IS NULL            ", "  and T21_NumEmprest  = T20_NumEmprest  ",
      "  and T21_NumMaterial = T04_NumMaterial ", "  and T20_NumUsuario  = T01_NumUsuario  "}},
};

// Pads to width without cutting: "T12_Data" becomes 14 characters wide, while the 27-character
// exit quantity stays whole at width 22.
QString col(const char *expr, int width)
{
    return QString::fromUtf8(expr).leftJustified(width);
}

// The select list and tables of one branch; the group screen orders its columns otherwise.
QString cabecalhoRamo(const Ramo &r, bool porGrupo)
{
    const QString as = porGrupo ? QStringLiteral("as") : QStringLiteral("AS");
    QString s = QStringLiteral("SELECT '") + QString::fromUtf8(r.operacao) +
                QStringLiteral("' AS Operacao   ,   \r");
    s += col(r.quantity, 22) + QStringLiteral(" AS Qtd        ,   \r");
    s += col(r.data, 14) + QStringLiteral(" AS Data     , ") + col(r.document, 15) +
         QStringLiteral(" AS Documento  ,   \r");
    s += col(r.value, 14) + QStringLiteral(" AS Valor    , ") + col(r.numero, 15) +
         QStringLiteral(" AS Numero     ,   \r");
    s += col(r.name, 14) + QStringLiteral(" AS Nome     , T04_NumMaterial AS NumMaterial,   \r");
    // The column order fixes the ordinal positions used in the final Order by: in this branch
    // Grupo is 9 and Material is 13, in the other Material is 9. Any reordering has to change
    // sqlMovimentos as well, and every branch has to keep the same number of columns.
    if (porGrupo) {
        s += QStringLiteral("T06_Grupo      as Grupo    , T04_Local       as Localiz    ,   \r");
        s += QStringLiteral("T04_Unidade    AS Unidade  , ") + col(r.usuario, 15) +
             QStringLiteral(" AS Usuario    ,   \r");
        s += QStringLiteral("T04_Material   as Material , ") + col(r.sequencial, 15) +
             QLatin1Char(' ') + as + QStringLiteral(" Sequencial ,   \r");
        // Cost and total are zero placeholders here; ownSteps fills the total in memory.
        s += QStringLiteral("0.00000        as MEM_Custo, 0.00000         as MEM_Total      \r");
        s += QString::fromUtf8(r.fromG) + QStringLiteral("\r");
    } else {
        s += QStringLiteral("T04_Material   AS Material , T04_Local       AS Localiz    ,   \r");
        s += QStringLiteral("T04_Unidade    AS Unidade  , ") + col(r.usuario, 15) +
             QStringLiteral(" AS Usuario    ,   \r");
        s += QStringLiteral("0.00000        AS MEM_Custo, 0.00000         AS MEM_Total  ,   \r");
        s += col(r.sequencial, 14) +
             QStringLiteral(" AS Sequencial                                   \r");
        s += QString::fromUtf8(r.from) + QStringLiteral("\r");
    }
    for (const char *c : r.condicoes)
        s += QString::fromUtf8(c) + QLatin1Char('\r');
    // Only group mode adds the group table's join, after the branch conditions.
    if (porGrupo)
        s += QStringLiteral("  and T04_NumGrupo    = T06_NumGrupo     \r");
    return s;
}

QVector<SqlPiece> sqlMovimentos(bool porGrupo)
{
    QVector<SqlPiece> p;
    bool primeiro = true;
    // UNION goes between branches, never before the first one; each branch gets its own date
    // bounds and filter because one branch's Where does not reach the others.
    for (const Ramo &r : kRamos) {
        if (!primeiro)
            p << textSql(QStringLiteral("UNION  \r"));
        primeiro = false;
        // Padded date column, e.g. "  and T16_Data       " followed by ">= " for the start of the
        // period.
        const QString data = QStringLiteral("  and ") + col(r.data, 15);
        p << textSql(cabecalhoRamo(r, porGrupo)) << sqlData1(data + QStringLiteral(">= "))
          << sqlData2(data + QStringLiteral("<= "));
        if (porGrupo)
            p << sqlLookup(LookupList::Group, QStringLiteral("  and T04_NumGrupo    = "));
        else
            p << sqlMaterial(QStringLiteral("  and T04_NumMaterial = "));
    }
    // Ordinals count select columns: 9, 3, 1 is material, date, operation; 9, 13, 3, 1 is group,
    // material, date, operation, which the group report's two group bands rely on.
    p << textSql(porGrupo ? QStringLiteral(" Order by 9, 13, 3, 1 ")
                          : QStringLiteral(" Order by 9, 3, 1 "));
    return p;
}

// The value of a row: the magnitude of MEM_Total (the sums keep the sign).
QString valorLinha(const RowView &r)
{
    // An exit of 3 at cost 2.5 has MEM_Total -7.5 and prints as 7.5, while a footer sum adds the
    // signed -7.5.
    return maskedValue(std::abs(r.value(QStringLiteral("MEM_Total")).toDouble()), Mask::Val);
}

const QString kNaoEncontrada =
    QStringLiteral("Movimentação não encontrada com os filtros informados.");

} // namespace

ReportDefinition definitionT04_MATE_MovMat()
{
    ReportDefinition d;
    d.className = QStringLiteral("TFormT04_MATE_MovMat");
    d.caption = QStringLiteral("Movimentação do Material");
    d.title = QStringLiteral("Movimentação do Material ");
    // Defaults to the last 30 days and requires a material, with the message below.
    d.period = Period::Last30Days;
    d.check = PeriodCheck::ValidaPeriodo1;
    d.materialBox = QStringLiteral(" No. Material ou Cód. de Barras ");
    d.focusOnMaterial = true;
    d.materialRequiredMsg = QStringLiteral("É necessário informar o material desejado.");
    d.sql = sqlMovimentos(false);
    d.notFoundText = kNaoEncontrada;
    d.layout.pageHeader.items
        << field(QStringLiteral("Material"), 0).setBold().at(0)
        << label(QStringLiteral("No.Nota    Data     Documento/Usuário   Qtd./Unit. Valor Total "
                                "Operação Fornec./C.Custo"),
                 0)
               .at(1)
        << label(QStringLiteral("------- ---------- ------------------- ----------- ----------- "
                                "-------- ---------------"),
                 0)
               .at(2);
    d.layout.detail.items
        << field(QStringLiteral("Numero"), 0, 7).right() << field(QStringLiteral("Data"), 8, 10)
        << field(QStringLiteral("Documento"), 19, 19)
        << field(QStringLiteral("Qtd"), 39, 11).right().setMask(Mask::Qtd)
        << computed(valorLinha, 51, 11).right() << field(QStringLiteral("Operacao"), 63, 8)
        << field(QStringLiteral("Usuario"), 19, 19).at(1)
        << field(QStringLiteral("MEM_Custo"), 39, 11).right().setMask(Mask::Val).at(1)
        << field(QStringLiteral("Nome"), 51, 0).right().at(1);
    // The count summary is extended with the balance for the period, the signed sum of Qtd.
    d.layout.summary = countSummary();
    d.layout.summary.items << label(QStringLiteral("Saldo:"), 32).at(1)
                           << sum(QStringLiteral("Qtd"), 39, 11, Mask::Qtd).at(1);
    return d;
}

ReportDefinition definitionT04_MATE_MovGrp()
{
    ReportDefinition d;
    d.className = QStringLiteral("TFormT04_MATE_MovGrp");
    d.caption = QStringLiteral("Movimentação do Material por Grupo");
    d.title = QStringLiteral("Movimentação do Material por Grupo de ");
    d.period = Period::Last30Days;
    // The group is required here, unlike the optional group filters of the stock reports.
    d.lookups << LookupDef{LookupList::Group, QStringLiteral(" Informe o grupo "),
                           QStringLiteral("É necessário informar o grupo desejado."), false};
    d.sql = sqlMovimentos(true);
    d.notFoundText = kNaoEncontrada;
    d.layout.pageHeader.items << label(QStringLiteral("Grupo:"), 0).setBold()
                              << field(QStringLiteral("Grupo"), 7).setBold();
    // The outer group on Grupo starts a new page for each group; the inner group on Material is
    // second in d.layout.groups, where TFormT04_MATE_MovGrp::ownSteps looks for it.
    ReportGroup grupo;
    grupo.field = QStringLiteral("Grupo");
    grupo.newPage = true;
    grupo.keepTogether = false;
    grupo.header.items << rule(0, 0, 0, 1.5);
    grupo.footer.items << label(QStringLiteral("Saldo do Grupo:"), 20).setBold()
                       << sum(QStringLiteral("Qtd"), 39, 11, Mask::Qtd).setBold()
                       << sum(QStringLiteral("MEM_Total"), 72, 15, Mask::Val).setBold();
    ReportGroup material;
    material.field = QStringLiteral("Material");
    // Item 0 has to stay the material name, because the synthetic mode keeps only the first header
    // item.
    material.header.items
        << field(QStringLiteral("Material"), 0).setBold().at(0)
        << label(QStringLiteral("No.Nota    Data     Documento/Usuário   Quantidade Operação "
                                "Valor Unit.     Valor Total"),
                 0)
               .at(1)
        << label(QStringLiteral("------- ---------- ------------------- ----------- -------- "
                                "----------- ---------------"),
                 0)
               .at(2);
    // The rule has to stay the first footer item, because the synthetic mode removes the first
    // one.
    material.footer.items << rule(39, 48, 0)
                          << label(QStringLiteral("Saldo do Material:"), 17).at(1)
                          << sum(QStringLiteral("Qtd"), 39, 11, Mask::Qtd).at(1)
                          << sum(QStringLiteral("MEM_Total"), 72, 15, Mask::Val).at(1);
    d.layout.groups << grupo << material;
    d.layout.detail.items << field(QStringLiteral("Numero"), 0, 7).right()
                          << field(QStringLiteral("Data"), 8, 10)
                          << field(QStringLiteral("Documento"), 19, 19)
                          << field(QStringLiteral("Qtd"), 39, 11).right().setMask(Mask::Qtd)
                          << field(QStringLiteral("Operacao"), 51, 8)
                          << field(QStringLiteral("MEM_Custo"), 60, 11).right().setMask(Mask::Val)
                          << computed(valorLinha, 72, 15).right()
                          << field(QStringLiteral("Usuario"), 19, 19).at(1)
                          << field(QStringLiteral("Nome"), 51, 36).at(1);
    d.layout.summary.items
        << rule(0, 0, 0) << label(QStringLiteral("Total Geral:"), 55).setBold().at(1)
        << sum(QStringLiteral("MEM_Total"), 72, 15, Mask::Val).setBold().setUnderline().at(1);
    return d;
}

} // namespace report

void MovementScreen::ownSteps()
{
    // The loop reads MEM_Custo as the call before leaves it; if it were still the query's 0.00000,
    // every total would be 0. Each total keeps its sign: quantity -4 at cost 2.5 gives -10.
    MemTable *t = DM->RelMemTable;
    ordersCost = DM->CalculaCustoMov(t);
    const int quantity = t->FindFieldIndex(QStringLiteral("Qtd"));
    const int custo = t->FindFieldIndex(QStringLiteral("MEM_Custo"));
    const int total = t->FindFieldIndex(QStringLiteral("MEM_Total"));
    for (int r = 0; r < t->RecordCount(); ++r)
        t->setValueAt(r, total,
                      t->valueAt(r, quantity).toDouble() * t->valueAt(r, custo).toDouble());
    t->First();
}

TFormT04_MATE_MovMat::TFormT04_MATE_MovMat(QWidget *parent)
    : MovementScreen(report::definitionT04_MATE_MovMat(), parent)
{}

void TFormT04_MATE_MovMat::ppReport1HeaderBand1BeforePrint()
{
    // The material number is padded to six digits, 42 giving 000042; the title is set before the
    // base call runs.
    ppRelator =
        QStringLiteral("Movimentação do Material ") +
        formats::formatFloat(QStringLiteral("000000"), Frame_Material1->frNumMaterial->value()) +
        QStringLiteral(" de ") + formats::formatDate(frData1->date()) + QStringLiteral(" a ") +
        formats::formatDate(frData2->date());
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
}

TFormT04_MATE_MovGrp::TFormT04_MATE_MovGrp(QWidget *parent)
    : MovementScreen(report::definitionT04_MATE_MovGrp(), parent)
{
    // Checked by default, which keeps the full layout; click focus keeps it out of the tab order.
    CheckBox1 = new QCheckBox(QStringLiteral("Relatório Analítico"), selectionArea());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->setFocusPolicy(Qt::ClickFocus);
    auto *aviso1 = new QLabel(
        QStringLiteral("Atenção: Este relatório requer muito processamento do servidor. "),
        selectionArea());
    auto *aviso2 = new QLabel(QStringLiteral("Utilize com cautela."), selectionArea());
    // Above the stretch that closes the selection area.
    QVBoxLayout *l = selectionLayout();
    // fim is the stretch's index, and each insert pushes the stretch down one place, so with five
    // items the widgets land at 4, 5 and 6 and the stretch at 7.
    const int fim = l->count() - 1;
    l->insertWidget(fim, CheckBox1);
    l->insertWidget(fim + 1, aviso1);
    l->insertWidget(fim + 2, aviso2);
}

void TFormT04_MATE_MovGrp::ownSteps()
{
    // Totals are computed first, whichever layout follows.
    MovementScreen::ownSteps();
    // Totals only: no detail lines, no column titles, no rule over the material totals.
    ppReport1 = definition().layout;
    if (!CheckBox1->isChecked()) {
        ppReport1.detail.items.clear();
        report::ReportGroup &material = ppReport1.groups[1];
        material.header.items.resize(1);
        material.footer.items.removeFirst();
    }
}
