// The rows' text is deflated as it is written. The length header and the members before the
// rows are only known at the end: they are compressed then, as a separate piece placed before
// the rows (a deflate stream may be cut on a byte boundary and joined), and the checksums of
// the two pieces are combined.
#include "protocol/replystream.h"
#include "protocol/jsontext.h"
#include "protocol/memoryallowance.h"
#include "protocol/message.h"
#include "protocol/workpool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <zlib.h>

namespace proto {

namespace {

// Raw deflate (no zlib header) at the fastest level into `out`; false on a zlib failure.
class RawDeflate {
public:
    RawDeflate()
    {
        m_ok = deflateInit2(&m_zs, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~RawDeflate() { deflateEnd(&m_zs); }
    RawDeflate(const RawDeflate &) = delete;
    RawDeflate &operator=(const RawDeflate &) = delete;

    bool feed(std::string_view in, int flush)
    {
        if (!m_ok)
            return false;
        m_adler = adler32_z(m_adler, reinterpret_cast<const Bytef *>(in.data()), in.size());
        m_bytes += in.size();
        m_zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
        m_zs.avail_in = uInt(in.size());
        int ret = Z_OK;
        do {
            if (out.size() - m_used < 65536) {
                out.resize(m_used);
                reserveCounted(out, out.capacity() * 2 + 65536, m_counted);
                out.resize(out.capacity());
            }
            m_zs.next_out = reinterpret_cast<Bytef *>(out.data() + m_used);
            m_zs.avail_out = uInt(out.size() - m_used);
            ret = deflate(&m_zs, flush);
            m_used = out.size() - m_zs.avail_out;
            if (ret == Z_STREAM_ERROR)
                return m_ok = false;
        } while (m_zs.avail_in > 0 || m_zs.avail_out == 0 ||
                 (flush == Z_FINISH && ret != Z_STREAM_END));
        return true;
    }
    std::string_view compressed() const { return std::string_view(out).substr(0, m_used); }
    uLong adler() const { return m_adler; }
    std::size_t bytes() const { return m_bytes; }

private:
    z_stream m_zs{};
    bool m_ok = false;
    std::string out;
    std::size_t m_counted = 0; // what out's buffer is counted as
    std::size_t m_used = 0;
    uLong m_adler = 1;
    std::size_t m_bytes = 0;
};

} // namespace

// Rows are written by a task on the shared pool that runs while rows are waiting and ends
// when there are none; finish() writes what no task has taken yet on the caller's thread.
struct QueryReplyStream::State {
    std::vector<Field> fields;
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::pair<const std::vector<Value> *, std::size_t>> queue;
    bool finishing = false;
    bool writing = false; // a thread is writing rows
    bool posted = false;  // a task is on its way to write them
    bool failed = false;  // written only by whoever is writing
    bool first = true;
    RawDeflate rows;
    std::string text;
    // The request's memory, taken by the pool's threads too.
    MemoryAllowance *allowance = MemoryAllowance::current();

    void write(std::pair<const std::vector<Value> *, std::size_t> next)
    {
        if (failed)
            return;
        try {
            text.clear();
            json::appendDatasetStringRows(text, fields, next.first, next.second, first);
            first = false;
            failed = !rows.feed(text, Z_NO_FLUSH);
        } catch (...) { // a cell that cannot be written: the caller writes the reply anew
            failed = true;
        }
    }

    // Writes waiting rows until there are none (or finish() took over).
    void drain()
    {
        MemoryAllowance::Scope scope(allowance);
        std::unique_lock lock(mutex);
        if (!posted)
            return; // finish() came first and writes them itself
        posted = false;
        writing = true;
        while (!queue.empty() && !finishing) {
            auto next = queue.front();
            queue.pop_front();
            lock.unlock();
            write(next);
            lock.lock();
        }
        writing = false;
        idle.notify_all();
    }
};

QueryReplyStream::QueryReplyStream(std::vector<Field> fields) : m(std::make_shared<State>())
{
    m->fields = std::move(fields);
}

QueryReplyStream::~QueryReplyStream()
{
    finish();
}

void QueryReplyStream::add(const std::vector<Value> *rows, std::size_t count)
{
    {
        std::lock_guard lock(m->mutex);
        if (m->finishing)
            return;
        m->queue.emplace_back(rows, count);
        if (m->writing || m->posted)
            return;
        m->posted = true;
    }
    WorkPool::shared().post([s = m] { s->drain(); });
}

void QueryReplyStream::finish()
{
    std::unique_lock lock(m->mutex);
    if (m->finishing)
        return;
    m->finishing = true;
    m->posted = false; // a task not yet started finds nothing to do
    m->idle.wait(lock, [&] { return !m->writing; });
    lock.unlock();
    for (const auto &next : m->queue)
        m->write(next);
    m->queue.clear();
    if (!m->failed) {
        std::string tail;
        json::appendDatasetStringTail(tail);
        tail += '}';
        try {
            m->failed = !m->rows.feed(tail, Z_FINISH);
        } catch (...) { // no memory left for it: the caller writes the reply anew
            m->failed = true;
        }
    }
}

bool QueryReplyStream::frame(const Dataset &ds, std::string &out, std::string_view resposta)
{
    finish();
    if (m->failed || m->first)
        return false;
    std::string head;
    head += "{\"Resposta\":";
    json::appendString(head, resposta);
    head += ",\"Tabela\":";
    json::appendDatasetStringHead(head, ds);
    const std::size_t total = head.size() + m->rows.bytes();
    if (total > 0xFFFFFFFFu)
        throw ProtocolError("Resposta grande demais para o enquadramento.");
    const char length[4] = {char(total & 0xFF), char(total >> 8 & 0xFF), char(total >> 16 & 0xFF),
                            char(total >> 24 & 0xFF)};
    RawDeflate before;
    if (!before.feed(std::string_view(length, 4), Z_NO_FLUSH) || !before.feed(head, Z_SYNC_FLUSH))
        return false;
    const uLong adler = adler32_combine(before.adler(), m->rows.adler(), z_off_t(m->rows.bytes()));
    out.clear();
    const std::size_t size = 2 + before.compressed().size() + m->rows.compressed().size() + 4;
    {
        CountedRoom room(size);
        out.reserve(size);
        room.made(out.data(), out.capacity());
    }
    out += char(0x78); // deflate, 32 KB window
    out += char(0x01); // fastest level; header check bits (0x7801 is a multiple of 31)
    out += before.compressed();
    out += m->rows.compressed();
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((adler >> shift) & 0xFF);
    return true;
}

} // namespace proto
