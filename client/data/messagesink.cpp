#include "client/data/messagesink.h"

#include <atomic>

namespace {
std::atomic<MessageSink *> g_sink{nullptr};
} // namespace

MessageSink *messageSink()
{
    return g_sink.load();
}

void setMessageSink(MessageSink *sink)
{
    g_sink.store(sink);
}
