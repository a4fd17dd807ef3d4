#include "ProgramLanguage.h"

#include "MLocale.h"
#include "modResourceString.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace ProgramLanguage {

namespace {

QPointer<QTranslator>& installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

QString QtTranslationName(int16_t vintLanguage) {
    switch (vintLanguage) {
    case modResourceString::LanguageEnglish:
        return QString();
    case modResourceString::LanguageFrench:
        return QStringLiteral("qtbase_fr");
    case modResourceString::LanguageItalian:
        return QStringLiteral("qtbase_it");
    default:
        return QStringLiteral("qtbase_de");
    }
}

void Apply(int16_t vintLanguage) {
    modResourceString::SetLanguage(vintLanguage);
    MLocale::ApplyDefaultLocale();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QTranslator* old = installed().data()) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    const QString name = QtTranslationName(modResourceString::GetLanguage());
    if (name.isEmpty())
        return;
    auto* translator = new QTranslator(app);
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator; // Qt's texts stay English
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed() = translator;
}

bool QtTranslationsInstalled() {
    return !installed().isNull();
}

} // namespace ProgramLanguage
