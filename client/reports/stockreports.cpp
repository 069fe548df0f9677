/*
 * Builds the stock-cost listing and the inventory register, with their SQL, layouts and screens.
 * The cost screen runs the query and then, in ownSteps, fills each row's T04_Total with its
 * balance, stock plus loans, times the cost the user chose. The inventory screen reads the list of
 * materials first. It then runs the entries query and the exits-and-losses query up to the chosen
 * date, merges both by material number into a copy of DM->RelMemTable, lets CalculaSaldos finish
 * the balances and writes the rows back. Only after those values are in place does each ownSteps
 * replace ppReport1 with the layout matching the user's options.
 */
#include "client/reports/stockreports.h"

#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/reportengine/reportrender.h"
#include "client/reports/calculasaldos.h"
#include "client/reports/materialanalyses.h"
#include "client/reports/reportpieces.h"
#include "client/templates/reportregisterlists.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace report {

namespace {

const QString kTitulosMaterial = QStringLiteral("Nome do Material                       Número");
const QString kTracosMaterial = QStringLiteral("-------------------------------------- ------");
// The three dash groups sit from column 46, under the quantity, cost and total fields that
// detalheValores places at 46, 60 and 74.
const QString kTracosValores = QStringLiteral("------------- ------------- --------------");

double numero(const proto::Value &v)
{
    // A null value counts as 0, so a missing balance or cost gives a product of 0 and not an
    // error.
    return v.isNull() ? 0.0 : v.toDouble();
}

double numero(const QVariant &v)
{
    // An invalid or null variant gives 0; the exits step, which has no cost column, never reaches
    // this for a cost.
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

// The material's name, growing with its lines.
ReportItem nomeMaterial()
{
    // The name starts at column 0 and is 38 wide; stretch lets a long name wrap onto more lines,
    // and the band grows with it.
    return field(QStringLiteral("T04_Material"), 0, 38).setStretch();
}

// Name, number and the three money columns shared by both listings.
void detalheValores(ReportBand &b, const ReportItem &nome, const char *qtd, const char *custo,
                    const char *total)
{
    // Only the column names change between the two listings: the cost listing passes qSaldo, the
    // chosen cost and T04_Total, and the inventory passes the MEM_ columns.
    b.items << nome << field(QStringLiteral("T04_NumMaterial"), 39, 6).right()
            << field(QLatin1String(qtd), 46, 13).right().setMask(Mask::Qtd)
            << field(QLatin1String(custo), 60, 13).right().setMask(Mask::Val)
            << field(QLatin1String(total), 74, 14).right().setMask(Mask::Val);
}

// Heavy rule, the group name in bold, and the two pairs of column titles.
ReportBand cabecalhoGrupo(const QString &titulos, const QString &seriesValues)
{
    ReportBand b;
    // Rows 0 to 3 hold, in order, the thick rule, the group name in bold, the column titles and
    // the dashes, and the value titles start at column 46 like the value fields.
    b.items << rule(0, 0, 0, 1.5) << field(QStringLiteral("T06_Grupo"), 0).setBold().at(1)
            << label(titulos, 0).at(2) << label(seriesValues, 46).at(2)
            << label(kTracosMaterial, 0).at(3) << label(kTracosValores, 46).at(3);
    return b;
}

ReportLayout layoutCusto(bool usesAverageCost)
{
    ReportLayout l;
    ReportGroup g;
    // Both queries order by T06_Grupo first, so each group's rows come together under one header
    // and one footer total.
    g.field = QStringLiteral("T06_Grupo");
    g.header = cabecalhoGrupo(kTitulosMaterial,
                              QStringLiteral("Qtd. Estoque         Custo    Custo Total"));
    g.footer.items << label(QStringLiteral("Total do Grupo:"), 55).setBold()
                   << sum(QStringLiteral("T04_Total"), 74, 14, Mask::Val).setBold();
    l.groups << g;
    // The cost column follows the radio choice, and T04_Total holds the product that ownSteps
    // wrote.
    detalheValores(l.detail, nomeMaterial(), "qSaldo",
                   usesAverageCost ? "T04_CustoMedio" : "T04_UltCusto", "T04_Total");
    // The count summary comes first; the grand total goes on its row 1, lined up with the group
    // totals at column 74.
    l.summary = countSummary();
    l.summary.items << label(QStringLiteral("Total Geral:"), 55).setBold().at(1)
                    << sum(QStringLiteral("T04_Total"), 74, 14, Mask::Val).setBold().at(1);
    return l;
}

ReportLayout layoutInventario(bool groups, bool ncm, bool usesAverageCost)
{
    const QString titulos =
        ncm ? QStringLiteral("Nome do Material / NCM                 Número") : kTitulosMaterial;
    // Only the title changes with the cost mode; the detail always prints MEM_CustoMed, which
    // ApuraSaldos fills with the average or the last cost under the same DM->vUsarCustoMedio flag.
    const QString seriesValues = usesAverageCost
                                     ? QStringLiteral("Qtd. Estoque   Custo Médio    Custo Total")
                                     : QStringLiteral("Qtd. Estoque    Últ. Custo    Custo Total");
    ReportLayout l;
    // With groups, the titles repeat under each group name; without them, the page header prints
    // them once on every page.
    if (groups) {
        ReportGroup g;
        g.field = QStringLiteral("T06_Grupo");
        g.header = cabecalhoGrupo(titulos, seriesValues);
        g.footer.items << label(QStringLiteral("Total do Grupo:"), 55).setBold()
                       << sum(QStringLiteral("MEM_Total"), 74, 14, Mask::Val).setBold();
        l.groups << g;
    } else {
        l.pageHeader.items << label(titulos, 0) << label(seriesValues, 46)
                           << label(kTracosMaterial, 0).at(1) << label(kTracosValores, 46).at(1);
    }
    // With the NCM, the name's memo takes it as a line of its own, eight blanks in, under the
    // whole name however many lines that wraps to; only when the material has an NCM.
    const ReportItem nomeNcm =
        computed(
            [](const RowView &r) {
                const QString nome = r.text(QStringLiteral("T04_Material"));
                // Trimming means an NCM of only blanks counts as missing: with name "Parafuso" and
                // NCM " 1234 " the text becomes "Parafuso", a line break, eight blanks and then
                // "1234".
                const QString n = r.text(QStringLiteral("T04_NCM")).trimmed();
                return n.isEmpty() ? nome
                                   : nome + QLatin1Char('\n') + QString(8, QLatin1Char(' ')) + n;
            },
            0, 38)
            .setStretch();
    detalheValores(l.detail, ncm ? nomeNcm : nomeMaterial(), "MEM_Saldo", "MEM_CustoMed",
                   "MEM_Total");
    // Unlike the cost listing there is no count summary here, only a rule and the grand total on
    // the row below it.
    l.summary.items << rule(0, 0, 0) << label(QStringLiteral("Total Geral:"), 55).setBold().at(1)
                    << sum(QStringLiteral("MEM_Total"), 74, 14, Mask::Val).setBold().at(1);
    return l;
}

} // namespace

ReportDefinition definitionT04_MATE_Custo1()
{
    ReportDefinition d;
    d.className = QStringLiteral("TFormT04_MATE_Custo1");
    d.caption = QStringLiteral("Relatório do Custo Total do Estoque");
    d.text = QStringLiteral("Obs.: O saldo neste relatório inclui os itens emprestados.");
    d.title = QStringLiteral("Relatório do Custo Total do Estoque - Custo Médio");
    d.notFoundText = QStringLiteral("Materiais não encontrados.");
    d.lookups << optionalGroupFilter();
    // qSaldo adds loaned units to the stock, which is why the note says loaned items are included,
    // and T04_Total is an empty column for ownSteps to overwrite. The line before averageCostSql()
    // ends in a comma, so that piece carries on the select list and has to supply T04_CustoMedio,
    // or ownSteps stops with its error. The optional group condition is placed before the Order
    // by.
    d.sql << textSql(sqlLines({"Select T04_Material, T04_NumMaterial, T04_Unidade , ",
                               "T04_CodBarra, T06_Grupo      , T04_UltCusto, ",
                               "(T04_Saldo + T04_Emprest) as qSaldo        , ",
                               "0.00000 as T04_Total                       , "}) +
                     averageCostSql() +
                     sqlLines({"From T04_MATERI, T06_GRUPOS       ",
                               "Where not T04_Desativado          ",
                               " and T04_Exclusao is Null         ",
                               " and T04_Saldo + T04_Emprest > 0  ",
                               " and T04_NumGrupo = T06_NumGrupo  "}))
          << sqlLookup(LookupList::Group, QStringLiteral("and T04_NumGrupo = "))
          << textSql(QStringLiteral(" Order by T06_Grupo, T04_Material "));
    // This layout assumes the average cost; ownSteps rebuilds it from the radio choice once the
    // query has run.
    d.layout = layoutCusto(true);
    return d;
}

ReportDefinition definitionT04_MATE_InvMat()
{
    ReportDefinition d;
    d.className = QStringLiteral("TFormT04_MATE_InvMat");
    d.caption = QStringLiteral("Relatório de Inventário por Material");
    d.title = QStringLiteral("Registro do Inventário do Saldo do Estoque Apurado em ");
    d.notFoundText = QStringLiteral("Materiais não encontrados.");
    // Every non-deleted material comes back with zero MEM_ columns for ApuraSaldos to fill. There
    // is no active-item filter and no ordering here; inventoryMaterialsSql adds those.
    d.sql << textSql(sqlLines({"Select            ", " T04_Material   , ", " T04_NumMaterial, ",
                               " T04_Unidade    , ", " T04_CodBarra   , ", " T04_Local      , ",
                               " T04_UltCusto   , ", " T04_NCM        , ", " T06_Grupo      , ",
                               " 0.00000 as MEM_Entradas,   ", " 0.00000 as MEM_Saidas  ,   ",
                               " 0.00000 as MEM_Emprest ,   ", " 0.00000 as MEM_Saldo   ,   ",
                               " 0.00000 as MEM_CustoMed,   ", " 0.00000 as MEM_Total       ",
                               "From T04_MATERI, T06_GRUPOS ", "Where T04_Exclusao is Null  "}) +
                     QStringLiteral("  and T04_NumGrupo = T06_NumGrupo "));
    d.layout = layoutInventario(false, false, true);
    return d;
}

QString inventoryMaterialsSql(bool incluiTodos, bool porGrupo)
{
    // The base text is composed with an empty Selection, so the user's selection takes no part in
    // it; only the two flags below change it.
    QString sql = composeSql(definitionT04_MATE_InvMat(), Selection());
    if (!incluiTodos)
        sql += QStringLiteral(" and not T04_Desativado \r");
    // For example, with incluiTodos false and porGrupo true the text ends with " and not
    // T04_Desativado \r Order by T06_Grupo, T04_Material ". The grouped order is the one
    // layoutInventario's group bands need.
    return sql + (porGrupo ? QStringLiteral(" Order by T06_Grupo, T04_Material ")
                           : QStringLiteral(" Order by T04_Material "));
}

QString inventoryEntriesSql(const QDate &data)
{
    const QString dia = sqlDate(data);
    // Each material gets two subqueries over entries and entry items not deleted and dated on or
    // before the day. MEM_Qtd is the quantity entered, and MEM_Custo is total over quantity
    // rounded to 5 decimals, both 0 when there are none. Example: 10 units for 50 plus 5 for 40
    // give MEM_Qtd 15 and MEM_Custo 90/15 = 6.
    return QStringLiteral(
               "Select T04_NumMaterial,                        (Select Coalesce(              "
               "                  Sum(Cast(T13_Qtd as Float)), 0.00000)       From  T12_ENTRA1, "
               "T13_ENTRA2                  Where T12_NumEntrada  = T13_NumEntrada          and "
               "T13_NumMaterial = T04_NumMaterial         and T12_Data       <=                 "
               "    ") +
           dia +
           QStringLiteral("    and T12_Exclusao is Null                  "
                          "    and T13_Exclusao is Null) as MEM_Qtd,     "
                          " (Select Coalesce(                            "
                          "    Round(Sum(Cast(T13_Total as Float)) /     "
                          "          Sum(Cast(T13_Qtd   as Float)), 5) , "
                          "         0.00000 )                            "
                          "  From  T12_ENTRA1, T13_ENTRA2                "
                          "  Where T12_NumEntrada  = T13_NumEntrada      "
                          "    and T13_NumMaterial = T04_NumMaterial     "
                          "    and T12_Data       <=                     ") +
           dia +
           QStringLiteral("    and T12_Exclusao is Null                  "
                          "    and T13_Exclusao is Null) as MEM_Custo    "
                          "From T04_MATERI, T06_GRUPOS                   "
                          "Where T04_Exclusao is Null                    "
                          "  and T04_NumGrupo = T06_NumGrupo             ");
}

QString inventoryExitsSql(const QDate &data)
{
    const QString dia = sqlDate(data);
    // The two selects are joined by " Union All " with blanks on both sides: glued to the
    // pieces around it the keyword would make the text unreadable to the server, and a plain
    // union would fold a material's equal exit and loss sums into one row.
    return QStringLiteral("Select T17_NumMaterial as T04_NumMaterial,        "
                          "Sum(Cast(T17_Qtd as Float)) * -1 as MEM_Qtd From T16_SAIDA1, "
                          "T17_SAIDA2       Where T16_Exclusao is Null          and "
                          "T17_Exclusao is Null          and T16_NumSaida = T17_NumSaida   and "
                          "T16_Data    <=              ") +
           dia + QStringLiteral("  Group by T04_NumMaterial        ") +
           QStringLiteral(" Union All ") +
           QStringLiteral("Select T19_NumMaterial as T04_NumMaterial,     "
                          "   Sum(Cast(T19_Qtd as Float)) * -1 as MEM_Qtd "
                          "From T18_PERDA1, T19_PERDA2       "
                          "Where T18_Exclusao is Null        "
                          "  and T19_Exclusao is Null        "
                          "  and T18_NumPerda = T19_NumPerda "
                          "  and T18_Data    <=              ") +
           dia + QStringLiteral("  Group by T04_NumMaterial        ");
}

} // namespace report

