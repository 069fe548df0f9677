// The dataset value and its text: round trips, the exact layout, and refusal of bad text.
#include "protocol/dataset.h"
#include "tests/common/protocolmetatypes.h"
#include "tests/common/testmain.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace proto;

namespace {

// Builds a one-column, one-row dataset named MemTable around the value. String columns get size 40
// and every other type gets 0, so the round trip also carries a nonzero size.
Dataset single(FieldType type, const Value &v)
{
    Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("C", type, type == FieldType::String ? 40 : 0);
    ds.rows.push_back({v});
    return ds;
}

// Returns the 256 byte values 0 to 255 in ascending order, so one blob exercises every byte the
// blob text has to carry.
std::string allBytes()
{
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += char(i);
    return s;
}

// A valid text holding every type, used for the truncation sweep.
const char *const Sample =
    R"({"table":"MemTable","fields":[{"name":"N","type":"integer","size":0},)"
    R"({"name":"V","type":"float","size":0},{"name":"S","type":"string","size":10},)"
    R"({"name":"B","type":"boolean","size":0},{"name":"D","type":"date","size":0},)"
    R"({"name":"T","type":"datetime","size":0},{"name":"X","type":"blob","size":0}],)"
    R"("rows":[[1,2.5,"Ação",true,"2026-01-31","2026-01-31 10:20:30.405","AAE="],)"
    R"([null,null,null,null,null,null,null]]})";

} // namespace

class TstDataset : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void nullStaysDistinct();
    void exactText();
    void rowsBeforeFields();
    void badText_data();
    void badText();
    void everyTruncationRefused();
    void deepNestingRefused();
    void writerCoercesOrRefuses();
    void dates_data();
    void dates();
    void addDays();
    void valueConversions();
    void fieldLookup();
};

// Each row pairs a column type with a value at an edge of that type: int64 limits, doubles such as
// 0.1, -0.0 and the smallest subnormal, strings that need escapes or hold a NUL, and calendar
// edges. It also has blobs of 0, 1, 2 and 256 bytes, whose lengths leave each remainder of
// division by three.
void TstDataset::roundTrip_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<Value>("value");
    const auto I = FieldType::Integer, F = FieldType::Float, S = FieldType::String;
    QTest::newRow("int zero") << I << Value(0);
    QTest::newRow("int64 max") << I << Value(std::numeric_limits<std::int64_t>::max());
    QTest::newRow("int64 min") << I << Value(std::numeric_limits<std::int64_t>::min());
    // 2^53+1 has no exact double, so this row fails if an integer passes through floating point
    // anywhere between writer and reader.
    QTest::newRow("int 2^53+1") << I << Value(std::int64_t(9007199254740993));
    QTest::newRow("float 0.1") << F << Value(0.1);
    QTest::newRow("float 1234567.891") << F << Value(1234567.891);
    QTest::newRow("float -0.0") << F << Value(-0.0);
    QTest::newRow("float 1e300") << F << Value(1e300);
    QTest::newRow("float denormal") << F << Value(5e-324);
    QTest::newRow("float max") << F << Value(std::numeric_limits<double>::max());
    QTest::newRow("accents") << S << Value("Ação, maçã, PÊSSEGO, ñ, € e 日本");
    QTest::newRow("emoji") << S << Value("\xF0\x9F\x98\x80");
    QTest::newRow("escapes") << S << Value("a\"b\\c/\n\r\t\b\f\x01\x1f\x7f");
    // The length-taking constructor keeps the bytes after the NUL. From the bare literal the
    // string would stop at the first byte.
    QTest::newRow("nul byte") << S << Value(std::string("a\0b", 3));
    QTest::newRow("empty string") << S << Value("");
    QTest::newRow("bool false") << FieldType::Boolean << Value(false);
    QTest::newRow("bool true") << FieldType::Boolean << Value(true);
    QTest::newRow("date leap day") << FieldType::Date << Value(Date{2024, 2, 29});
    QTest::newRow("date year 1") << FieldType::Date << Value(Date{1, 1, 1});
    QTest::newRow("datetime no ms")
        << FieldType::DateTime << Value(DateTime{Date{2026, 12, 31}, 23, 59, 59, 0});
    QTest::newRow("datetime ms") << FieldType::DateTime
                                 << Value(DateTime{Date{2026, 1, 2}, 3, 4, 5, 7});
    QTest::newRow("datetime midnight") << FieldType::DateTime << Value(DateTime{Date{2026, 1, 2}});
    QTest::newRow("blob every byte") << FieldType::Blob << Value(Blob{allBytes()});
    QTest::newRow("blob 1 byte") << FieldType::Blob << Value(Blob{"\xff"});
    QTest::newRow("blob 2 bytes") << FieldType::Blob << Value(Blob{std::string("\0\x80", 2)});
    QTest::newRow("blob empty") << FieldType::Blob << Value(Blob{});
}

