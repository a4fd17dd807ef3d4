/*
 * Creates component objects by ProgID and drives them through Qt's meta-object system, for callers
 * that know classes, members and events by name alone. CreateObject tries the registered factories
 * first, then looks up the ProgID's library in the table, loads it and calls its create entry
 * point. A library name passes through resolveLibrary and checkLibraryFile to openLibraryFile, and
 * the loaded result is kept by path. CallByName and ConnectEvent search an object's meta-methods
 * without regard to case. The table, plug-in folder, factories and loaded libraries live in one
 * process-wide State, and component failures reach callers as AppError.
 */
#include "ComRuntime.h"

#include "AppError.h"
#include "HiveProgIdTable.h"
#include "HomeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ComRuntime {
namespace {

using ClassNamesFn = const char* const* (*)();
using CreateFn = QObject* (*)(const char*, QWidget*);

// Reaches the map in State only once both entry points are found, so an entry there can be called
// without a null test.
struct LoadedLibrary {
    void* handle = nullptr;
    ClassNamesFn classNames = nullptr;
    CreateFn create = nullptr;
};

struct State {
    // Never null: setProgIdTable puts a fresh HiveProgIdTable in place of a null pointer, so
    // progIdTable may dereference it unchecked.
    std::shared_ptr<ProgIdTable> table = std::make_shared<HiveProgIdTable>();
    QString pluginFolder;
    bool pluginFolderSet = false;
    QHash<QString, Factory> factories;       // key: ProgID in lower case
    QHash<QString, LoadedLibrary> libraries; // key: absolute path
};

// Built on first use, so a factory may be registered from a static initializer elsewhere. Only
// this construction is guarded by the language; access to the maps takes no lock, so calls must
// not overlap between threads.
State& state() {
    static State s;
    return s;
}

// Only a plain file name of a shared library: no folder part, nothing that climbs out.
bool isPlainLibraryName(const QString& name) {
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u'\0'))
        return false;
    if (name == u"." || name == u".." || name.startsWith(u'.'))
        return false;
    // Versioned names count too: "libx.so" and "libx.so.2" pass, "libx.sock" doesn't.
    return name.endsWith(u".so") || name.contains(u".so.");
}

// Why a file or folder is not safe to load code from; empty when it is.
QString unsafeReason(const QString& path, bool mustBeFile) {
    struct stat st {};
    // stat follows links and so judges the target; checkLibraryFile tests for a link separately
    // with lstat.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("cannot be read: %1").arg(path);
    if (mustBeFile && !S_ISREG(st.st_mode))
        return QStringLiteral("not a file: %1").arg(path);
    // Mode 0755 passes; 0775 is refused for its group write bit.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("writable by others than its owner: %1").arg(path);
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return QStringLiteral("owned by another user: %1").arg(path);
    return {};
}

// Loads a library whose path resolveLibrary gave.
bool loadLibrary(const QString& path, LoadedLibrary& out, QString& error) {
    auto& libs = state().libraries;
    // A library found here isn't opened again, so its entry points stay the same for the whole
    // process.
    if (auto it = libs.constFind(path); it != libs.constEnd()) {
        out = *it;
        return true;
    }
    // Repeats the checks resolveLibrary made, so that they come directly before the dlopen.
    void* handle = openLibraryFile(path, pluginFolders(), error);
    if (!handle)
        return false;
    LoadedLibrary lib;
    lib.handle = handle;
    lib.classNames = reinterpret_cast<ClassNamesFn>(dlsym(handle, "QlComClassNames"));
    lib.create = reinterpret_cast<CreateFn>(dlsym(handle, "QlComCreateObject"));
    // One missing entry point is enough to reject the library. The handle is closed because
    // nothing else keeps it.
    if (!lib.classNames || !lib.create) {
        dlclose(handle);
        error = QStringLiteral("Not a component library: %1").arg(path);
        return false;
    }
    // Component libraries stay loaded for the life of the process: objects made by them may
    // outlive any one caller.
    libs.insert(path, lib);
    out = lib;
    return true;
}

bool loadByName(const QString& library, LoadedLibrary& out, QString& error) {
    QString path;
    return resolveLibrary(library, path, error) && loadLibrary(path, out, error);
}

bool nameIs(const QByteArray& actual, const QString& wanted) {
    return QString::fromLatin1(actual).compare(wanted, Qt::CaseInsensitive) == 0;
}

