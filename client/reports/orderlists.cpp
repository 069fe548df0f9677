/*
 * Defines the two listings of documents still pending in a chosen period. One lists purchase
 * orders not deleted and not yet turned into an entry, each with its supplier's name. The other
 * lists requisitions not deleted and not yet turned into an exit, each with the employee's name.
 * For each, withPeriod starts the definition, the select text is followed by the period filter on
 * the document date and then the ordering by number and date, and both use one shared layout built
 * on the invoice layout.
 */
#include "client/reports/orderlists.h"

#include "client/reports/listlayout.h"

namespace report {

using namespace lists;

namespace {

// Orders and requisitions print their count between two rules, and the template's header
// labels at 10 points.
void layoutDocumentos(ReportDefinition &d, const QString &titulosLinha, const QString &tracos,
                      const QStringList &colunasLinha1, const QString &obs1, const QString &obs2)
{
    // The invoice layout does the titles, the rules and the detail columns; an empty QString goes
    // in the argument these documents have no text for.
    layoutInvoices(d, titulosLinha, tracos, colunasLinha1, QString(), obs1, obs2);
    // The extra rule is appended after whatever summary items layoutInvoices has already put
    // there, so it prints below them.
    d.layout.summary.items << rule(0, 0, 2);
    d.layout.headerPointSize = 10;
}

} // namespace

ReportDefinition definitionT10_PEDI_Relat1()
{
    ReportDefinition d = withPeriod(QStringLiteral("TFormT10_PEDI_Relat1"),
                                    QStringLiteral("Relação das Notas de Pedidos"),
                                    QStringLiteral("Relação das Notas de Pedidos de "),
                                    QStringLiteral("Notas de pedido não encontradas."));
    // Each line ends in a carriage return, like the other stored query texts, and the text stops
    // inside the Where clause so that more conditions can follow it.
    d.sql << textSql(QStringLiteral("Select T10_NumPedido , T10_Data, \r"
                                    "       T10_NumFornec , T10_Obs1, \r"
                                    "       T08_Fornecedor, T10_Obs2  \r"
                                    "From  T10_PEDID1, T08_FORNEC     \r"
                                    "Where T10_Exclusao     is Null   \r"
                                    "  and T10_VirouEntrada is Null   \r"
                                    "  and T10_NumFornec = T08_NumFornec \r"));
    // The period condition on T10_Data has to be added here, between the Where clause and the
    // Order by, because a condition placed after the ordering would break the query.
    period(d, QStringLiteral("T10_Data"));
    d.sql << textSql(QStringLiteral(" Order by T10_NumPedido, T10_Data"));
    // The dash groups under the titles are 6 and 10 characters wide, for the order number and the
    // date; the first line holds number, date and supplier, and the two observation fields follow.
    layoutDocumentos(d, QStringLiteral("Pedido    Data    Fornecedor / Observações"),
                     QStringLiteral("------ ---------- -----------------------------------------"
                                    "----------------------------"),
                     {QStringLiteral("T10_NumPedido"), QStringLiteral("T10_Data"),
                      QStringLiteral("T08_Fornecedor")},
                     QStringLiteral("T10_Obs1"), QStringLiteral("T10_Obs2"));
    return d;
}

ReportDefinition definitionT14_REQU_Relat1()
{
    ReportDefinition d = withPeriod(QStringLiteral("TFormT14_REQU_Relat1"),
                                    QStringLiteral("Relação das Notas de Requisições"),
                                    QStringLiteral("Relação das Notas de Requisições de "),
                                    QStringLiteral("Notas de requisição não encontradas."));
    // This has the same shape as the order query: requisitions are kept while T14_VirouSaida is
    // null, and T22_FUNCIO supplies the requester's name.
    d.sql << textSql(QStringLiteral("Select T14_NumRequis  , T14_Data, \r"
                                    "       T14_NumFunc    , T14_Obs1, \r"
                                    "       T22_Funcionario, T14_Obs2  \r"
                                    "From  T14_REQUI1, T22_FUNCIO      \r"
                                    "Where T14_Exclusao   is Null      \r"
                                    "  and T14_VirouSaida is Null      \r"
                                    "  and T14_NumFunc    = T22_NumFunc\r"));
    // As with orders, the date condition goes between the Where clause and the Order by.
    period(d, QStringLiteral("T14_Data"));
    d.sql << textSql(QStringLiteral(" Order by T14_NumRequis, T14_Data"));
    // The first title is wider here ("Requis."), so the first group of dashes has 7 characters,
    // not 6.
    layoutDocumentos(d, QStringLiteral("Requis.    Data    Requisitante / Observações"),
                     QStringLiteral("------- ---------- ------------------------------------------"
                                    "---------------------------"),
                     {QStringLiteral("T14_NumRequis"), QStringLiteral("T14_Data"),
                      QStringLiteral("T22_Funcionario")},
                     QStringLiteral("T14_Obs1"), QStringLiteral("T14_Obs2"));
    return d;
}

} // namespace report
