// Event parameters (coercion to the declared types) and the zlib reply framing.
#include "protocol/message.h"
#include "tests/common/protocolmetatypes.h"
#include "tests/common/testmain.h"

#include <QtTest>
#include <random>
#include <zlib.h>

using namespace proto;

namespace {

// Finds an event by name in allEvents(). An unknown name throws logic_error, which fails the
// calling test.
const EventDef &eventDef(std::string_view name)
{
    for (const auto &ev : allEvents())
        if (ev.name == name)
            return ev;
    throw std::logic_error("no such event");
}

// A zlib stream of the raw bytes given, for framings this library would never write.
std::string deflated(const std::string &raw, int level = Z_BEST_SPEED)
{
    // compressBound gives the worst-case size. compress2 then writes into that buffer and stores
    // the real size in size, and the string is cut to it.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
              reinterpret_cast<const Bytef *>(raw.data()), uLong(raw.size()), level);
    out.resize(size);
    return out;
}

std::string lengthPrefix(std::uint32_t n)
{
    // Four little-endian bytes, lowest first: 17 gives 0x11 0x00 0x00 0x00.
    return std::string{char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF),
                       char(n >> 24 & 0xFF)};
}

} // namespace

class TstMessage : public QObject {
    Q_OBJECT
private slots:
    void eventDefinitions();
    void paramsRoundTrip();
    void coercion_data();
    void coercion();
    void badParams_data();
    void badParams();
    void framingRoundTrip_data();
    void framingRoundTrip();
    void framingLayout();
    void largeFrameIsOneZlibStream();
    void queryReplyText();
    void queryReplyFrame_data();
    void queryReplyFrame();
    void badFrames_data();
    void badFrames();
    void everyTruncatedFrameRefused();
    void bombRefused();
};

void TstMessage::eventDefinitions()
{
    // Seven events exist in all.
    QCOMPARE(allEvents().size(), std::size_t(7));
    const EventDef *ex = findEvent(GroupGeral, EvExclui);
    QVERIFY(ex);
    std::string names;
    // Exclui's parameters are listed in declared order, each marked + for In and - for Out.
    for (const auto &p : ex->params)
        names += std::string(p.name) + (p.dir == Direction::In ? "+" : "-") + " ";
    QCOMPARE(names, std::string("Flag+ Numero+ NumUsuario+ Resposta- Usuario+ Rotina+ Numero2+ "));
    // The same name can differ by event: NumUsuario is an integer in Exclui but a string in
    // NovaSenha, and Tabela is an output of Consulta but an input of Grava.
    QCOMPARE(int(ex->param("Numero2")->type), int(ParamType::String));
    QCOMPARE(int(ex->param("NumUsuario")->type), int(ParamType::Integer));
    QCOMPARE(int(findEvent(GroupGeral, EvConsulta)->param("Data1")->type), int(ParamType::Date));
    QCOMPARE(int(findEvent(GroupGeral, EvConsulta)->param("Tabela")->dir), int(Direction::Out));
    QCOMPARE(int(findEvent(GroupGeral, EvGrava)->param("Tabela")->dir), int(Direction::In));
    QCOMPARE(int(findEvent(GroupUsuarios, EvNovaSenha)->param("NumUsuario")->type),
             int(ParamType::String));
    QCOMPARE(findEvent(GroupFerramentas, EvAtualizaDatabase)->params.size(), std::size_t(1));
    // Lookup takes group and event together, so an event outside the given group gives null.
    QVERIFY(!findEvent(GroupGeral, EvNovaSenha));
}