// Runs a component's code; what it throws becomes an error of ours.
template <typename F> auto guardBoundary(F&& call) {
    try {
        return call();
    } catch (const AppError&) {
        // Caught first so that an error raised as AppError keeps its own number instead of
        // becoming 440.
        throw;
    } catch (const std::exception& e) {
        throw AppError(440, QStringLiteral("Automation error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        throw AppError(440, QStringLiteral("Automation error"));
    }
}

// The method is called through the object's own meta-call, so that an exception of the
// component passes no frame of the Qt library on its way to guardBoundary.
QVariant invokeMethod(QObject* object, const QMetaMethod& method, QVariantList& args) {
    // Converted copies of the arguments; sized once so that the pointers stay valid.
    std::vector<QVariant> holders(args.begin(), args.end());
    // Slot 0 is for the return value and the arguments start at 1, so two arguments need three
    // slots. Slot 0 left null means that the result is dropped.
    std::vector<void*> argv(holders.size() + 1, nullptr);
    const QList<QByteArray> typeNames = method.parameterTypes();
    std::vector<bool> byRef(holders.size(), false);
    for (int i = 0; i < int(holders.size()); ++i) {
        QMetaType type = method.parameterMetaType(i);
        if (typeNames.value(i).endsWith('&')) {
            // A reference parameter has no meta type of its own: its value type by name.
            byRef[i] = true;
            const QByteArray valueType = typeNames.value(i).chopped(1);
            // The holder's own type is taken when its name agrees, since fromName finds only types
            // known to the meta-type system by name. For "int&" the name compared is "int".
            type = holders[i].metaType().name() == valueType ? holders[i].metaType()
                                                             : QMetaType::fromName(valueType);
        }
        if (!type.isValid())
            throw AppError(13, QStringLiteral("Type mismatch"));
        // A QVariant parameter wants the address of the QVariant itself; other types want the
        // address of the value inside it.
        if (type.id() == QMetaType::QVariant) {
            argv[i + 1] = &holders[i];
            continue;
        }
        // The string "12" becomes 12 for an int parameter, while "abc" ends in error 13. Only the
        // holders change here, so the caller's arguments are intact when this throws.
        if (holders[i].metaType() != type && !holders[i].convert(type))
            throw AppError(13, QStringLiteral("Type mismatch"));
        argv[i + 1] = holders[i].data();
    }
    const QMetaType returnType = method.returnMetaType();
    QVariant result;
    if (returnType.id() == QMetaType::QVariant) {
        argv[0] = &result;
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        // The callee assigns its result to an existing object, so a default value of the return
        // type must be there beforehand.
        result = QVariant(returnType);
        argv[0] = result.data();
    }
    guardBoundary([&] {
        return object->qt_metacall(QMetaObject::InvokeMetaMethod, method.methodIndex(),
                                   argv.data());
    });
    // Reached only if the call didn't throw. The value goes back in the parameter's type: a string
    // "5" passed to an int& returns as an int.
    for (int i = 0; i < int(holders.size()); ++i)
        if (byRef[i])
            args[i] = holders[i];
    return result;
}

} // namespace

// Don't keep the reference across setProgIdTable, which may destroy the table behind it.
ProgIdTable& progIdTable() {
    return *state().table;
}

void setProgIdTable(std::shared_ptr<ProgIdTable> table) {
    state().table = table ? std::move(table) : std::make_shared<HiveProgIdTable>();
}

QString pluginFolder() {
    const State& s = state();
    if (s.pluginFolderSet)
        return s.pluginFolder;
    // Needs the application object to exist. The ".." may stay in the path, since checkLibraryFile
    // compares canonical folders.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/quillora");
}

void setPluginFolder(const QString& folder) {
    state().pluginFolder = folder;
    // An empty folder brings the default back.
    state().pluginFolderSet = !folder.isEmpty();
}

QStringList pluginFolders() {
    // The order matters: resolveLibrary takes the first folder that has the file.
    return {pluginFolder(), HomeFolder::file(QStringLiteral("plugins"))};
}

bool resolveLibrary(const QString& library, QString& path, QString& error) {
    const QStringList folders = pluginFolders();
    QString candidate;
    if (isPlainLibraryName(library)) {
        // The search ends at the first file found. If that one is then refused, the second folder
        // isn't tried.
        for (const QString& folder : folders) {
            if (QFileInfo::exists(folder + u'/' + library)) {
                candidate = folder + u'/' + library;
                break;
            }
        }
        if (candidate.isEmpty()) {
            error = QStringLiteral("Component library not found: %1").arg(library);
            return false;
        }
    } else if (QDir::isAbsolutePath(library) && !library.contains(u'\0') &&
               isPlainLibraryName(QFileInfo(library).fileName())) {
        // An absolute path skips the search but must still lie inside one of the plug-in folders,
        // which checkLibraryFile enforces.
        candidate = library;
    } else {
        error = QStringLiteral("Not a component library name: %1").arg(library);
        return false;
    }
    return checkLibraryFile(candidate, folders, path, error);
}

bool checkLibraryFile(const QString& candidate, const QStringList& folders, QString& path,
                      QString& error) {
    // Links resolved: what counts is where the code really lies.
    const QString canonical = QFileInfo(candidate).canonicalFilePath();
    if (canonical.isEmpty()) {
        error = QStringLiteral("Component library not found: %1").arg(candidate);
        return false;
    }
    QString root;
    for (const QString& folder : folders) {
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        // The added slash keeps a sibling out: "/opt/plugins-old/x.so" doesn't count as inside
        // "/opt/plugins".
        if (!canonicalFolder.isEmpty() && canonical.startsWith(canonicalFolder + u'/')) {
            root = canonicalFolder;
            break;
        }
    }
    if (root.isEmpty()) {
        error = QStringLiteral("Component library outside the plug-in folders: %1").arg(canonical);
        return false;
    }
    // A link may be turned to other code at any time by whoever may change it.
    struct stat st {};
    QString reason;
    if (::lstat(QFile::encodeName(candidate).constData(), &st) == 0 && S_ISLNK(st.st_mode))
        reason = QStringLiteral("a symbolic link: %1").arg(candidate);
    if (reason.isEmpty())
        reason = unsafeReason(canonical, true);
    // Walks up from the library's folder to the plug-in folder, both included, and stops at the
    // first reason. For root /p and file /p/a/b/x.so it tests /p/a/b, /p/a and /p.
    for (QString folder = QFileInfo(canonical).path(); reason.isEmpty();
         folder = QFileInfo(folder).path()) {
        reason = unsafeReason(folder, false);
        if (folder == root || folder.size() <= root.size())
            break;
    }
    if (!reason.isEmpty()) {
        error = QStringLiteral("Component library refused, ") + reason;
        return false;
    }
    // Set only on success. This canonical form is also the key of the loaded libraries, so
    // different spellings of one file share an entry.
    path = canonical;
    return true;
}

void* openLibraryFile(const QString& candidate, const QStringList& folders, QString& error) {
    QString path;
    if (!checkLibraryFile(candidate, folders, path, error))
        return nullptr;
    // RTLD_NOW makes an unresolved function fail here rather than at its first call. RTLD_LOCAL
    // keeps the library's symbols from serving others, as each exports the same entry point names.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        error = QString::fromLocal8Bit(dlerror());
    return handle;
}

void registerFactory(const QString& progId, Factory factory) {
    // A second factory for the same ProgID, in whatever case, replaces the first.
    state().factories.insert(progId.toLower(), std::move(factory));
}

void unregisterFactory(const QString& progId) {
    state().factories.remove(progId.toLower());
}

bool registerServer(const QString& libraryFileName, QString* error) {
    LoadedLibrary lib;
    QString message;
    // Absolute paths are refused here, though resolveLibrary takes them: the table stores the bare
    // name, which CreateObject later looks for in the plug-in folders.
    if (!isPlainLibraryName(libraryFileName)) {
        message = QStringLiteral("Not a component library name: %1").arg(libraryFileName);
    } else if (loadByName(libraryFileName, lib, message)) {
        const char* const* names = lib.classNames();
        for (; names && *names; ++names)
            progIdTable().store(ProgIdEntry{QString::fromUtf8(*names), libraryFileName});
        return true;
    }
    {
        if (error)
            *error = message;
        return false;
    }
}

bool unregisterServer(const QString& libraryFileName, QString* error) {
    LoadedLibrary lib;
    QString message;
    // The class names come from the library itself, so it must load before its entries can be
    // removed.
    if (!isPlainLibraryName(libraryFileName) || !loadByName(libraryFileName, lib, message)) {
        if (message.isEmpty())
            message = QStringLiteral("Not a component library name: %1").arg(libraryFileName);
        if (error)
            *error = message;
        return false;
    }
    const char* const* names = lib.classNames();
    for (; names && *names; ++names) {
        const QString progId = QString::fromUtf8(*names);
        const auto entry = progIdTable().lookup(progId);
        // Another library may have taken over the ProgID since; its entry stays.
        if (entry && entry->Library == libraryFileName)
            progIdTable().remove(progId);
    }
    return true;
}

QObject* CreateObject(const QString& progId, QWidget* parent) {
    const QString cannotCreate = QStringLiteral("Cannot create the component '%1'").arg(progId);
    // Gives factories and libraries the same failure: an AppError or a null object becomes 429,
    // with the inner description kept in the text.
    const auto construct = [&](auto&& make) -> QObject* {
        QObject* object = nullptr;
        try {
            object = guardBoundary(make);
        } catch (const AppError& e) {
            throw AppError(429, cannotCreate + QStringLiteral(": ") + e.Description);
        }
        if (!object)
            throw AppError(429, cannotCreate);
        return object;
    };
    if (auto it = state().factories.constFind(progId.toLower());
        it != state().factories.constEnd()) {
        // A copy, so the factory survives its own call even if it registers or unregisters ProgIDs
        // and changes the map.
        const Factory factory = *it;
        return construct([&] { return factory(parent); });
    }
    const auto entry = progIdTable().lookup(progId);
    if (!entry || entry->Library.isEmpty())
        throw AppError(429, cannotCreate);
    LoadedLibrary lib;
    QString message;
    if (!loadByName(entry->Library, lib, message))
        throw AppError(429, cannotCreate + QStringLiteral(": ") + message);
    // The library gets the ProgID as the table spells it, not as the caller typed it.
    const QByteArray name = entry->ProgId.toUtf8();
    return construct([&] { return lib.create(name.constData(), parent); });
}

QVariant CallByName(QObject* object, const QString& name, CallType type, const QVariantList& args) {
    // By-reference results land in this copy and are dropped.
    QVariantList copy = args;
    return CallByNameByRef(object, name, type, copy);
}

QVariant CallByNameByRef(QObject* object, const QString& name, CallType type, QVariantList& args) {
    if (!object)
        throw AppError(91, QStringLiteral("Object variable not set"));
    const QMetaObject* meta = object->metaObject();
    // A property fits only a Get without arguments or a Let with exactly one. With more, as for an
    // indexed value, the search goes to the methods.
    if (args.size() == (type == CallType::Let ? 1 : 0) && type != CallType::Method) {
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!nameIs(property.name(), name))
                continue;
            if (type == CallType::Get)
                return guardBoundary([&] { return property.read(object); });
            if (!property.isWritable())
                throw AppError(383, QStringLiteral("Property is read-only"));
            QVariant value = args.front();
            if (property.metaType().id() != QMetaType::QVariant &&
                value.metaType() != property.metaType() && !value.convert(property.metaType()))
                throw AppError(13, QStringLiteral("Type mismatch"));
            guardBoundary([&] { return property.write(object, value); });
            return {};
        }
    }
    // A Let of "Text" that no property took looks for a method "setText".
    const QString methodName = type == CallType::Let ? QStringLiteral("set") + name : name;
    bool named = false;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
            continue;
        if (method.access() != QMetaMethod::Public || !nameIs(method.name(), methodName))
            continue;
        named = true;
        // Overloads are told apart by argument count alone: the first with the right count is
        // called, and a failed conversion doesn't lead to the next one.
        if (method.parameterCount() != args.size())
            continue;
        return invokeMethod(object, method, args);
    }
    // The name existed but no count fitted, hence 450; an unknown name gives 438.
    if (named)
        throw AppError(450,
                       QStringLiteral("Wrong number of arguments or invalid property assignment"));
    throw AppError(438, QStringLiteral("Object doesn't support this property or method"));
}