// Writes the one-cell dataset with toJson, reads it back with datasetFromJson and requires the
// result to compare equal to the original.
void TstDataset::roundTrip()
{
    QFETCH(FieldType, type);
    QFETCH(Value, value);
    const Dataset ds = single(type, value);
    const Dataset back = datasetFromJson(toJson(ds));
    QVERIFY(back == ds);
    if (auto d = std::get_if<double>(&value.v)) // -0.0 == 0.0, so compare the sign too
        QCOMPARE(std::signbit(back.rows[0][0].get<double>()), std::signbit(*d));
}

// Zero, false, the empty string and 0.0 must come back as typed values and not as null. The
// all-null row must come back null in every column, whatever the column's type.
void TstDataset::nullStaysDistinct()
{
    Dataset ds;
    ds.addField("I", FieldType::Integer);
    ds.addField("B", FieldType::Boolean);
    ds.addField("S", FieldType::String, 5);
    ds.addField("F", FieldType::Float);
    ds.rows.push_back({0, false, "", 0.0});
    ds.rows.push_back({Null{}, Null{}, Null{}, Null{}});
    const Dataset back = datasetFromJson(toJson(ds));
    QVERIFY(back.rows[0][0].is<std::int64_t>());
    QVERIFY(back.rows[0][1].is<bool>());
    QVERIFY(back.rows[0][2].is<std::string>());
    QVERIFY(back.rows[0][3].is<double>());
    for (const Value &v : back.rows[1])
        QVERIFY(v.isNull());
}

// Pins the writer's exact bytes. Keys come in the order table, fields, rows, with no whitespace,
// and size is written for every field even when zero. Null is written bare, a date as quoted
// YYYY-MM-DD, and a quote inside a string is escaped while non-ASCII letters stay as they are.
void TstDataset::exactText()
{
    Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("T06_NumGrupo", FieldType::Integer);
    ds.addField("T06_Grupo", FieldType::String, 40);
    ds.addField("T06_Data", FieldType::Date);
    ds.rows.push_back({1, "ABC", Null{}});
    ds.rows.push_back({-2, "Ç\"", Date{2026, 3, 4}});
    QCOMPARE(toJson(ds), std::string(R"({"table":"MemTable","fields":[)"
                                     R"({"name":"T06_NumGrupo","type":"integer","size":0},)"
                                     R"({"name":"T06_Grupo","type":"string","size":40},)"
                                     R"({"name":"T06_Data","type":"date","size":0}],)"
                                     R"("rows":[[1,"ABC",null],[-2,"Ç\"","2026-03-04"]]})"));
}

void TstDataset::rowsBeforeFields()
{
    // The reader does not depend on key order or spacing. Rows may come before fields, an unknown
    // key with nested content is skipped, a missing table gives an empty name, and a field without
    // size is accepted.
    const Dataset ds = datasetFromJson(
        R"( { "rows" : [ [ 7 , "x" ] ], "extra": {"a":[1,2]}, )"
        R"( "fields" : [ {"type":"integer","name":"A"}, {"name":"B","type":"string"} ] } )");
    QCOMPARE(ds.tableName, std::string());
    QCOMPARE(ds.fields.size(), std::size_t(2));
    QCOMPARE(ds.rows.size(), std::size_t(1));
    QCOMPARE(ds.rows[0][0].toInt(), std::int64_t(7));
    QCOMPARE(ds.rows[0][1].toString(), std::string("x"));
}

