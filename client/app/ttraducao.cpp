/*
 * A translator that answers a fixed table of Portuguese button texts for Qt's standard dialogs,
 * matched exactly on context and source text. Any other request gets an empty string, which makes
 * Qt go on to the next installed translator. ChangeValues installs Qt's own pt_BR translation
 * first and then this one, at most once per process.
 */
#include "client/app/ttraducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

struct TranslatedText {
    const char *context;
    const char *source;
    const char *text;
};

// The buttons of Qt's standard dialogs, as the platform themes name them.
const TranslatedText kTranslations[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "&Yes", "&Sim"},
    {"QPlatformTheme", "&No", "&Não"},
    {"QPlatformTheme", "Cancel", "Cancelar"},
    {"QPlatformTheme", "Help", "&Ajuda"},
    {"QPlatformTheme", "Abort", "&Abortar"},
    {"QPlatformTheme", "Retry", "&Repetir"},
    {"QPlatformTheme", "Ignore", "&Ignorar"},
    {"QPlatformTheme", "Yes to &All", "Sim para &Tudo"},
    {"QPlatformTheme", "N&o to All", "N&ao para Tudo"},
    {"QPlatformTheme", "Close", "&Fechar"},
    {"QGnomeTheme", "&OK", "OK"},
    {"QGnomeTheme", "&Cancel", "Cancelar"},
    {"QGnomeTheme", "&Close", "&Fechar"},
};

} // namespace

// The disambiguation and plural arguments are ignored, so every variant of a matching source gets
// the same text. The table is searched linearly.
QString TTraducao::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return {};
    for (const TranslatedText &t : kTranslations) {
        if (qstrcmp(context, t.context) == 0 && qstrcmp(sourceText, t.source) == 0)
            return QString::fromUtf8(t.text);
    }
    // An empty QString means "no translation here", so Qt falls back to the next translator or to
    // the source text.
    return {};
}

void TTraducao::ChangeValues()
{
    // If no application exists yet, the function returns before setting the flag, so a later call
    // can still install both translators.
    static bool feito = false;
    if (feito || !QCoreApplication::instance())
        return;
    feito = true;
    // Qt's translation covers the rest of its dialogs; ours, installed last, is asked first.
    auto *qt = new QTranslator(QCoreApplication::instance());
    // If loading fails, Qt's translator is not installed, but ours still is.
    if (qt->load(QStringLiteral("qtbase_pt_BR"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Parented to the application object, so it lives as long as the application.
    QCoreApplication::installTranslator(new TTraducao(QCoreApplication::instance()));
}
