/*
 * Maps a help file name and a context number to an HTML page built into the program and opens its
 * copy on disk. Every route, from F1, a help command or a context number, ends in openPage, which
 * gets the path from HelpPagePath and tells the user when the page does not open. F1 first finds
 * the context by climbing from the focused widget to its window. The current, application and last
 * help files are process-wide, and the first two decide which file is used when the caller names
 * none.
 */
#include "MHelp.h"

#include "HomeFolder.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "UserFileWriter.h"
#include "Variant.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QUrl>
#include <QWidget>

// Stays outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initHelpPages() {
    Q_INIT_RESOURCE(help);
}

namespace MHelp {
namespace {

// Returned by reference, so the same function serves for reading and setting; the string is
// created on first use.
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
    // Closed before the replacement, because some systems refuse to replace a file that is still
    // open.
    existing.close();
    QDir().mkpath(HomeFolder::folderOf(target));
    // A page is replaced whole: a browser never reads half of one.
    UserFileWriter out;
    // The steps stop at the first failure, so content that was not fully written is not committed.
    if (!out.open(target) || !out.write(content) || !out.commit()) {
        MLog::WriteLog(QStringLiteral("Help page not written: ") + out.errorString());
        return QString();
    }
    return target;
}

// The windows' own pages, by window name.
struct WindowHelp {
    // Compared with the window's objectName, so renaming a window there loses its page.
    const char* window;
    long context;
};
constexpr WindowHelp kWindowHelp[] = {
    {"frmMain", 20210},          {"frmLogin", 20211},      {"frmLoginClient", 20211},
    {"frmSelectClient", 20213},  {"frmAboutBox", 20214},   {"frmDebitorUsers", 20215},
    {"FPayFrame", 20800},        {"frmSendOrders", 21410}, {"FRemindPayments", 248},
    {"FPaymentTemplates", 1010},
};

bool openPage(const QString& helpFile, long context) {
    const QString path = HelpPagePath(helpFile, context);
    // Recorded before the page is opened, so LastHelpFile also names a file whose page could not
    // be shown.
    lastHelpFile() = helpFile;
    if (!path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    // Nothing on this computer opens the page: say so and where it is, never stay silent.
    MQLGlobal::ShowMessage(
        modResourceString::GetResText(1412),
        modResourceString::GetResTextArgs(
            20205, {{QStringLiteral("%1"), Variant(path.isEmpty() ? helpFile : path)}}),
        MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    return false;
}

class F1Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // As a filter on the application this sees events of every object, also of those that are
        // not widgets; the cast to QWidget further down relies on this check.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // With any modifier, such as Shift+F1, the key goes on to its normal receiver.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        QWidget* widget = QApplication::focusWidget();
        if (!widget)
            widget = QApplication::activeWindow();
        if (!widget)
            widget = static_cast<QWidget*>(watched);
        ShowHelpFor(widget);
        // Consumes the key, so the widget does not handle F1 a second time.
        return true;
    }
};

} // namespace

QString GetHelpFile(int16_t vintLanguage, const QString& vvntFolder, long vlngKind,
                    bool vblnUnderscore) {
    const QString folder = vvntFolder.isEmpty() ? HomeFolder::path() : vvntFolder;
    // Needs at least one letter from LanguageLetter for every language number.
    const QChar letter = modResourceString::LanguageLetter(vintLanguage).at(0);
    if (vlngKind == 0) {
        return folder + (vblnUnderscore ? QStringLiteral("/Q9_") : QStringLiteral("/Q9")) + letter +
               QStringLiteral(".HLP");
    }
    // The underscore has no effect here: language 12 gives "/Q9OVF.HLP" either way, while kind 0
    // gives "/Q9_F.HLP" or "/Q9F.HLP".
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
    // Only the name counts: the folder is dropped, case is ignored and the file itself need not
    // exist.
    const QString name = HomeFolder::fileNameOf(vstrHelpFile).toUpper();
    if (!name.startsWith(QLatin1String("Q9")) || !name.endsWith(QLatin1String(".HLP")) ||
        name.size() < 7) {
        return QString();
    }
    // Cuts off "Q9" and ".HLP", six characters together: "Q9_D.HLP" has eight, which leaves "_D".
    // The size check above guarantees at least one character.
    const QString stem = name.mid(2, name.size() - 6); // "D", "_D" or "OVD"
    // The part before the language letter must be empty, "_" or "OV". A bare "OV" is refused,
    // since without its last letter it is "O".
    if (stem.size() < 1 || stem.size() > 3 ||
        (stem.size() > 1 && stem.chopped(1) != QLatin1String("_") &&
         stem.chopped(1) != QLatin1String("OV"))) {
        return QString();
    }
    const QString lang = languageFolder(stem.back());
    // Stays the contents page when the context is 0 or has no page in this language. The "OV"
    // files ignore the context altogether.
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

// Two login windows share 20211, so the ten table entries add nine ids to the two fixed topics,
// eleven in all.
QList<long> ContextIds() {
    QList<long> ids{FirstStepsContext, HintsContext};
    for (const WindowHelp& help : kWindowHelp)
        if (!ids.contains(help.context))
            ids << help.context;
    return ids;
}

long HelpContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // A missing property reads as 0 and the search goes on. The property is asked before the
        // table, so it wins even on the window itself.
        const long own = w->property("HelpContextID").toLongLong();
        if (own > 0)
            return own;
        if (w->isWindow()) {
            for (const WindowHelp& help : kWindowHelp)
                if (w->objectName() == QLatin1String(help.window))
                    return help.context;
            // The search ends at the first window: a dialog without an id gives 0, not the page of
            // the window that owns it.
            return 0;
        }
    }
    return 0;
}

bool ShowHelpFor(QWidget* widget) {
    // Context help comes from the application's help file, as the windows' help keys did.
    QString file = applicationHelpFile();
    if (file.isEmpty())
        file = currentHelpFile();
    // The last resort is built from the current language, so F1 has a file name before any has
    // been set.
    if (file.isEmpty())
        file = GetHelpFile(modResourceString::GetLanguage(), QString(), 0, false);
    const long context = HelpContextOf(widget);
    return context > 0 ? ShowHelpContext(widget, context, file) : ShowHelpContents(widget, file);
}

void InstallF1Help() {
    // Repeated calls keep the one filter, as a second would open the page twice. Without an
    // application object nothing is stored, so a later call can still install it. The application
    // owns the filter.
    static F1Filter* filter = nullptr;
    if (!filter && qApp) {
        filter = new F1Filter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace MHelp
