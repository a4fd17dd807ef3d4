/*
 * Keeps the connector's machine-wide settings in the registry, finds the installed client program,
 * judges its version, builds its arguments and runs it. The settings functions open the registry
 * afresh on each call and fall back to a default when a read fails, so nothing is cached; the
 * input hook is the one state kept between calls. Arguments travel as a list from CommandArguments
 * through EditParameters to RunAndWait, and become a single line of text just while they are being
 * edited.
 */
#include "MGlobal.h"

#include "CSystemFile.h"
#include "clsRegistry.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>

namespace corvanto {

namespace MGlobal {

namespace {

// The static is built on first use and handed out by reference, so SetInputHook and EditParameters
// work on the same hook.
InputHook& inputHook() {
    static InputHook hook;
    return hook;
}

bool readString(const QString& key, const QString& name, QString& value) {
    clsRegistry reg;
    return reg.RegOpen(HKEY_LOCAL_MACHINE, key) && reg.GetString(name, value);
}

// The key is created when missing, so that what the user configured is kept.
bool writeString(const QString& name, const QString& value) {
    clsRegistry reg;
    return reg.Initialize(HKEY_LOCAL_MACHINE, kSettingsKey) && reg.SetString(name, value);
}

} // namespace

QString GetExePath() {
    QString value;
    return readString(kSettingsKey, QStringLiteral("EXEPath"), value) ? value : QString();
}

bool SetExePath(const QString& path) {
    return writeString(QStringLiteral("EXEPath"), path);
}

// A key or value that cannot be read counts as off, like a stored 0.
bool GetDirectDialIn() {
    clsRegistry reg;
    qint32 value = 0;
    return reg.RegOpen(HKEY_LOCAL_MACHINE, kSettingsKey) &&
           reg.GetLong(QStringLiteral("Direct Dial-In"), value) && value != 0;
}

bool SetDirectDialIn(bool on) {
    clsRegistry reg;
    return reg.Initialize(HKEY_LOCAL_MACHINE, kSettingsKey) &&
           reg.SetLong(QStringLiteral("Direct Dial-In"), on ? 1 : 0);
}

QString GetRasEntry() {
    QString value;
    return readString(kSettingsKey, QStringLiteral("RAS Entry"), value) ? value : QString();
}

bool SetRasEntry(const QString& entry) {
    return writeString(QStringLiteral("RAS Entry"), entry);
}

QString GetMinimumVersion() {
    QString value;
    return readString(kSettingsKey + QStringLiteral("\\Debug"), QStringLiteral("Version"), value)
               ? value
               : QStringLiteral("2.0");
}

QString FindClientProgram() {
    const CSystemFile system;
    for (const QString& letter : system.GetDriveType(2)) {
        // Drive C stands for the root of the file system; no other drive has a folder here.
        if (letter != QStringLiteral("C"))
            continue;
        const QString candidate =
            QDir(QDir::rootPath()).filePath(QStringLiteral("Corvanto Java/Corvanto.exe"));
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

// The first differing part decides; missing parts count as 0. So 2 against 2.0 compares 2 with 2,
// then 0 with 0, and passes, while 2.x against 2.0 reaches x, which is no number, and fails.
bool VersionAtLeast(const QString& a, const QString& b) {
    const QStringList left = a.trimmed().split(u'.');
    const QStringList right = b.trimmed().split(u'.');
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        bool okLeft = true, okRight = true;
        const qlonglong x = i < left.size() ? left[i].trimmed().toLongLong(&okLeft) : 0;
        const qlonglong y = i < right.size() ? right[i].trimmed().toLongLong(&okRight) : 0;
        if (!okLeft || !okRight)
            return false; // not a version number
        if (x != y)
            return x > y;
    }
    return true;
}

bool CheckClientVersion(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("version.properties")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine()).remove(QChar(13)).remove(QChar(10));
        line = line.trimmed().toLower();
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without an equals sign (-1) and lines with nothing before it (0).
        if (eq <= 0)
            continue;
        if (line.left(eq).trimmed() != QStringLiteral("version"))
            continue;
        // The first version line settles the answer: with an empty value it fails, even if a later
        // line has a number.
        const QString value = line.mid(eq + 1).trimmed();
        return !value.isEmpty() && VersionAtLeast(value, GetMinimumVersion());
    }
    return false;
}

QStringList CommandArguments(const QString& contract, const QString& alias, const QString& filename,
                             const QString& advice, bool express) {
    return {
        QStringLiteral("-vertrag"),      contract,
        QStringLiteral("-function"),     QStringLiteral("DTAupload"),
        QStringLiteral("-dtafilealias"), alias,
        QStringLiteral("-dtafilename"),  filename,
        QStringLiteral("-dtaavis"),      advice,
        QStringLiteral("-dtaexpress"),   express ? QStringLiteral("Yes") : QStringLiteral("No")};
}

QString JoinArguments(const QStringList& arguments) {
    QStringList parts;
    for (QString a : arguments) {
        // An empty argument shows in the line as a pair of quotes. A quote inside a value is
        // tripled because QProcess::splitCommand reads three in a row as one literal quote: a"b
        // becomes "a"""b".
        if (a.isEmpty() || a.contains(u' ') || a.contains(u'"') || a.contains(u'\t')) {
            a.replace(QStringLiteral("\""), QStringLiteral("\"\"\""));
            a = u'"' + a + u'"';
        }
        parts << a;
    }
    return parts.join(u' ');
}

InputHook SetInputHook(InputHook hook) {
    InputHook previous = std::move(inputHook());
    inputHook() = std::move(hook);
    return previous;
}

// Unless editing is switched on, the list comes back untouched, without the detour through text.
// An empty result means that nothing is to be started; CommandArguments never yields one, so the
// two cannot be confused. A line edited down to nothing counts as a cancel too.
QStringList EditParameters(const QStringList& arguments) {
    QString flag;
    if (!readString(kSettingsKey + QStringLiteral("\\Debug"), QStringLiteral("Parameters"), flag) ||
        !flag.startsWith(u'Y', Qt::CaseInsensitive))
        return arguments;
    QString text = JoinArguments(arguments);
    bool ok = false;
    if (inputHook()) {
        ok = inputHook()(QStringLiteral("Parameters"), QStringLiteral("CORVANTO Java"), text);
    } else {
        text = QInputDialog::getText(nullptr, QStringLiteral("CORVANTO Java"),
                                     QStringLiteral("Parameters"), QLineEdit::Normal, text, &ok);
    }
    // The edited line is split by the quoting rules of a command line, never by a shell.
    return ok ? QProcess::splitCommand(text) : QStringList();
}

} // namespace MGlobal

