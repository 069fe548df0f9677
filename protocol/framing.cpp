// Reply framing: a zlib stream whose inflated content is a 4-byte little-endian payload length
// followed by the payload.
#include "protocol/jsontext.h"
#include "protocol/memoryallowance.h"
#include "protocol/message.h"
#include "protocol/workpool.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>
#include <zlib.h>

namespace proto {

namespace {

// zlib counts in 32-bit units; larger buffers go through in slices.
constexpr std::size_t ZlibSlice = std::size_t(1) << 30;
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
                const std::size_t c = std::min(in.size() - inPos, ZlibSlice);
                zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data() + inPos));
                zs.avail_in = uInt(c);
                inPos += c;
            }
            const std::size_t c = std::min(n - done, ZlibSlice);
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

// One slice of the input deflated on its own (raw deflate, no zlib header), primed with the
// 32 KB that precede it so it compresses as well as one stream would. Slices but the last end
// on a byte boundary (sync flush), so their outputs joined form one deflate stream.
struct alignas(64) Slice {
    std::string_view head; // the length header (first slice only)
    std::string_view data;
    std::string_view dictionary;
    bool last = false;
    std::string out;
    uLong adler = 1;
    bool failed = false;
    std::exception_ptr error;

    void run()
    {
        try {
            deflateSlice();
        } catch (...) { // out of memory: reported by joinSlices
            error = std::current_exception();
            failed = true;
        }
    }

    void deflateSlice()
    {
        adler = adler32(1, reinterpret_cast<const Bytef *>(head.data()), uInt(head.size()));
        adler = adler32_z(adler, reinterpret_cast<const Bytef *>(data.data()), data.size());
        z_stream zs{};
        if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            failed = true;
            return;
        }
        if (!dictionary.empty())
            deflateSetDictionary(&zs, reinterpret_cast<const Bytef *>(dictionary.data()),
                                 uInt(dictionary.size()));
        const std::size_t bound = deflateBound(&zs, uLong(head.size() + data.size())) + 64;
        try {
            takeMemory(bound);
        } catch (...) {
            deflateEnd(&zs);
            throw;
        }
        out.resize(bound);
        std::size_t used = 0;
        auto feed = [&](std::string_view in, int flush) {
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
            zs.avail_in = uInt(in.size());
            int ret = Z_OK;
            do {
                if (out.size() - used < 4096)
                    out.resize(out.size() * 2 + 4096);
                zs.next_out = reinterpret_cast<Bytef *>(out.data() + used);
                zs.avail_out = uInt(out.size() - used);
                ret = deflate(&zs, flush);
                used = out.size() - zs.avail_out;
                if (ret == Z_STREAM_ERROR) {
                    failed = true;
                    return;
                }
            } while (zs.avail_in > 0 || zs.avail_out == 0 ||
                     (flush == Z_FINISH && ret != Z_STREAM_END));
        };
        feed(head, Z_NO_FLUSH);
        if (!failed)
            feed(data, last ? Z_FINISH : Z_SYNC_FLUSH);
        deflateEnd(&zs);
        out.resize(used);
    }
};

// Below this a reply is compressed in one piece; above it, in slices of at least this size
// on up to MaxThreads threads (a large report is most of the server's time after its query).
constexpr std::size_t ParallelFrom = std::size_t(1) << 20;
constexpr std::size_t MaxThreads = 4;
constexpr std::size_t DictionarySize = 32768;
// Rows of a query reply written by one thread, at least.
constexpr std::size_t RowsPerPart = 8192;

// Replies below this are the look-ups of the screens; a compressor with a small hash table
// serves them, since resetting the large one clears 64 KB for a reply of a few hundred bytes.
constexpr std::size_t SmallReply = 16384;

