#pragma once
// Volumes in memory with a capacity, for the volume format tests: a write that does not fit
// reports a full disk and leaves the volume as it was, as a full diskette does. And one value
// read straight from a database file, as another program would.

#include "BackupVolumes.h"
#include "DbResources.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <cstring>
#include <memory>

class MemoryVolume : public BackupVolumes::VolumeSink {
public:
    MemoryVolume(QByteArray& bytes, qint64 capacity) : m_bytes(bytes), m_capacity(capacity) {}
    int write(const char* data, qint64 length) override {
        if (m_bytes.size() + length > m_capacity)
            return BackupVolumes::kDiskFull;
        m_bytes.append(data, length);
        return 0;
    }
    int finish() override { return 0; }
    int rewrite(qint64 offset, const char* data, qint64 length) override {
        if (offset + length > m_bytes.size())
            return 57;
        std::memcpy(m_bytes.data() + offset, data, size_t(length));
        return 0;
    }

private:
    QByteArray& m_bytes;
    qint64 m_capacity;
};

class MemoryVolumeSource : public BackupVolumes::VolumeSource {
public:
    explicit MemoryVolumeSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    int read(char* data, qint64 length) override {
        if (m_position + length > m_bytes.size())
            return 57;
        std::memcpy(data, m_bytes.constData() + m_position, size_t(length));
        m_position += length;
        return 0;
    }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

class MemoryPayload : public BackupVolumes::PayloadSource, public BackupVolumes::PayloadSink {
public:
    explicit MemoryPayload(QByteArray bytes = {}) : bytes(std::move(bytes)) {}
    int read(char* data, qint64 length) override {
        if (m_position + length > bytes.size())
            return 57;
        std::memcpy(data, bytes.constData() + m_position, size_t(length));
        m_position += length;
        return 0;
    }
    int rewind() override {
        m_position = 0;
        return 0;
    }
    int write(const char* data, qint64 length) override {
        bytes.append(data, length);
        return 0;
    }
    QByteArray bytes;

private:
    qint64 m_position = 0;
};

// Bytes that differ from place to place, so a chunk in the wrong place shows.
inline QByteArray patternBytes(qint64 length) {
    QByteArray out(length, '\0');
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x);
    }
    return out;
}

// The first column of the first row sql gives, "<none>" when the file cannot be opened,
// "<error> ..." when the statement fails.
inline QString queryOne(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QString out = QStringLiteral("<none>");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        registerDatabaseFunctions(db);
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK ? sqlite3_step(st)
                                                                                  : SQLITE_ERROR;
        if (rc == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            out = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("NULL");
        } else if (rc != SQLITE_DONE) {
            out = QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}