void TstMessage::paramsRoundTrip()
{
    Dataset ds;
    ds.addField("T06_Grupo", FieldType::String, 40);
    ds.rows.push_back({"Ferramentas \"elétricas\"\n"});
    const Params in = {{"Flag", 6},
                       {"Filtro", "çã"},
                       {"Desativados", true},
                       {"Data1", Date{2026, 1, 31}},
                       {"Data2", Date{2026, 2, 1}},
                       {"Rotina", "TFormT06_GRUP"},
                       {"Usuario", "ADMIN"}};
    // Inputs are encoded, then decoded against Consulta's declared types, and must compare equal
    // to the originals.
    const Params back = decodeParams(encodeParams(in), eventDef("Consulta"), Direction::In);
    QVERIFY(back == in);

    // Tabela carries a whole dataset as JSON text inside a string parameter. Its quotes and
    // newline are escaped a second time and must survive the round trip.
    const Params out = {{"Resposta", ""}, {"Tabela", toJson(ds)}};
    const Params outBack = decodeParams(encodeParams(out), eventDef("Consulta"), Direction::Out);
    QVERIFY(outBack == out);
    QVERIFY(datasetFromJson(outBack.at("Tabela").get<std::string>()) == ds);
}

// Each row decodes one input parameter from JSON and compares it with its value once coerced to
// the declared type.
void TstMessage::coercion_data()
{
    QTest::addColumn<QString>("ev");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Value>("expected");
    QTest::newRow("flag number") << "Consulta" << QByteArray(R"({"Flag":6})") << "Flag" << Value(6);
    // Text numbers are trimmed before parsing, and 6.0 counts as the integer 6 because it has no
    // fractional part.
    QTest::newRow("flag text") << "Consulta" << QByteArray(R"({"Flag":" 60 "})") << "Flag"
                               << Value(60);
    QTest::newRow("flag 6.0") << "Consulta" << QByteArray(R"({"Flag":6.0})") << "Flag" << Value(6);
    QTest::newRow("flag int64") << "Exclui" << QByteArray(R"({"Numero":-9223372036854775808})")
                                << "Numero" << Value(std::numeric_limits<std::int64_t>::min());
    // Names match without case, and the result is stored under the declared spelling; coercion()
    // looks it up by that name.
    QTest::newRow("name case") << "Consulta" << QByteArray(R"({"flag":5})") << "Flag" << Value(5);
    // Numero2 is declared a string, so a JSON number becomes its decimal text.
    QTest::newRow("numero2 number")
        << "Exclui" << QByteArray(R"({"Numero2":0})") << "Numero2" << Value("0");
    QTest::newRow("numero2 text") << "Exclui" << QByteArray(R"({"Numero2":"12"})") << "Numero2"
                                  << Value("12");
    QTest::newRow("numusuario text")
        << "NovaSenha" << QByteArray(R"({"NumUsuario":3})") << "NumUsuario" << Value("3");
    QTest::newRow("bool true") << "Consulta" << QByteArray(R"({"Desativados":true})")
                               << "Desativados" << Value(true);
    QTest::newRow("bool 0") << "Consulta" << QByteArray(R"({"Desativados":0})") << "Desativados"
                            << Value(false);
    QTest::newRow("bool text") << "Consulta" << QByteArray(R"({"Desativados":"True"})")
                               << "Desativados" << Value(true);
    QTest::newRow("date") << "Consulta" << QByteArray(R"({"Data1":"2026-01-31"})") << "Data1"
                          << Value(Date{2026, 1, 31});
    QTest::newRow("date with time")
        << "Consulta" << QByteArray(R"({"Data1":"2026-01-31 13:00:00"})") << "Data1"
        << Value(Date{2026, 1, 31});
    // An empty date text becomes null, as does an explicit null.
    QTest::newRow("empty date") << "Consulta" << QByteArray(R"({"Data1":""})") << "Data1"
                                << Value();
    QTest::newRow("null") << "Consulta" << QByteArray(R"({"Filtro":null})") << "Filtro" << Value();
    QTest::newRow("escapes") << "Consulta" << QByteArray(R"({"Filtro":"a\u00e7\"\\\/"})")
                             << "Filtro" << Value("aç\"\\/");
}

