/*
 * Defines the change-log report and the screen that runs it. The definition joins log entries to
 * their users and filters by a date period, a required user and an optional table label. It groups
 * the result by user name. The screen adds a table combo box to the selection area. textSqlPiece
 * passes the combo's current text into the SQL under the combo's object name, which is the key
 * typedSql names in the definition.
 */
#include "client/reports/tformt98_logs_relat1.h"

#include "client/data/formats.h"
#include "client/reports/reportpieces.h"
#include "client/templates/reportregisterlists.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace report {

ReportDefinition definitionT98_LOGS_Relat1()
{
    ReportDefinition d;
    d.className = QStringLiteral("TFormT98_LOGS_Relat1");
    d.caption = QStringLiteral("Relatório do Registro de Logs (Inclusões, Alterações e Exclusões)");
    d.title = QStringLiteral("Relatório de Registro de Logs de ");
    d.period = Period::Last90Days;
    d.lookups << LookupDef{LookupList::User, QStringLiteral(" Informe o nome do usuário "),
                           QStringLiteral("É necessário informar o nome do usuário."), true};
    d.sql << textSql(sqlLines(
                 {"Select T98_NumUsuario , T98_Chave  , ", "       T98_Descricao  , T98_Tabela , ",
                  "       T98_Data       , T01_Usuario  ", "From  T98_TABLOG, T01_USUARI         ",
                  "Where T98_NumUsuario = T01_NumUsuario"}))
          << sqlData1(QStringLiteral("  and T98_Data      >= "))
          // The column holds a moment: the final day counts up to its end.
          << sqlData2(QStringLiteral("  and T98_Data      <= "), QStringLiteral("\r"), 1)
          << sqlLookup(LookupList::User, QStringLiteral(" and T98_NumUsuario = "))
          // The table combo's label, when one is chosen.
          << typedSql(QStringLiteral("ComboBoxTabela"), QStringLiteral(" and T98_Tabela     = "))
          << textSql(QStringLiteral(" Order by T01_Usuario, T98_Tabela, T98_Data"));
    d.notFoundText = QStringLiteral("Registro de logs não encontrados.");
    // The Order by puts all rows of one user together, which this T01_Usuario group needs so it
    // prints each user's header once.
    ReportGroup g;
    g.field = QStringLiteral("T01_Usuario");
    // The header's dash runs are 16, 19 and 50 long, with one space between. They match the detail
    // items below, which start at 0, 17 and 37 with widths 16, 19 and 50.
    g.header.items
        << rule(0, 0, 0, 1.5) << field(QStringLiteral("T01_Usuario"), 0).setBold().at(1)
        << label(QStringLiteral("    Tabela           Data/Hora      Descrição "), 0).at(2)
        << label(QStringLiteral("---------------- ------------------- "
                                "--------------------------------------------------"),
                 0)
               .at(3);
    d.layout.groups << g;
    d.layout.detail.items << field(QStringLiteral("T98_Tabela"), 0, 16).setBold()
                          // The moment in full, midnight included.
                          << computed(
                                 [](const RowView &r) {
                                     return formats::formatDateTime(
                                         r.value(QStringLiteral("T98_Data")).toDateTime());
                                 },
                                 17, 19)
                          << field(QStringLiteral("T98_Descricao"), 37, 50).setStretch();
    d.layout.summary = countSummary();
    return d;
}

} // namespace report

TFormT98_LOGS_Relat1::TFormT98_LOGS_Relat1(QWidget *parent)
    : ReportScreen(report::definitionT98_LOGS_Relat1(), parent)
{
    auto *box =
        new QGroupBox(QStringLiteral(" Tabela do banco de dados (opcional) "), selectionArea());
    auto *row = new QHBoxLayout(box);
    ComboBoxTabela = new QComboBox(box);
    ComboBoxTabela->setObjectName(QStringLiteral("ComboBoxTabela"));
    ComboBoxTabela->addItems(
        {QString(), QStringLiteral("Centro de Custo"), QStringLiteral("Configuração"),
         QStringLiteral("Empréstimo"), QStringLiteral("Entrada"), QStringLiteral("Funcionário"),
         QStringLiteral("Grupo"), QStringLiteral("Pedido"), QStringLiteral("Perda"),
         QStringLiteral("Requisição"), QStringLiteral("Saída"), QStringLiteral("Usuário")});
    // Index -1 shows nothing at first. The Delete key later selects item 0, the empty string. Both
    // give an empty currentText.
    ComboBoxTabela->setCurrentIndex(-1);
    // The filter routes the combo's key presses through eventFilter below.
    ComboBoxTabela->installEventFilter(this);
    row->addWidget(ComboBoxTabela);
    QVBoxLayout *l = selectionLayout();
    // Inserted before the last item of the selection layout, not appended after it.
    l->insertWidget(l->count() - 1, box);
}

QString TFormT98_LOGS_Relat1::textSqlPiece() const
{
    report::Selection sel = selection();
    // The combo's text is added only to this local selection, which composeSql turns into the
    // statement.
    sel.texts.insert(ComboBoxTabela->objectName(), ComboBoxTabela->currentText());
    return report::composeSql(definition(), sel);
}

void TFormT98_LOGS_Relat1::ComboBoxTabelaKeyDown(int key)
{
    if (key == Qt::Key_Delete)
        ComboBoxTabela->setCurrentIndex(0);
}

bool TFormT98_LOGS_Relat1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ComboBoxTabela && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        ComboBoxTabelaKeyDown(Qt::Key_Delete);
        // Returning true consumes the key press, so the combo never handles Delete itself; every
        // other event goes to ReportScreen.
        return true;
    }
    return ReportScreen::eventFilter(watched, event);
}
