#pragma once
// A name for the file a descriptor holds open ("/proc/self/fd/<n>"): an open of it reaches that
// very file, whatever has taken the file's name meanwhile, so a file that was checked once is
// the file read, also by SQLite and by a child process that inherited the descriptor. SQLite
// would resolve such a name to the file's current name first; its default file system layer is
// wrapped once so that these names are taken as they are (every other name is handled as
// before).

#include <QString>

// The caller keeps fd open for as long as the name is used.
QString descriptorPath(int fd);

// The name a message gives a path: for a descriptor's name the name of the file it holds
// open (the user knows that one, not the descriptor), any other path as it is.
QString shownPath(const QString& path);
