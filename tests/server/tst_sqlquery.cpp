// Table code 99: client SELECT texts run read-only, in the strict engine's dialect, typed.
#include "protocol/version.h"
#include "tests/common/protocolmetatypes.h"
#include "tests/common/testmain.h"
#include <QtTest>

#include "server/storage/database.h"
#include "server/storage/sqlrewrite.h"
#include "server/tables/sqlquery.h"
#include "tests/common/scratchdatabase.h"

#include <optional>

using namespace srv;
using proto::FieldType;
using proto::Value;

namespace {

// Builds the T92_MOV definition that init() creates and that collationRules() searches for
// declared types. Its two date columns, its text column and its numeric columns give the dialect
// and collation rows one column of each kind.
TableDef movTable()
{
    // The index list holds a single descending index on T92_Nome. groupedRowsAscend relies on it,
    // because a plain GROUP BY could walk that index and return names in descending order.
    return {"T92_MOV",
            {{"T92_Num", "INTEGER", "", true, true},
             {"T92_Data", "DATE", "", false, false},
             {"T92_Momento", "TIMESTAMP", "", false, false},
             {"T92_Nome", "VARCHAR(20)", "''", true, false},
             {"T92_Qtd", "INTEGER", "0", true, false},
             {"T92_Valor", "DOUBLE", "0", true, false}},
            // A descending index lets SQLite hand grouped rows out in descending order.
            {{"IX_T92_Nome", "T92_Nome DESC"}},
            ""};
}

// Turns a Value into the text the checks compare against, testing the kinds in this order: null,
// int64, double, bool, string, Date, DateTime. Doubles go through QString::number, so 11.5 gives
// "11.5" and -2.0 gives "-2".
QString text(const Value &v)
{
    if (v.isNull())
        return "null";
    if (v.is<std::int64_t>())
        return QString::number(v.get<std::int64_t>());
    if (v.is<double>())
        return QString::number(v.get<double>());
    if (v.is<bool>())
        return v.get<bool>() ? "true" : "false";
    if (v.is<std::string>())
        return QString::fromStdString(v.get<std::string>());
    if (v.is<proto::Date>()) {
        auto d = v.get<proto::Date>();
        // Zero-pads the fields, so year 2025, month 12, day 31 gives "2025-12-31".
        return QString::asprintf("%04d-%02d-%02d", d.year, d.month, d.day);
    }
    if (v.is<proto::DateTime>()) {
        auto d = v.get<proto::DateTime>();
        // Adds the time in the same padded form. A date cast to a timestamp gives "2026-01-15
        // 00:00:00".
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.date.year, d.date.month,
                                 d.date.day, d.hour, d.minute, d.second);
    }
    // Any kind not tested above shows as "?", so an unexpected kind fails the comparison instead
    // of throwing.
    return "?";
}

// The values of one column, joined by "|".
QString column(const proto::Dataset &ds, std::size_t col)
{
    // col must index a value in every row. An empty dataset gives an empty string.
    QStringList parts;
    // Keeps the rows in the order the dataset holds them, so ordering checks compare this joined
    // text directly.
    for (const auto &row : ds.rows)
        parts << text(row[col]);
    return parts.join('|');
}

} // namespace

