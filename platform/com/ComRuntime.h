#pragma once
// Components created by ProgID, their members called by name, their events connected by name.
//
// A component is a QObject. It comes either from a factory compiled into the program or from a
// component library: a shared library that exports
//   extern "C" const char* const* QlComClassNames();   // null-terminated list of ProgIDs
//   extern "C" QObject* QlComCreateObject(const char* progId, QWidget* parent);
// Libraries are only ever loaded from the plug-in folders: the install's own and the home
// folder's "plugins". The ProgID table names a library by its plain file name (looked up in
// the install's folder first) or by an absolute path inside one of the two folders. A library
// that lies elsewhere, that is a symbolic link, or that anyone but its owner could change (the
// file or a folder between it and its plug-in folder writable by group or others, or owned by
// someone other than root or the user running the program), is refused: loading it would run
// code others put there.
//
// Members are the meta-object's properties and Q_INVOKABLE methods; events are signals. A method
// parameter declared as a non-const reference (QString& rstrFileName) is passed by reference:
// CallByNameByRef hands the value the component left there back in the argument list. Optional
// trailing arguments are default arguments of the method. Event parameters passed by reference
// (int& KeyCode) reach the receiver as references, so a receiver may change them; such
// connections are always direct.
//
// A C++ exception thrown by a component's member does not pass the boundary: it becomes
// AppError 440 (an AppError keeps its number). A crash inside a component (a bad pointer, an
// abort) takes the process down; an in-process component cannot be isolated from that.

#include "ProgIdTable.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace ComRuntime {

using Factory = std::function<QObject*(QWidget* parent)>;

enum class CallType { Method, Get, Let };

// The table that maps ProgIDs to libraries: the classes-root hive of the current home folder
// (HiveProgIdTable) unless another was set; setting none restores it.
ProgIdTable& progIdTable();
void setProgIdTable(std::shared_ptr<ProgIdTable> table);

// The install's folder that component libraries are loaded from. The program sets it at start;
// the default is "<program folder>/../lib/quillora".
QString pluginFolder();
void setPluginFolder(const QString& folder);
// Every folder libraries may come from: pluginFolder() and the home folder's "plugins".
QStringList pluginFolders();

// Where a library named in the ProgID table would be loaded from: its absolute path with links
// resolved. False with the reason when the name is refused (see above) or the file is missing.
bool resolveLibrary(const QString& library, QString& path, QString& error);

// The checks every library of code passes before it is loaded, component libraries and the
// libraries a component loads itself: the file lies inside one of the folders (links
// resolved), is a regular file and no symbolic link, and neither it nor a folder between it
// and that folder is writable by group or others or owned by anyone but root or the user
// running the program. Gives the path with links resolved, or false with the reason.
bool checkLibraryFile(const QString& candidate, const QStringList& folders, QString& path,
                      QString& error);
// Loads a library that passes checkLibraryFile (dlopen, symbols kept local); null with the
// reason when it is refused or cannot be loaded. The caller closes the handle.
void* openLibraryFile(const QString& candidate, const QStringList& folders, QString& error);

// A factory compiled into the program; it takes precedence over a library entry.
void registerFactory(const QString& progId, Factory factory);
void unregisterFactory(const QString& progId);

// Loads a component library from the plug-in folder and enters each of its ProgIDs into the
// table (the self-registration of a component server). False when the name is not a plain
// library file name, the file is missing or it does not export the entry points.
bool registerServer(const QString& libraryFileName, QString* error = nullptr);
// Removes the table entries that point to the library.
bool unregisterServer(const QString& libraryFileName, QString* error = nullptr);

// Creates a component; raises AppError 429 when the ProgID is unknown or cannot be created
// (its description then says why, a refused library included).
QObject* CreateObject(const QString& progId, QWidget* parent = nullptr);

// Calls a member by name (letter case ignored). Get reads a property, or calls a method of that
// name with the arguments (a property with an index); Let writes a property, or calls
// "set" + name with the arguments and the value last. Raises AppError 438 when the object has
// no such member, 450 when it has the member but not with that number of arguments, 13 when
// an argument cannot be converted, 91 for a null object, 440 when the member throws.
QVariant CallByName(QObject* object, const QString& name, CallType type,
                    const QVariantList& args = {});
// The same; afterwards each argument passed to a reference parameter holds what the component
// left in it. On an error the arguments are unchanged.
QVariant CallByNameByRef(QObject* object, const QString& name, CallType type, QVariantList& args);

// Connects the event (signal) of that name to the receiver's slot or invokable method of that
// name, directly; false when either is missing or the parameters do not fit.
bool ConnectEvent(QObject* source, const QString& eventName, QObject* receiver,
                  const QString& slotName);

} // namespace ComRuntime
