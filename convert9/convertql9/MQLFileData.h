#pragma once
// The conversion library's built-in data and its temporary files.

#include <QByteArray>
#include <QString>

namespace MQLFile {

// The bytes of the built-in data with that id; raises AppError 326 (resource not found) for
// an id the library does not hold.
QByteArray LoadUserData(long id);

// Path of a newly created, empty, uniquely named file "QL<process id>-…" in the user's
// temporary folder; empty when none can be made.
QString NewTempFileName();

// Removes from the temporary folder what runs of processes that are gone (killed) left: the
// files and folders named as NewTempFileName names them. Those of running processes stay.
void RemoveFilesOfEndedRuns();

// True when no process with that id runs any more (a run that was killed).
bool ProcessEnded(qint64 pid);

} // namespace MQLFile
