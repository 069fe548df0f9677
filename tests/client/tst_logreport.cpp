// The log report: the logged user and 90 days on show, the final day counted to its end,
// the table choice and its Delete key, the required user, one row per change.
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

#include "client/reports/tformt98_logs_relat1.h"
#include "tests/client/tst_analysesfixture.h"
#include "tests/common/testmain.h"

// One fixture serves all slots. init clears what it recorded, so each slot sees only its own
// messages, titles and previews.
class TestLogReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_f = std::make_unique<AnalysesFixture>(); }
    void cleanupTestCase() { m_f.reset(); }
    void init() { m_f->clear(); }
    void periodEdges_data();
    void periodEdges();
    void oneRowPerChange();
    void requiredUser();

private:
    int total() const;
    std::unique_ptr<AnalysesFixture> m_f;
};

int TestLogReport::total() const
{
    // Reads the number after the first colon on the preview line with the total. A missing line or
    // a non-number gives 0.
    const QString l = m_f->lineWith("Total de registros:");
    return l.section(':', 1).trimmed().toInt();
}

void TestLogReport::periodEdges_data()
{
    // An empty table text selects every table. The fixture's data has three February logs, all of
    // groups, and none of losses.
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<int>("rows");
    // February: from its first moment up to and including 1 March 00:00:00.
    QTest::newRow("every table") << "" << 3;
    QTest::newRow("groups") << "Grupo" << 3;
    QTest::newRow("losses") << "Perda" << 0;
}

void TestLogReport::periodEdges()
{
    QFETCH(QString, tabela);
    QFETCH(int, rows);
    TFormT98_LOGS_Relat1 screen;
    screen.show();
    QComboBox *usuario = screen.lookup(report::LookupList::User);
    usuario->setCurrentIndex(usuario->findText("JOAO"));
    screen.frData1->setDate(QDate(2026, 2, 1));
    screen.frData2->setDate(QDate(2026, 2, 28));
    screen.ComboBoxTabela->setCurrentIndex(screen.ComboBoxTabela->findText(tabela));
    // The final date is sent as the next day at midnight with <=. A log at 1 March 00:00:00 is
    // therefore included, and one a second later is not.
    QVERIFY(screen.textSqlPiece().contains("T98_Data      <= '2026-03-01'\r"));
    screen.BotaoVisualiza->click();
    if (rows == 0) {
        // With no rows, only the not-found message appears, and the Delete key then clears the
        // table choice.
        QCOMPARE(m_f->app->texts(),
                 QStringList{QStringLiteral("Registro de logs não encontrados.")});
        // Delete returns to every table.
        QTest::keyClick(screen.ComboBoxTabela, Qt::Key_Delete);
        QVERIFY(screen.ComboBoxTabela->currentText().isEmpty());
        return;
    }
    QVERIFY2(m_f->app->sink.messages.isEmpty(), qPrintable(m_f->app->texts().join('|')));
    // The title shows the dates as chosen, not the widened upper bound.
    QCOMPARE(m_f->titles.value(0),
             QStringLiteral("Relatório de Registro de Logs de 01/02/2026 a 28/02/2026"));
    QCOMPARE(total(), rows);
    QVERIFY2(!m_f->lineWith("JOAO").isEmpty(), qPrintable(m_f->previews.value(0)));
    QVERIFY2(!m_f->lineWith("Grupo 01/03/2026 00:00:00").isEmpty(),
             qPrintable(m_f->previews.value(0)));
    QVERIFY(m_f->lineWith("01/03/2026 00:00:01").isEmpty());
}

void TestLogReport::oneRowPerChange()
{
    TFormT98_LOGS_Relat1 screen;
    screen.show();
    const QDate today = QDate::currentDate();
    // Defaults: a period of the last 90 days and the logged user.
    QCOMPARE(screen.frData1->date(), today.addDays(-90));
    QCOMPARE(screen.frData2->date(), today);
    QCOMPARE(screen.lookup(report::LookupList::User)->currentText(), QStringLiteral("ADMIN"));
    screen.ComboBoxTabela->setCurrentIndex(screen.ComboBoxTabela->findText("Grupo"));
    screen.BotaoVisualiza->click();
    const int antes = total();
    QVERIFY2(antes > 0, qPrintable(m_f->app->texts().join('|')));
    proto::Dataset ds =
        reportsql::rowOf({{"T06_NumGrupo", proto::FieldType::Integer, proto::Null{}},
                          {"T06_Grupo", proto::FieldType::String, "NOVO GRUPO"},
                          {"T06_Desativado", proto::FieldType::Boolean, false}});
    // Saving one group through the server writes one log row, so the same report grows by exactly
    // one.
    m_f->app->server.call(proto::GroupGeral, proto::EvGrava,
                          {{"Flag", proto::FlagGrupos},
                           {"Tabela", proto::toJson(ds)},
                           {"Usuario", "1"},
                           {"Rotina", "teste"}});
    screen.BotaoVisualiza->click();
    QCOMPARE(total(), antes + 1);
}

void TestLogReport::requiredUser()
{
    TFormT98_LOGS_Relat1 screen;
    screen.show();
    // Index 0 is the empty choice. The refusal moves the focus to the first date.
    screen.lookup(report::LookupList::User)->setCurrentIndex(0);
    screen.BotaoVisualiza->click();
    QCOMPARE(m_f->app->texts(),
             QStringList{QStringLiteral("É necessário informar o nome do usuário.")});
    QCOMPARE(screen.focusWidget(), screen.frData1);
    // A period of 370 days is refused before anything else.
    m_f->clear();
    screen.frData1->setDate(QDate(2025, 1, 1));
    screen.frData2->setDate(QDate(2025, 1, 1).addDays(370));
    screen.BotaoVisualiza->click();
    // Only the period message is shown, though the user is still left blank.
    QCOMPARE(m_f->app->texts(), QStringList{QStringLiteral(
                                    "O intervalo entre as datas não pode ser superior a 1 ano.")});
}

KTEST_MAIN(TestLogReport)
#include "tst_logreport.moc"
