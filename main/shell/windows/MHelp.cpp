#include "MHelp.h"

#include "HomeFolder.h"
#include "modResourceString.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

static void initHelpPages() {
    Q_INIT_RESOURCE(help);
}

namespace MHelp {
namespace {

QString& currentHelpFile() {
    static QString file;
    return file;
}
QString& applicationHelpFile() {
    static QString file;
    return file;
}
QString& lastHelpFile() {
    static QString file;
    return file;
}

QString languageFolder(QChar letter) {
    switch (letter.unicode()) {
    case u'F':
        return QStringLiteral("fr");
    case u'I':
        return QStringLiteral("it");
    case u'E':
        return QStringLiteral("en");
    default:
        return QStringLiteral("de");
    }
}

// The pages stay inside the program; the browser needs a file, so the page is written to the
// home folder whenever its copy is missing or differs.
QString writeOut(const QString& resource, const QString& relative) {
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QByteArray content = source.readAll();
    const QString target = HomeFolder::file(QStringLiteral("help/") + relative);
    QFile existing(target);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) {
        return target;
    }
    existing.close();
    QDir().mkpath(HomeFolder::folderOf(target));
    QFile out(target + QStringLiteral(".tmp"));
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.flush()) {
        out.remove();
        return QString();
    }
    out.close();
    QFile::remove(target);
    if (!out.rename(target)) {
        out.remove();
        return QString();
    }
    return target;
}

bool openPage(const QString& helpFile, long context) {
    const QString path = HelpPagePath(helpFile, context);
    lastHelpFile() = helpFile;
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

QString GetHelpFile(int16_t vintLanguage, const QString& vvntFolder, long vlngKind,
                    bool vblnUnderscore) {
    const QString folder = vvntFolder.isEmpty() ? HomeFolder::path() : vvntFolder;
    const QChar letter = modResourceString::LanguageLetter(vintLanguage).at(0);
    if (vlngKind == 0) {
        return folder + (vblnUnderscore ? QStringLiteral("/Q9_") : QStringLiteral("/Q9")) + letter +
               QStringLiteral(".HLP");
    }
    if (vlngKind == 2) {
        return folder + QStringLiteral("/Q9OV") + letter + QStringLiteral(".HLP");
    }
    return QString();
}

void SetHelpFile(const QString& vstrHelpFile) {
    currentHelpFile() = vstrHelpFile;
}
QString HelpFile() {
    return currentHelpFile();
}
void SetApplicationHelpFile(const QString& vstrHelpFile) {
    applicationHelpFile() = vstrHelpFile;
}
QString ApplicationHelpFile() {
    return applicationHelpFile();
}
QString LastHelpFile() {
    return lastHelpFile();
}

QString HelpPagePath(const QString& vstrHelpFile, long vlngContext) {
    initHelpPages();
    const QString name = HomeFolder::fileNameOf(vstrHelpFile).toUpper();
    if (!name.startsWith(QLatin1String("Q9")) || !name.endsWith(QLatin1String(".HLP")) ||
        name.size() < 7) {
        return QString();
    }
    const QString stem = name.mid(2, name.size() - 6); // "D", "_D" or "OVD"
    if (stem.size() < 1 || stem.size() > 3 ||
        (stem.size() > 1 && stem.chopped(1) != QLatin1String("_") &&
         stem.chopped(1) != QLatin1String("OV"))) {
        return QString();
    }
    const QString lang = languageFolder(stem.back());
    QString page = QStringLiteral("index.html");
    if (stem.startsWith(QLatin1String("OV"))) {
        page = QStringLiteral("plugins.html");
    } else if (vlngContext > 0 &&
               QFile::exists(QStringLiteral(":/help/%1/%2.html").arg(lang).arg(vlngContext))) {
        page = QStringLiteral("%1.html").arg(vlngContext);
    }
    return writeOut(QStringLiteral(":/help/%1/%2").arg(lang, page), lang + u'/' + page);
}

bool ShowHelpContents(QWidget*, const QString& vstrHelpFile) {
    return openPage(vstrHelpFile.isEmpty() ? currentHelpFile() : vstrHelpFile, 0);
}

bool ShowHelpContext(QWidget*, long vlngContext, const QString& vstrHelpFile) {
    return openPage(vstrHelpFile.isEmpty() ? currentHelpFile() : vstrHelpFile, vlngContext);
}

void CloseHelp(QWidget*) {
    lastHelpFile().clear();
}

} // namespace MHelp
