/*
 * Builds one time-stamped line per event and appends it to a log file in the home folder. WriteLog
 * leaves at once while the switch is off; otherwise it takes the time from the clock, converts the
 * line to Windows-1252 and writes it in one piece. The switch, the clock and the file name are
 * process-wide and have no lock here.
 */
#include "MLog.h"

#include "HomeFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace MLog {

namespace {

bool g_logging = false;
QString g_fileName;
Clock g_clock;

QString programBaseName() {
    QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // Without an application object, or with an empty path from it, the running program is found
    // through its link under /proc.
    if (program.isEmpty())
        program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString base = QFileInfo(program).completeBaseName();
    return base.isEmpty() ? QStringLiteral("Quillora") : base;
}

// Windows-1252 in the range 0x80-0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The zeros in the table mark unassigned bytes and can never match, because character 0 already
// returns in the first test. The euro sign U+20AC is entry 0 and becomes byte 0x80.
char ansiByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

void SetLogging(bool vblnLogging) {
    g_logging = vblnLogging;
}

bool IsLogging() {
    return g_logging;
}

QByteArray toAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The low half is skipped, and the high half still in c then yields the single '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page, one '?'
        out.append(ansiByte(c.unicode()));
    }
    return out;
}

QString formatTimestamp(const QDateTime& when) {
    // Built from numbers, not a locale format, so the separators never change.
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString LogTimestamp() {
    return formatTimestamp(g_clock ? g_clock() : QDateTime::currentDateTime());
}

Clock setClock(Clock clock) {
    Clock previous = std::move(g_clock);
    g_clock = std::move(clock);
    return previous;
}

QString logFilePath() {
    // The name is worked out once and kept, while the home folder is asked for on every call.
    if (g_fileName.isEmpty())
        g_fileName = programBaseName() + QStringLiteral(".log");
    return HomeFolder::file(g_fileName);
}

void WriteLog(const QString& vstrText) {
    if (!g_logging)
        return;
    QFile file(logFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // a log that cannot be written must never stop the program
    // The file is not opened in text mode, so CR LF reaches the disk exactly as written here.
    const QByteArray line = toAnsi(LogTimestamp() + u' ' + vstrText) + "\r\n";
    file.write(line);
    file.close();
}

} // namespace MLog
