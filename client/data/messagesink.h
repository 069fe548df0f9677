#pragma once
// Where the data layer's messages go. The application layer installs the real dialogs
// (message box, toast, overlay); tests install a scripted sink that answers at once.
// Every call arrives on the main thread.
#include <QString>

class QObject;

// Dialog kind: chooses the icon; the caption is always "Atenção".
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

class MessageSink {
public:
    virtual ~MessageSink() = default;

    // The shared message dialog. `yesNo` false: one button "OK" (result 1); true: "&Sim" and
    // "&Não" (results 6 and 7). `owner` is the calling screen (may be null).
    virtual int message(const QString &text, bool yesNo, TMsgDlgType type, QObject *owner) = 0;
    // The success toast: blocks about two seconds with the hour-glass cursor.
    virtual void success(const QString &text) = 0;
    // A plain message box (no kind), for the few callers that do not use the shared dialog.
    virtual void plain(const QString &text) = 0;
    // A modal window is about to open / has just closed (the dimming overlay follows these).
    virtual void modalBegin() = 0;
    virtual void modalEnd() = 0;
};

// The installed sink; null means "log to the console and answer OK/No".
MessageSink *messageSink();
// Does not take ownership; pass null to uninstall.
void setMessageSink(MessageSink *sink);

// The ways every screen talks to the user, through the installed sink (or the console when
// none is installed).
namespace kmessages {

// `yesNo` false: one OK button (1); true: Yes (6) and No (7).
int message(const QString &text, bool yesNo, TMsgDlgType type, QObject *owner = nullptr);
void success(const QString &text);
void plain(const QString &text);
void modalBegin();
void modalEnd();

// A message quotes at most this many characters of a value (a name, a number read from a file,
// a cell the user typed): a longer one would draw a box larger than the screen.
inline constexpr int MaxQuoted = 80;
// The value as a message quotes it: whole up to MaxQuoted characters, else its start and "…".
QString quoted(QStringView value);

} // namespace kmessages
