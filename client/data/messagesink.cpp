/*
 * Sends each user message to the installed sink, read once per call, or to the console when none
 * is installed. With no sink, message logs the text and answers as if the user had chosen OK or
 * No. The modal begin and end calls then do nothing.
 */
#include "client/data/messagesink.h"

#include <QDebug>

#include <atomic>

namespace {
// Atomic, so the sink can be installed or removed without a lock while another thread reads it.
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

namespace kmessages {

int message(const QString &text, bool yesNo, TMsgDlgType type, QObject *owner)
{
    if (MessageSink *sink = messageSink())
        return sink->message(text, yesNo, type, owner);
    qWarning().noquote() << "Kelvadro:" << text;
    return yesNo ? 7 : 1;
}

void success(const QString &text)
{
    if (MessageSink *sink = messageSink())
        sink->success(text);
    else
        qInfo().noquote() << "Kelvadro:" << text;
}

void plain(const QString &text)
{
    if (MessageSink *sink = messageSink())
        sink->plain(text);
    else
        qWarning().noquote() << "Kelvadro:" << text;
}

void modalBegin()
{
    if (MessageSink *sink = messageSink())
        sink->modalBegin();
}

void modalEnd()
{
    if (MessageSink *sink = messageSink())
        sink->modalEnd();
}

QString quoted(QStringView value)
{
    if (value.size() <= MaxQuoted)
        return value.toString();
    // Never half of a character beyond the first plane.
    const qsizetype corte = value[MaxQuoted - 1].isHighSurrogate() ? MaxQuoted - 1 : MaxQuoted;
    return value.first(corte).toString() + QChar(0x2026);
}

} // namespace kmessages
