#pragma once
// A new SQLite file built under a temporary name in its folder and renamed into place only when
// complete and on disk, so a failure or a crash never leaves a half-made database, and a file
// made meanwhile by someone else is never replaced.

#include <QString>

#include <functional>

struct sqlite3;

// fill builds the contents on the open temporary connection; false with the reason stops it.
// Returns false with the reason (an existing target is reported, not replaced).
bool createSqliteFileAtomically(const QString& path,
                                const std::function<bool(sqlite3*, QString*)>& fill,
                                QString* error);

// fsync of a file or folder; false when it cannot be opened or synced.
bool syncPathToDisk(const QString& path);
