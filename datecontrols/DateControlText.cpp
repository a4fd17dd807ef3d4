/*
 * Serves the controls' texts and message boxes. Reading the language or a text first checks
 * g_languageSet: while it is false, the default locale picks the language afresh on that call;
 * once SetLanguage has run, the flag stays set and the locale is no longer consulted. Message
 * boxes go through MQLGlobal, where an installed handler can answer them.
 */
#include "DateControlText.h"

#include "modResourceString.h"

#include <QLocale>

namespace DateControlText {
namespace {

bool g_languageSet = false;

int languageOfLocale() {
    switch (QLocale().language()) {
    case QLocale::German:
        return modResourceString::LanguageGerman;
    case QLocale::French:
        return modResourceString::LanguageFrench;
    case QLocale::Italian:
        return modResourceString::LanguageItalian;
    default:
        return modResourceString::LanguageEnglish;
    }
}

// A host that never set the language gets the texts of its locale.
void followLocaleUnlessSet() {
    if (!g_languageSet)
        modResourceString::SetLanguage(int16_t(languageOfLocale()));
}

} // namespace

void SetLanguage(int languageCode) {
    g_languageSet = true;
    modResourceString::SetLanguage(int16_t(languageCode));
}

int GetLanguage() {
    followLocaleUnlessSet();
    return modResourceString::GetLanguage();
}

QString text(int number, const QString& arg1, const QString& arg2) {
    followLocaleUnlessSet();
    QList<std::pair<QString, Variant>> pairs;
    // A null argument adds no pair, whereas an empty but non-null string does.
    if (!arg1.isNull())
        pairs.append({QStringLiteral("%1"), arg1});
    if (!arg2.isNull())
        pairs.append({QStringLiteral("%2"), arg2});
    return modResourceString::GetResTextArgs(int16_t(number), pairs);
}

MQLGlobal::MessageHandler setMessageHandler(MQLGlobal::MessageHandler handler) {
    // The host's helper shows the message.
    return MQLGlobal::setMessageHandler(std::move(handler), MQLGlobal::HandlerKind::HandsOn);
}

void showCriticalMessage(const QString& prompt, const QString& title) {
    MQLGlobal::ShowMessage(title, prompt, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
}

} // namespace DateControlText
