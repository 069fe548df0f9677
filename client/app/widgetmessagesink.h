#pragma once
// The real dialogs behind TDM's messages: message box, success toast, dimming overlay.
#include "client/data/messagesink.h"

class WidgetMessageSink : public MessageSink {
public:
    int message(const QString &text, bool yesNo, TMsgDlgType type, QObject *owner) override;
    void success(const QString &text) override;
    void plain(const QString &text) override;
    // A screen that wants the main window dimmed behind it: the overlay shows with the next
    // modal window.
    void modalBegin() override;
    // Clears that wish and hides the overlay unless a modal window still stands over it.
    void modalEnd() override;
};
