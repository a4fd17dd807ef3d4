#pragma once
// The one store object per hive file and process, shared by every registry key object.
//
// Before each read it compares the file's inode, size and modification and change times with
// what it loaded and reloads when another process has replaced the file. Soon after a change
// (within the file system's time stamp granularity) the stamps cannot tell, so it then reads
// the bytes again, and parses them only when they differ from the ones it has. A write takes
// an exclusive lock on a side file ("<hive>.lock"), reloads the hive, applies the change,
// writes a temporary file, syncs it and renames it over the hive: a crash never leaves a
// half-written hive, and two processes writing at the same time lose no value.

#include "HiveData.h"
#include "RegistryHive.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/types.h>

class HiveStore {
public:
    // The store of a hive in the current home folder (QUILLORA_HOME may change between
    // calls, e.g. in tests: each hive file has its own store). Null for an unknown handle.
    static std::shared_ptr<HiveStore> forHive(RegistryHive hive);
    // The store of any hive file.
    static std::shared_ptr<HiveStore> forFile(const QString& path);

    explicit HiveStore(const QString& path);
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    const QString& path() const { return m_path; }

    // Runs reader on the current content (reloaded when the file changed).
    template <class Reader> auto read(Reader&& reader) {
        std::lock_guard guard(m_mutex);
        refreshLocked();
        return reader(static_cast<const HiveData&>(m_data));
    }

    // Applies change under the hive lock. change returns a RegistryError code; on Success it
    // sets changed when it modified the data. Returns the code of change or of the write.
    using Change = std::function<qint32(HiveData& data, bool& changed)>;
    qint32 write(const Change& change);

    // Whether a write may succeed: the hive file (when present) has a write permission bit
    // and can be written, and its folder can be written.
    bool isWritable() const;

    // Set when the file could not be parsed: reads see what came before the bad line, and
    // writes are refused so the file is not replaced by a shortened copy.
    QString loadError();

private:
    struct Signature {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 mtimeNs = 0;
        qint64 ctimeNs = 0;
        bool operator==(const Signature&) const = default;
    };
    static Signature signatureOf(const QString& path);
    void refreshLocked();
    void loadLocked();
    qint32 saveLocked(const HiveData& data);

    QString m_path;
    std::mutex m_mutex;
    HiveData m_data;
    // The file's bytes m_data was parsed from (or written as): a reload of the same bytes
    // parses nothing.
    std::optional<QByteArray> m_bytes;
    Signature m_loaded;
    // The loaded file was modified within the file system's time granularity of the load: a
    // later change could keep the same signature, so the next read loads again.
    bool m_racy = true;
    bool m_neverLoaded = true;
    QString m_loadError;
    qint32 m_loadErrorCode = RegistryError::Success;
};
