// Cost of one large report on the wire, without a server: dataset text writing and reading,
// reply framing and unframing, for a report of N rows (default 100,000) of mixed columns.
//
//   bench_load_dataset [rows]
#include "protocol/message.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// Builds a dataset of eleven columns (integer, date, string, float, datetime and boolean fields),
// then adds one row per index with values that cycle with the index.
proto::Dataset report(int rows)
{
    using proto::FieldType;
    proto::Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("T12_NumEntrada", FieldType::Integer);
    ds.addField("T12_Data", FieldType::Date);
    ds.addField("T08_Fornecedor", FieldType::String, 60);
    ds.addField("T13_NumMaterial", FieldType::Integer);
    ds.addField("T04_Material", FieldType::String, 80);
    ds.addField("T13_Quantidade", FieldType::Float);
    ds.addField("T13_ValorUnit", FieldType::Float);
    ds.addField("T13_ValorTotal", FieldType::Float);
    ds.addField("T12_Documento", FieldType::String, 20);
    ds.addField("T12_Exclusao", FieldType::DateTime);
    ds.addField("T04_Desativado", FieldType::Boolean);
    // A fixed seed makes every run generate the same quantities and prices, so the timings of
    // different runs measure the same text.
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> qty(1, 500), price(0.5, 2000);
    ds.rows.reserve(std::size_t(rows));
    for (int i = 0; i < rows; ++i) {
        // Truncates to two decimals. For example, 123.4567 scales to 12345.67, the int cast gives
        // 12345, and dividing gives 123.45. The total q * p is not rounded and can carry more
        // decimals.
        const double q = double(int(qty(gen) * 100)) / 100, p = double(int(price(gen) * 100)) / 100;
        // Eleven values in field order. Four rows share each entry number (i = 0..3 give 1, i = 4
        // gives 2). Dates repeat every 365 rows and suppliers every 200. The datetime column is
        // always null, and every seventh row is flagged true.
        ds.rows.push_back({i / 4 + 1, proto::Date{2026, 1, 1}.addDays(i % 365),
                           "Fornecedor de Peças e Serviços Ltda " + std::to_string(i % 200),
                           i % 100000 + 1, "Parafuso sextavado aço inox M" + std::to_string(i % 30),
                           q, p, q * p, "NF-" + std::to_string(100000 + i), proto::Value(),
                           i % 7 == 0});
    }
    return ds;
}

// Runs f once and returns its wall time in milliseconds, measured on the monotonic steady clock.
template <class F> double timed(F &&f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    // A non-numeric or non-positive argument yields 0 or a negative number from atoi, and std::max
    // raises that to one row.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const proto::Dataset ds = report(rows);

    std::string text, payload, frame, back;
    proto::Dataset parsed;
    proto::Params out;
    // The first three steps are the sending side: dataset text, parameter encoding with an empty
    // Resposta, and framing. The last three undo them in reverse order on the receiving side.
    const double tWrite = timed([&] { text = proto::toJson(ds); });
    const double tEncode = timed([&] {
        payload = proto::encodeParams({{"Resposta", ""}, {"Tabela", text}});
    });
    const double tFrame = timed([&] { frame = proto::frameReply(payload); });
    const double tUnframe = timed([&] { back = proto::unframeReply(frame); });
    const double tDecode = timed([&] {
        // The payload is decoded against the outgoing parameter description of the general group's
        // query event, the event that a query reply belongs to.
        out = proto::decodeParams(back, *proto::findEvent(proto::GroupGeral, proto::EvConsulta),
                                  proto::Direction::Out);
    });
    const double tParse =
        timed([&] { parsed = proto::datasetFromJson(out.at("Tabela").get<std::string>()); });
    // If the round trip does not rebuild an identical dataset, the run exits with code 1, so no
    // timings are printed for a broken path.
    if (!(parsed == ds)) {
        std::fprintf(stderr, "round trip differs\n");
        return 1;
    }
    // The server's own path: the reply text in one pass, and the whole frame on several threads.
    std::string fast;
    const double tQueryReply = timed([&] { fast = proto::encodeQueryReply(ds); });
    // A copy is moved into frameQueryReply so ds stays intact. The frame string is overwritten
    // here, so the frame size printed below is this frame's size.
    proto::Dataset copy = ds;
    const double tFrameQuery = timed([&] { frame = proto::frameQueryReply(std::move(copy)); });
    const double mb = double(text.size()) / 1e6;
    std::printf(
        "rows %d, %zu columns; dataset text %.1f MB, reply payload %.1f MB, frame %.1f MB\n", rows,
        ds.fields.size(), mb, double(payload.size()) / 1e6, double(frame.size()) / 1e6);
    // Throughput divides decimal megabytes by milliseconds and scales to seconds; for example, 40
    // MB in 200 ms gives 200 MB/s.
    std::printf("toJson            %8.1f ms  (%.0f MB/s)\n", tWrite, mb / tWrite * 1e3);
    std::printf("encodeParams      %8.1f ms\n", tEncode);
    std::printf("frameReply        %8.1f ms\n", tFrame);
    std::printf("unframeReply      %8.1f ms\n", tUnframe);
    std::printf("decodeParams      %8.1f ms\n", tDecode);
    std::printf("datasetFromJson   %8.1f ms  (%.0f MB/s)\n", tParse, mb / tParse * 1e3);
    std::printf("server side total %8.1f ms, client side total %8.1f ms\n",
                tWrite + tEncode + tFrame, tUnframe + tDecode + tParse);
    std::printf("encodeQueryReply  %8.1f ms  (toJson and encodeParams in one pass)\n", tQueryReply);
    std::printf("frameQueryReply   %8.1f ms  (the server's reply: text, rows freed, frame)\n",
                tFrameQuery);
    return 0;
}
