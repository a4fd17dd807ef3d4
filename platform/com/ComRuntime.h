#pragma once
// Components created by ProgID, their members called by name, their events connected by name.
//
// A component is a QObject. It comes either from a factory compiled into the program or from a
// component library: a shared library in the install's own plug-in folder that exports
//   extern "C" const char* const* QlComClassNames();   // null-terminated list of ProgIDs
//   extern "C" QObject* QlComCreateObject(const char* progId, QWidget* parent);
// Libraries are only ever loaded from the plug-in folder by a plain file name kept in the
// ProgID table; a name received from outside never reaches the loader as a path.
//
// Members are the meta-object's properties and Q_INVOKABLE methods; events are signals. Event
// parameters passed by reference (int& KeyCode) reach the receiver as references, so a receiver
// may change them; such connections are always direct.

#include "ProgIdTable.h"

#include <QObject>
#include <QString>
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

// The folder that component libraries are loaded from. The program sets it at start; the
// default is "<program folder>/../lib/quillora".
QString pluginFolder();
void setPluginFolder(const QString& folder);

// A factory compiled into the program; it takes precedence over a library entry.
void registerFactory(const QString& progId, Factory factory);
void unregisterFactory(const QString& progId);

// Loads a component library from the plug-in folder and enters each of its ProgIDs into the
// table (the self-registration of a component server). False when the name is not a plain
// library file name, the file is missing or it does not export the entry points.
bool registerServer(const QString& libraryFileName, QString* error = nullptr);
// Removes the table entries that point to the library.
bool unregisterServer(const QString& libraryFileName, QString* error = nullptr);

// Creates a component; raises AppError 429 when the ProgID is unknown or cannot be created.
QObject* CreateObject(const QString& progId, QWidget* parent = nullptr);

// Calls a member by name (letter case ignored). Get reads a property, or calls a method of that
// name with the arguments (a property with an index); Let writes a property, or calls
// "set" + name with the arguments and the value last. Raises AppError 438 when the object has
// no such member, 13 when an argument cannot be converted, 91 for a null object.
QVariant CallByName(QObject* object, const QString& name, CallType type,
                    const QVariantList& args = {});

// Connects the event (signal) of that name to the receiver's slot or invokable method of that
// name, directly; false when either is missing or the parameters do not fit.
bool ConnectEvent(QObject* source, const QString& eventName, QObject* receiver,
                  const QString& slotName);

} // namespace ComRuntime