// ------------------------------------------------------------------ stock cost

TFormT04_MATE_Custo1::TFormT04_MATE_Custo1(QWidget *parent)
    : ReportScreen(report::definitionT04_MATE_Custo1(), parent)
{
    // The box has no title; the radio ids 0 and 1 are what usesAverageCost tests.
    const report::TwoOptions o = report::twoOptions(
        selectionArea(), QString(), QStringLiteral("RadioGroupCusto"),
        QStringLiteral("RadioCustoMedio"), QStringLiteral("Utilizar Custo Médio"),
        QStringLiteral("RadioUltimoCusto"), QStringLiteral("Utilizar Último Custo"));
    RadioCustoMedio = o.first;
    RadioUltimoCusto = o.second;
    RadioGroupCusto = o.group;
    QVBoxLayout *l = selectionLayout();
    // Inserting at count() - 1 keeps the selection layout's last item at the end.
    l->insertWidget(l->count() - 1, o.box);
}

bool TFormT04_MATE_Custo1::usesAverageCost() const
{
    // The average cost is used unless "Último Custo" (id 1) is checked; with no button checked,
    // checkedId gives -1 and the average is used too.
    return RadioGroupCusto->checkedId() != 1;
}

void TFormT04_MATE_Custo1::ownSteps()
{
    MemTable *t = DM->RelMemTable;
    const int saldo = t->FindFieldIndex(QStringLiteral("qSaldo"));
    const int custo = t->FindFieldIndex(usesAverageCost() ? QStringLiteral("T04_CustoMedio")
                                                          : QStringLiteral("T04_UltCusto"));
    const int total = t->FindFieldIndex(QStringLiteral("T04_Total"));
    // Any one missing column makes the whole screen stop with this message, instead of writing to
    // index -1.
    if (saldo < 0 || custo < 0 || total < 0)
        throw KelvadroError(QStringLiteral("A consulta não devolveu as colunas do custo."));
    // A cost never recorded (null) counts as 0.
    for (int r = 0; r < t->RecordCount(); ++r)
        t->setValueAt(r, total,
                      report::numero(t->valueAt(r, saldo)) * report::numero(t->valueAt(r, custo)));
    // The totals are written by row index; afterwards the table is moved back to its first record,
    // ready for the report to be built. For example, qSaldo 12 (10 in stock plus 2 lent) at a cost
    // of 3.5 gives a T04_Total of 42.
    t->First();
    ppReport1 = report::layoutCusto(usesAverageCost());
}

