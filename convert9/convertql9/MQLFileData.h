#pragma once
// The conversion library's built-in data and its temporary files.

#include <QByteArray>
#include <QString>

namespace MQLFile {

// The bytes of the built-in data with that id; raises AppError 326 (resource not found) for
// an id the library does not hold.
QByteArray LoadUserData(long id);

// A newly created, empty, uniquely named file "QL<process id>-…" in the user's temporary
// folder, open for reading and writing: its descriptor (the caller closes it and removes the
// file), or -1 when none can be made. rstrPath receives its name. The file is used through
// the descriptor: what takes its name meanwhile is never opened.
int NewTempFile(QString* rstrPath);

// A newly created folder "QL<process id>-…" in the user's temporary folder that only this
// user may enter; empty when none can be made. The caller removes it with its contents.
QString NewTempFolder();

// Removes from the temporary folder what runs of processes that are gone (killed) left: the
// files and folders named as NewTempFile and NewTempFolder name them. Those of running processes
// stay.
void RemoveFilesOfEndedRuns();

// True when no process with that id runs any more (a run that was killed).
bool ProcessEnded(qint64 pid);

} // namespace MQLFile
