/*
 * Reads and writes the values of one open key through the store of its hive. Opening picks the
 * store, normalises the path and remembers both; later calls look the key up again by that path,
 * so a key deleted meanwhile is noticed on the next call. The Set members meet in writeValue,
 * which either queues the value during a batch or passes it to writeValues for one store write.
 * Reading a value first flushes the queue, so it sees what was set before it. Failures go through
 * fail, which keeps the error number for LastError.
 */
#include "clsRegistry.h"

#include <atomic>
#include <utility>

namespace {

// The names the enumeration's 256-character buffer can take.
constexpr qsizetype nameBufferSize = 256;

// Handles count 0x100, 0x104, 0x108 and so on; the atomic step keeps two threads from drawing the
// same one. The number only identifies the opening, since the work is done through m_store and
// m_path.
qint32 nextHandle() {
    static std::atomic<qint32> handle{0x100};
    return handle.fetch_add(4);
}

} // namespace

// Returns false so that a caller can set the error and leave in one statement. Success does not
// reset the number, so LastError means something only right after a member has returned false.
bool clsRegistry::fail(qint32 error) {
    m_lastError = error;
    return false;
}

bool clsRegistry::Initialize(RegistryHive vhReservedKey, const QString& rstrKeyName) {
    return open(vhReservedKey, rstrKeyName, Create::Now);
}

bool clsRegistry::InitializeOnFirstWrite(RegistryHive vhReservedKey, const QString& rstrKeyName) {
    return open(vhReservedKey, rstrKeyName, Create::OnFirstWrite);
}

bool clsRegistry::RegOpen(RegistryHive vhReservedKey, const QString& rstrKeyName) {
    return open(vhReservedKey, rstrKeyName, Create::No);
}

// The three public ways to open differ only in what happens to a missing key: No fails, Now
// creates it here, OnFirstWrite just notes it for writeValues. Store, path and handle are replaced
// only at the end, so a failure on the way leaves those three as they were.
bool clsRegistry::open(RegistryHive hive, const QString& keyName, Create create) {
    const auto store = HiveStore::forHive(hive);
    if (!store)
        return fail(RegistryError::InvalidHandle);
    QString path;
    if (!HiveData::normalizePath(keyName, path))
        return fail(RegistryError::InvalidParameter);
    const bool exists = store->read([&](const HiveData& data) { return data.hasKey(path); });
    // Set only for a key that is really missing. checkOpen and writeValues use it to tell a key
    // not yet created from one that was deleted after opening.
    m_createOnWrite = !exists && create == Create::OnFirstWrite;
    if (!exists && create != Create::OnFirstWrite) {
        if (create == Create::No)
            return fail(RegistryError::NotFound);
        const qint32 result = store->write([&](HiveData& data, bool& changed) {
            changed = data.createKey(path);
            return RegistryError::Success;
        });
        if (result != RegistryError::Success)
            return fail(result);
    }
    m_store = store;
    m_path = path;
    m_handle = nextHandle();
    return true;
}

void clsRegistry::RegClose() {
    // Must come before m_store is reset, because queued values can only be written while the store
    // is known. The result is dropped here; a caller who needs to know whether the batch was
    // written calls EndBatch itself.
    EndBatch();
    m_store.reset();
    m_path.clear();
    m_handle = -1;
}

bool clsRegistry::checkOpen(const HiveData& data) {
    if (!data.hasKey(m_path))
        return fail(m_createOnWrite ? RegistryError::NotFound : RegistryError::KeyDeleted);
    return true;
}

bool clsRegistry::GetString(const QString& rstrValueName, QString& rstrValueSetting) {
    if (!m_store)
        return fail(RegistryError::InvalidHandle);
    // Queued values go out first, otherwise a read inside a batch would return the old setting.
    if (!flushPending())
        return false;
    const auto value = m_store->read([&](const HiveData& data) -> std::optional<RegistryValue> {
        if (!checkOpen(data))
            return std::nullopt;
        const RegistryValue* v = data.value(m_path, rstrValueName);
        if (!v) {
            fail(RegistryError::NotFound);
            return std::nullopt;
        }
        // Copied out of the callback, so nothing points into the hive's data once the read is
        // over.
        return *v;
    });
    if (!value)
        return false;
    if (value->type != RegistryType::String)
        return fail(RegistryError::InvalidData);
    // Without the terminating zero byte there is nothing to drop: the run-time error 5.
    if (value->data.isEmpty())
        return fail(5);
    // The stored bytes of "abc" are four, and dropping the last leaves three. A lone zero byte
    // gives an empty text and counts as success.
    rstrValueSetting = QString::fromUtf8(value->data.chopped(1));
    return true;
}

bool clsRegistry::writeValue(const RegistryValue& value) {
    if (!m_store)
        return fail(RegistryError::InvalidHandle);
    // True means only that the value is queued; a write error shows up later, at the next flush or
    // at EndBatch.
    if (m_batching) {
        m_pending.append(value);
        return true;
    }
    return writeValues({value});
}

