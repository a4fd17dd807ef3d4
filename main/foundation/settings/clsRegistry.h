#pragma once
// One open key of the settings hives. Every caller makes an instance for its work and drops
// it afterwards; dropping it closes the key. Members return False on failure and set
// LastError (Windows registry error numbers, see RegistryHive.h); none raises.
//
// A hive file that cannot be written: reads, RegOpen and Initialize of an existing key work;
// writes, DeleteKey and Initialize of a missing key fail with 5 (access denied).

#include "HiveStore.h"
#include "RegistryHive.h"

#include <QString>
#include <memory>

class clsRegistry {
public:
    clsRegistry() = default;
    ~clsRegistry() { RegClose(); }
    clsRegistry(const clsRegistry&) = delete;
    clsRegistry& operator=(const clsRegistry&) = delete;

    // Creates the key (and its parents) when missing, or opens it.
    bool Initialize(RegistryHive vhReservedKey, const QString& rstrKeyName);
    // As Initialize, but a key that does not exist yet is created with the first write
    // (one settings write instead of two when a new key gets its values at once). Until
    // then it reads as an empty key.
    bool InitializeOnFirstWrite(RegistryHive vhReservedKey, const QString& rstrKeyName);
    // Opens an existing key; fails with 2 when it is missing.
    bool RegOpen(RegistryHive vhReservedKey, const QString& rstrKeyName);
    // Reads a REG_SZ value without its terminating zero; other types fail with 13, a value
    // of zero bytes with 5.
    bool GetString(const QString& rstrValueName, QString& rstrValueSetting);
    // Writes a REG_SZ value: the text and one terminating zero byte.
    bool SetString(const QString& rstrValueName, const QString& rstrValueSetting);
    // Reads a REG_DWORD value; other types fail with 13.
    bool GetLong(const QString& rstrValueName, qint32& rlValueSetting);
    bool SetLong(const QString& rstrValueName, qint32 vlValueSetting);
    // Name of the sub-key at vlIndex (0 first), in alphabetical order; 259 after the last.
    bool GetSubKeyName(qint32 vlIndex, QString& rstrSubKeyName);
    // Name of the value at vlIndex, in creation order; 259 after the last.
    bool GetValueName(qint32 vlIndex, QString& rstrValueName);
    // Deletes a sub-key of the open key that has no sub-keys of its own (else 5).
    bool DeleteKey(const QString& rstrKey);
    qint32 LastError() const { return m_lastError; }
    // The open key's handle, -1 when none is open.
    qint32 RegistryKey() const { return m_handle; }
    void RegClose();

    // Between BeginBatch and EndBatch the Set members only collect their values; EndBatch
    // writes them all in one replacement of the hive file, so many values cost one write and
    // come all or none. A read in between writes what was collected first; closing the key
    // ends the batch.
    void BeginBatch() { m_batching = true; }
    bool EndBatch();

private:
    enum class Create { No, Now, OnFirstWrite };
    bool open(RegistryHive hive, const QString& keyName, Create create);
    bool fail(qint32 error);
    // Checks that a key is open and still exists; sets LastError otherwise.
    bool checkOpen(const HiveData& data);
    bool writeValue(const RegistryValue& value);
    bool writeValues(const QList<RegistryValue>& values);
    bool flushPending();

    std::shared_ptr<HiveStore> m_store;
    QString m_path;
    qint32 m_handle = -1;
    qint32 m_lastError = 0;
    bool m_batching = false;
    bool m_createOnWrite = false;
    QList<RegistryValue> m_pending;
};
