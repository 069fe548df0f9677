// libFuzzer target for everything that reads untrusted request bytes: the parameters of each
// event, the dataset text of "Tabela"/"Tabela2", the reply framing and the cipher's decipher.
// The first byte picks the event; the rest is the request body.
#include "protocol/cipher.h"
#include "protocol/message.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto &events = proto::allEvents();
    const proto::EventDef &ev = events[data[0] % events.size()];
    const std::string_view body(reinterpret_cast<const char *>(data + 1), size - 1);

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
