// Reply framing: a zlib stream whose inflated content is a 4-byte little-endian payload length
// followed by the payload.
#include "protocol/message.h"

#include <algorithm>
#include <zlib.h>

namespace proto {

namespace {

// zlib counts in 32-bit units; larger buffers go through in slices.
constexpr std::size_t Slice = std::size_t(1) << 30;
// Deflate cannot expand data by more than about 1032 to 1: a length claim beyond that is a lie.
constexpr std::size_t MaxRatio = 1100;

struct Inflater {
    z_stream zs{};
    std::string_view in;
    std::size_t inPos = 0;
    bool ended = false;

    explicit Inflater(std::string_view body) : in(body)
    {
        if (inflateInit(&zs) != Z_OK)
            throw ProtocolError("Falha ao iniciar a descompressão.");
    }
    ~Inflater() { inflateEnd(&zs); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Inflates up to n bytes into dst; fewer only when the stream ends. Throws on bad data.
    std::size_t read(unsigned char *dst, std::size_t n)
    {
        std::size_t done = 0;
        while (done < n && !ended) {
            if (zs.avail_in == 0 && inPos < in.size()) {
                const std::size_t c = std::min(in.size() - inPos, Slice);
                zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data() + inPos));
                zs.avail_in = uInt(c);
                inPos += c;
            }
            const std::size_t c = std::min(n - done, Slice);
            zs.next_out = dst + done;
            zs.avail_out = uInt(c);
            const uInt inBefore = zs.avail_in;
            const int ret = inflate(&zs, Z_NO_FLUSH);
            done += c - zs.avail_out;
            if (ret == Z_STREAM_END) {
                ended = true;
            } else if (ret != Z_OK && ret != Z_BUF_ERROR) {
                throw ProtocolError("Resposta compactada inválida.");
            } else if (zs.avail_out == c && zs.avail_in == inBefore) {
                // No progress: either the input ran out or the stream cannot go on.
                if (zs.avail_in == 0 && inPos >= in.size())
                    throw ProtocolError("Resposta compactada truncada.");
                throw ProtocolError("Resposta compactada inválida.");
            }
        }
        return done;
    }

    bool trailingInput() const { return zs.avail_in > 0 || inPos < in.size(); }
};

} // namespace

std::string frameReply(std::string_view payload)
{
    if (payload.size() > 0xFFFFFFFFu)
        throw ProtocolError("Resposta grande demais para o enquadramento.");
    const auto len = std::uint32_t(payload.size());
    const unsigned char header[4] = {
        static_cast<unsigned char>(len), static_cast<unsigned char>(len >> 8),
        static_cast<unsigned char>(len >> 16), static_cast<unsigned char>(len >> 24)};
    z_stream zs{};
    // Fastest level: a large report compresses well enough and is sent sooner.
    if (deflateInit(&zs, Z_BEST_SPEED) != Z_OK)
        throw ProtocolError("Falha ao iniciar a compressão.");
    std::string out;
    out.resize(deflateBound(&zs, uLong(payload.size() + 4)) + 16);
    std::size_t used = 0;

    auto feed = [&](const unsigned char *data, std::size_t n, bool last) {
        do {
            const std::size_t c = std::min(n, Slice);
            zs.next_in = const_cast<Bytef *>(data);
            zs.avail_in = uInt(c);
            const int flush = last && c == n ? Z_FINISH : Z_NO_FLUSH;
            int ret = Z_OK;
            do {
                if (out.size() - used < 4096)
                    out.resize(out.size() * 2 + 4096);
                const std::size_t room = std::min(out.size() - used, Slice);
                zs.next_out = reinterpret_cast<Bytef *>(out.data() + used);
                zs.avail_out = uInt(room);
                ret = deflate(&zs, flush);
                used += room - zs.avail_out;
                if (ret == Z_STREAM_ERROR) {
                    deflateEnd(&zs);
                    throw ProtocolError("Falha na compressão da resposta.");
                }
            } while (zs.avail_in > 0 || (flush == Z_FINISH && ret != Z_STREAM_END));
            data += c;
            n -= c;
        } while (n > 0);
    };
    feed(header, 4, false);
    feed(reinterpret_cast<const unsigned char *>(payload.data()), payload.size(), true);
    deflateEnd(&zs);
    out.resize(used);
    return out;
}

std::string unframeReply(std::string_view body, std::size_t maxBytes)
{
    if (body.empty())
        throw ProtocolError("Resposta vazia.");
    Inflater inf(body);
    unsigned char header[4];
    if (inf.read(header, 4) != 4)
        throw ProtocolError("Resposta curta demais.");
    const std::size_t len = std::size_t(header[0]) | std::size_t(header[1]) << 8 |
                            std::size_t(header[2]) << 16 | std::size_t(header[3]) << 24;
    if (len > maxBytes)
        throw ProtocolError("Resposta maior que o limite aceito (" + std::to_string(len) +
                            " bytes).");
    if (len + 4 > body.size() * MaxRatio + 1024)
        throw ProtocolError("Tamanho declarado incompatível com a resposta compactada.");
    std::string payload;
    payload.resize(len);
    if (inf.read(reinterpret_cast<unsigned char *>(payload.data()), len) != len)
        throw ProtocolError("Resposta menor que o tamanho declarado.");
    unsigned char extra;
    if (inf.read(&extra, 1) != 0)
        throw ProtocolError("Resposta maior que o tamanho declarado.");
    if (inf.trailingInput())
        throw ProtocolError("Dados após o fim da resposta compactada.");
    return payload;
}

} // namespace proto