// Every row is text the reader must refuse with ProtocolError. The one helper puts a single cell
// in a one-column dataset of the given type, so most rows differ only in that cell.
void TstDataset::badText_data()
{
    QTest::addColumn<QByteArray>("text");
    auto one = [](const char *type, const char *cell) {
        return QByteArray(R"({"fields":[{"name":"C","type":")") + type + R"("}],"rows":[[)" + cell +
               "]]}";
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blanks") << QByteArray("   ");
    QTest::newRow("garbage") << QByteArray("\x01\xff garbage");
    QTest::newRow("array") << QByteArray("[]");
    QTest::newRow("no fields") << QByteArray(R"({"rows":[]})");
    QTest::newRow("no rows") << QByteArray(R"({"fields":[]})");
    QTest::newRow("trailing") << QByteArray(R"({"fields":[],"rows":[]} x)");
    // A repeated key is an error; neither value is kept.
    QTest::newRow("duplicate key") << QByteArray(R"({"fields":[],"rows":[],"rows":[]})");
    QTest::newRow("unknown type") << QByteArray(
        R"({"fields":[{"name":"C","type":"int"}],"rows":[]})");
    QTest::newRow("type case") << QByteArray(
        R"({"fields":[{"name":"C","type":"Integer"}],"rows":[]})");
    QTest::newRow("no type") << QByteArray(R"({"fields":[{"name":"C"}],"rows":[]})");
    // 99999999999 is whole but too large for a size, 1e999 overflows a double and -1 is negative.
    // All three must be refused.
    QTest::newRow("huge size") << QByteArray(
        R"({"fields":[{"name":"C","type":"string","size":99999999999}],"rows":[]})");
    QTest::newRow("size overflow")
        << QByteArray(R"({"fields":[{"name":"C","type":"string","size":1e999}],"rows":[]})");
    QTest::newRow("negative size")
        << QByteArray(R"({"fields":[{"name":"C","type":"string","size":-1}],"rows":[]})");
    // A row needs exactly one cell per field, so both no cells and two cells are refused for the
    // one integer column.
    QTest::newRow("short row") << QByteArray(
        R"({"fields":[{"name":"C","type":"integer"}],"rows":[[]]})");
    QTest::newRow("long row") << one("integer", "1,2");
    QTest::newRow("row not array")
        << QByteArray(R"({"fields":[{"name":"C","type":"integer"}],"rows":[1]})");
    // The reader does not convert cells. A quoted number in a numeric column, a number in a string
    // or boolean column and a fraction in an integer column are all errors.
    QTest::newRow("string in integer") << one("integer", "\"12\"");
    QTest::newRow("fraction in integer") << one("integer", "1.5");
    // One past the largest int64.
    QTest::newRow("int64 overflow") << one("integer", "9223372036854775808");
    QTest::newRow("float overflow") << one("float", "1e999");
    QTest::newRow("string in float") << one("float", "\"1.5\"");
    QTest::newRow("number in string") << one("string", "12");
    QTest::newRow("number in boolean") << one("boolean", "1");
    QTest::newRow("bad literal") << one("boolean", "tru");
    // Numbers follow strict JSON syntax, so a leading zero and a plus sign are both refused.
    QTest::newRow("leading zero") << one("integer", "01");
    QTest::newRow("plus sign") << one("integer", "+1");
    // Dates are checked against the calendar: this text has the right shape, but 2023 has no
    // February 29.
    QTest::newRow("feb 29 2023") << one("date", "\"2023-02-29\"");
    QTest::newRow("month 13") << one("date", "\"2023-13-01\"");
    QTest::newRow("date as number") << one("date", "20230101");
    QTest::newRow("date d/m/y") << one("date", "\"31/01/2026\"");
    QTest::newRow("hour 24") << one("datetime", "\"2023-01-01 24:00:00\"");
    QTest::newRow("datetime junk") << one("datetime", "\"2023-01-01 10:00:00x\"");
    // Three characters cannot be complete base64, whose length must be a multiple of four.
    QTest::newRow("base64 length") << one("blob", "\"abc\"");
    QTest::newRow("base64 char") << one("blob", "\"ab@=\"");
    QTest::newRow("base64 padding inside") << one("blob", "\"a===AAAA\"");
    // String bytes must be valid UTF-8. A lead byte followed by a non-continuation byte, an
    // overlong form and an unpaired surrogate escape are each refused.
    QTest::newRow("bad utf8") << one("string", "\"\xc3\x28\"");
    QTest::newRow("overlong utf8") << one("string", "\"\xc0\xaf\"");
    QTest::newRow("lone surrogate") << one("string", "\"\\ud800\"");
    QTest::newRow("bad escape") << one("string", "\"\\x41\"");
    // The newline is a raw byte inside the quotes, which JSON forbids; only its escaped form is
    // allowed.
    QTest::newRow("raw control") << one("string", "\"a\nb\"");
    QTest::newRow("unterminated") << one("string", "\"abc");
}

void TstDataset::badText()
{
    QFETCH(QByteArray, text);
    // The view takes the array's explicit size, so the reader sees exactly the row's bytes,
    // including the empty row.
    QVERIFY_THROWS_EXCEPTION(ProtocolError,
                             datasetFromJson(std::string_view(text.constData(), text.size())));
}

// Checks first that the whole Sample is accepted with its two rows. It then cuts the Sample at
// every length from 0 to one byte short, and each prefix must throw, so no partial document is
// taken as complete.
void TstDataset::everyTruncationRefused()
{
    const std::string text = Sample;
    QCOMPARE(datasetFromJson(text).rows.size(), std::size_t(2));
    for (std::size_t n = 0; n < text.size(); ++n)
        QVERIFY_THROWS_EXCEPTION(ProtocolError, datasetFromJson(text.substr(0, n)));
}

void TstDataset::deepNestingRefused()
{
    // The brackets are balanced and the text is otherwise valid, so the expected ProtocolError
    // comes from the nesting depth of 200000 alone.
    const std::string deep = R"({"fields":[],"rows":[],"x":)" + std::string(200000, '[') +
                             std::string(200000, ']') + "}";
    QVERIFY_THROWS_EXCEPTION(ProtocolError, datasetFromJson(deep));
}

// The writer converts a cell to its column's type when it can. Text "42" in an integer column, the
// number 7 in a string column and date-shaped text in a date column all come back typed.
void TstDataset::writerCoercesOrRefuses()
{
    Dataset ds;
    ds.addField("I", FieldType::Integer);
    ds.addField("S", FieldType::String);
    ds.addField("D", FieldType::Date);
    ds.rows.push_back({"42", 7, "2026-05-06"});
    const Dataset back = datasetFromJson(toJson(ds));
    QVERIFY(back.rows[0][0] == Value(42));
    QVERIFY(back.rows[0][1] == Value("7"));
    QVERIFY(back.rows[0][2] == Value(Date{2026, 5, 6}));

    ds.rows[0][2] = Date{}; // the unset date travels as null
    QVERIFY(datasetFromJson(toJson(ds)).rows[0][2].isNull());

    // Text that is not a number cannot go in an integer column, so toJson throws instead of
    // writing it.
    ds.rows[0][0] = "abc";
    QVERIFY_THROWS_EXCEPTION(ProtocolError, toJson(ds));
    // Two cells for three fields is also refused by the writer.
    ds.rows[0] = {1, "x"};
    QVERIFY_THROWS_EXCEPTION(ProtocolError, toJson(ds));
}

void TstDataset::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // An empty iso marks a row whose text must be refused.
    QTest::addColumn<QString>("iso"); // DateTime::toIso of the parsed value
    QTest::newRow("bare date") << "2026-01-31" << true << "2026-01-31 00:00:00";
    QTest::newRow("space") << "2026-01-31 10:20:30" << true << "2026-01-31 10:20:30";
    QTest::newRow("T") << "2026-01-31T10:20:30" << true << "2026-01-31 10:20:30";
    QTest::newRow("ms") << "2026-01-31 10:20:30.045" << true << "2026-01-31 10:20:30.045";
    // The fraction is part of a second, so .5 is 500 ms. Digits past the third are dropped, so
    // .123456 prints as .123.
    QTest::newRow("one digit fraction")
        << "2026-01-31 10:20:30.5" << true << "2026-01-31 10:20:30.500";
    QTest::newRow("micro") << "2026-01-31 10:20:30.123456" << true << "2026-01-31 10:20:30.123";
    // Seconds are required. Second 60 and a dot with no digits after it are refused.
    QTest::newRow("no seconds") << "2026-01-31 10:20" << false << "";
    QTest::newRow("second 60") << "2026-01-31 10:20:60" << false << "";
    QTest::newRow("empty fraction") << "2026-01-31 10:20:30." << false << "";
    // 1900 is divisible by 100 but not 400, so it has no February 29; 2000 is divisible by 400 and
    // does.
    QTest::newRow("1900-02-29") << "1900-02-29" << false << "";
    QTest::newRow("2000-02-29") << "2000-02-29" << true << "2000-02-29 00:00:00";
    QTest::newRow("day 0") << "2026-01-00" << false << "";
    QTest::newRow("year 0") << "0000-01-01" << false << "";
}

void TstDataset::dates()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, iso);
    const auto dt = DateTime::fromIso(text.toStdString());
    QCOMPARE(dt.has_value(), ok);
    if (ok)
        QCOMPARE(QString::fromStdString(dt->toIso()), iso);
}

