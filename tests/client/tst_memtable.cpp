// The in-memory table every screen stands on: cursor, editing, filter, indexes, locate,
// copies, the dataset text, and the grid model over it.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "client/data/kelvadroerror.h"
#include "client/data/memtable.h"
#include "client/data/memtablemodel.h"
#include "tests/common/testmain.h"

namespace {

// Groups: number, name, deactivated, date.
proto::Dataset groups()
{
    // Three rows whose nulls differ by column: ÁGUA has a null value and BROCAS a null deactivated
    // flag; ÁGUA's accent is what the ordering test relies on.
    proto::Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("T06_NumGrupo", proto::FieldType::Integer);
    ds.addField("T06_Grupo", proto::FieldType::String, 40);
    ds.addField("T06_Desativado", proto::FieldType::Boolean);
    ds.addField("T06_Valor", proto::FieldType::Float);
    ds.rows = {
        {1, "PARAFUSOS", false, 10.5},
        {2, "ÁGUA", true, proto::Null{}},
        {3, "BROCAS", proto::Null{}, 1234.5},
    };
    return ds;
}

QStringList names(MemTable &t)
{
    // The walk runs from First until Eof, so it moves the cursor and lists only the rows in view,
    // in view order.
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName("T06_Grupo").AsString();
    return out;
}

} // namespace

class TestMemTable : public QObject {
    Q_OBJECT
private slots:
    void cursorMovesAndEndFlags();
    void closedAndEmptyTablesHaveNoRow();
    void appendPostCancelEditDelete();
    void movingTheCursorPostsPendingEdit();
    void settersNeedEditMode();
    void nullIsDistinct();
    void conversions_data();
    void conversions();
    void fieldByNameIgnoresCase();
    void filterShowsMatchingRows_data();
    void filterShowsMatchingRows();
    void filterOnUnknownColumnRaises();
    void filterSurvivesReload();
    void indexesOrderTheView();
    void postedRowMovesToItsPlace();
    void locate();
    void copies();
    void datasetRoundTrip();
    void modelFollowsTable();
};

void TestMemTable::cursorMovesAndEndFlags()
{
    MemTable t;
    t.fromDataset(groups());
    QVERIFY(t.Active());
    QCOMPARE(t.RecordCount(), 3);
    // A freshly loaded table stands on its first row with Bof set, and RecNo counts from 1.
    QCOMPARE(t.RecNo(), 1);
    QVERIFY(t.Bof());
    QVERIFY(!t.Eof());

    t.Next();
    t.Next();
    QCOMPARE(t.RecNo(), 3);
    QVERIFY(!t.Eof());
    // Past the last row: the end flag is set, the cursor stays on the last row.
    t.Next();
    QVERIFY(t.Eof());
    QCOMPARE(t.RecNo(), 3);
    QCOMPARE(t.FieldByName("T06_NumGrupo").AsInteger(), 3);
    // The browse screens' rule: one back, then one forward, leaves the last row selected.
    t.Prior();
    t.Next();
    QVERIFY(!t.Eof());
    QCOMPARE(t.RecNo(), 3);

    // First followed by Prior stays on row 1 with Bof; unlike a Next, Last raises Eof at once
    // while it stands on row 3.
    t.First();
    t.Prior();
    QVERIFY(t.Bof());
    QCOMPARE(t.RecNo(), 1);
    t.Last();
    QVERIFY(t.Eof());
    QVERIFY(!t.Bof());
    t.setRecNo(2);
    QCOMPARE(t.FieldByName("T06_Grupo").AsString(), QString("ÁGUA"));

    // A one-row list: the step back already leaves the row selected.
    MemTable one;
    // With the filter on, only group 2 is in view: Next from that row sets Eof and Prior clears it
    // without moving.
    one.fromDataset(groups());
    one.setFilter("T06_NumGrupo = 2");
    one.setFiltered(true);
    one.Next();
    QVERIFY(one.Eof());
    one.Prior();
    QVERIFY(!one.Eof());
    QCOMPARE(one.FieldByName("T06_NumGrupo").AsInteger(), 2);
}

