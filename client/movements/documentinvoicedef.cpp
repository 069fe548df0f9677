/*
 * Describes how six movement document kinds are printed and looked up: messages, the fields to
 * read, a report layout placed by character column and line, and the look-up dialog with its
 * columns. Small helpers add the common pieces to a layout: column titles, notes, total and
 * signature. documentInvoice builds all six once and finds one by flag. documentInvoiceSql gives
 * the query text for the four kinds that have one, and documentInvoiceTitle composes the printed
 * title.
 */
#include "client/movements/documentinvoicedef.h"

#include "protocol/tablecodes.h"

using namespace report;

namespace {

// The line assinatura prints above the person's name.
const QString Assinatura = QStringLiteral("__________________________________________");

// Column titles over a line of dashes, at the page header's first two lines.
ReportBand titulos(int col, const QString &title, const QString &tracos)
{
    ReportBand b;
    b.items << label(title, col).at(0) << label(tracos, col).at(1);
    return b;
}

// The document's two note lines, bold italic, from `linha` on.
void observacoes(ReportBand &b, const QString &prefixo, int col, int linha)
{
    // Names are built from the header prefix: "T12" reads T12_Obs1 at `linha` and T12_Obs2 at
    // `linha` + 1, so each call takes two lines.
    b.items << field(prefixo + QStringLiteral("_Obs1"), col).setBold().setItalic().at(linha)
            << field(prefixo + QStringLiteral("_Obs2"), col).setBold().setItalic().at(linha + 1);
}

// "Total da Nota:" and the sum of the totals under their column.
void totalDaNota(ReportBand &b, const QString &campo, int col, int width, int linha)
{
    // The label sits 15 columns left of the sum and is 14 wide, leaving one blank column: for a
    // total at column 73 it spans 58 to 71. The sum uses the value mask.
    b.items << label(QStringLiteral("Total da Nota:"), col - 15, 14).setBold().at(linha)
            << sum(campo, col, width, Mask::Val).setBold().setUnderline().at(linha);
}

// The signature line centred on the page and the person's name centred under it.
void assinatura(ReportBand &b, const QString &campo, int linha)
{
    // Both are centred from column 0, so they line up whatever the name's length; the name takes
    // the line after the signature.
    b.items << label(Assinatura, 0).setAlign(Align::Center).at(linha)
            << field(campo, 0).setAlign(Align::Center).setBold().at(linha + 1);
}

LookupDialogDef lookup(const char *nome, const QString &title, const QString &rotulo, int flag,
                       LookupDialogDef::Call chamada, bool desativados, bool apara,
                       QList<TDBGrid::Column> colunas)
{
    // Copies the arguments in order; the two booleans become includeDisabled and trimFilter.
    LookupDialogDef c;
    c.name = QLatin1String(nome);
    c.title = title;
    c.label = rotulo;
    c.flag = flag;
    c.call = chamada;
    c.includeDisabled = desativados;
    c.trimFilter = apara;
    c.columns = std::move(colunas);
    // Every document look-up shows its date centred.
    for (TDBGrid::Column &coluna : c.columns) {
        // Matching is by suffix, so a field such as T10_Data is centred and every other column
        // keeps its alignment.
        if (coluna.field.endsWith(QLatin1String("_Data")))
            coluna.alignment = Qt::AlignCenter;
    }
    return c;
}

// A purchase order: one supplier and one line per item with number, unit, quantity, unit value and
// total, then the order total and the notes.
DocumentInvoiceDef pedido()
{
    DocumentInvoiceDef d;
    d.flag = proto::FlagPedidos;
    d.className = QStringLiteral("TFormT10_PEDI_RelNota");
    d.caption = QStringLiteral("Emissão do Pedido de Compra");
    d.box = QStringLiteral(" No. Pedido ");
    d.hint = QStringLiteral("Consulta Pedidos [F3]");
    d.title = QStringLiteral("Pedido de Compra: ");
    d.noNumberMsg = QStringLiteral("O número do pedido precisa ser informado.");
    d.notFoundMsg = QStringLiteral("Número do pedido de compra não encontrado.");
    d.dateField = QStringLiteral("T10_Data");
    d.partyLabel = QStringLiteral("Fornecedor:");
    d.partyField = QStringLiteral("T08_Fornecedor");
    d.quantityFields = {QStringLiteral("T11_Qtd")};
    d.valueFields = {QStringLiteral("T11_Valor"), QStringLiteral("T11_Total")};
    d.layout.pageHeader = titulos(
        0,
        QStringLiteral("Nome do Material                      Número Unid.  Quantidade  Val.Unit"
                       "           Total"),
        QStringLiteral("------------------------------------- ------ ----- ------------ -------- "
                       "---------------"));
    // Field columns: name 0–36, number 38–43, unit 45–49, quantity 51–62, value 64–71, total
    // 73–87.
    d.layout.detail.items << field(QStringLiteral("T04_Material"), 0, 37).setStretch()
                          << field(QStringLiteral("T04_NumMaterial"), 38, 6).right()
                          << field(QStringLiteral("T04_Unidade"), 45, 5)
                          << field(QStringLiteral("T11_Qtd"), 51, 12).right().setMask(Mask::Qtd)
                          << field(QStringLiteral("T11_Valor"), 64, 8).right().setMask(Mask::Val)
                          << field(QStringLiteral("T11_Total"), 73, 15).right().setMask(Mask::Val);
    totalDaNota(d.layout.summary, QStringLiteral("T11_Total"), 73, 15, 1);
    observacoes(d.layout.summary, QStringLiteral("T10"), 0, 2);
    // Called with parameters, without disabled entries, with the filter trimmed; the number is the
    // first column.
    d.lookup = lookup("FormT10_PEDI_Consul", QStringLiteral("Consulta Pedidos de Compras"),
                      QStringLiteral("Informe o número do pedido ou as iniciais do fornecedor"),
                      proto::FlagListaPedidos, LookupDialogDef::Call::Parametros, false, true,
                      {{QStringLiteral("T10_NumPedido"), QStringLiteral("Número")},
                       {QStringLiteral("T10_Data"), QStringLiteral("Data")},
                       {QStringLiteral("T08_Fornecedor"), QStringLiteral("Fornecedor")}});
    d.numberField = QStringLiteral("T10_NumPedido");
    return d;
}

// An entry note: it also reads the supplier's document from T12_NF and prints two lines per item.
DocumentInvoiceDef entrada()
{
    DocumentInvoiceDef d;
    d.flag = proto::FlagEntradas;
    d.className = QStringLiteral("TFormT12_ENTR_RelNota");
    d.caption = QStringLiteral("Emissão da Nota de Entrada");
    d.box = QStringLiteral(" No. Entrada ");
    d.hint = QStringLiteral("Consulta Entradas [F3]");
    d.title = QStringLiteral("Nota de Entrada: ");
    d.documentField = QStringLiteral("T12_NF");
    d.documentLabel = QStringLiteral("    Doc. Entrada: ");
    d.titleBefore = true;
    d.noNumberMsg = QStringLiteral("O número da entrada precisa ser informado.");
    d.notFoundMsg = QStringLiteral("Número da nota de entrada inexistente.");
    d.dateField = QStringLiteral("T12_Data");
    d.partyLabel = QStringLiteral("Fornecedor:");
    d.partyField = QStringLiteral("T08_Fornecedor");
    d.quantityFields = {QStringLiteral("T13_Qtd")};
    d.valueFields = {QStringLiteral("T13_Valor"), QStringLiteral("T13_Total")};
    d.layout.pageHeader = titulos(
        0,
        QStringLiteral("Nome do Material                      No/Unid Local Armaz.   Qtd/V.Unit."
                       "           Total"),
        QStringLiteral("------------------------------------- ------- ------------- ------------ "
                       "---------------"));
    d.layout.detail.items
        << field(QStringLiteral("T04_Material"), 0, 37).setStretch()
        << field(QStringLiteral("T04_NumMaterial"), 38, 7).right()
        << field(QStringLiteral("T04_Local"), 46, 13)
        << field(QStringLiteral("T13_Qtd"), 60, 12).right().setMask(Mask::Qtd)
        << field(QStringLiteral("T13_Total"), 73, 15).right().setMask(Mask::Val)
        << field(QStringLiteral("T04_Unidade"), 38, 7).right().at(1)
        << field(QStringLiteral("T13_Valor"), 60, 12).right().setMask(Mask::Val).at(1);
    totalDaNota(d.layout.summary, QStringLiteral("T13_Total"), 73, 15, 1);
    observacoes(d.layout.summary, QStringLiteral("T12"), 0, 2);
    // Called with a table; its four columns include the document number.
    d.lookup = lookup("FormT12_ENTR_Consul", QStringLiteral("Consulta Notas de Entradas"),
                      QStringLiteral("Informe o número da nota  ou as iniciais do fornecedor"),
                      proto::FlagListaEntradas, LookupDialogDef::Call::Tabela, false, true,
                      {{QStringLiteral("T12_NumEntrada"), QStringLiteral("Número")},
                       {QStringLiteral("T12_Data"), QStringLiteral("Data")},
                       {QStringLiteral("T12_NF"), QStringLiteral("Documento")},
                       {QStringLiteral("T08_Fornecedor"), QStringLiteral("Fornecedor")}});
    d.numberField = QStringLiteral("T12_NumEntrada");
    return d;
}

// A requisition: an employee as the party, quantities only, and no values. bySql is false, and
// documentInvoiceSql has no case for this kind.
DocumentInvoiceDef requisicao()
{
    DocumentInvoiceDef d;
    d.flag = proto::FlagRequisicoes;
    d.className = QStringLiteral("TFormT14_REQU_RelNota");
    d.caption = QStringLiteral("Emissão da Nota de Requisição");
    d.box = QStringLiteral(" No. Requisição");
    d.hint = QStringLiteral("Consulta Requisições [F3]");
    d.title = QStringLiteral("Nota de Requisição: ");
    d.noNumberMsg = QStringLiteral("O número da requisição precisa ser informado.");
    d.notFoundMsg = QStringLiteral("Número da nota de requisição inexistente.");
    d.bySql = false;
    d.dateField = QStringLiteral("T14_Data");
    d.partyLabel = QStringLiteral("Requisitante:");
    d.partyField = QStringLiteral("T22_Funcionario");
    d.quantityFields = {QStringLiteral("T15_Qtd")};
    // The table stands about 21 mm in from the left margin.
    const int m = 10;
    d.layout.pageHeader =
        titulos(m, QStringLiteral("Nome do Material                      Número Unid.  Quantidade"),
                QStringLiteral("------------------------------------- ------ ----- ------------"));
    // Every column adds m, so the name starts at 10 and the quantity at 61.
    d.layout.detail.items
        << field(QStringLiteral("T04_Material"), m, 37).setStretch()
        << field(QStringLiteral("T15_NumMaterial"), m + 38, 6).right()
        << field(QStringLiteral("T04_Unidade"), m + 45, 5)
        << field(QStringLiteral("T15_Qtd"), m + 51, 12).right().setMask(Mask::Qtd);
    d.layout.summary.items
        << sum(QStringLiteral("T15_Qtd"), m + 51, 12, Mask::Qtd).setBold().setUnderline().at(1);
    observacoes(d.layout.summary, QStringLiteral("T14"), m, 2);
    d.lookup =
        lookup("FormT14_REQU_Consul", QStringLiteral("Consulta Requisições"),
               QStringLiteral("Informe o número da nota ou as iniciais do requisitante"),
               proto::FlagListaRequisicoes, LookupDialogDef::Call::Parametros, false, true,
               {{QStringLiteral("T14_NumRequis"), QStringLiteral("Número")},
                {QStringLiteral("T14_Data"), QStringLiteral("Data")},
                // The employee who asked for the material, not the user who keyed it.
                {QStringLiteral("T22_Funcionario"), QStringLiteral("Nome do Requisitante")}});
    d.numberField = QStringLiteral("T14_NumRequis");
    return d;
}

// An outgoing note charged to a cost centre, with a signature line for the employee and the
// material's NCM under its name.
DocumentInvoiceDef saida()
{
    DocumentInvoiceDef d;
    d.flag = proto::FlagSaidas;
    d.className = QStringLiteral("TFormT16_SAID_RelNota");
    d.caption = QStringLiteral("Emissão da Nota de Saída");
    d.box = QStringLiteral(" No. Saída ");
    d.hint = QStringLiteral("Consulta Saídas [F3]");
    d.title = QStringLiteral("Nota de Saída .: ");
    d.documentField = QStringLiteral("T16_NF");
    d.documentLabel = QStringLiteral("    Doc. Saída: ");
    d.noNumberMsg = QStringLiteral("O número da nota de saída precisa ser informado.");
    d.notFoundMsg = QStringLiteral("Número da nota de saída inexistente.");
    d.dateField = QStringLiteral("T16_Data");
    d.partyLabel = QStringLiteral("Centro de Custo:");
    d.partyField = QStringLiteral("T07_CentroCusto");
    d.quantityFields = {QStringLiteral("T17_Qtd")};
    d.valueFields = {QStringLiteral("T17_Valor"), QStringLiteral("T17_Total")};
    d.layout.pageHeader = titulos(
        0,
        QStringLiteral("Nome do Material / NCM                No/Unid    Quantidade   Valor Unit."
                       "          Total"),
        QStringLiteral("------------------------------------- ------- ------------- ------------- "
                       "--------------"));
    // The material's name, and its NCM on the line below when it has one.
    auto materialNcm = [](const RowView &r) {
        // A blank or whitespace-only NCM adds nothing, so that item prints its name alone.
        const QString ncm = r.text(QStringLiteral("T04_NCM"));
        QString t = r.text(QStringLiteral("T04_Material"));
        if (!ncm.trimmed().isEmpty())
            t += QStringLiteral("\r\n") + ncm;
        return t;
    };
    d.layout.detail.items << computed(materialNcm, 0, 37).setStretch()
                          << field(QStringLiteral("T04_NumMaterial"), 38, 7).right()
                          << field(QStringLiteral("T17_Qtd"), 46, 13).right().setMask(Mask::Qtd)
                          << field(QStringLiteral("T17_Valor"), 60, 13).right().setMask(Mask::Val)
                          << field(QStringLiteral("T17_Total"), 74, 14).right().setMask(Mask::Val)
                          << field(QStringLiteral("T04_Unidade"), 38, 7).right().at(1);
    totalDaNota(d.layout.summary, QStringLiteral("T17_Total"), 74, 14, 1);
    assinatura(d.layout.summary, QStringLiteral("T22_Funcionario"), 4);
    observacoes(d.layout.summary, QStringLiteral("T16"), 0, 6);
    // Unlike the other look-ups, this one includes disabled entries and does not trim the filter.
    d.lookup = lookup("FormT16_SAID_Consul", QStringLiteral("Consulta Notas de Saídas"),
                      QStringLiteral("Informe o número da nota ou as iniciais do centro de custo"),
                      proto::FlagListaSaidas, LookupDialogDef::Call::Tabela, true, false,
                      {{QStringLiteral("T16_NumSaida"), QStringLiteral("Número")},
                       {QStringLiteral("T16_Data"), QStringLiteral("Data")},
                       {QStringLiteral("T07_CentroCusto"), QStringLiteral("Centro de Custo")}});
    d.numberField = QStringLiteral("T16_NumSaida");
    return d;
}

// A loss note: no party, with values and totals, and bySql false, so documentInvoiceSql has no
// case for it.
DocumentInvoiceDef perda()
{
    DocumentInvoiceDef d;
    d.flag = proto::FlagPerdas;
    d.className = QStringLiteral("TFormT18_PERD_RelNota");
    d.caption = QStringLiteral("Emissão da Nota de Perda");
    d.box = QStringLiteral(" No. Perda ");
    d.hint = QStringLiteral("Consulta Perdas [F3]");
    d.title = QStringLiteral("Nota de Perda: ");
    d.noNumberMsg = QStringLiteral("O número da nota de perda precisa ser informado.");
    d.notFoundMsg = QStringLiteral("Número da nota de perda inexistente.");
    d.bySql = false;
    d.dateField = QStringLiteral("T18_Data");
    d.quantityFields = {QStringLiteral("T19_Qtd")};
    d.valueFields = {QStringLiteral("T19_Valor"), QStringLiteral("T19_Total")};
    d.layout.pageHeader = titulos(
        0,
        QStringLiteral("Nome do Material                      Número     Quantidade   Valor Unit."
                       "          Total"),
        QStringLiteral("------------------------------------- ------- ------------- ------------- "
                       "--------------"));
    d.layout.detail.items << field(QStringLiteral("T04_Material"), 0, 37).setStretch()
                          << field(QStringLiteral("T04_NumMaterial"), 38, 7).right()
                          << field(QStringLiteral("T19_Qtd"), 46, 13).right().setMask(Mask::Qtd)
                          << field(QStringLiteral("T19_Valor"), 60, 13).right().setMask(Mask::Val)
                          << field(QStringLiteral("T19_Total"), 74, 14).right().setMask(Mask::Val);
    d.layout.summary.items << label(QStringLiteral("Observações:"), 0, 14).setBold().at(1);
    totalDaNota(d.layout.summary, QStringLiteral("T19_Total"), 74, 14, 1);
    observacoes(d.layout.summary, QStringLiteral("T18"), 0, 2);
    // The filter and the third column name the material.
    d.lookup = lookup("FormT18_PERD_Consul", QStringLiteral("Consulta Perdas"),
                      QStringLiteral("Informe o número da perda ou as iniciais do material"),
                      proto::FlagListaPerdas, LookupDialogDef::Call::Parametros, false, true,
                      {{QStringLiteral("T18_NumPerda"), QStringLiteral("Número")},
                       {QStringLiteral("T18_Data"), QStringLiteral("Data")},
                       {QStringLiteral("T04_Material"), QStringLiteral("Material")}});
    d.numberField = QStringLiteral("T18_NumPerda");
    return d;
}

// A loan note: quantities and a return date, no values or total, and a signature for the employee.
DocumentInvoiceDef emprestimo()
{
    DocumentInvoiceDef d;
    d.flag = proto::FlagEmprestimos;
    d.className = QStringLiteral("TFormT20_EMPR_RelNota");
    d.caption = QStringLiteral("Emissão da Nota de Empréstimo");
    d.box = QStringLiteral(" No. Empréstimo ");
    d.hint = QStringLiteral("Consulta Empréstimos [F3]");
    d.title = QStringLiteral("Nota de Empréstimo .: ");
    d.noNumberMsg = QStringLiteral("O número da nota de empréstimo precisa ser informado.");
    d.notFoundMsg = QStringLiteral("Número da nota de empréstimo inexistente.");
    d.dateField = QStringLiteral("T20_Data");
    d.quantityFields = {QStringLiteral("T21_Qtd")};
    d.layout.pageHeader =
        titulos(0,
                QStringLiteral("Nome do Material                                      No/Unid    "
                               "Quantidade Devolvido em"),
                QStringLiteral("----------------------------------------------------- ------- "
                               "------------- ------------"));
    // With no value columns the name widens to 0–52; number 54–60, quantity 62–74, return date
    // 76–87 centred.
    d.layout.detail.items << field(QStringLiteral("T04_Material"), 0, 53).setStretch()
                          << field(QStringLiteral("T04_NumMaterial"), 54, 7).right()
                          << field(QStringLiteral("T21_Qtd"), 62, 13).right().setMask(Mask::Qtd)
                          << field(QStringLiteral("T21_Devolucao"), 76, 12).setAlign(Align::Center)
                          << field(QStringLiteral("T04_Unidade"), 54, 7).right().at(1);
    assinatura(d.layout.summary, QStringLiteral("T22_Funcionario"), 2);
    observacoes(d.layout.summary, QStringLiteral("T20"), 0, 4);
    d.lookup = lookup("FormT20_EMPR_Consul", QStringLiteral("Consulta Empréstimos"),
                      QStringLiteral("Informe o número do empréstimo ou as iniciais do material"),
                      proto::FlagListaEmprestimos, LookupDialogDef::Call::Parametros, false, true,
                      {{QStringLiteral("T20_NumEmprest"), QStringLiteral("Número")},
                       {QStringLiteral("T20_Data"), QStringLiteral("Data")},
                       {QStringLiteral("T04_Material"), QStringLiteral("Material")}});
    d.numberField = QStringLiteral("T20_NumEmprest");
    return d;
}

} // namespace

