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

// A compressor's output, grown as it fills (compressed text is a small part of its input, so
// room for the worst case would mostly go unused); each buffer is counted before it is made.
class DeflateOut {
public:
    explicit DeflateOut(std::size_t first) : m_first(first) {}

    // Points `zs` at free room.
    void offer(z_stream &zs)
    {
        if (m_out.size() - m_used < 4096) {
            m_out.resize(m_used);
            reserveCounted(m_out, std::max(m_used + m_first, m_out.capacity() * 2), m_counted);
            m_out.resize(m_out.capacity());
        }
        m_offered = std::min(m_out.size() - m_used, ZlibSlice);
        zs.next_out = reinterpret_cast<Bytef *>(m_out.data() + m_used);
        zs.avail_out = uInt(m_offered);
    }
    // After deflate() wrote into what offer() pointed at.
    void wrote(const z_stream &zs) { m_used += m_offered - zs.avail_out; }
    std::string release()
    {
        m_out.resize(m_used);
        return std::move(m_out);
    }

private:
    std::size_t m_first;
    std::string m_out;
    std::size_t m_used = 0;
    std::size_t m_offered = 0;
    std::size_t m_counted = 0;
};

// The room a compressor's output is given first, for `n` bytes of input: all a short reply
// could take (zlib's bound for any settings), an eighth of a long one (it grows when that is
// not enough).
std::size_t firstRoom(std::size_t n)
{
    return n < 65536 ? n + n / 8 + n / 64 + 64 : n / 8 + 4096;
}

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
        struct End {
            z_stream &zs;
            ~End() { deflateEnd(&zs); }
        } end{zs};
        if (!dictionary.empty())
            deflateSetDictionary(&zs, reinterpret_cast<const Bytef *>(dictionary.data()),
                                 uInt(dictionary.size()));
        DeflateOut sink(firstRoom(head.size() + data.size()));
        auto feed = [&](std::string_view in, int flush) {
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
            zs.avail_in = uInt(in.size());
            int ret = Z_OK;
            do {
                sink.offer(zs);
                ret = deflate(&zs, flush);
                sink.wrote(zs);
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
        out = sink.release();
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
    DeflateOut sink(firstRoom(header.size() + payload.size()));
    auto feed = [&](const unsigned char *data, std::size_t n, bool last) {
        do {
            const std::size_t c = std::min(n, ZlibSlice);
            zs.next_in = const_cast<Bytef *>(data);
            zs.avail_in = uInt(c);
            const int flush = last && c == n ? Z_FINISH : Z_NO_FLUSH;
            int ret = Z_OK;
            do {
                sink.offer(zs);
                ret = deflate(&zs, flush);
                sink.wrote(zs);
                if (ret == Z_STREAM_ERROR)
                    throw ProtocolError("Falha na compressão da resposta.");
            } while (zs.avail_in > 0 || (flush == Z_FINISH && ret != Z_STREAM_END));
            data += c;
            n -= c;
        } while (n > 0);
    };
    feed(reinterpret_cast<const unsigned char *>(header.data()), header.size(), false);
    feed(reinterpret_cast<const unsigned char *>(payload.data()), payload.size(), true);
    return sink.release();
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
    {
        CountedRoom room(total);
        out.reserve(total);
        room.made(out.data(), out.capacity());
    }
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

// About the text a row takes in the reply (its cells escaped once more inside "Tabela"):
// exact for texts with nothing to escape, a little more for other values in columns of their
// own type. Text that turns out longer is given room as it is written.
std::size_t rowTextEstimate(const std::vector<Value> &row)
{
    constexpr std::size_t Quotes = 4; // \" on each side
    struct Cell {
        std::size_t operator()(const Null &) const { return 4; }
        std::size_t operator()(bool) const { return 5; }
        std::size_t operator()(std::int64_t i) const
        {
            // Quoted too, should its column be a text one.
            std::size_t n = Quotes + (i < 0 ? 2 : 1);
            for (auto u = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
                 u >= 10; u /= 10)
                ++n;
            return n;
        }
        std::size_t operator()(double) const { return 24; }
        std::size_t operator()(const std::string &t) const { return t.size() + Quotes; }
        std::size_t operator()(const Date &) const { return 10 + Quotes; }
        std::size_t operator()(const DateTime &) const { return 23 + Quotes; }
        std::size_t operator()(const Blob &b) const
        {
            return (b.bytes.size() + 2) / 3 * 4 + Quotes;
        }
    };
    std::size_t n = 3; // ",[" and "]"
    for (const Value &v : row)
        n += std::visit(Cell{}, v.v) + 1;
    return n;
}

// Rows are written this many, or this much text, at a time, each time into room counted first.
constexpr std::size_t RowsAtOnce = 64;
constexpr std::size_t TextAtOnce = 65536;

// Writes the text of rows [b, e) of `ds`, estimated at `estimate`, after what `text` holds, and
// keeps room for `after` more bytes. Each room is counted before it is made (`counted`: what
// text's buffer is counted as); the rows are freed as they are written.
void appendRowsCounted(std::string &text, std::size_t &counted, Dataset &ds, std::size_t b,
                       std::size_t e, std::size_t estimate, std::size_t after)
{
    std::string chunk;
    std::size_t chunkCounted = 0;
    std::size_t estimated = 0, written = 0; // of the rows written so far
    for (std::size_t r = b; r < e;) {
        std::size_t next = r, chunkEstimate = 0;
        do
            chunkEstimate += rowTextEstimate(ds.rows[next++]);
        while (next < e && next - r < RowsAtOnce && chunkEstimate < TextAtOnce);
        chunk.clear();
        reserveCounted(chunk, chunkEstimate + chunkEstimate / 8, chunkCounted);
        json::appendDatasetStringRows(chunk, ds, r, next);
        if (chunk.capacity() > chunkCounted) { // escaped text outgrew its room as it was written
            takeMemory(chunk.capacity() - chunkCounted);
            chunkCounted = chunk.capacity();
        }
        estimated += chunkEstimate;
        written += chunk.size();
        const std::size_t need = text.size() + chunk.size() + after;
        if (need > text.capacity()) {
            // The estimate was short (texts to escape): the rest is taken to turn out as the
            // rows so far did.
            const double ratio = double(written) / double(estimated);
            const auto rest = std::size_t(double(estimate - std::min(estimate, estimated)) * ratio);
            reserveCounted(text, need + rest + rest / 8, counted);
        }
        text += chunk;
        for (; r < next; ++r)
            std::vector<Value>().swap(ds.rows[r]);
    }
    std::string().swap(chunk);
    releaseMemory(chunkCounted);
    // Room left over was never written to.
    if (counted > text.size() + after) {
        releaseMemory(counted - text.size() - after);
        counted = text.size() + after;
    }
}

// The frame of a payload already counted.
std::string frameCounted(std::string_view payload)
{
    const std::string header = lengthHeader(payload.size());
    const std::size_t parts = partsFor(payload.size(), ParallelFrom);
    if (parts < 2)
        return frameSerial(header, payload);
    return frameParallel(header, payload, parts);
}

} // namespace

std::string frameReply(std::string_view payload)
{
    // The payload was made for this reply.
    takeMemory(payload.size());
    return frameCounted(payload);
}

std::string frameQueryReply(Dataset &&ds, std::string_view resposta)
{
    const std::size_t rows = ds.rows.size();
    const std::size_t parts = std::max<std::size_t>(1, partsFor(rows, RowsPerPart));
    auto first = [&](std::size_t i) { return rows * i / parts; };
    std::string head = "{\"Resposta\":";
    json::appendString(head, resposta);
    head += ",\"Tabela\":";
    json::appendDatasetStringHead(head, ds);
    std::string tail;
    json::appendDatasetStringTail(tail);
    tail += '}';
    // Room for the whole text is counted and made before any of it is written; each thread then
    // writes the text of its rows into its room and frees them.
    std::vector<std::size_t> estimates(parts);
    auto estimate = [&](std::size_t i) {
        for (std::size_t r = first(i); r < first(i + 1); ++r)
            estimates[i] += rowTextEstimate(ds.rows[r]);
    };
    if (parts == 1)
        estimate(0); // a look-up's few rows: not worth handing to the pool
    else
        WorkPool::shared().runParallel(parts, estimate);
    std::vector<std::size_t> room = estimates;
    room.front() += head.size();
    room.back() += tail.size();
    std::size_t total = 0;
    for (const std::size_t n : room)
        total += n;
    std::vector<std::string> texts(parts);
    {
        // Made here, as it is counted: the pool may start the parts only later.
        CountedRoom counted(total);
        for (std::size_t i = 0; i < parts; ++i) {
            texts[i].reserve(room[i]);
            counted.made(texts[i].data(), texts[i].capacity());
        }
    }

    std::vector<std::exception_ptr> errors(parts);
    WorkPool::shared().runParallel(parts, [&](std::size_t i) {
        try {
            // Written in a local string: the neighbouring threads' strings share its cache line.
            std::string t;
            t.swap(texts[i]);
            std::size_t counted = room[i];
            if (i == 0)
                t += head;
            const bool last = i + 1 == parts;
            appendRowsCounted(t, counted, ds, first(i), first(i + 1), estimates[i],
                              last ? tail.size() : 0);
            if (last)
                t += tail;
            texts[i] = std::move(t);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    });
    ds.rows.clear();
    for (const auto &x : errors)
        if (x)
            std::rethrow_exception(x);
    if (parts == 1)
        return frameCounted(texts.front());

    std::size_t length = 0;
    for (const auto &t : texts)
        length += t.size();
    const std::string header = lengthHeader(length);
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