// Each test function gets a fresh four-row database from init(). Most functions go through
// Connection::queryReadOnly, while rewriteRules and collationRules call the sql:: rewrite helpers
// directly, without a database.
class TestSqlQuery : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and cleanup() after it, so writes made by one
    // test never reach another.
    void init()
    {
        m_scratch.emplace();
        c().ensureSchema({movTable()});
        // Rows 1 and 2 fall in January 2026, row 3 in February 2026 and row 4 in December 2025,
        // which gives monthly sums of 2, 10.5 + 1 = 11.5 and 4.25. Row 2's timestamp holds only a
        // date, and 'abc' and 'ABC' differ only in letter case.
        c().exec("INSERT INTO T92_MOV VALUES"
                 " (1, '2026-01-15', '2026-01-15 08:00:00', 'abc', 2, 10.5),"
                 " (2, '2026-01-20', '2026-01-20', 'ABC', 3, 1),"
                 " (3, '2026-02-03', '2026-02-03 17:30:00', 'bcd', 1, 4.25),"
                 " (4, '2025-12-31', '2025-12-31 23:59:59', 'Zeta', 5, 2)");
    }
    // Destroying the ScratchDatabase ends its connection before the next init() creates another.
    void cleanup() { m_scratch.reset(); }

    // Every row here must be refused with the same sql::kOnlyOneSelect message, whether it writes,
    // changes settings, is empty or holds a second statement.
    void refusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("insert") << "INSERT INTO T92_MOV (T92_Num) VALUES (9)";
        QTest::newRow("update") << "UPDATE T92_MOV SET T92_Nome = 'x'";
        QTest::newRow("delete") << "DELETE FROM T92_MOV";
        QTest::newRow("drop") << "DROP TABLE T92_MOV";
        QTest::newRow("create") << "CREATE TABLE T93_X (a INTEGER)";
        QTest::newRow("pragma") << "PRAGMA journal_mode=DELETE";
        QTest::newRow("attach") << "ATTACH DATABASE 'other.db' AS o";
        QTest::newRow("detach") << "DETACH DATABASE main";
        QTest::newRow("vacuum") << "VACUUM";
        // Blanks alone count as no SELECT at all.
        QTest::newRow("empty") << "   ";
        QTest::newRow("two statements") << "select 1; delete from T92_MOV";
        // The ';' inside the block comment does not separate statements, but the bare ';' after
        // the comment does, so a second statement follows.
        QTest::newRow("comment-hidden second")
            << "select 1 /* harmless; */ ; /**/ delete from T92_MOV";
        // The ';' after "--" belongs to the line comment, and after the newline a real ';' starts
        // a DELETE.
        QTest::newRow("line comment, then second") << "select 1 -- ;\n; delete from T92_MOV";
        QTest::newRow("select then attach") << "SELECT * FROM T92_MOV; ATTACH 'x.db' AS x";
        // A WITH prefix does not turn a DELETE into a read. The next row checks the same for
        // INSERT.
        QTest::newRow("with delete")
            << "WITH x AS (SELECT 1 AS n) DELETE FROM T92_MOV WHERE T92_Num IN (SELECT n FROM x)";
        QTest::newRow("with insert")
            << "WITH x AS (SELECT 9 AS n) INSERT INTO T92_MOV (T92_Num) SELECT n FROM x";
    }

    // Only the functions report texts use may run: nothing that plants a pointer in the
    // connection, loads code, or makes values of any size (and time) out of little.
    void functionsOutsideTheListAreRefused_data()
    {
        // Each row pairs a text with the function name that the refusal message must quote.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("function");
        QTest::newRow("load_extension") << "SELECT load_extension('/tmp/none.so')"
                                        << "load_extension";
        QTest::newRow("fts3_tokenizer, one argument") << "SELECT fts3_tokenizer('simple')"
                                                      << "fts3_tokenizer";
        // Both argument counts of fts3_tokenizer are covered.
        QTest::newRow("fts3_tokenizer, two arguments")
            << "SELECT fts3_tokenizer('simple', x'0102030405060708')"
            << "fts3_tokenizer";
        QTest::newRow("randomblob") << "SELECT randomblob(1000000000)"
                                    << "randomblob";
        // The function sits in the WHERE clause, so the name check must look beyond the select
        // list.
        QTest::newRow("zeroblob in a where clause")
            << "SELECT T92_Num FROM T92_MOV WHERE length(zeroblob(1000000000)) > 0"
            << "zeroblob";
        QTest::newRow("one long printf") << "SELECT printf('%.*c', 1000000000, 'x')"
                                         << "printf";
        QTest::newRow("format") << "SELECT format('%d', 1)"
                                << "format";
        // A harmless function is refused too, which shows that the refusal goes by name and not by
        // cost.
        QTest::newRow("sqlite_version") << "SELECT sqlite_version()"
                                        << "sqlite_version";
    }
    // Expects a Refusal naming the function, then runs a report-like text with Coalesce, Sum,
    // Upper, Substr, Round, Max and LIKE. Because it aggregates, it must return exactly one row.
    void functionsOutsideTheListAreRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, function);
        try {
            c().queryReadOnly(sql.toStdString(), 60000);
            QFAIL("the text was run");
        } catch (const Refusal &r) {
            // The message is compared whole. For the randomblob row it must read "A função
            // randomblob não é permitida nas consultas."
            QCOMPARE(QString::fromUtf8(r.what()),
                     "A função " + function + " não é permitida nas consultas.");
        }
        // The report texts' own functions still run.
        QCOMPARE(c().queryReadOnly("SELECT Coalesce(Sum(T92_Qtd), 0) AS s, Upper(Substr("
                                   "T92_Nome, 1, 2)) AS n, Round(Max(T92_Valor), 1) AS v"
                                   " FROM T92_MOV WHERE T92_Nome LIKE 'a%'",
                                   5000)
                     .rows.size(),
                 std::size_t(1));
    }
    // After each refusal the test checks that the data, the schema and the journal mode are
    // unchanged.
    void refusals()
    {
        QFETCH(QString, sql);
        try {
            c().queryReadOnly(sql.toStdString(), 5000);
            QFAIL("the text was run");
        } catch (const Refusal &r) {
            QCOMPARE(QString::fromUtf8(r.what()), QString::fromUtf8(sql::kOnlyOneSelect));
        }
        // Nothing changed, and the connection still writes normally afterwards.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM T92_MOV"), Value(4));
        // The schema still has 2 entries, so the CREATE row left no T93_X behind.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM sqlite_schema"), Value(2));
        QCOMPARE(c().scalar("PRAGMA journal_mode"), Value("wal"));
        // The UPDATE matches only row 1, so exec reports 1 changed row. A read-only state left on
        // the connection would fail here instead.
        QCOMPARE(c().exec("UPDATE T92_MOV SET T92_Qtd = T92_Qtd WHERE T92_Num = 1"), 1LL);
    }

    // Texts that the engine itself rejects must come back as Refusal, not as some other exception.
    void sqlErrorsAreRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("unknown column") << "Select T92_Nada From T92_MOV";
        // A lone carriage return separates the lines, and the comparison has no right-hand
        // operand.
        QTest::newRow("missing number") << "Select * From T92_MOV Where T92_Num =\rOrder by 1";
        QTest::newRow("unbalanced") << "Select (1 From T92_MOV";
        // Nested casts to TIMESTAMP must not blow the text up; deep nesting is refused.
        QTest::newRow("deep nesting")
            << "Select " + QString("Cast(").repeated(150) + "T92_Momento" +
                   QString(" as Timestamp)").repeated(150) + " From T92_MOV";
    }
    // Only the prefix is checked, because the rest of the message depends on the error.
    void sqlErrorsAreRefusals()
    {
        QFETCH(QString, sql);
        try {
            c().queryReadOnly(sql.toStdString(), 5000);
            QFAIL("no refusal");
        } catch (const Refusal &r) {
            QVERIFY2(QString::fromUtf8(r.what()).startsWith("Erro na instrução SQL"), r.what());
        }
    }

    // The recursive CTE never stops, so a 200 ms limit must end it with the exact time-out
    // message.
    void runawayQueryTimesOut()
    {
        const std::string endless =
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
            " SELECT COUNT(*) FROM c";
        try {
            c().queryReadOnly(endless, 200);
            QFAIL("no time-out");
        } catch (const Refusal &r) {
            QCOMPARE(QString::fromUtf8(r.what()), QString("Tempo limite da consulta excedido."));
        }
        // The limit belonged to that query only.
        proto::Dataset ds = c().query("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1"
                                      " FROM c WHERE x < 200000) SELECT COUNT(*) FROM c");
        // The follow-up goes through query(), without a limit, and counts x from 1 to 200000. A
        // time limit left on the connection would stop it first.
        QCOMPARE(ds.rows[0][0], Value(200000));
    }

    // One function call making a value of 100 MB out of a short text is stopped at once.
    void oneHugeValueIsRefused()
    {
        // Each replace turns every 'a' into ten, so 1000 characters become 1000 × 10^5 =
        // 100,000,000 characters after five calls.
        const std::string text = "SELECT length(replace(replace(replace(replace(replace("
                                 "'" +
                                 std::string(1000, 'a') +
                                 "', 'a', 'aaaaaaaaaa'),"
                                 " 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'),"
                                 " 'a', 'aaaaaaaaaa')) AS n";
        try {
            c().queryReadOnly(text, 60000);
            QFAIL("the value was made");
        } catch (const Refusal &r) {
            // Only "grande demais" is checked in the message.
            QVERIFY2(QString::fromUtf8(r.what()).contains("grande demais"), r.what());
        }
        // The bound belonged to that query only.
        QCOMPARE(c().scalar("SELECT length(zeroblob(100000000))"), Value(100000000));
    }

    // Each row gives a client text, the single column's expected name and type, and its values
    // joined by "|". The "one" suffix selects row 1.
    void dialect_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("name");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("values");
        const QString one = " From T92_MOV Where T92_Num = 1";
        // Row 1's date 2026-01-15 gives the year 2026, typed Integer.
        QTest::newRow("extract year, aliased")
            << "Select Extract(Year from T92_Data) as MEM_Ano" + one << "MEM_Ano"
            << FieldType::Integer << "2026";
        // Keywords in odd letter case, a CRLF inside the parentheses and no alias: the column is
        // named "EXTRACT", as rewriteRules shows the rewrite adds AS "EXTRACT".
        QTest::newRow("extract, odd case and spacing, unaliased")
            << "select EXTRACT ( month\r\n FROM T92_Data )" + one << "EXTRACT" << FieldType::Integer
            << "1";
        // Casting 2026-01-15 08:00:00 to a date and taking the day gives 15.
        QTest::newRow("extract of an expression")
            << "select extract(day from Cast(T92_Momento as Date)) as d" + one << "d"
            << FieldType::Integer << "15";
        QTest::newRow("extract hour")
            << "select extract(hour from T92_Momento) h From T92_MOV Where T92_Num = 3"
            << "h" << FieldType::Integer << "17";
        // Month 1 matches rows 1 and 2 only, because row 4 falls in December.
        QTest::newRow("extract on every row, in a condition")
            << "select T92_Num from T92_MOV where Extract(Month from T92_Data) = 1 order by 1"
            << "T92_Num" << FieldType::Integer << "1|2";
        QTest::newRow("string literal untouched")
            << "select 'Extract(year from x)' as t" + one << "t" << FieldType::String
            << "Extract(year from x)";
        QTest::newRow("cast timestamp as date") << "select Cast(T92_Momento as Date) as d" + one
                                                << "d" << FieldType::Date << "2026-01-15";
        // A date cast to a timestamp gets midnight.
        QTest::newRow("cast date as timestamp")
            << "select Cast(T92_Data as Timestamp) as m" + one << "m" << FieldType::DateTime
            << "2026-01-15 00:00:00";
        // Quantity 2 as a float times -1 is -2.0, typed Float, and printed as "-2".
        QTest::newRow("cast integer as float")
            << "select Cast(T92_Qtd as Float) * -1 as q" + one << "q" << FieldType::Float << "-2";
        // Nesting the same cast three times must still give the plain timestamp of row 3.
        QTest::newRow("nested casts to timestamp")
            << "select Cast(Cast(Cast(T92_Momento as Timestamp) as Timestamp) as Timestamp) as m"
               " From T92_MOV Where T92_Num = 3"
            << "m" << FieldType::DateTime << "2026-02-03 17:30:00";
        // NUMERIC with precision and scale comes back typed Float.
        QTest::newRow("cast as numeric")
            << "select Cast(T92_Qtd as Numeric(15,2)) as q" + one << "q" << FieldType::Float << "2";
        // Characters 2 and 3 of "abc" give "bc".
        QTest::newRow("substring from for") << "select Substring(T92_Nome from 2 for 2) as s" + one
                                            << "s" << FieldType::String << "bc";
        // 'c' is at position 3 of "abc" and its length is 3, so the sum is 6.
        QTest::newRow("position and char_length")
            << "select Position('c' in T92_Nome) + Char_Length(T92_Nome) as p" + one << "p"
            << FieldType::Integer << "6";
        QTest::newRow("concatenation, upper, coalesce")
            << "select Upper(T92_Nome) || '-' || Coalesce(Null, 'x') as s" + one << "s"
            << FieldType::String << "ABC-x";
        // Quantity 3 divided by 2 stays an integer, 1.
        QTest::newRow("integer division")
            << "select T92_Qtd / 2 as d From T92_MOV Where T92_Num = 2"
            << "d" << FieldType::Integer << "1";
        // Ordered 1 to 4, skipping one row and taking two leaves 2 and 3.
        QTest::newRow("first and skip")
            << "select first 2 skip 1 T92_Num from T92_MOV order by T92_Num"
            << "T92_Num" << FieldType::Integer << "2|3";
        // ROWS 2 TO 3 selects the second and third rows, counted from 1.
        QTest::newRow("rows m to n") << "select T92_Num from T92_MOV order by T92_Num rows 2 to 3"
                                     << "T92_Num" << FieldType::Integer << "2|3";
        // No row has the name 'nobody', so Sum gives null, Round keeps it null, and Coalesce gives
        // 0.00000, typed Float and printed "0".
        QTest::newRow("average cost sub-select")
            << "select (Select Coalesce(\r  Round(Sum(Cast(T92_Valor as Float)) /\r"
               "  Sum(Cast(T92_Qtd as Float)) , 5),\r 0.00000)\r From T92_MOV\r"
               " Where T92_Nome = 'nobody') as T04_CustoMedio" +
                   one
            << "T04_CustoMedio" << FieldType::Float << "0";
        // A single trailing ';' followed by a comment is accepted, unlike the two-statement rows
        // in refusals_data.
        QTest::newRow("trailing semicolon and comment") << "select T92_Nome" + one + " ; -- done"
                                                        << "T92_Nome" << FieldType::String << "abc";
    }
    // Every dialect row must produce exactly one column.
    void dialect()
    {
        QFETCH(QString, sql);
        QFETCH(QString, name);
        QFETCH(FieldType, type);
        QFETCH(QString, values);
        proto::Dataset ds = c().queryReadOnly(sql.toStdString(), 5000);
        QCOMPARE(ds.fields.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(ds.fields[0].name), name);
        QCOMPARE(ds.fields[0].type, type);
        QCOMPARE(column(ds, 0), values);
    }

    // Grouping by aliases without ORDER BY must still return ascending year and month: 2025/12,
    // 2026/1, 2026/2, with sums 2, 11.5 and 4.25. All four dates fall inside the range.
    void monthlySumsComeInMonthOrder()
    {
        const std::string chart = "Select Sum(Cast(T92_Valor as Float)) as MEM_Tot, \r"
                                  " Extract(Year  from T92_Data) as MEM_Ano, \r"
                                  " Extract(Month from T92_Data) as MEM_Mes  \r"
                                  "From  T92_MOV              \r"
                                  "Where T92_Data >= '2025-07-01'\r"
                                  " and  T92_Data <= '2026-06-30'\r"
                                  "Group by MEM_Ano, MEM_Mes                 ";
        proto::Dataset ds = c().queryReadOnly(chart, 5000);
        QCOMPARE(ds.fields[0].type, FieldType::Float);
        QCOMPARE(ds.fields[1].type, FieldType::Integer);
        QCOMPARE(ds.fields[2].type, FieldType::Integer);
        QCOMPARE(column(ds, 1) + " / " + column(ds, 2), QString("2025|2026|2026 / 12|1|2"));
        QCOMPARE(column(ds, 0), QString("2|11.5|4.25"));
    }

    // Plain byte order would put ABC and Zeta first, so the order "abc|ABC|bcd|Zeta" shows that a
    // collation is applied.
    void groupedRowsAscend()
    {
        // Without ORDER BY the grouped rows follow the grouping column upwards, in text order
        // (SQLite alone would walk the descending index).
        proto::Dataset ds = c().queryReadOnly(
            "select T92_Nome, count(*) as n from T92_MOV group by T92_Nome", 5000);
        QCOMPARE(column(ds, 0), QString("abc|ABC|bcd|Zeta"));
        QCOMPARE(ds.fields[1].type, FieldType::Integer);
        // An ORDER BY of the client's own is kept.
        ds = c().queryReadOnly(
            "select T92_Nome from T92_MOV group by T92_Nome order by T92_Nome desc", 5000);
        // An explicit DESC gives the exact reverse of the ascending order.
        QCOMPARE(column(ds, 0), QString("Zeta|bcd|ABC|abc"));
        // A sub-select's GROUP BY does not order the outer rows.
        ds = c().queryReadOnly("select n from (select T92_Nome as n from T92_MOV group by"
                               " T92_Nome) order by n desc",
                               5000);
        // The outer ORDER BY alone decides the order here.
        QCOMPARE(column(ds, 0), QString("Zeta|bcd|ABC|abc"));
    }

    // Rows pair an input with the exact text that rewriteClientSelect must return, including
    // newlines and doubled spaces.
    void rewriteRules_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("literal and quoted name untouched")
            << "select 'Extract(year from x)', \"Extract(day from y)\" from t"
            << "select 'Extract(year from x)', \"Extract(day from y)\" from t";
        // The added ORDER BY repeats the GROUP BY terms and goes before LIMIT.
        QTest::newRow("order before limit")
            << "select a, count(*) from t group by a limit 3"
            << "select a, count(*) from t group by a \nORDER BY a\nlimit 3";
        // The trailing comment is dropped so that the appended ORDER BY is not swallowed by it.
        // Both grouping columns are repeated.
        QTest::newRow("having, trailing comment dropped")
            << "select a from t group by a, b having count(*) > 1 -- note"
            << "select a from t group by a, b having count(*) > 1\nORDER BY a, b";
        // A compound select gets no added ORDER BY.
        QTest::newRow("union keeps its order")
            << "select a from t union select b from u group by b"
            << "select a from t union select b from u group by b";
        // Extract becomes a strftime call cast to INTEGER, and the unaliased item gets AS
        // "EXTRACT". The added ORDER BY repeats the rewritten expression.
        QTest::newRow("grouping on an extract")
            << "select Extract(Year from d) from t group by Extract(Year from d)"
            << "select CAST(strftime('%Y',  d) AS INTEGER) AS \"EXTRACT\" from t group by "
               "CAST(strftime('%Y',  d) AS INTEGER)\nORDER BY CAST(strftime('%Y',  d) AS INTEGER)";
    }
    // A rewrite that succeeds leaves error empty.
    void rewriteRules()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        sql::ClientSelect r = sql::rewriteClientSelect(in.toStdString());
        QVERIFY(r.error.empty());
        QCOMPARE(QString::fromStdString(r.sql), out);
    }

    // collateTextTerms puts the given collation after ORDER BY and GROUP BY terms, unless the
    // types lookup marks them as non-text. T92_Qtd and T92_Data below are left bare.
    void collationRules_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("text, number and date columns")
            << "select * from T92_MOV order by T92_Nome desc, m.T92_Qtd, T92_Data"
            << "select * from T92_MOV order by T92_Nome COLLATE X desc, m.T92_Qtd, T92_Data";
        // Expressions and positions whose type is unknown get the collation, and NULLS LAST stays
        // after it.
        QTest::newRow("expressions, positions, nulls")
            << "select a from t group by upper(a), 2 order by 1 nulls last limit 3"
            << "select a from t group by upper(a) COLLATE X, 2 COLLATE X order by 1 COLLATE X "
               "nulls last limit 3";
        // A term that already names its own collation is left unchanged.
        QTest::newRow("a collation of the text's own")
            << "select a from t order by a collate nocase"
            << "select a from t order by a collate nocase";
        // Terms inside sub-selects and OVER clauses are treated too.
        QTest::newRow("sub-select and window")
            << "select (select max(b) from u group by b), row_number() over (order by a) from t"
            << "select (select max(b) from u group by b COLLATE X), row_number() over (order by a "
               "COLLATE X) from t";
        // For a compound, the collation moves onto the first part's select items that the ORDER BY
        // refers to: text and literal items get it, integer T92_Qtd does not, and the ORDER BY
        // stays bare.
        QTest::newRow("compound: on the first part's named columns")
            << "select T92_Nome as n, 'E' as op, T92_Qtd as q from T92_MOV union "
               "select x, y, z from u order by 2, n, q, 1"
            << "select T92_Nome COLLATE X as n, 'E' COLLATE X as op, T92_Qtd as q from T92_MOV "
               "union select x, y, z from u order by 2, n, q, 1";
        // Here the positional term 1 gets the collation itself, while k gets it on its select
        // item.
        QTest::newRow("compound: columns without a name of their own")
            << "select distinct T92_Nome, (select 1) as k from T92_MOV union all select a, b "
               "from u order by 1, k desc"
            << "select distinct T92_Nome, (select 1) COLLATE X as k from T92_MOV union all "
               "select a, b from u order by 1 COLLATE X, k desc";
        // When the first part is VALUES, the collation goes on the ORDER BY term.
        QTest::newRow("compound: first part of values")
            << "values ('b') union select T92_Nome as n from T92_MOV order by 1"
            << "values ('b') union select T92_Nome as n from T92_MOV order by 1 COLLATE X";
        // With neither ORDER BY nor GROUP BY the text is returned unchanged.
        QTest::newRow("nothing ordered") << "select T92_Nome from T92_MOV"
                                         << "select T92_Nome from T92_MOV";
    }
    void collationRules()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // Looks the name up among the columns of movTable() and returns the type derived from its
        // declared type. An unknown name returns nullopt.
        const auto types = [](std::string_view name) -> std::optional<sql::ColumnType> {
            const TableDef t = movTable();
            for (const ColumnDef &c : t.columns)
                if (c.name == name)
                    return sql::typeFromDecl(c.declType);
            return std::nullopt;
        };
        QCOMPARE(QString::fromStdString(sql::collateTextTerms(in.toStdString(), "X", types)), out);
    }

    // SQLite's LIKE ignores ASCII letter case by default, so matching only "abc" with 'ab%' and
    // only "ABC" with 'AB%' shows the connection compares case exactly.
    void likeIsCaseSensitive()
    {
        proto::Dataset ds = c().queryReadOnly(
            "select T92_Nome from T92_MOV where T92_Nome Like 'ab%' order by 1", 5000);
        QCOMPARE(column(ds, 0), QString("abc"));
        ds = c().queryReadOnly("select T92_Nome from T92_MOV where T92_Nome Like 'AB%' order by 1",
                               5000);
        QCOMPARE(column(ds, 0), QString("ABC"));
    }

    // The first branch leaves Usuario and Documento null, so their types must come from the second
    // branch.
    void unionTypesColumnsFromLaterBranches()
    {
        const std::string sql = "SELECT 'Entrada' AS Operacao, Null AS Usuario, Null AS Documento,"
                                " T92_Data AS Data, 0.00000 AS MEM_Custo\r"
                                "From T92_MOV Where T92_Num = 1\r"
                                "UNION  \r"
                                "SELECT 'Saída  ', T92_Nome, T92_Valor, T92_Data, 0.00000\r"
                                "From T92_MOV Where T92_Num = 3\r"
                                " Order by 4, 1 ";
        proto::Dataset ds = c().queryReadOnly(sql, 5000);
        // Usuario takes String with 20 from VARCHAR(20), and Documento takes Float from T92_Valor.
        // Operacao has 7, the length of both 'Entrada' and 'Saída  '.
        const std::vector<proto::Field> expected = {{"Operacao", FieldType::String, 7},
                                                    {"Usuario", FieldType::String, 20},
                                                    {"Documento", FieldType::Float, 0},
                                                    {"Data", FieldType::Date, 0},
                                                    {"MEM_Custo", FieldType::Float, 0}};
        QVERIFY(ds.fields == expected);
        // ORDER BY 4 sorts by date, so row 1 (2026-01-15) comes before row 3 (2026-02-03).
        QCOMPARE(column(ds, 0), QString("Entrada|Saída  "));
        QCOMPARE(column(ds, 1), QString("null|bcd"));
        QCOMPARE(column(ds, 2), QString("null|4.25"));
        QCOMPARE(column(ds, 3), QString("2026-01-15|2026-02-03"));
    }

    // The filter "sobre" is recognized regardless of letter case and of surrounding blanks or
    // carriage returns.
    void sobreAnswersTheVersion_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::newRow("upper") << "SOBRE";
        QTest::newRow("mixed, blanks") << "  Sobre \r";
    }
    // querySql takes the text from args.filtro. Here the answer is one String column, Versao,
    // holding proto::version().
    void sobreAnswersTheVersion()
    {
        QFETCH(QString, filtro);
        Session s{c()};
        QueryArgs args;
        args.filtro = filtro.toStdString();
        proto::Dataset ds = querySql(s, args);
        QCOMPARE(ds.fields.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(ds.fields[0].name), QString("Versao"));
        QCOMPARE(ds.fields[0].type, FieldType::String);
        QCOMPARE(ds.rows.size(), std::size_t(1));
        QCOMPARE(text(ds.rows[0][0]), QString::fromLatin1(proto::version()));
    }

    // Through querySql the filter text runs as a SELECT: only row 4 is named Zeta. A DELETE given
    // the same way is refused.
    void codeNinetyNineRunsTheSelect()
    {
        Session s{c()};
        QueryArgs args;
        args.filtro = "Select T92_Num From T92_MOV Where T92_Nome = 'Zeta'";
        QCOMPARE(column(querySql(s, args), 0), QString("4"));
        args.filtro = "Delete From T92_MOV";
        QVERIFY_THROWS_EXCEPTION(Refusal, querySql(s, args));
    }

private:
    // Valid only between init() and cleanup(), while m_scratch holds a database.
    Connection &c() { return m_scratch->connection(); }
    // Kept in an optional so that each test function can create and destroy its own scratch
    // database.
    std::optional<ScratchDatabase> m_scratch;
};

KTEST_GUILESS_MAIN(TestSqlQuery)
#include "tst_sqlquery.moc"
