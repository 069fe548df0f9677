// The SQLite storage layer: typed results, the stored date forms, schema upkeep,
// transactions and concurrent writers.
#include <QtTest>

#include "server/storage/database.h"
#include "tests/common/protocolmetatypes.h"
#include "tests/common/scratchdatabase.h"
#include "tests/common/testmain.h"

#include <atomic>
#include <optional>
#include <thread>

using namespace srv;
using proto::FieldType;
using proto::Value;

namespace {

// Every test runs against this one table. Each column reads as name, declared type, default
// expression, NOT NULL, and key membership; T91_PAR below shows the last flag forming a composite
// key. Then come the indexes as name and column list, and a trailing table constraint that is
// empty here.
TableDef typesTable()
{
    return {"T90_TIPOS",
            {{"T90_Num", "INTEGER", "", true, true},
             {"T90_Nome", "VARCHAR(20)", "''", true, false},
             {"T90_Valor", "DOUBLE", "0", true, false},
             {"T90_Ativo", "BOOLEAN", "1", true, false},
             {"T90_Data", "DATE", "", false, false},
             {"T90_Momento", "TIMESTAMP", "", false, false},
             {"T90_Foto", "BLOB", "", false, false},
             {"T90_Exclusao", "TIMESTAMP", "", false, false}},
            {{"IX_T90_Nome", "T90_Nome"}},
            ""};
}

// The table name is pasted into the SQL, so this helper is only for fixed names. The 64-bit count
// is narrowed to int.
int count(Connection &c, const std::string &table)
{
    return int(c.scalar("SELECT COUNT(*) FROM " + table).get<std::int64_t>());
}

} // namespace

class TestStorage : public QObject {
    Q_OBJECT

private slots:
    // Each test function gets a fresh scratch database with the schema already in place, so every
    // test starts from an empty T90_TIPOS.
    void init()
    {
        m_scratch.emplace();
        c().ensureSchema({typesTable()});
    }
    // Resetting the optional destroys the scratch database. Any connection reference taken through
    // c() is dangling from here on.
    void cleanup() { m_scratch.reset(); }