void TestMemTable::closedAndEmptyTablesHaveNoRow()
{
    // A table built with a name but never opened is inactive and at its end.
    MemTable t("MemTable1");
    QVERIFY(!t.Active());
    QVERIFY(t.Eof());
    // Never opened: no columns, and the read says which table and column.
    try {
        t.FieldByName("T01_NumUsuario");
        QFAIL("no error");
    } catch (const KelvadroError &e) {
        QVERIFY(e.message().contains("MemTable1"));
        QVERIFY(e.message().contains("T01_NumUsuario"));
    }
    QVERIFY_THROWS_EXCEPTION(KelvadroError, t.First());

    t.fromDataset(groups());
    // Close drops the rows but keeps the field definitions, so the reopened table has the same 4
    // columns, no row, RecNo 0, and a read on no row gives null instead of raising.
    t.Close();
    QVERIFY(t.Eof());
    QCOMPARE(t.RecordCount(), 0);
    // Reopened: same columns, no rows.
    t.Open();
    QVERIFY(t.Eof() && t.Bof());
    QCOMPARE(t.RecNo(), 0);
    QCOMPARE(t.FieldCount(), 4);
    QVERIFY(t.FieldByName("T06_Grupo").IsNull());
    t.Next();
    QVERIFY(t.Eof());

    t.fromDataset(groups());
    // EmptyDataSet removes the rows but, unlike Close, leaves the table active.
    t.EmptyDataSet();
    QVERIFY(t.Active());
    QVERIFY(t.IsEmpty());
}

void TestMemTable::appendPostCancelEditDelete()
{
    MemTable t;
    // The spy is connected before the load, so it counts every state change of this test.
    QSignalSpy states(&t, &MemTable::stateChanged);
    t.fromDataset(groups());

    // The appended row counts at once and stands at the end with all fields null.
    t.Append();
    QCOMPARE(t.State(), MemTable::dsInsert);
    QCOMPARE(t.RecordCount(), 4);
    QCOMPARE(t.RecNo(), 4);
    QVERIFY(t.FieldByName("T06_NumGrupo").IsNull());
    t.FieldByName("T06_NumGrupo").setAsInteger(4);
    t.FieldByName("T06_Grupo").setAsString("CABOS");
    t.Post();
    QCOMPARE(t.State(), MemTable::dsBrowse);
    QCOMPARE(t.RecordCount(), 4);
    QCOMPARE(t.FieldByName("T06_Grupo").AsString(), QString("CABOS"));

    t.Append();
    t.FieldByName("T06_Grupo").setAsString("DESCARTADO");
    // Cancelling an insert removes the row, so the count goes back to 4.
    t.Cancel();
    QCOMPARE(t.RecordCount(), 4);
    QVERIFY(!names(t).contains("DESCARTADO"));

    t.First();
    t.Edit();
    t.FieldByName("T06_Grupo").setAsString("MUDOU");
    // Cancelling an edit restores the value read before it.
    t.Cancel();
    QCOMPARE(t.FieldByName("T06_Grupo").AsString(), QString("PARAFUSOS"));

    t.Edit();
    t.FieldByName("T06_Grupo").setAsString("MUDOU");
    t.Post();
    QCOMPARE(t.FieldByName("T06_Grupo").AsString(), QString("MUDOU"));

    // Delete: the row that followed takes the place; deleting the last goes to the new last.
    t.setRecNo(2);
    // Rows are now 1 MUDOU, 2, 3, 4 CABOS: deleting row 2 leaves the cursor on group 3, deleting
    // the last (CABOS) leaves it on 3 as the new last, and the two further deletes remove 3 and 1.
    t.Delete();
    QCOMPARE(t.RecordCount(), 3);
    QCOMPARE(t.FieldByName("T06_NumGrupo").AsInteger(), 3);
    t.Last();
    t.Delete();
    QCOMPARE(t.FieldByName("T06_NumGrupo").AsInteger(), 3);
    t.Delete();
    t.Delete();
    QVERIFY(t.IsEmpty());
    QVERIFY(t.Eof() && t.Bof());
    // Delete on an empty table raises instead of doing nothing.
    QVERIFY_THROWS_EXCEPTION(KelvadroError, t.Delete());

    // Edit on an empty table appends.
    t.Edit();
    QCOMPARE(t.State(), MemTable::dsInsert);
    QVERIFY(states.count() > 0);
}

