#pragma once
// The settings of the bank-client connector, the check of the installed client's version,
// its command line and the start of the client program.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QProcess;

namespace corvanto {

// Machine hive: the plug-in's component entry.
inline const QString kSettingsKey = QStringLiteral("SOFTWARE\\vandel\\orvexa\\norvell");

namespace MGlobal {

QString GetExePath();
// False when the setting could not be written.
bool SetExePath(const QString& path);
bool GetDirectDialIn();
bool SetDirectDialIn(bool on);
QString GetRasEntry();
bool SetRasEntry(const QString& entry);
// "2.0" when the key or the value cannot be read.
QString GetMinimumVersion();
// The first fixed drive's (or folder's) "Corvanto Java/Corvanto.exe" that exists; the roots
// are the drive table of CSystemFile.
QString FindClientProgram();
// The "version" line of version.properties in the folder, compared number by number with the
// minimum version: equal or newer passes.
bool CheckClientVersion(const QString& folder);
// True when a is the same version as b or newer, compared number by number (2.10 > 2.9).
bool VersionAtLeast(const QString& a, const QString& b);

// The arguments for the client program, in the order it expects.
QStringList CommandArguments(const QString& contract, const QString& alias, const QString& filename,
                             const QString& advice, bool express);
// The arguments as one line, values with blanks or quotes in double quotes.
QString JoinArguments(const QStringList& arguments);
// With "Parameters" under Debug starting with "Y" the user edits the line first (the box is
// answered through the input hook in tests). Empty when the user cancels.
QStringList EditParameters(const QStringList& arguments);

// Asks for text in place of an input box; tests install their own answer.
using InputHook = std::function<bool(const QString& prompt, const QString& title, QString& text)>;
InputHook SetInputHook(InputHook hook);

} // namespace MGlobal

// Starts the program with its arguments (never through a shell) in the folder. Mode 1: 0 once
// it has started, the running program handed to *running when given; mode 2: waits for its end
// (window events keep running) and returns its exit code; other modes: 0 at once. When it cannot
// start: 2 the file does not exist, 5 it is not an executable file, 31 any other failure.
qint32 RunAndWait(const QString& path, const QStringList& arguments, const QString& folder,
                  qint32 mode, bool show, std::unique_ptr<QProcess>* running = nullptr);

} // namespace corvanto