void TstMessage::coercion()
{
    QFETCH(QString, ev);
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QFETCH(Value, expected);
    const Params p = decodeParams(json.toStdString(), eventDef(ev.toStdString()), Direction::In);
    QCOMPARE(p.size(), std::size_t(1));
    QVERIFY(p.count(name.toStdString()));
    QVERIFY(p.at(name.toStdString()) == expected);
}

void TstMessage::badParams_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not object") << QByteArray("[1]");
    QTest::newRow("truncated") << QByteArray(R"({"Flag":6,"Filtro":"ab)");
    QTest::newRow("trailing") << QByteArray(R"({"Flag":6}})");
    QTest::newRow("flag word") << QByteArray(R"({"Flag":"abc"})");
    // A fraction is refused for an integer whether given as a number or as text, and true is not
    // taken as 1.
    QTest::newRow("flag fraction") << QByteArray(R"({"Flag":1.5})");
    QTest::newRow("flag text fraction") << QByteArray(R"({"Flag":"1.5"})");
    QTest::newRow("flag bool") << QByteArray(R"({"Flag":true})");
    QTest::newRow("flag overflow") << QByteArray(R"({"Flag":99999999999999999999})");
    QTest::newRow("flag array") << QByteArray(R"({"Flag":[6]})");
    QTest::newRow("filtro object") << QByteArray(R"({"Filtro":{}})");
    QTest::newRow("date dd/mm") << QByteArray(R"({"Data1":"31/01/2026"})");
    QTest::newRow("date number") << QByteArray(R"({"Data1":20260131})");
    QTest::newRow("bool word") << QByteArray(R"({"Desativados":"talvez"})");
    // Names that differ only by case count as duplicates.
    QTest::newRow("duplicate") << QByteArray(R"({"Flag":6,"flag":7})");
    // An unknown parameter's value is still parsed, so the unterminated deep nesting must raise
    // ProtocolError as well.
    QTest::newRow("unknown deep") << QByteArray(R"({"X":)") + QByteArray(100000, '[');
}

void TstMessage::badParams()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(ProtocolError,
                             decodeParams(json.toStdString(), eventDef("Consulta"), Direction::In));
}

void TstMessage::framingRoundTrip_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("short") << QByteArray(R"({"Resposta":"OK"})");
    // A fixed seed makes the 300000 random bytes, which hardly compress, the same on every run. 3
    // << 20 is 3 MiB of one repeated byte.
    std::mt19937 gen(7);
    QByteArray noise(300000, '\0');
    for (auto &c : noise)
        c = char(gen());
    QTest::newRow("incompressible") << noise;
    QTest::newRow("large") << QByteArray(3 << 20, 'x');
}

void TstMessage::framingRoundTrip()
{
    QFETCH(QByteArray, payload);
    const std::string p = payload.toStdString();
    QCOMPARE(unframeReply(frameReply(p)), p);
}

void TstMessage::framingLayout()
{
    // The inflated frame is the little-endian length followed by the payload.
    const std::string payload = R"({"Resposta":"OK"})";
    const std::string frame = frameReply(payload);
    std::string raw(64, '\0');
    // The 64-byte buffer leaves room for the 4-byte length plus 17 payload bytes, 21 in all.
    uLongf size = uLongf(raw.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef *>(raw.data()), &size,
                        reinterpret_cast<const Bytef *>(frame.data()), uLong(frame.size())),
             Z_OK);
    raw.resize(size);
    QCOMPARE(raw, lengthPrefix(17) + payload);
    // A frame made by any zlib writer is accepted.
    QCOMPARE(unframeReply(deflated(lengthPrefix(17) + payload, 9)), payload);
}