void TstDataset::addDays()
{
    QCOMPARE(Date({2024, 2, 28}).addDays(1), Date({2024, 2, 29}));
    QCOMPARE(Date({2023, 2, 28}).addDays(1), Date({2023, 3, 1}));
    QCOMPARE(Date({2026, 12, 31}).addDays(1), Date({2027, 1, 1}));
    QCOMPARE(Date({2027, 1, 1}).addDays(-1), Date({2026, 12, 31}));
    // 2026 is not a leap year, so 365 days reach 2027-01-31 and the remaining 4 days give
    // 2027-02-04.
    QCOMPARE(Date({2026, 1, 31}).addDays(369), Date({2027, 2, 4}));
    QCOMPARE(Date({2000, 3, 1}).addDays(-1), Date({2000, 2, 29}));
    QVERIFY(Date::today().valid());
    QCOMPARE(Date::today().addDays(1).addDays(-1), Date::today());
}

void TstDataset::valueConversions()
{
    // toInt gives 0 for null and for the empty string, and trims spaces around the digits.
    QCOMPARE(Value().toInt(), std::int64_t(0));
    QCOMPARE(Value(" 12 ").toInt(), std::int64_t(12));
    QCOMPARE(Value("-9223372036854775808").toInt(), std::numeric_limits<std::int64_t>::min());
    // 2.5 gives 3, so the double is rounded, not truncated toward zero.
    QCOMPARE(Value(2.5).toInt(), std::int64_t(3));
    QCOMPARE(Value("").toInt(), std::int64_t(0));
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Value("12a").toInt());
    // 1e19 is above the int64 maximum of about 9.22e18, so it throws; converting a date to an
    // integer throws too.
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Value(1e19).toInt());
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Value(Date{2026, 1, 1}).toInt());
    QCOMPARE(Value("1.25").toDouble(), 1.25);
    // Only a dot is taken as the decimal separator, and infinity given as text is refused.
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Value("1,25").toDouble());
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Value("inf").toDouble());
    // Boolean text is matched without regard to case and "0" reads as false. Any nonzero integer
    // is true, and other words throw.
    QCOMPARE(Value("TRUE").toBool(), true);
    QCOMPARE(Value("0").toBool(), false);
    QCOMPARE(Value(std::int64_t(2)).toBool(), true);
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Value("talvez").toBool());
    QCOMPARE(Value(0.1).toString(), std::string("0.1"));
    // DateTime text always has three millisecond digits, so 6 ms prints as .006.
    QCOMPARE(Value(DateTime{Date{2026, 1, 2}, 3, 4, 5, 6}).toString(),
             std::string("2026-01-02 03:04:05.006"));
    // toDate accepts datetime text and keeps the date part. Text it cannot parse gives an empty
    // optional instead of a throw.
    QCOMPARE(Value("2026-01-02 10:00:00").toDate(), std::optional<Date>(Date{2026, 1, 2}));
    QCOMPARE(Value("x").toDate(), std::optional<Date>());
    QCOMPARE(Value(Date{2026, 1, 2}).toDateTime(),
             std::optional<DateTime>(DateTime{Date{2026, 1, 2}}));
}

void TstDataset::fieldLookup()
{
    Dataset ds;
    ds.addField("T04_NumMaterial", FieldType::Integer);
    ds.rows.push_back({5});
    ds.addField("T04_Saldo", FieldType::Float); // earlier rows get a null cell
    // Names match without regard to case but only in full. -1 means no match, so a prefix of a
    // name does not count.
    QCOMPARE(ds.fieldIndex("t04_saldo"), 1);
    QCOMPARE(ds.fieldIndex("T04_Sald"), -1);
    QCOMPARE(ds.value(0, "T04_NUMMATERIAL").toInt(), std::int64_t(5));
    QVERIFY(ds.value(0, "T04_Saldo").isNull());
    // An unknown field name gives a null value, not an exception.
    QVERIFY(ds.value(0, "Ausente").isNull());
}

KTEST_APPLESS_MAIN(TstDataset)
#include "tst_dataset.moc"