bool ConnectEvent(QObject* source, const QString& eventName, QObject* receiver,
                  const QString& slotName) {
    if (!source || !receiver)
        return false;
    const QMetaObject* sourceMeta = source->metaObject();
    const QMetaObject* receiverMeta = receiver->metaObject();
    for (int i = 0; i < sourceMeta->methodCount(); ++i) {
        const QMetaMethod signal = sourceMeta->method(i);
        if (signal.methodType() != QMetaMethod::Signal || !nameIs(signal.name(), eventName))
            continue;
        for (int j = 0; j < receiverMeta->methodCount(); ++j) {
            const QMetaMethod slot = receiverMeta->method(j);
            if (slot.methodType() == QMetaMethod::Signal || !nameIs(slot.name(), slotName))
                continue;
            // A slot may take fewer arguments than the signal: (int, QString) fits a slot taking
            // (int). An overload that doesn't fit is passed over and the search goes on.
            if (!QMetaObject::checkConnectArgs(signal, slot))
                continue;
            // Direct delivery runs the slot inside the emit, so the source sees what a handler
            // wrote to a by-reference argument once the emit returns. Connecting the same pair
            // twice makes the slot run twice.
            return bool(QObject::connect(source, signal, receiver, slot, Qt::DirectConnection));
        }
    }
    return false;
}

} // namespace ComRuntime