void TestMemTable::movingTheCursorPostsPendingEdit()
{
    MemTable t;
    t.fromDataset(groups());
    // An edit left pending is posted by the cursor move, so NOVO is kept without an explicit Post.
    t.Edit();
    t.FieldByName("T06_Grupo").setAsString("NOVO");
    t.Next();
    QCOMPARE(t.State(), MemTable::dsBrowse);
    t.First();
    QCOMPARE(t.FieldByName("T06_Grupo").AsString(), QString("NOVO"));
}

void TestMemTable::settersNeedEditMode()
{
    MemTable t;
    t.fromDataset(groups());
    // In browse state a setter raises and the row keeps its value.
    QVERIFY_THROWS_EXCEPTION(KelvadroError, t.FieldByName("T06_Grupo").setAsString("X"));
    QCOMPARE(t.FieldByName("T06_Grupo").AsString(), QString("PARAFUSOS"));
}

void TestMemTable::nullIsDistinct()
{
    MemTable t;
    t.fromDataset(groups());
    t.setRecNo(3);
    MemField d = t.FieldByName("T06_Desativado");
    // A null boolean reads false, a null text reads an empty string and a null float reads 0.0, so
    // IsNull is the only way to tell null from these values.
    QVERIFY(d.IsNull());
    QCOMPARE(d.AsBoolean(), false);
    QCOMPARE(d.AsString(), QString());
    t.setRecNo(1);
    QVERIFY(!t.FieldByName("T06_Desativado").IsNull());
    t.setRecNo(2);
    QVERIFY(t.FieldByName("T06_Valor").IsNull());
    QCOMPARE(t.FieldByName("T06_Valor").AsFloat(), 0.0);

    t.Edit();
    // Zero set explicitly is a value, not null; Clear brings the null back.
    t.FieldByName("T06_Valor").setAsFloat(0);
    QVERIFY(!t.FieldByName("T06_Valor").IsNull());
    t.FieldByName("T06_Valor").Clear();
    QVERIFY(t.FieldByName("T06_Valor").IsNull());
    // An empty text in a number column is null, not zero.
    t.FieldByName("T06_NumGrupo").setAsString("");
    QVERIFY(t.FieldByName("T06_NumGrupo").IsNull());
    t.Post();
    // Row index 1 of the dataset is ÁGUA's row and column 0 its number, null after the post.
    QVERIFY(t.toDataset().rows[1][0].isNull());
}

void TestMemTable::conversions_data()
{
    // The type column carries the FieldType as an int; text goes through setAsString, and asString
    // is what AsString must give back after Post.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("asString");
    auto I = int(FieldType::Integer), F = int(FieldType::Float), B = int(FieldType::Boolean),
         D = int(FieldType::Date), T = int(FieldType::DateTime);
    QTest::newRow("integer") << I << "42" << true << "42";
    QTest::newRow("integer negative") << I << "-7" << true << "-7";
    QTest::newRow("integer not a number") << I << "abc" << false << "";
    // A dot groups thousands and a comma marks the decimals, so 1.234,5 reads as 1234,5; an ISO
    // date is read but printed day first, 31/02 is rejected, and a date and time at midnight
    // prints only the date.
    QTest::newRow("float comma") << F << "1.234,5" << true << "1234,5";
    QTest::newRow("float plain") << F << "2,25" << true << "2,25";
    QTest::newRow("float not a number") << F << "x1" << false << "";
    QTest::newRow("boolean true") << B << "True" << true << "True";
    QTest::newRow("boolean zero") << B << "0" << true << "False";
    QTest::newRow("boolean text") << B << "talvez" << false << "";
    QTest::newRow("date") << D << "31/12/2024" << true << "31/12/2024";
    QTest::newRow("date iso") << D << "2024-02-29" << true << "29/02/2024";
    QTest::newRow("date invalid") << D << "31/02/2024" << false << "";
    QTest::newRow("datetime") << T << "31/12/2024 13:45:10" << true << "31/12/2024 13:45:10";
    QTest::newRow("datetime midnight") << T << "01/03/2024" << true << "01/03/2024";
}

