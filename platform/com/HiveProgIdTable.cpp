/*
 * Finds, records and removes the server entry of a ProgID as keys in a registry hive. Lookup,
 * store and remove first build the key path, giving up on a name that cannot be one key, then hand
 * a lambda to the hive store, which runs it on the hive's data. A writing lambda reports through
 * its changed argument whether it altered anything.
 */
#include "HiveProgIdTable.h"

#include "HiveData.h"
#include "HiveStore.h"

namespace {

// The key path of a ProgID's server entry, or an empty text for a name that cannot be a
// single key name.
QString serverKeyPath(const QString& progId) {
    // A backslash separates keys, so a name holding one would reach a key elsewhere in the hive.
    if (progId.trimmed().isEmpty() || progId.contains(u'\\'))
        return {};
    QString normalized;
    // A name that normalizing would alter is refused, so that an entry is not kept under a name
    // other than the one asked for.
    if (!HiveData::normalizePath(progId, normalized) || normalized != progId)
        return {};
    return HiveData::joinPath(progId, HiveProgIdTable::serverKeyName());
}

} // namespace

HiveProgIdTable::HiveProgIdTable(std::shared_ptr<HiveStore> store) : m_store(std::move(store)) {}

QString HiveProgIdTable::serverKeyName() {
    return QStringLiteral("InprocServer32");
}

// Asked for again in each operation, so a table made without a store follows the current home
// folder.
std::shared_ptr<HiveStore> HiveProgIdTable::hive() const {
    return m_store ? m_store : HiveStore::forHive(HKEY_CLASSES_ROOT);
}

std::optional<ProgIdEntry> HiveProgIdTable::lookup(const QString& progId) const {
    const QString path = serverKeyPath(progId);
    const auto store = hive();
    if (path.isEmpty() || !store)
        return std::nullopt;
    return store->read([&](const HiveData& data) -> std::optional<ProgIdEntry> {
        const HiveData::Key* server = data.key(path);
        if (!server)
            return std::nullopt;
        ProgIdEntry entry;
        // The key keeps the spelling it was registered with.
        const HiveData::Key* key = data.key(progId);
        entry.ProgId = key ? data.keyPath(*key) : progId;
        if (const RegistryValue* library = data.value(path, QString())) {
            // A value of another type leaves Library empty; the entry is still found.
            if (library->type == RegistryType::String) {
                QByteArray bytes = library->data;
                // Text data may end in a null byte, which must not become part of the file name.
                if (bytes.endsWith('\0'))
                    bytes.chop(1);
                entry.Library = QString::fromUtf8(bytes);
            }
        }
        return entry;
    });
}

bool HiveProgIdTable::store(const ProgIdEntry& entry) {
    const QString path = serverKeyPath(entry.ProgId);
    const auto store = hive();
    if (path.isEmpty() || !store)
        return false;
    const qint32 rc = store->write([&](HiveData& data, bool& changed) -> qint32 {
        changed = data.createKey(path);
        const RegistryValue value = RegistryValue::text(QString(), entry.Library);
        const RegistryValue* old = data.value(path, QString());
        // Storing an equal entry again leaves changed as createKey set it.
        if (!old || !(*old == value)) {
            data.setValue(path, value);
            changed = true;
        }
        return RegistryError::Success;
    });
    return rc == RegistryError::Success;
}

bool HiveProgIdTable::remove(const QString& progId) {
    const QString path = serverKeyPath(progId);
    const auto store = hive();
    if (path.isEmpty() || !store)
        return false;
    bool removed = false;
    const qint32 rc = store->write([&](HiveData& data, bool& changed) -> qint32 {
        // A server key with subkeys stays whole. Nothing was removed then, so the caller gets
        // false although the write succeeded.
        if (!data.hasKey(path) || data.hasSubKeys(path))
            return RegistryError::Success;
        removed = data.removeKey(path);
        changed = removed;
        // The ProgID's own key goes too when nothing else was kept under it.
        const HiveData::Key* key = data.key(progId);
        if (key && key->values.isEmpty() && !data.hasSubKeys(progId))
            data.removeKey(progId);
        return RegistryError::Success;
    });
    return rc == RegistryError::Success && removed;
}