void TFormT04_MATE_Custo1::ppReport1HeaderBand1BeforePrint()
{
    // The title is chosen again before each header is printed, so it follows the radio button as
    // it stands at that moment.
    ppRelator = usesAverageCost()
                    ? QStringLiteral("Relatório do Custo Total do Estoque - Custo Médio")
                    : QStringLiteral("Relatório do Custo Total do Estoque - Último Custo");
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
}

// ------------------------------------------------------------------ inventory

TFormT04_MATE_InvMat::TFormT04_MATE_InvMat(QWidget *parent)
    : ReportScreen(report::definitionT04_MATE_InvMat(), parent)
{
    QVBoxLayout *l = selectionLayout();
    // pos starts just before the last item and goes up by one after each insert, so the date box
    // and then the five check boxes land in order ahead of that last item.
    int pos = l->count() - 1;
    auto *box =
        new QGroupBox(QStringLiteral(" Apurar o saldo do estoque até o dia: "), selectionArea());
    auto *row = new QHBoxLayout(box);
    frData1 = new QDateEdit(box);
    frData1->setObjectName(QStringLiteral("frData1"));
    frData1->setCalendarPopup(true);
    frData1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    row->addWidget(frData1);
    row->addStretch(1);
    l->insertWidget(pos++, box);
    auto check = [&](const char *name, const char *caption, bool on) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), selectionArea());
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        // With click focus only, tabbing passes over the check boxes.
        c->setFocusPolicy(Qt::ClickFocus);
        l->insertWidget(pos++, c);
        return c;
    };
    CheckBox2 = check("CheckBox2", "Imprimir a data da emissão do relatório.", true);
    CheckBox3 = check("CheckBox3", "Imprimir a primeira página em branco.", false);
    CheckBox4 = check("CheckBox4", "Incluir itens desativados e/ou sem estoque.", false);
    CheckBox5 = check("CheckBox5", "Separar por grupos de materiais", false);
    CheckBox6 = check("CheckBox6", "Incluir campo NCM", false);
}