void TestMemTable::conversions()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, asString);
    MemTable t;
    t.AddField("C", FieldType(type));
    t.Open();
    // Append is needed because setters raise outside edit mode; a rejected text raises and leaves
    // the field null.
    t.Append();
    if (!accepted) {
        QVERIFY_THROWS_EXCEPTION(KelvadroError, t.FieldByName("C").setAsString(text));
        QVERIFY(t.FieldByName("C").IsNull());
        return;
    }
    t.FieldByName("C").setAsString(text);
    t.Post();
    QCOMPARE(t.FieldByName("C").AsString(), asString);
}

void TestMemTable::fieldByNameIgnoresCase()
{
    MemTable t;
    t.fromDataset(groups());
    // The name is matched ignoring case, while FieldName gives the declared spelling.
    QCOMPARE(t.FieldByName("t06_grupo").AsString(), QString("PARAFUSOS"));
    QCOMPARE(t.FieldByName("T06_GRUPO").FieldName(), QString("T06_Grupo"));
    // FindField returns an invalid field for an unknown name instead of raising as FieldByName
    // does.
    QVERIFY(!t.FindField("T99_Nada").isValid());
}

void TestMemTable::filterShowsMatchingRows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // A filter is one column, an equals sign and a literal: text in single quotes compared with
    // case, and False and Null as keywords; False leaves out BROCAS because its null flag is not
    // equal to False.
    QTest::newRow("integer") << "T06_NumGrupo = 2" << QStringList{"ÁGUA"};
    QTest::newRow("quoted text") << "T06_Grupo = 'BROCAS'" << QStringList{"BROCAS"};
    QTest::newRow("text is case-sensitive") << "T06_Grupo = 'brocas'" << QStringList{};
    QTest::newRow("boolean") << "T06_Desativado = False" << QStringList{"PARAFUSOS"};
    QTest::newRow("null") << "T06_Desativado = Null" << QStringList{"BROCAS"};
    QTest::newRow("no match") << "T06_NumGrupo = 99" << QStringList{};
    QTest::newRow("blanks and case of name") << "  t06_numgrupo=3 " << QStringList{"BROCAS"};
}

void TestMemTable::filterShowsMatchingRows()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    MemTable t;
    t.fromDataset(groups());
    t.setFilter(filter);
    // setFilter only stores the text; the rows are filtered once setFiltered(true) is called, and
    // RecordCount then counts only the rows in view.
    QCOMPARE(names(t).size(), 3); // not filtered until switched on
    t.setFiltered(true);
    QCOMPARE(names(t), expected);
    QCOMPARE(t.RecordCount(), int(expected.size()));
    t.setFiltered(false);
    QCOMPARE(t.RecordCount(), 3);
}

void TestMemTable::filterOnUnknownColumnRaises()
{
    MemTable t;
    t.fromDataset(groups());
    t.setFilter("T99_Nada = 1");
    // An unknown column raises from setFiltered and leaves the table unfiltered with all 3 rows; a
    // text without an equals sign raises the same way.
    QVERIFY_THROWS_EXCEPTION(KelvadroError, t.setFiltered(true));
    QVERIFY(!t.Filtered());
    QCOMPARE(t.RecordCount(), 3);
    t.setFilter("sem igual");
    QVERIFY_THROWS_EXCEPTION(KelvadroError, t.setFiltered(true));
    QCOMPARE(t.RecordCount(), 3);
}

