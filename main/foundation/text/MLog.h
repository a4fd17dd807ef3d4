#pragma once
// The optional support trace: one line per event, appended to "<program>.log" in the home
// folder. Off until SetLogging(true). Every failure to write is silent; that line is lost.

#include <QDateTime>
#include <QString>
#include <functional>

namespace MLog {

void SetLogging(bool vblnLogging);
bool IsLogging();

// Appends "dd/mm/yyyy hh:nn:ss text" and CR LF when logging is on. The file is opened and
// closed for every line so each line is on disk when the call returns.
void WriteLog(const QString& vstrText);

// The current local time as "dd/mm/yyyy hh:nn:ss" (24 hours, literal separators in every
// locale).
QString LogTimestamp();
// The same form for a given time.
QString formatTimestamp(const QDateTime& when);

// The log file's full path (the home folder stands in for the program folder).
QString logFilePath();

// Source of "now" for the time stamp; an empty clock restores the system's local time.
// Returns the previous clock.
using Clock = std::function<QDateTime()>;
Clock setClock(Clock clock);

// Text in the Windows ANSI code page (Windows-1252); characters it lacks become '?'.
QByteArray toAnsi(const QString& text);

} // namespace MLog