void TstMessage::largeFrameIsOneZlibStream()
{
    // Large replies are compressed in slices; whatever reads zlib must see a single stream
    // (checksum included) holding the length and the whole payload.
    std::mt19937 gen(11);
    std::string payload;
    // Pieces are added until the payload reaches 9 MiB. The output buffer holds exactly the
    // payload plus 4, so inflating to any other size fails one of the two checks below.
    while (payload.size() < (9u << 20)) {
        payload += "[" + std::to_string(gen() % 100000) + ",\\\"Parafuso ação M" +
                   std::to_string(gen() % 30) + "\\\",";
        payload += char('a' + gen() % 26);
        payload += "],";
    }
    const std::string frame = frameReply(payload);
    std::string raw(payload.size() + 4, '\0');
    uLongf size = uLongf(raw.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef *>(raw.data()), &size,
                        reinterpret_cast<const Bytef *>(frame.data()), uLong(frame.size())),
             Z_OK);
    QCOMPARE(std::size_t(size), payload.size() + 4);
    QVERIFY(raw == lengthPrefix(std::uint32_t(payload.size())) + payload);
    QCOMPARE(unframeReply(frame), payload);
}

// encodeQueryReply must give, byte for byte, the text that encodeParams gives for Resposta and
// Tabela. The cells, the table name and a field name hold quotes, backslashes, control characters,
// NUL and bytes that are not valid UTF-8.
void TstMessage::queryReplyText()
{
    // The one-pass reply of a query is the text that encoding its parameters would give.
    Dataset ds;
    ds.tableName = "Mem\"Table";
    ds.addField("Texto", FieldType::String, 40);
    ds.addField("N", FieldType::Integer);
    ds.addField("V", FieldType::Float);
    ds.addField("Ok", FieldType::Boolean);
    ds.addField("Dia", FieldType::Date);
    ds.addField("Momento", FieldType::DateTime);
    ds.addField("Foto", FieldType::Blob);
    ds.addField("Nome \"com\" aspas\\", FieldType::String, 10);
    const std::string odd[] = {"",
                               "Ação \"x\" \\ y",
                               "linha\nlinha\r\t\b\f",
                               std::string("ctl\x01\x1f\0z", 7),
                               "inválido \xff\xc3 fim",
                               "\\\"\\n"};
    int i = 0;
    for (const std::string &s : odd) {
        ds.rows.push_back({s, std::int64_t(-i), 1.0 / 3 + i, i % 2 == 0, Date{2026, 2, 28},
                           DateTime{Date{2026, 1, 31}, 23, 59, 58, i * 7}, Blob{s}, Value()});
        ++i;
    }
    // The last row is null except in its final column, which is null in every earlier row.
    ds.rows.push_back({Value(), Value(), Value(), Value(), Value(), Value(), Value(), "x"});
    for (const std::string resposta : {"", "Erro \"grave\"\n"}) {
        const std::string fast = encodeQueryReply(ds, resposta);
        QCOMPARE(fast, encodeParams({{"Resposta", resposta}, {"Tabela", toJson(ds)}}));
        const Params back = decodeParams(fast, *findEvent(GroupGeral, EvConsulta), Direction::Out);
        QCOMPARE(back.at("Resposta").toString(), resposta);
        QCOMPARE(back.at("Tabela").toString(), toJson(ds));
    }
    Dataset empty;
    // Called without reply text, encodeQueryReply must match an empty Resposta.
    QCOMPARE(encodeQueryReply(empty), encodeParams({{"Resposta", ""}, {"Tabela", toJson(empty)}}));
}

void TstMessage::queryReplyFrame_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("small") << 3;
    QTest::newRow("written in slices") << 50000;
}