void TestMemTable::filterSurvivesReload()
{
    MemTable t;
    t.fromDataset(groups());
    t.setFilter("T06_NumGrupo = 1");
    t.setFiltered(true);
    // The filter and its switch survive Close and a reload, so only group 1 is in view afterwards.
    t.Close();
    t.fromDataset(groups());
    QCOMPARE(t.RecordCount(), 1);

    // An edited row that stops matching leaves the view when it is posted.
    t.Edit();
    t.FieldByName("T06_NumGrupo").setAsInteger(10);
    t.Post();
    QCOMPARE(t.RecordCount(), 0);
    QVERIFY(t.Eof());
    t.setFiltered(false);
    QCOMPARE(t.RecordCount(), 3);
}

void TestMemTable::indexesOrderTheView()
{
    MemTable t;
    t.fromDataset(groups());
    // ":D" after a column name orders it descending; a null value sorts before every number when
    // ascending, so ÁGUA's null comes ahead of 10.5 and 1234.5.
    t.setIndexFieldNames("T06_Grupo");
    // Portuguese order: the accented name sorts among the A's, not after Z.
    QCOMPARE(names(t), (QStringList{"ÁGUA", "BROCAS", "PARAFUSOS"}));
    t.setIndexFieldNames("T06_Grupo:D");
    QCOMPARE(names(t), (QStringList{"PARAFUSOS", "BROCAS", "ÁGUA"}));
    // Nulls first when ascending.
    t.setIndexFieldNames("T06_Valor");
    QCOMPARE(names(t), (QStringList{"ÁGUA", "PARAFUSOS", "BROCAS"}));

    // Named indexes, as the grid title click builds them.
    t.AddIndex("T06_NumGrupo", "T06_NumGrupo", true);
    QVERIFY(t.HasIndex("T06_NumGrupo"));
    t.setIndexName("T06_NumGrupo");
    QCOMPARE(t.IndexFieldNames(), QString());
    QCOMPARE(names(t), (QStringList{"BROCAS", "ÁGUA", "PARAFUSOS"}));
    t.DeleteIndex("T06_NumGrupo");
    t.AddIndex("T06_NumGrupo", "T06_NumGrupo", false);
    t.setIndexName("T06_NumGrupo");
    QCOMPARE(names(t), (QStringList{"PARAFUSOS", "ÁGUA", "BROCAS"}));
    QVERIFY_THROWS_EXCEPTION(KelvadroError, t.setIndexName("nenhum"));

    // The cursor stays on its row when the order changes.
    t.Locate("T06_NumGrupo", 2);
    t.setIndexFieldNames("T06_Grupo:D");
    QCOMPARE(t.FieldByName("T06_NumGrupo").AsInteger(), 2);
    QCOMPARE(t.RecNo(), 3);
}

// A row being inserted stays at the end until Post, then moves to its sorted place, ÁGUA then
// ARRUELAS, and the cursor goes with it to RecNo 2.
void TestMemTable::postedRowMovesToItsPlace()
{
    MemTable t;
    t.fromDataset(groups());
    t.setIndexFieldNames("T06_Grupo");
    t.Append();
    t.FieldByName("T06_Grupo").setAsString("ARRUELAS");
    QCOMPARE(t.RecNo(), 4); // at the end while being inserted
    t.Post();
    QCOMPARE(t.RecNo(), 2);
    QCOMPARE(t.FieldByName("T06_Grupo").AsString(), QString("ARRUELAS"));
    QCOMPARE(names(t), (QStringList{"ÁGUA", "ARRUELAS", "BROCAS", "PARAFUSOS"}));
}