    void typedRowsRoundTrip()
    {
        const proto::DateTime moment{{2026, 3, 1}, 14, 5, 9, 250};
        // The explicit length 7 keeps the leading zero byte; building the string from the literal
        // alone would stop at that byte and give an empty blob.
        const std::string bytes("\x00\xff\x10jpeg", 7);
        c().exec("INSERT INTO T90_TIPOS (T90_Num, T90_Nome, T90_Valor, T90_Ativo, T90_Data,"
                 " T90_Momento, T90_Foto) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {1, "Parafuso", 2.5, false, proto::Date{2026, 2, 28}, moment, proto::Blob{bytes}});
        // Defaults and nulls: an empty name is '' and the nullable columns stay null.
        c().exec("INSERT INTO T90_TIPOS (T90_Num, T90_Valor) VALUES (2, 3)");

        // SELECT * returns the columns in declaration order, which is the order the expected field
        // list follows.
        proto::Dataset ds = c().query("SELECT * FROM T90_TIPOS ORDER BY T90_Num");
        // Declared types map to field types: VARCHAR(20) becomes String with size 20, DOUBLE
        // becomes Float, BOOLEAN becomes Boolean and TIMESTAMP becomes DateTime. Every type
        // without a length reports size 0.
        const std::vector<proto::Field> expected = {
            {"T90_Num", FieldType::Integer, 0}, {"T90_Nome", FieldType::String, 20},
            {"T90_Valor", FieldType::Float, 0}, {"T90_Ativo", FieldType::Boolean, 0},
            {"T90_Data", FieldType::Date, 0},   {"T90_Momento", FieldType::DateTime, 0},
            {"T90_Foto", FieldType::Blob, 0},   {"T90_Exclusao", FieldType::DateTime, 0}};
        QVERIFY(ds.fields == expected);
        QCOMPARE(ds.rows.size(), std::size_t(2));
        const std::vector<Value> first = {Value(1),
                                          Value("Parafuso"),
                                          Value(2.5),
                                          Value(false),
                                          Value(proto::Date{2026, 2, 28}),
                                          Value(moment),
                                          Value(proto::Blob{bytes}),
                                          Value()};
        QVERIFY(ds.rows[0] == first);
        // Row 2 only named two columns. The default '' gives an empty name, the 3 read from the
        // DOUBLE column comes back as 3.0, and the BOOLEAN default 1 reads as true.
        const std::vector<Value> second = {Value(2), Value(""), Value(3.0), Value(true),
                                           Value(),  Value(),   Value(),    Value()};
        QVERIFY(ds.rows[1] == second);

        QCOMPARE(c().scalar("SELECT T90_Nome FROM T90_TIPOS WHERE T90_Num = ?", {1}),
                 Value("Parafuso"));
        // A scalar query that finds no row yields a null Value instead of throwing.
        QVERIFY(c().scalar("SELECT T90_Nome FROM T90_TIPOS WHERE T90_Num = 99").isNull());
        QCOMPARE(c().scalar("SELECT T90_Data FROM T90_TIPOS WHERE T90_Num = 1"),
                 Value(proto::Date{2026, 2, 28}));
    }

    // In each row, the single result column's type and size must be derived from the expression. A
    // column's VARCHAR size survives UPPER but not concatenation. A SUM over no rows still reports
    // Float, so the type cannot come from the values alone. A bare NULL falls back to String, and
    // in the union the later part's column decides the type.
    void expressionTypes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("count") << "SELECT COUNT(*) AS n FROM T90_TIPOS" << FieldType::Integer << 0;
        QTest::newRow("sum of float, no rows")
            << "SELECT SUM(T90_Valor) AS s FROM T90_TIPOS WHERE T90_Num < 0" << FieldType::Float
            << 0;
        QTest::newRow("max of date")
            << "SELECT MAX(T90_Data) AS d FROM T90_TIPOS" << FieldType::Date << 0;
        QTest::newRow("coalesce of moment")
            << "SELECT COALESCE(T90_Momento, '2026-01-01') FROM T90_TIPOS" << FieldType::DateTime
            << 0;
        QTest::newRow("integer arithmetic")
            << "SELECT T90_Num * 2 + 1 AS x FROM T90_TIPOS" << FieldType::Integer << 0;
        QTest::newRow("float arithmetic")
            << "SELECT T90_Valor * -1 AS x FROM T90_TIPOS" << FieldType::Float << 0;
        QTest::newRow("case over date")
            << "SELECT CASE WHEN T90_Num > 1 THEN T90_Data ELSE NULL END AS d FROM T90_TIPOS"
            << FieldType::Date << 0;
        QTest::newRow("upper keeps size")
            << "SELECT UPPER(T90_Nome) AS u FROM T90_TIPOS" << FieldType::String << 20;
        QTest::newRow("concatenation")
            << "SELECT T90_Nome || '!' FROM T90_TIPOS" << FieldType::String << 0;
        QTest::newRow("real literal")
            << "SELECT 0.00000 AS z FROM T90_TIPOS" << FieldType::Float << 0;
        QTest::newRow("null only") << "SELECT NULL AS z FROM T90_TIPOS" << FieldType::String << 0;
        QTest::newRow("sub-select")
            << "SELECT (SELECT MAX(T90_Valor) FROM T90_TIPOS) AS m FROM T90_TIPOS"
            << FieldType::Float << 0;
        QTest::newRow("union, null first")
            << "SELECT NULL AS d FROM T90_TIPOS UNION ALL SELECT T90_Data FROM T90_TIPOS"
            << FieldType::Date << 0;
    }
    void expressionTypes()
    {
        QFETCH(QString, sql);
        QFETCH(FieldType, type);
        QFETCH(int, size);
        // Row 1 has a date and a null moment, and row 2 the reverse. Every date or time expression
        // therefore meets both a value and a null.
        c().exec("INSERT INTO T90_TIPOS (T90_Num, T90_Valor, T90_Data, T90_Momento)"
                 " VALUES (1, 2, '2026-01-05', NULL), (2, 3.5, NULL, '2026-01-05 10:00:00')");
        proto::Dataset ds = c().query(sql.toStdString());
        QCOMPARE(ds.fields.size(), std::size_t(1));
        QCOMPARE(ds.fields[0].type, type);
        QCOMPARE(ds.fields[0].size, size);
        // Every value fits the field's type.
        for (const auto &row : ds.rows) {
            const Value &v = row[0];
            // The default branch leaves Boolean and Blob unchecked; no data row expects either
            // type.
            switch (type) {
            case FieldType::Integer:
                QVERIFY(v.isNull() || v.is<std::int64_t>());
                break;
            case FieldType::Float:
                QVERIFY(v.isNull() || v.is<double>());
                break;
            case FieldType::String:
                QVERIFY(v.isNull() || v.is<std::string>());
                break;
            case FieldType::Date:
                QVERIFY(v.isNull() || v.is<proto::Date>());
                break;
            case FieldType::DateTime:
                QVERIFY(v.isNull() || v.is<proto::DateTime>());
                break;
            default:
                break;
            }
        }
    }