qint32 RunAndWait(const QString& path, const QStringList& arguments, const QString& folder,
                  qint32 mode, bool show, std::unique_ptr<QProcess>* running) {
    Q_UNUSED(show); // the client program opens its own window
    const QFileInfo program(path);
    if (!program.exists())
        return 2;
    // A folder of that name also ends here with 5.
    if (!program.isFile() || !program.isExecutable())
        return 5;
    auto process = std::make_unique<QProcess>();
    process->setProgram(path);
    process->setArguments(arguments);
    process->setWorkingDirectory(folder);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(30000))
        return process->error() == QProcess::FailedToStart ? 5 : 31;
    if (mode == 2) {
        QEventLoop loop;
        QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        // A short-lived program may already have ended during waitForStarted, before the signal
        // was connected. Without this test the loop would then wait for a signal that has already
        // passed.
        if (process->state() != QProcess::NotRunning)
            loop.exec();
        // After a crash the exit code means nothing, so 31 is returned in its place.
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : 31;
    }
    // Destroying a QProcess kills a program that is still running. The object therefore either
    // passes to the caller, who owns it from then on, or is released here and stays alive.
    if (running)
        *running = std::move(process);
    else
        process.release()->setParent(nullptr); // left running; it is not waited for
    return 0;
}

} // namespace corvanto
