#include "server/http/ioload.h"

namespace srv::http {

IoLoad::IoLoad(int threads) : m_threads(threads), m_thread(new Thread[std::size_t(threads)])
{}

int IoLoad::assign()
{
    // The counting and the answering thread's look at the count (answerHere) are ordered
    // against each other: either this sees the thread answering and goes elsewhere, or the
    // thread sees this connection and hands its request to a worker. One thread at least is
    // never answering, so the search ends.
    for (int tries = 0; tries < 64; ++tries) {
        int best = -1;
        for (int t = 0; t < m_threads; ++t)
            if (!m_thread[t].answering &&
                (best < 0 || m_thread[t].connections < m_thread[best].connections))
                best = t;
        if (best < 0)
            continue;
        ++m_thread[best].connections;
        if (!m_thread[best].answering)
            return best;
        --m_thread[best].connections;
    }
    ++m_thread[0].connections;
    return 0;
}

void IoLoad::release(int thread)
{
    --m_thread[thread].connections;
}

bool IoLoad::answerHere(int thread)
{
    // One thread is always left to take new connections.
    if (m_answering.fetch_add(1) + 1 >= m_threads) {
        --m_answering;
        return false;
    }
    Thread &t = m_thread[thread];
    t.answering = true;
    if (t.connections == 1)
        return true;
    t.answering = false;
    --m_answering;
    return false;
}

void IoLoad::answered(int thread)
{
    m_thread[thread].answering = false;
    --m_answering;
}

} // namespace srv::http