    // A column with no declared type takes its type from the values it holds.
    void valuesDecideUntypedColumns()
    {
        // Integers and reals mixed in one expression column: reals win, integers converted.
        proto::Dataset ds = c().query("SELECT 1 AS x UNION ALL SELECT 2.5 UNION ALL SELECT NULL");
        QCOMPARE(ds.fields[0].type, FieldType::Float);
        // There is no ORDER BY here, so the converted 1.0 is accepted in any of the three rows.
        QVERIFY(ds.rows[0][0] == Value(1.0) || ds.rows[1][0] == Value(1.0) ||
                ds.rows[2][0] == Value(1.0));
        // Numbers and text: text wins.
        ds = c().query("SELECT 7 AS x UNION ALL SELECT 'a' ORDER BY 1");
        QCOMPARE(ds.fields[0].type, FieldType::String);
        // SQLite's ORDER BY puts numbers before text, so the 7 comes first, already turned into
        // the text "7".
        QCOMPARE(ds.rows[0][0], Value("7"));
    }

    void canonicalMomentsAndMidnight()
    {
        const proto::Date day{2026, 1, 31};
        c().exec("INSERT INTO T90_TIPOS (T90_Num, T90_Momento) VALUES (?, ?), (?, ?), (?, ?)",
                 {1, proto::DateTime{day, 0, 0, 0, 0}, 2, proto::DateTime{day, 0, 0, 1, 0}, 3,
                  proto::DateTime{{2026, 1, 30}, 23, 59, 59, 500}});
        // Concatenating '' forces the raw stored text out, instead of the value converted back to
        // DateTime.
        proto::Dataset stored =
            c().query("SELECT T90_Momento || '' AS t FROM T90_TIPOS ORDER BY T90_Num");
        // Canonical stored forms: an exact midnight is kept as a bare date, whole seconds carry no
        // fraction, and milliseconds are written as three digits.
        QCOMPARE(stored.rows[0][0], Value("2026-01-31"));
        QCOMPARE(stored.rows[1][0], Value("2026-01-31 00:00:01"));
        QCOMPARE(stored.rows[2][0], Value("2026-01-30 23:59:59.500"));

        // "Up to 31/01" written as a bare date takes midnight of that day, and no later moment.
        proto::Dataset upTo = c().query(
            "SELECT T90_Num FROM T90_TIPOS WHERE T90_Momento <= '2026-01-31' ORDER BY T90_Num");
        // The comparison is on text. "2026-01-31" equals the bound, "2026-01-31 00:00:01" is
        // longer with the same prefix and so greater, and "2026-01-30 23:59:59.500" is smaller.
        // That leaves rows 1 and 3.
        QCOMPARE(upTo.rows.size(), std::size_t(2));
        QCOMPARE(upTo.rows[0][0], Value(1));
        QCOMPARE(upTo.rows[1][0], Value(3));
        // A bound date parameter compares the same way.
        QCOMPARE(int(c().scalar("SELECT COUNT(*) FROM T90_TIPOS WHERE T90_Momento >= ?", {day})
                         .get<std::int64_t>()),
                 2);
    }

    void ensureSchemaIsIdempotentAndAddsColumns()
    {
        c().exec("INSERT INTO T90_TIPOS (T90_Num, T90_Nome) VALUES (1, 'a')");
        // A second call with the same definition must leave the existing row in place.
        c().ensureSchema({typesTable()});
        QCOMPARE(count(c(), "T90_TIPOS"), 1);

        TableDef grown = typesTable();
        // The new NOT NULL column fills the existing row with its default 'X'. The nullable
        // T90_Qtd with no default leaves it null.
        grown.columns.push_back({"T90_Local", "VARCHAR(10)", "'X'", true, false});
        grown.columns.push_back({"T90_Qtd", "DOUBLE", "", false, false});
        grown.indexes.push_back({"IX_T90_Local", "T90_Local, T90_Num"});
        TableDef pair{"T91_PAR",
                      {{"T91_A", "INTEGER", "", true, true}, {"T91_B", "INTEGER", "", true, true}},
                      {},
                      "FOREIGN KEY (T91_A) REFERENCES T90_TIPOS (T90_Num)"};
        c().ensureSchema({grown, pair});
        // Repeating the grown definition must neither add the columns again nor fail.
        c().ensureSchema({grown, pair});

        proto::Dataset ds = c().query("SELECT T90_Local, T90_Qtd FROM T90_TIPOS");
        QCOMPARE(ds.fields[0].type, FieldType::String);
        QCOMPARE(ds.fields[0].size, 10);
        QCOMPARE(ds.rows[0][0], Value("X"));
        QVERIFY(ds.rows[0][1].isNull());
        // The new index exists exactly once in the schema.
        QCOMPARE(int(c().scalar("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'IX_T90_Local'")
                         .get<std::int64_t>()),
                 1);
        // Composite key and the foreign key are in force.
        c().exec("INSERT INTO T91_PAR VALUES (1, 1)");
        QVERIFY_THROWS_EXCEPTION(DbError, c().exec("INSERT INTO T91_PAR VALUES (1, 1)"));
        // T90_TIPOS has only T90_Num 1, so T91_A = 5 breaks the foreign key. This relies on
        // foreign keys being switched on, which connectionSettings checks.
        QVERIFY_THROWS_EXCEPTION(DbError, c().exec("INSERT INTO T91_PAR VALUES (5, 1)"));
        QVERIFY(c().integrityOk());
    }

