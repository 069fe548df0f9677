#pragma once
// The standard dialogs' captions and buttons in Portuguese, for the whole run.
#include <QTranslator>

class TTraducao : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    // Installs Qt's own Brazilian texts and, over them, the program's button texts. Done once,
    // before the first window; never undone.
    static void ChangeValues();

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};