// All values go into one store write. A deleted key is not brought back, except when it still
// waits for its first write.
bool clsRegistry::writeValues(const QList<RegistryValue>& values) {
    const qint32 result = m_store->write([&](HiveData& data, bool& changed) {
        changed = false;
        if (!data.hasKey(m_path)) {
            if (!m_createOnWrite)
                return RegistryError::KeyDeleted;
            changed = data.createKey(m_path);
        }
        for (const RegistryValue& value : values) {
            const RegistryValue* old = data.value(m_path, value.name);
            // A value equal in type and bytes is left alone, so setting what is already stored
            // does not mark the hive as changed.
            if (!old || old->type != value.type || old->data != value.data) {
                data.setValue(m_path, value);
                changed = true;
            }
        }
        return RegistryError::Success;
    });
    if (result != RegistryError::Success)
        return fail(result);
    // The key exists from now on; if it is missing later, that counts as deleted and it is not
    // created again.
    m_createOnWrite = false;
    return true;
}

bool clsRegistry::flushPending() {
    if (m_pending.isEmpty() || !m_store)
        return true;
    // The queue is emptied before the write, so values that fail are not tried again by a later
    // read or EndBatch.
    const QList<RegistryValue> values = std::exchange(m_pending, {});
    return writeValues(values);
}

bool clsRegistry::EndBatch() {
    const bool ok = flushPending();
    m_batching = false;
    m_pending.clear();
    return ok;
}

bool clsRegistry::SetString(const QString& rstrValueName, const QString& rstrValueSetting) {
    return writeValue(RegistryValue::text(rstrValueName, rstrValueSetting));
}

bool clsRegistry::GetLong(const QString& rstrValueName, qint32& rlValueSetting) {
    if (!m_store)
        return fail(RegistryError::InvalidHandle);
    if (!flushPending())
        return false;
    const auto value = m_store->read([&](const HiveData& data) -> std::optional<RegistryValue> {
        if (!checkOpen(data))
            return std::nullopt;
        const RegistryValue* v = data.value(m_path, rstrValueName);
        if (!v) {
            fail(RegistryError::NotFound);
            return std::nullopt;
        }
        return *v;
    });
    if (!value)
        return false;
    quint32 number = 0;
    if (!value->toDword(number))
        return fail(RegistryError::InvalidData);
    // The 32 bits are kept as they are: SetLong stores -1 as FFFFFFFF, and this turns it back into
    // -1.
    rlValueSetting = qint32(number);
    return true;
}

bool clsRegistry::SetLong(const QString& rstrValueName, qint32 vlValueSetting) {
    return writeValue(RegistryValue::dword(rstrValueName, quint32(vlValueSetting)));
}

bool clsRegistry::GetSubKeyName(qint32 vlIndex, QString& rstrSubKeyName) {
    if (!m_store)
        return fail(RegistryError::InvalidHandle);
    // The list is read anew for each call. After deleting the sub-key at index 0, the former index
    // 1 is found at 0, so a loop that deletes must not count upwards.
    const auto names = m_store->read([&](const HiveData& data) -> std::optional<QStringList> {
        if (!checkOpen(data))
            return std::nullopt;
        return data.subKeyNames(m_path);
    });
    if (!names)
        return false;
    if (vlIndex < 0 || vlIndex >= names->size())
        return fail(RegistryError::NoMoreItems);
    rstrSubKeyName = names->at(vlIndex);
    return true;
}

bool clsRegistry::GetValueName(qint32 vlIndex, QString& rstrValueName) {
    if (!m_store)
        return fail(RegistryError::InvalidHandle);
    if (!flushPending())
        return false;
    const auto name = m_store->read([&](const HiveData& data) -> std::optional<QString> {
        if (!checkOpen(data))
            return std::nullopt;
        const QList<RegistryValue>& values = data.key(m_path)->values;
        if (vlIndex < 0 || vlIndex >= values.size()) {
            fail(RegistryError::NoMoreItems);
            return std::nullopt;
        }
        return values[vlIndex].name;
    });
    if (!name)
        return false;
    // Up to 255 characters pass, which leaves one place of the 256 for the terminating zero.
    if (name->size() >= nameBufferSize)
        return fail(RegistryError::MoreData);
    rstrValueName = *name;
    return true;
}

bool clsRegistry::DeleteKey(const QString& rstrKey) {
    if (!m_store)
        return fail(RegistryError::InvalidHandle);
    QString sub;
    // The open key itself is not deleted through an empty name.
    if (!HiveData::normalizePath(rstrKey, sub) || sub.isEmpty())
        return fail(RegistryError::InvalidParameter);
    const QString target = HiveData::joinPath(m_path, sub);
    // The checks and the removal share one store write, and their order decides the error: first
    // the open key, then the target, then the target's sub-keys.
    const qint32 result = m_store->write([&](HiveData& data, bool& changed) {
        if (!data.hasKey(m_path))
            return RegistryError::KeyDeleted;
        if (!data.hasKey(target))
            return RegistryError::NotFound;
        if (data.hasSubKeys(target))
            return RegistryError::AccessDenied;
        changed = data.removeKey(target);
        return RegistryError::Success;
    });
    if (result != RegistryError::Success)
        return fail(result);
    return true;
}