void TFormT04_MATE_InvMat::FormShow()
{
    ReportScreen::FormShow();
    // The date is reset to today every time the screen is shown, after the base class has done its
    // own showing.
    frData1->setDate(QDate::currentDate());
    frData1->setFocus();
}

QString TFormT04_MATE_InvMat::textSqlPiece() const
{
    // This text replaces the definition's own, so the two check boxes decide the filter and the
    // ordering of the base list.
    return report::inventoryMaterialsSql(CheckBox4->isChecked(), CheckBox5->isChecked());
}

QWidget *TFormT04_MATE_InvMat::focusAfterFailure() const
{
    return BotaoVisualiza;
}

void TFormT04_MATE_InvMat::ownSteps()
{
    // A date edit cleared to nothing has no date to rebuild the stock at.
    if (!frData1->date().isValid())
        throw KelvadroError(QStringLiteral("É necessário informar a data do inventário."));
    // The balances are worked out before the layout is chosen; both the layout's title and
    // ApuraSaldos's cost read the same DM->vUsarCustoMedio.
    ApuraSaldos();
    ppReport1 = report::layoutInventario(CheckBox5->isChecked(), CheckBox6->isChecked(),
                                         DM->vUsarCustoMedio);
}

void TFormT04_MATE_InvMat::ApuraSaldos()
{
    MemTable *inv = DM->RelMemTable;
    // The work is done on a copied dataset, and the table gets the rows back only at the end,
    // through fromDataset.
    proto::Dataset rows = inv->toDataset(inv->objectName());
    const auto coluna = [&rows](const char *name) {
        return FuncTAB_MATERI::queryColumn(rows, name);
    };
    const std::size_t cNum = coluna("T04_NumMaterial");
    const std::size_t cEnt = coluna("MEM_Entradas");
    const std::size_t cSai = coluna("MEM_Saidas");
    const std::size_t cCusto = coluna("MEM_CustoMed");
    const std::size_t cUlt = coluna("T04_UltCusto");
    // Each step row finds its material's row by number.
    QHash<qint64, std::size_t> linha;
    linha.reserve(int(rows.rows.size()));
    for (std::size_t r = 0; r < rows.rows.size(); ++r)
        linha.insert(rows.rows[r][cNum].toInt(), r);

    // SomaMovimentos: one step result merged into the inventory rows.
    const auto soma = [&](const MemTable &passo) {
        const int pNum = passo.FindFieldIndex(QStringLiteral("T04_NumMaterial"));
        const int pQtd = passo.FindFieldIndex(QStringLiteral("MEM_Qtd"));
        const int pCusto = passo.FindFieldIndex(QStringLiteral("MEM_Custo"));
        if (pNum < 0 || pQtd < 0)
            throw KelvadroError(
                QStringLiteral("A consulta dos movimentos não devolveu suas colunas."));
        for (int r = 0; r < passo.RecordCount(); ++r) {
            const auto it = linha.constFind(passo.valueAt(r, pNum).toLongLong());
            if (it == linha.constEnd())
                continue; // a material outside the base list
            std::vector<proto::Value> &row = rows.rows[it.value()];
            const double qtd = report::numero(passo.valueAt(r, pQtd));
            // A quantity of 0 or less adds to MEM_Saidas. Every material has an entries row, so
            // one with no entries adds 0 here and keeps the cost of 0 it started with.
            if (qtd <= 0) {
                row[cSai] = report::numero(row[cSai]) + qtd;
            } else {
                // The entries query gives one row per material, so plain assignment is enough
                // here. Exits and losses can give two rows, so they are summed.
                row[cEnt] = qtd;
                // The average entry cost is used only when the average-cost flag is on and the
                // step has MEM_Custo; otherwise the last cost is copied. Example: 15 entered at an
                // average of 6 gives MEM_Entradas 15 and MEM_CustoMed 6.
                row[cCusto] = DM->vUsarCustoMedio && pCusto >= 0
                                  ? report::numero(passo.valueAt(r, pCusto))
                                  : report::numero(row[cUlt]);
            }
        }
    };
    const QDate data = frData1->date();
    // Both steps use DM->MemTable1, so the entries have to be merged before the exits query fills
    // that table again.
    DM->MemTable1->Close();
    FuncTAB_GERAL::ConsultaTabela(DM->MemTable1, 99, report::inventoryEntriesSql(data), rotina(),
                                  false);
    soma(*DM->MemTable1);
    FuncTAB_GERAL::ConsultaTabela(DM->MemTable1, 99, report::inventoryExitsSql(data), rotina(),
                                  false);
    soma(*DM->MemTable1);
    // CalculaSaldos finishes the rows from the merged columns, and it is told whether deactivated
    // items and items without stock should be kept.
    FuncTAB_MATERI::CalculaSaldos(rows, CheckBox4->isChecked());
    inv->fromDataset(std::move(rows));
}

void TFormT04_MATE_InvMat::ppReport1HeaderBand1BeforePrint()
{
    // The date is added to the definition's title, which ends in "Apurado em ".
    ppRelator = definition().title + formats::formatDate(frData1->date());
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
}

report::ReportDocument TFormT04_MATE_InvMat::buildReport(const report::ReportContext &ctx)
{
    report::ReportContext c = ctx;
    // The change is made on a copy of the context, so the caller's date is left as it was.
    if (!CheckBox2->isChecked())
        c.today = QDate(); // no print date in the header
    report::ReportDocument doc = ReportScreen::buildReport(c);
    if (CheckBox3->isChecked())
        doc.pages.prepend(report::Page());
    return doc;
}