    void transactionRollsBackUnlessCommitted()
    {
        try {
            // The Transaction is left by the exception without commit, and the insert is gone
            // afterwards.
            Transaction tx(c());
            c().exec("INSERT INTO T90_TIPOS (T90_Num) VALUES (1)");
            throw Refusal("Não.");
        } catch (const Refusal &) {
        }
        QCOMPARE(count(c(), "T90_TIPOS"), 0);

        // A failing statement inside: nothing of the transaction stays.
        try {
            Transaction tx(c());
            c().exec("INSERT INTO T90_TIPOS (T90_Num) VALUES (1)");
            // The null name violates NOT NULL and throws before commit. Unwinding then discards
            // the first insert as well.
            c().exec("INSERT INTO T90_TIPOS (T90_Num, T90_Nome) VALUES (2, NULL)");
            tx.commit();
            QFAIL("NOT NULL was not enforced");
        } catch (const DbError &) {
        }
        QCOMPARE(count(c(), "T90_TIPOS"), 0);

        {
            Transaction tx(c());
            c().exec("INSERT INTO T90_TIPOS (T90_Num) VALUES (1)");
            tx.commit();
        }
        // Seen by another connection: committed for real.
        auto other = database().connect();
        QCOMPARE(count(*other, "T90_TIPOS"), 1);
    }

    void connectionSettings()
    {
        QCOMPARE(c().scalar("PRAGMA journal_mode"), Value("wal"));
        QCOMPARE(c().scalar("PRAGMA foreign_keys"), Value(1));
        // SQLite's LIKE ignores ASCII case by default. Here 'abc' LIKE 'A%' gives 0, so these
        // connections compare case-sensitively.
        QCOMPARE(c().scalar("SELECT 'abc' LIKE 'A%'"), Value(0));
        QCOMPARE(c().scalar("SELECT 'abc' LIKE 'a%'"), Value(1));
        QVERIFY_THROWS_EXCEPTION(DbError, c().query("SELECT * FROM nowhere"));
        // A placeholder with no bound value is an error, not an implicit null.
        QVERIFY_THROWS_EXCEPTION(DbError, c().query("SELECT ?", {}));
    }

    void concurrentWritersWait()
    {
        // Four threads of 40 rounds each must leave exactly 160 rows.
        constexpr int kThreads = 4, kRounds = 40;
        std::atomic<int> failures{0};
        // Each thread writes only its own slot, so the vector needs no lock.
        std::vector<std::string> errors(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                try {
                    // Every thread opens its own connection, and SQLite's locking must make the
                    // writers wait in turn.
                    auto c = database().connect();
                    for (int i = 0; i < kRounds; ++i) {
                        Transaction tx(*c);
                        // Read, then write from what was read: needs the lock from the start.
                        auto next =
                            c->scalar("SELECT COALESCE(MAX(T90_Num), 0) + 1 FROM T90_TIPOS");
                        c->exec("INSERT INTO T90_TIPOS (T90_Num, T90_Nome) VALUES (?, ?)",
                                {next, "t" + std::to_string(t)});
                        c->query("SELECT * FROM T90_TIPOS WHERE T90_Num = ?", {next});
                        tx.commit();
                    }
                } catch (const std::exception &e) {
                    ++failures;
                    errors[std::size_t(t)] = e.what();
                }
            });
        }
        for (auto &th : threads)
            th.join();
        for (const auto &e : errors)
            QVERIFY2(e.empty(), e.c_str());
        QCOMPARE(failures.load(), 0);
        QCOMPARE(count(c(), "T90_TIPOS"), kThreads * kRounds);
        QVERIFY(c().integrityOk());
    }

private:
    // The connection belongs to the scratch database and is only valid between init and cleanup.
    Connection &c() { return m_scratch->connection(); }
    Database &database() { return m_scratch->database(); }
    std::optional<ScratchDatabase> m_scratch;
};

KTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