void TstMessage::queryReplyFrame()
{
    // A large query reply is written and compressed on several threads: the frame must hold
    // the very text of the one-pass writer, and a cell that cannot be written still fails.
    QFETCH(int, rows);
    Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("N", FieldType::Integer);
    ds.addField("Nome", FieldType::String, 60);
    ds.addField("Dia", FieldType::Date);
    ds.addField("V", FieldType::Float);
    for (int i = 0; i < rows; ++i)
        ds.rows.push_back({std::int64_t(i), "Material \"" + std::to_string(i % 977) + "\" ação\n",
                           i % 5 ? Value(Date{2026, 1, 1}.addDays(i % 365)) : Value(), i * 0.25});
    // The expected text is built first from ds, because frameQueryReply consumes its dataset, as
    // the empty copy.rows then shows.
    const std::string expected = encodeQueryReply(ds, "x");
    Dataset copy = ds;
    QCOMPARE(unframeReply(frameQueryReply(std::move(copy), "x")), expected);
    QVERIFY(copy.rows.empty());

    // The bad cell sits two thirds down, at row 2 of 3 or row 33333 of 50000; text that is not a
    // date in the date column must make framing throw.
    ds.rows[std::size_t(rows) * 2 / 3][2] = Value("não é data");
    QVERIFY_THROWS_EXCEPTION(ProtocolError, frameQueryReply(std::move(ds)));
}

void TstMessage::badFrames_data()
{
    QTest::addColumn<QByteArray>("body");
    auto qb = [](const std::string &s) { return QByteArray(s.data(), qsizetype(s.size())); };
    const std::string good = frameReply("payload text");
    std::string flipped = good;
    // XOR with 0x55 changes four bits of one byte in the middle of the compressed stream.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);
    std::string badAdler = good;
    // A zlib stream ends with its Adler-32 checksum. Flipping the final byte's lowest bit leaves
    // the data as it was and breaks only the check.
    badAdler.back() = char(badAdler.back() ^ 1);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not zlib") << QByteArray("plain text, not compressed");
    QTest::newRow("flipped byte") << qb(flipped);
    QTest::newRow("bad checksum") << qb(badAdler);
    QTest::newRow("trailing bytes") << qb(good + "xx");
    // "ab" inflates to 2 bytes, too few to hold the 4-byte length.
    QTest::newRow("no length") << qb(deflated("ab"));
    // "payload text" is 12 bytes, so claims of 13 and 11 miss it on either side. 0xFFFFFFF0 claims
    // almost 4 GiB for one byte.
    QTest::newRow("length too big") << qb(deflated(lengthPrefix(13) + "payload text"));
    QTest::newRow("length too small") << qb(deflated(lengthPrefix(11) + "payload text"));
    QTest::newRow("huge claim") << qb(deflated(lengthPrefix(0xFFFFFFF0u) + "x"));
}

void TstMessage::badFrames()
{
    QFETCH(QByteArray, body);
    QVERIFY_THROWS_EXCEPTION(ProtocolError,
                             unframeReply(std::string_view(body.constData(), body.size())));
}

void TstMessage::everyTruncatedFrameRefused()
{
    // A 5003-byte payload; every frame prefix from empty to one byte short must throw.
    const std::string frame = frameReply(std::string(5000, 'a') + "fim");
    for (std::size_t n = 0; n < frame.size(); ++n)
        QVERIFY_THROWS_EXCEPTION(ProtocolError, unframeReply(frame.substr(0, n)));
}

void TstMessage::bombRefused()
{
    // 64 MiB of zeros squeeze into about 64 KiB; a 1 MiB limit refuses it from the length.
    const std::size_t big = std::size_t(64) << 20;
    const std::string bomb = deflated(lengthPrefix(std::uint32_t(big)) + std::string(big, '\0'), 9);
    // The bomb must be under big / 500, about 134 KB, so its compressed size gives no warning. The
    // 64 MiB length claim alone has to exceed the 1 MiB limit.
    QVERIFY(bomb.size() < big / 500);
    QVERIFY_THROWS_EXCEPTION(ProtocolError, unframeReply(bomb, 1 << 20));
    // A small claim followed by the same flood stops at the claim.
    const std::string liar = deflated(lengthPrefix(10) + std::string(big, '\0'), 9);
    // A 10-byte claim is far under any limit, so the refusal must come from the bytes that go on
    // after the claimed length.
    QVERIFY_THROWS_EXCEPTION(ProtocolError, unframeReply(liar));
}

KTEST_APPLESS_MAIN(TstMessage)
#include "tst_message.moc"
