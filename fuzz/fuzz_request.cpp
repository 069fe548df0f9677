// libFuzzer target for everything that reads untrusted request bytes: what the server reads of
// a request's head itself (the account, the body's length, the path naming the event), the
// parameters of each event, the dataset text of "Tabela"/"Tabela2", the reply framing and the
// cipher's decipher. The first byte picks the event; the rest is the request body.
#include "protocol/cipher.h"
#include "protocol/message.h"
#include "server/http/request.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkDataset(const std::string &text)
{
    proto::Dataset ds;
    try {
        ds = proto::datasetFromJson(text);
    } catch (const proto::ProtocolError &) {
        return;
    }
    // Whatever the parser accepts, the writer must write and the parser read back unchanged.
    const std::string again = proto::toJson(ds);
    if (!(proto::datasetFromJson(again) == ds))
        std::abort();
}

// The same bytes as the head's values: the account, the lengths, a header name and the path.
void checkHead(std::string_view text)
{
    // Only the one exact value passes, and it is the account's.
    if (srv::http::isServerAccount(text) && text.substr(0, 6) != "Basic ")
        std::abort();
    if (auto n = srv::http::parseContentLength(text)) {
        // Digits only: the value read back is the text without its leading zeros.
        const std::string back = std::to_string(*n);
        const std::size_t digits = text.find_first_not_of('0');
        if (text.find_first_not_of("0123456789") != std::string_view::npos ||
            (digits == std::string_view::npos ? back != "0" : back != text.substr(digits)))
            std::abort();
    }
    // Several lengths are one only when they agree.
    srv::http::ContentLengths twice, another;
    twice.add(text);
    twice.add(text);
    another.add(text);
    another.add("0");
    if (twice.length() != srv::http::parseContentLength(text) ||
        (another.length() && srv::http::parseContentLength(text) != std::uint64_t(0)))
        std::abort();
    // A header name holds no blank, colon or control byte.
    if (srv::http::isHeaderName(text) &&
        text.find_first_of(std::string_view(" \t:\0\r\n\x7f\"(),/;<=>?@[\\]{}", 23)) !=
            std::string_view::npos)
        std::abort();
    // A plain path holds nothing the HTTP library would decode or cut.
    if (srv::http::isPlainPath(text) &&
        text.find_first_of(std::string_view("% \0\r\n\t?#", 8)) != std::string_view::npos)
        std::abort();
    // Query arguments are counted as the library would take them apart.
    if (text.find('?') == std::string_view::npos ? srv::http::queryArguments(text) != 0
                                                 : srv::http::queryArguments(text) == 0)
        std::abort();
    std::string group, event;
    if (srv::http::splitPath(text, group, event)) {
        // Two non-empty segments that make up the path before any query.
        if (group.empty() || event.empty() || group.find('/') != std::string::npos ||
            event.find('/') != std::string::npos ||
            "/" + group + "/" + event != text.substr(0, text.find('?')))
            std::abort();
        // The event is named by what the path holds, as the server looks it up.
        (void)proto::findEvent(group, event);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto &events = proto::allEvents();
    const proto::EventDef &ev = events[data[0] % events.size()];
    const std::string_view body(reinterpret_cast<const char *>(data + 1), size - 1);
    checkHead(body);

    try {
        const proto::Params in = proto::decodeParams(body, ev, proto::Direction::In);
        for (const char *name : {"Tabela", "Tabela2"}) {
            auto it = in.find(name);
            if (it != in.end() && it->second.is<std::string>())
                checkDataset(it->second.get<std::string>());
        }
        // Encoding what was decoded must give the same parameters back.
        if (!(proto::decodeParams(proto::encodeParams(in), ev, proto::Direction::In) == in))
            std::abort();
    } catch (const proto::ProtocolError &) {
    }
    checkDataset(std::string(body));
    try {
        proto::unframeReply(body, std::size_t(1) << 24);
    } catch (const proto::ProtocolError &) {
    }
    try {
        proto::Criptografa("D", body);
    } catch (const proto::ProtocolError &) {
    }
    return 0;
}
