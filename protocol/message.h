#pragma once
// Parameters of one event call, and their JSON text (request body and reply payload).
#include "protocol/dataset.h"
#include "protocol/events.h"
#include <map>
#include <string>

namespace proto {

// By name; a Dataset travels as its dataset text in a String parameter ("Tabela").
using Params = std::map<std::string, Value, std::less<>>;

// Request body: {"Flag": 6, "Filtro": "...", "Data1": "2026-01-31", ...}
std::string encodeParams(const Params &params);
// The reply of a query: the same text as encodeParams({{"Resposta", resposta},
// {"Tabela", toJson(ds)}}), with the dataset text written and escaped in one pass.
std::string encodeQueryReply(const Dataset &ds, std::string_view resposta = {});
// Parses and coerces every known parameter of `dir` to its declared type; unknown names
// are dropped, absent ones stay absent. Throws ProtocolError.
Params decodeParams(std::string_view json, const EventDef &ev, Direction dir);

// Reply payload before framing: the out parameters as a JSON object.
// Reply framing: zlib stream of [4-byte little-endian payload length][payload]. A large
// payload is compressed in slices on several threads, still as one standard zlib stream.
std::string frameReply(std::string_view payload);
// The framed reply of a query, frameReply(encodeQueryReply(ds, resposta)): a large dataset is
// written and compressed in slices on several threads, and its rows are freed on the way
// (`ds` is left without rows).
std::string frameQueryReply(Dataset &&ds, std::string_view resposta = {});
// Throws ProtocolError on a bad stream, a length that disagrees, or a payload above maxBytes.
std::string unframeReply(std::string_view body, std::size_t maxBytes = std::size_t(1) << 31);

} // namespace proto