// A compressor kept by each thread for its replies: a fresh one costs more than a small
// reply's whole compression (its buffers are allocated and cleared each time). The stream is
// the same zlib format whatever the table size.
class ThreadDeflater {
public:
    explicit ThreadDeflater(int memLevel)
    {
        // Fastest level: a large report compresses well enough and is sent sooner.
        m_ok =
            deflateInit2(&m_zs, Z_BEST_SPEED, Z_DEFLATED, 15, memLevel, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~ThreadDeflater()
    {
        if (m_ok)
            deflateEnd(&m_zs);
    }
    ThreadDeflater(const ThreadDeflater &) = delete;
    ThreadDeflater &operator=(const ThreadDeflater &) = delete;

    static z_stream &ready(std::size_t size)
    {
        thread_local ThreadDeflater small(4);
        thread_local ThreadDeflater large(8);
        ThreadDeflater &mine = size < SmallReply ? small : large;
        if (!mine.m_ok || deflateReset(&mine.m_zs) != Z_OK)
            throw ProtocolError("Falha ao iniciar a compressão.");
        return mine.m_zs;
    }

private:
    z_stream m_zs{};
    bool m_ok = false;
};

std::string frameSerial(std::string_view header, std::string_view payload)
{
    z_stream &zs = ThreadDeflater::ready(header.size() + payload.size());
    std::string out;
    const std::size_t bound = deflateBound(&zs, uLong(payload.size() + 4)) + 16;
    takeMemory(bound);
    out.resize(bound);
    std::size_t used = 0;

    auto feed = [&](const unsigned char *data, std::size_t n, bool last) {
        do {
            const std::size_t c = std::min(n, ZlibSlice);
            zs.next_in = const_cast<Bytef *>(data);
            zs.avail_in = uInt(c);
            const int flush = last && c == n ? Z_FINISH : Z_NO_FLUSH;
            int ret = Z_OK;
            do {
                if (out.size() - used < 4096)
                    out.resize(out.size() * 2 + 4096);
                const std::size_t room = std::min(out.size() - used, ZlibSlice);
                zs.next_out = reinterpret_cast<Bytef *>(out.data() + used);
                zs.avail_out = uInt(room);
                ret = deflate(&zs, flush);
                used += room - zs.avail_out;
                if (ret == Z_STREAM_ERROR)
                    throw ProtocolError("Falha na compressão da resposta.");
            } while (zs.avail_in > 0 || (flush == Z_FINISH && ret != Z_STREAM_END));
            data += c;
            n -= c;
        } while (n > 0);
    };
    feed(reinterpret_cast<const unsigned char *>(header.data()), header.size(), false);
    feed(reinterpret_cast<const unsigned char *>(payload.data()), payload.size(), true);
    out.resize(used);
    return out;
}

// The zlib stream of slices that have run, in order.
std::string joinSlices(const std::vector<Slice> &slices)
{
    std::size_t total = 6;
    uLong adler = 1;
    for (const Slice &s : slices) {
        if (s.error)
            std::rethrow_exception(s.error);
        if (s.failed)
            throw ProtocolError("Falha na compressão da resposta.");
        total += s.out.size();
        adler = adler32_combine(adler, s.adler, z_off_t(s.head.size() + s.data.size()));
    }
    std::string out;
    out.reserve(total);
    out += char(0x78); // deflate, 32 KB window
    out += char(0x01); // fastest level; header check bits (0x7801 is a multiple of 31)
    for (const Slice &s : slices)
        out += s.out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((adler >> shift) & 0xFF);
    return out;
}

std::string_view dictionaryBefore(std::string_view text)
{
    return text.substr(text.size() - std::min(text.size(), DictionarySize));
}

std::string frameParallel(std::string_view header, std::string_view payload, std::size_t parts)
{
    std::vector<Slice> slices(parts);
    const std::size_t step = payload.size() / parts;
    for (std::size_t i = 0; i < parts; ++i) {
        const std::size_t b = i * step, e = i + 1 == parts ? payload.size() : b + step;
        Slice &s = slices[i];
        if (i == 0)
            s.head = header;
        s.data = payload.substr(b, e - b);
        s.dictionary = dictionaryBefore(payload.substr(0, b));
        s.last = i + 1 == parts;
    }
    WorkPool::shared().runParallel(parts, [&](std::size_t i) { slices[i].run(); });
    return joinSlices(slices);
}

std::size_t partsFor(std::size_t units, std::size_t perPart)
{
    // Read once: each call reads it from the system.
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({MaxThreads, cores, units / perPart});
}

std::string lengthHeader(std::size_t n)
{
    if (n > 0xFFFFFFFFu)
        throw ProtocolError("Resposta grande demais para o enquadramento.");
    return {char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF), char(n >> 24 & 0xFF)};
}

} // namespace

std::string frameReply(std::string_view payload)
{
    // The payload was made for this reply.
    takeMemory(payload.size());
    const std::string header = lengthHeader(payload.size());
    const std::size_t parts = partsFor(payload.size(), ParallelFrom);
    if (parts < 2)
        return frameSerial(header, payload);
    return frameParallel(header, payload, parts);
}

std::string frameQueryReply(Dataset &&ds, std::string_view resposta)
{
    const std::size_t rows = ds.rows.size();
    const std::size_t parts = partsFor(rows, RowsPerPart);
    if (parts < 2) {
        const std::string payload = encodeQueryReply(ds, resposta);
        ds.rows.clear();
        return frameReply(payload);
    }
    // Each thread writes the text of its rows and frees them; once every text is written (the
    // length header needs the total), each compresses its own text as one slice.
    std::vector<std::string> texts(parts);
    std::vector<std::exception_ptr> errors(parts);
    WorkPool::shared().runParallel(parts, [&](std::size_t i) {
        const std::size_t b = rows * i / parts, e = rows * (i + 1) / parts;
        try {
            // Written in a local string: the neighbouring threads' strings share its cache line.
            std::string t;
            if (i == 0) {
                t += "{\"Resposta\":";
                json::appendString(t, resposta);
                t += ",\"Tabela\":";
                json::appendDatasetStringHead(t, ds);
            }
            json::appendDatasetStringRows(t, ds, b, e);
            if (i + 1 == parts) {
                json::appendDatasetStringTail(t);
                t += '}';
            }
            takeMemory(t.capacity());
            texts[i] = std::move(t);
            for (std::size_t r = b; r < e; ++r)
                std::vector<Value>().swap(ds.rows[r]);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    });
    ds.rows.clear();
    for (const auto &x : errors)
        if (x)
            std::rethrow_exception(x);

    std::size_t total = 0;
    for (const auto &t : texts)
        total += t.size();
    const std::string header = lengthHeader(total);
    std::vector<Slice> slices(parts);
    for (std::size_t i = 0; i < parts; ++i) {
        Slice &s = slices[i];
        if (i == 0)
            s.head = header;
        else
            s.dictionary = dictionaryBefore(texts[i - 1]);
        s.data = texts[i];
        s.last = i + 1 == parts;
    }
    WorkPool::shared().runParallel(parts, [&](std::size_t i) { slices[i].run(); });
    return joinSlices(slices);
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