void TestMemTable::locate()
{
    MemTable t;
    t.fromDataset(groups());
    QVERIFY(t.Locate("T06_NumGrupo", 3));
    QCOMPARE(t.RecNo(), 3);
    // Field names are matched ignoring case and the text "2" is converted for the integer column;
    // a miss leaves the cursor where it was, and a non-numeric text for an integer gives false
    // instead of raising.
    QVERIFY(t.Locate("t06_numgrupo", QString("2")));
    QCOMPARE(t.RecNo(), 2);
    QVERIFY(!t.Locate("T06_NumGrupo", 9));
    QCOMPARE(t.RecNo(), 2); // not found: the cursor does not move
    QVERIFY(!t.Locate("T06_NumGrupo", QString("abc")));
    // Without options the text must match whole and with case; case-insensitive plus partial key
    // finds BROCAS from "broc".
    QVERIFY(!t.Locate("T06_Grupo", QString("broc")));
    QVERIFY(t.Locate("T06_Grupo", QString("broc"),
                     MemTable::loCaseInsensitive | MemTable::loPartialKey));
    QCOMPARE(t.RecNo(), 3);
    // Several columns are joined by ';' with one value each in the list, and all of them must
    // match.
    QVERIFY(t.Locate("T06_NumGrupo;T06_Desativado", QVariantList{1, false}));
    QCOMPARE(t.RecNo(), 1);
    QVERIFY(!t.Locate("T06_NumGrupo;T06_Desativado", QVariantList{1, true}));
    QVERIFY_THROWS_EXCEPTION(KelvadroError, t.Locate("T99_Nada", 1));
}

void TestMemTable::copies()
{
    MemTable src("src");
    src.fromDataset(groups());
    src.setIndexFieldNames("T06_Grupo:D");
    // The filter is set but not switched on, so the first copy takes all three rows in the
    // descending index order.
    src.setFilter("T06_Desativado = False");

    // The rows in view, in view order.
    MemTable all("all");
    all.CopyDataSet(src);
    QCOMPARE(all.FieldCount(), 4);
    QCOMPARE(names(all), (QStringList{"PARAFUSOS", "BROCAS", "ÁGUA"}));
    // Switched on, only PARAFUSOS is in view: BROCAS's null flag does not match False.
    src.setFiltered(true);
    MemTable some("some");
    some.CopyDataSet(src);
    QCOMPARE(names(some), QStringList{"PARAFUSOS"});
    // Independent copies.
    all.First();
    all.Edit();
    all.FieldByName("T06_Grupo").setAsString("OUTRO");
    all.Post();
    src.First();
    QCOMPARE(src.FieldByName("T06_Grupo").AsString(), QString("PARAFUSOS"));

    // A row copied by column name into a table of other columns.
    MemTable dest("dest");
    dest.AddField("T06_Grupo", FieldType::String, 40);
    dest.AddField("T06_NumGrupo", FieldType::Integer);
    dest.AddField("Outro", FieldType::String);
    dest.Open();
    dest.Append();
    dest.CopyRecord(src);
    dest.Post();
    QCOMPARE(dest.FieldByName("T06_NumGrupo").AsInteger(), 1);
    QCOMPARE(dest.FieldByName("T06_Grupo").AsString(), QString("PARAFUSOS"));
    QVERIFY(dest.FieldByName("Outro").IsNull());
    QVERIFY_THROWS_EXCEPTION(KelvadroError, dest.CopyRecord(src)); // not in edit mode

    MemTable shape("shape");
    // Only the field definitions are copied and the table is left closed until opened.
    shape.CopyStructure(src);
    QVERIFY(!shape.Active());
    shape.Open();
    QCOMPARE(shape.FieldCount(), 4);
    QVERIFY(shape.IsEmpty());
}

