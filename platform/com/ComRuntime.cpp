#include "ComRuntime.h"

#include "AppError.h"
#include "HiveProgIdTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <dlfcn.h>
#include <vector>

namespace ComRuntime {
namespace {

using ClassNamesFn = const char* const* (*)();
using CreateFn = QObject* (*)(const char*, QWidget*);

struct LoadedLibrary {
    void* handle = nullptr;
    ClassNamesFn classNames = nullptr;
    CreateFn create = nullptr;
};

struct State {
    std::shared_ptr<ProgIdTable> table = std::make_shared<HiveProgIdTable>();
    QString pluginFolder;
    bool pluginFolderSet = false;
    QHash<QString, Factory> factories;       // key: ProgID in lower case
    QHash<QString, LoadedLibrary> libraries; // key: absolute path
};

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
    return name.endsWith(u".so") || name.contains(u".so.");
}

bool loadLibrary(const QString& fileName, LoadedLibrary& out, QString& error) {
    if (!isPlainLibraryName(fileName)) {
        error = QStringLiteral("Not a component library name: %1").arg(fileName);
        return false;
    }
    const QString path = QFileInfo(pluginFolder() + u'/' + fileName).absoluteFilePath();
    auto& libs = state().libraries;
    if (auto it = libs.constFind(path); it != libs.constEnd()) {
        out = *it;
        return true;
    }
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("Component library not found: %1").arg(path);
        return false;
    }
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    LoadedLibrary lib;
    lib.handle = handle;
    lib.classNames = reinterpret_cast<ClassNamesFn>(dlsym(handle, "QlComClassNames"));
    lib.create = reinterpret_cast<CreateFn>(dlsym(handle, "QlComCreateObject"));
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

bool nameIs(const QByteArray& actual, const QString& wanted) {
    return QString::fromLatin1(actual).compare(wanted, Qt::CaseInsensitive) == 0;
}

QVariant invokeMethod(QObject* object, const QMetaMethod& method, const QVariantList& args) {
    // Converted copies of the arguments; sized once so that the pointers stay valid.
    std::vector<QVariant> holders(args.begin(), args.end());
    QGenericArgument generic[10];
    for (int i = 0; i < int(holders.size()); ++i) {
        const QMetaType type = method.parameterMetaType(i);
        if (type.id() == QMetaType::QVariant) {
            generic[i] = QGenericArgument("QVariant", &holders[i]);
            continue;
        }
        if (holders[i].metaType() != type && !holders[i].convert(type))
            throw AppError(13, QStringLiteral("Type mismatch"));
        generic[i] = QGenericArgument(type.name(), holders[i].constData());
    }
    const QMetaType returnType = method.returnMetaType();
    QVariant result;
    QGenericReturnArgument ret;
    if (returnType.id() == QMetaType::QVariant) {
        ret = QGenericReturnArgument("QVariant", &result);
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        result = QVariant(returnType);
        ret = QGenericReturnArgument(returnType.name(), result.data());
    }
    const bool ok = method.invoke(object, Qt::DirectConnection, ret, generic[0], generic[1],
                                  generic[2], generic[3], generic[4], generic[5], generic[6],
                                  generic[7], generic[8], generic[9]);
    if (!ok)
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    return result;
}

} // namespace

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
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/quillora");
}

void setPluginFolder(const QString& folder) {
    state().pluginFolder = folder;
    state().pluginFolderSet = !folder.isEmpty();
}

void registerFactory(const QString& progId, Factory factory) {
    state().factories.insert(progId.toLower(), std::move(factory));
}

void unregisterFactory(const QString& progId) {
    state().factories.remove(progId.toLower());
}

bool registerServer(const QString& libraryFileName, QString* error) {
    LoadedLibrary lib;
    QString message;
    if (!loadLibrary(libraryFileName, lib, message)) {
        if (error)
            *error = message;
        return false;
    }
    const char* const* names = lib.classNames();
    for (; names && *names; ++names)
        progIdTable().store(ProgIdEntry{QString::fromUtf8(*names), libraryFileName});
    return true;
}

bool unregisterServer(const QString& libraryFileName, QString* error) {
    LoadedLibrary lib;
    QString message;
    if (!loadLibrary(libraryFileName, lib, message)) {
        if (error)
            *error = message;
        return false;
    }
    const char* const* names = lib.classNames();
    for (; names && *names; ++names) {
        const QString progId = QString::fromUtf8(*names);
        const auto entry = progIdTable().lookup(progId);
        if (entry && entry->Library == libraryFileName)
            progIdTable().remove(progId);
    }
    return true;
}

QObject* CreateObject(const QString& progId, QWidget* parent) {
    const QString cannotCreate = QStringLiteral("Cannot create the component '%1'").arg(progId);
    if (auto it = state().factories.constFind(progId.toLower());
        it != state().factories.constEnd()) {
        if (QObject* object = (*it)(parent))
            return object;
        throw AppError(429, cannotCreate);
    }
    const auto entry = progIdTable().lookup(progId);
    if (!entry || entry->Library.isEmpty())
        throw AppError(429, cannotCreate);
    LoadedLibrary lib;
    QString message;
    if (!loadLibrary(entry->Library, lib, message))
        throw AppError(429, cannotCreate + QStringLiteral(": ") + message);
    QObject* object = lib.create(entry->ProgId.toUtf8().constData(), parent);
    if (!object)
        throw AppError(429, cannotCreate);
    return object;
}

QVariant CallByName(QObject* object, const QString& name, CallType type, const QVariantList& args) {
    if (!object)
        throw AppError(91, QStringLiteral("Object variable not set"));
    const QMetaObject* meta = object->metaObject();
    if (args.size() == (type == CallType::Let ? 1 : 0) && type != CallType::Method) {
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!nameIs(property.name(), name))
                continue;
            if (type == CallType::Get)
                return property.read(object);
            if (!property.isWritable())
                throw AppError(383, QStringLiteral("Property is read-only"));
            QVariant value = args.front();
            if (property.metaType().id() != QMetaType::QVariant &&
                value.metaType() != property.metaType() && !value.convert(property.metaType()))
                throw AppError(13, QStringLiteral("Type mismatch"));
            property.write(object, value);
            return {};
        }
    }
    const QString methodName = type == CallType::Let ? QStringLiteral("set") + name : name;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
            continue;
        if (method.access() != QMetaMethod::Public || !nameIs(method.name(), methodName) ||
            method.parameterCount() != args.size() || args.size() > 10)
            continue;
        return invokeMethod(object, method, args);
    }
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
            if (!QMetaObject::checkConnectArgs(signal, slot))
                continue;
            return bool(QObject::connect(source, signal, receiver, slot, Qt::DirectConnection));
        }
    }
    return false;
}

} // namespace ComRuntime