const DocumentInvoiceDef *documentInvoice(int flag)
{
    // The six descriptions are a function-local static, built once on the first call and kept
    // until the program ends, so returned pointers stay valid. The first matching flag wins; an
    // unknown flag gives nullptr.
    static const DocumentInvoiceDef defs[] = {pedido(), entrada(), requisicao(),
                                              saida(),  perda(),   emprestimo()};
    for (const DocumentInvoiceDef &d : defs)
        if (d.flag == flag)
            return &d;
    return nullptr;
}

// Joins header, items, material and the party tables, keeps the one document and orders the rows
// by material name; lines end in \r. Kinds without a case get an empty string.
QString documentInvoiceSql(int flag, int numero)
{
    // Plain decimal digits appended after the final "=": for FlagPedidos, 42 gives "T10_NumPedido
    // =42", then the Order by line.
    const QString n = QString::number(numero);
    switch (flag) {
    case proto::FlagPedidos:
        // Only rows whose T10_Exclusao and T10_VirouEntrada are both null are read, so a number
        // that fails either gives no rows.
        return QStringLiteral("Select T10_NumPedido   , T10_NumFornec, \r"
                              "       T10_VirouEntrada, T10_Data     , \r"
                              "       T10_Obs1        , T10_Obs2     , \r"
                              "       T11_Qtd         , T11_Valor    , \r"
                              "       T08_Fornecedor  , T11_Total    , \r"
                              "       T04_NumMaterial , T04_Unidade  , \r"
                              "       T04_Material                     \r"
                              "From  T10_PEDID1, T11_PEDID2,           \r"
                              "      T08_FORNEC, T04_MATERI            \r"
                              "Where T10_Exclusao     is Null          \r"
                              "  and T10_VirouEntrada is Null          \r"
                              "  and T10_NumPedido   = T11_NumPedido   \r"
                              "  and T10_NumFornec   = T08_NumFornec   \r"
                              "  and T11_NumMaterial = T04_NumMaterial \r"
                              "  and T10_NumPedido   =") +
               n + QStringLiteral("\rOrder by T04_Material                   \r");
    case proto::FlagEntradas:
        // Rows with a non-null T12_Exclusao are left out; T04_Local and T04_CodBarra are read as
        // well.
        return QStringLiteral("Select T12_NumEntrada  , T12_Data     , \r"
                              "       T12_NF          , T12_Obs1     , \r"
                              "       T12_Obs2        , T08_Fornecedor, \r"
                              "       T13_Qtd         , T13_Valor    , \r"
                              "       T04_NumMaterial , T04_Material , \r"
                              "       T04_Local       , T04_Unidade  , \r"
                              "       T04_CodBarra    , T13_Total      \r"
                              "From  T12_ENTRA1, T13_ENTRA2,           \r"
                              "      T08_FORNEC, T04_MATERI            \r"
                              "Where T12_Exclusao     is Null          \r"
                              "  and T12_NumEntrada  = T13_NumEntrada  \r"
                              "  and T12_NumFornec   = T08_NumFornec   \r"
                              "  and T13_NumMaterial = T04_NumMaterial \r"
                              "  and T12_NumEntrada  = ") +
               n + QStringLiteral("\r Order by T04_Material                  \r");
    case proto::FlagSaidas:
        // Six tables are joined, including the employee and the user; T04_NCM feeds the layout's
        // name-and-NCM cell.
        return QStringLiteral("Select T16_NumSaida    , T16_Data       , \r"
                              "       T16_NF          , T16_Obs1       , \r"
                              "       T16_Obs2        , T17_Qtd        , \r"
                              "       T17_Valor       , T17_Total      , \r"
                              "       T01_Usuario     , T07_CentroCusto, \r"
                              "       T04_NumMaterial , T04_Material   , \r"
                              "       T04_Local       , T04_Unidade    , \r"
                              "       T04_CodBarra    , T22_Funcionario, \r"
                              "       T04_NCM                            \r"
                              "From  T16_SAIDA1, T17_SAIDA2,           \r"
                              "      T22_FUNCIO, T07_CENCUS,           \r"
                              "      T04_MATERI, T01_USUARI            \r"
                              "Where T16_Exclusao     is Null          \r"
                              "  and T16_NumSaida    = T17_NumSaida    \r"
                              "  and T16_NumCC       = T07_NumCC       \r"
                              "  and T17_NumMaterial = T04_NumMaterial \r"
                              "  and T16_NumUsuario  = T01_NumUsuario  \r"
                              "  and T16_NumFunc     = T22_NumFunc     \r"
                              "  and T16_NumSaida    = ") +
               n + QStringLiteral("\r Order by T04_Material                   ");
    case proto::FlagEmprestimos:
        // The employee comes through T20_NumFunc; T21_Devolucao is the date the layout centres.
        return QStringLiteral("Select T20_NumEmprest  , T20_Data       , \r"
                              "       T20_Obs1        , T20_Obs2       , \r"
                              "       T21_Qtd         , T21_Devolucao  , \r"
                              "       T04_NumMaterial , T04_Material   , \r"
                              "       T04_Local       , T04_Unidade    , \r"
                              "       T04_CodBarra    , T22_Funcionario  \r"
                              "From  T20_EMPRE1, T21_EMPRE2,           \r"
                              "      T04_MATERI, T22_FUNCIO            \r"
                              "Where T20_Exclusao     is Null          \r"
                              "  and T20_NumEmprest  = T21_NumEmprest  \r"
                              "  and T21_NumMaterial = T04_NumMaterial \r"
                              "  and T20_NumFunc     = T22_NumFunc     \r"
                              "  and T20_NumEmprest  = ") +
               n + QStringLiteral("\r Order by T04_Material                   ");
    default:
        return {};
    }
}

// The number is zero-padded to six digits. The document label and text follow only when the kind
// has a document field and `documento` is not blank. Entrada 42 with "NF12" gives "Nota de
// Entrada: 000042    Doc. Entrada: NF12".
QString documentInvoiceTitle(const DocumentInvoiceDef &def, int numero, const QString &documento)
{
    QString t = def.title + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
    if (!def.documentField.isEmpty() && !documento.trimmed().isEmpty())
        t += def.documentLabel + documento;
    return t;
}