void TestMemTable::datasetRoundTrip()
{
    proto::Dataset ds;
    ds.addField("I", proto::FieldType::Integer);
    ds.addField("F", proto::FieldType::Float);
    ds.addField("S", proto::FieldType::String, 20);
    ds.addField("B", proto::FieldType::Boolean);
    ds.addField("D", proto::FieldType::Date);
    ds.addField("T", proto::FieldType::DateTime);
    ds.addField("X", proto::FieldType::Blob);
    // The first row covers every type, including a blob with a zero byte; the second is all null,
    // and the third holds zeros, empty text and an empty blob, which must come back as values and
    // not as nulls.
    ds.rows = {
        {7, 2.5, "ação", true, proto::Date{2024, 2, 29}, proto::DateTime{{2024, 1, 2}, 3, 4, 5, 0},
         proto::Blob{std::string("\0\1\2", 3)}},
        {proto::Null{}, proto::Null{}, proto::Null{}, proto::Null{}, proto::Null{}, proto::Null{},
         proto::Null{}},
        {0, 0.0, "", false, proto::Null{}, proto::Null{}, proto::Blob{}},
    };
    MemTable t;
    t.fromDataset(ds);
    QCOMPARE(t.FieldByName("S").Size(), 20);
    QCOMPARE(t.FieldByName("D").AsDate(), QDate(2024, 2, 29));
    QCOMPARE(t.FieldByName("T").AsDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(t.FieldByName("X").AsBytes(), QByteArray("\0\1\2", 3));
    proto::Dataset back = t.toDataset("MemTable");
    QCOMPARE(back.tableName, std::string("MemTable"));
    QCOMPARE(back.fields, ds.fields);
    QCOMPARE(back.rows, ds.rows);
}

void TestMemTable::modelFollowsTable()
{
    MemTable t;
    MemTableModel model(&t);
    // The tester is attached before any data is loaded, so every signal the model sends from the
    // load on is checked.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    t.fromDataset(groups());
    // Each column gives the field, the header and whether it may be edited, here only the check
    // box column.
    model.setColumns({{"T06_Grupo", "Grupo", false},
                      {"T06_Valor", "Valor", false},
                      {"T06_Desativado", "Sem uso", true}});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Valor"));
    // With ",0.00" BROCAS's 1234.5 shows as 1.234,50; PARAFUSOS's false flag shows as an unchecked
    // box.
    t.FieldByName("T06_Valor").setDisplayFormat(",0.00");
    QCOMPARE(model.index(2, 1).data().toString(), QString("1.234,50"));
    QCOMPARE(model.index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // The model's rows count from 0 while RecNo counts from 1: Next to RecNo 2 reports row 1, and
    // setCurrentRow(2) moves the table to RecNo 3.
    QSignalSpy current(&model, &MemTableModel::currentRowChanged);
    t.Next();
    QCOMPARE(current.last().at(0).toInt(), 1);
    model.setCurrentRow(2);
    QCOMPARE(t.RecNo(), 3);

    // A check box in an editable column writes through to the row.
    QVERIFY(model.setData(model.index(0, 2), Qt::Checked, Qt::CheckStateRole));
    t.First();
    QCOMPARE(t.FieldByName("T06_Desativado").AsBoolean(), true);
    QVERIFY(!model.setData(model.index(0, 0), "X", Qt::EditRole)); // read-only column

    t.setFilter("T06_NumGrupo = 3");
    t.setFiltered(true);
    // The row count follows the filter, an appended row and Close.
    QCOMPARE(model.rowCount(), 1);
    t.Append();
    QCOMPARE(model.rowCount(), 2);
    t.Cancel();
    t.Close();
    QCOMPARE(model.rowCount(), 0);

    // Reloaded with other fields in another order: each column still shows its own field.
    proto::Dataset other;
    // The columns are bound by field name, not position, so after the reload a column whose field
    // is gone shows no data.
    other.addField("T06_Desativado", proto::FieldType::Boolean, 0);
    other.addField("T06_Grupo", proto::FieldType::String, 20);
    other.rows.push_back({proto::Value(true), proto::Value("OUTRO")});
    t.fromDataset(other);
    QCOMPARE(model.index(0, 0).data().toString(), QString("OUTRO"));
    QVERIFY(!model.index(0, 1).data().isValid()); // the table has no T06_Valor now
    QCOMPARE(model.index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

KTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
