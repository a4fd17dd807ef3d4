#pragma once
// The backup set's volume files: an 18-byte header (set header, three-digit volume number,
// the database length as a 32-bit little-endian integer) followed by the next run of database
// bytes. A set written by this version carries a SHA-256 digest: the top bit of the length
// field (never part of a length) says so, and the 32 digest bytes follow the 18-byte header in
// every volume. The digest covers the set header, the length field and the database bytes;
// sets without it (older ones) are read as before. Database bytes move in chunks of 32,000; a chunk
// that does not fit on a full volume is written in halves until not even one byte fits, and the
// rest starts the next volume.
//
// Volumes are written through VolumeSink and read through VolumeSource, so the same code runs
// on files and, in tests, on volumes of any capacity.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class UserFileWriter;

namespace BackupVolumes {

inline constexpr int kHeaderLength = 18;
inline constexpr int kChunkLength = 32000;
inline constexpr char kSetHeader[] = "QUILLORA9.0";
inline constexpr int kSetHeaderLength = 11;
// The length field is 32-bit signed and the volume number three digits.
inline constexpr qint64 kMaxPayload = 0x7fffffff;
inline constexpr int kMaxVolume = 999;
inline constexpr int kDigestLength = 32;
inline constexpr quint32 kDigestFlag = 0x80000000u;
// Result of a writer or reader whose volume could not be had (the caller has said why).
inline constexpr int kRefused = -1;
// Result of a reader whose set does not match its digest, or a set with a digest followed by
// bytes past its stated length (the message number).
inline constexpr int kDamaged = 22165;
// Result of a reader given a later volume of another set of the same kind (the message number).
inline constexpr int kOtherSet = 22166;

// Error numbers the way the file operations report them.
inline constexpr int kDiskFull = 61;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDeviceUnavailable = 71;
inline constexpr int kPathNotFound = 76;
// The number of an errno (ENOSPC, EFBIG and EDQUOT are a full disk).
int errorNumberOf(int err);

// The volume header; with a digest the length field carries the flag and the digest follows.
QByteArray header(const QByteArray& setHeader, int volume, qint32 length,
                  const QByteArray& digest = QByteArray());

struct Header {
    QByteArray set;  // the first 11 bytes
    int volume = -1; // -1 when the three bytes are no number
    qint32 length = 0;
    bool hasDigest = false;
    QByteArray digest; // when hasDigest and the bytes given hold it
    // The bytes before the volume's data: 18, or 50 with a digest.
    int Length() const { return kHeaderLength + (hasDigest ? kDigestLength : 0); }
};
// False when fewer than 18 bytes are given.
bool parseHeader(const QByteArray& bytes, Header& out);

// SHA-256 over a set: the set header, the length field and the database bytes.
class SetDigest {
public:
    SetDigest();
    ~SetDigest();
    SetDigest(const SetDigest&) = delete;
    SetDigest& operator=(const SetDigest&) = delete;
    // Starts anew with the set header and the length field of the first volume's header.
    void start(const QByteArray& firstHeader);
    void add(const char* data, qint64 length);
    QByteArray result();

private:
    void* m_context;
};

class VolumeSink {
public:
    virtual ~VolumeSink() = default;
    // 0 when every byte was written, else the error number (61: nothing of it fits).
    virtual int write(const char* data, qint64 length) = 0;
    // Flushes to the medium; 0 or the error number.
    virtual int finish() = 0;
    // Writes over bytes already written (the digest of a set of one volume); 0 or the error
    // number. Only a volume still open can.
    virtual int rewrite(qint64 offset, const char* data, qint64 length) = 0;
};

class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    virtual qint64 size() const = 0;
    // Reads exactly length bytes from the current position; 0 or the error number.
    virtual int read(char* data, qint64 length) = 0;
};

class PayloadSource {
public:
    virtual ~PayloadSource() = default;
    virtual int read(char* data, qint64 length) = 0;
    // Back to the first byte (the digest is taken in a pass of its own); 0 or the error number.
    virtual int rewind() = 0;
};

class PayloadSink {
public:
    virtual ~PayloadSink() = default;
    virtual int write(const char* data, qint64 length) = 0;
};

// Starts the disk on what has been written to a file, step by step, without waiting for it:
// the final fsync then has little left to wait for.
class WriteBack {
public:
    // The file now holds end bytes written in order.
    void wrote(int fd, qint64 end);

private:
    static constexpr qint64 kStep = 8 << 20;
    qint64 m_from = 0;
};

// A volume file written through the one way of writing a user's file: whole in place or not
// there, and owner-only whatever it replaces (it holds every payment and the users' stored
// passwords). openError() is the errno of a failed open. finish() puts the volume in place;
// a set the caller puts in place itself (a hard disk's, once the whole set is written) is
// given as the writer the caller keeps, and finish() only syncs it.
class FileVolumeSink : public VolumeSink {
public:
    explicit FileVolumeSink(const QString& path);
    FileVolumeSink(std::shared_ptr<UserFileWriter> file, bool putInPlace);
    ~FileVolumeSink() override;
    int openError() const { return m_openError; }
    int write(const char* data, qint64 length) override;
    int finish() override;
    int rewrite(qint64 offset, const char* data, qint64 length) override;

private:
    std::shared_ptr<UserFileWriter> m_file;
    bool m_putInPlace = true;
    int m_openError = 0;
    WriteBack m_writeBack;
};

class FileVolumeSource : public VolumeSource {
public:
    explicit FileVolumeSource(const QString& path);
    ~FileVolumeSource() override;
    int openError() const { return m_openError; }
    qint64 size() const override { return m_size; }
    int read(char* data, qint64 length) override;

private:
    int m_fd = -1;
    int m_openError = 0;
    qint64 m_size = 0;
};

class FilePayload : public PayloadSource, public PayloadSink {
public:
    // forWriting: a working file beside the database, made new through MQLFile::CreateNewFile
    // (whatever was left under the name is removed, never followed), owner-only.
    FilePayload(const QString& path, bool forWriting);
    ~FilePayload() override;
    int openError() const { return m_openError; }
    qint64 size() const;
    int read(char* data, qint64 length) override;
    int rewind() override;
    int write(const char* data, qint64 length) override;
    // fsync; 0 or the error number.
    int sync();

private:
    int m_fd = -1;
    int m_openError = 0;
    WriteBack m_writeBack;
};

// Writes a set of length bytes taken from the payload. openVolume(n) is asked for volume n
// (1, 2, ...) and returns nullptr when the volume cannot be had (the caller said why).
class SetWriter {
public:
    using OpenVolume = std::function<std::unique_ptr<VolumeSink>(int volume)>;
    using Progress = std::function<void(int percent)>;

    // 0 on success, else the message number: 1566 reading the database, 1568 writing the set
    // (also a database too long for the set's length field or a 1000th volume), kRefused when
    // openVolume gave no volume. Every volume's header carries the set's digest: a set of
    // several volumes reads the payload twice, once for the digest and once for the set; a set
    // of one volume (OneVolume) takes the digest while it is written and puts it into the
    // header at the end, unless it is to be written in order (DigestFirst).
    int Write(PayloadSource& payload, qint64 length, const OpenVolume& openVolume,
              const Progress& progress = {});
    // The set is one volume (a hard disk): a full volume ends it with 1568 and LastError 61.
    void OneVolume(bool on) { m_oneVolume = on; }
    // A set of one volume is written in order too, its digest taken first: for a file whose
    // writer takes its fingerprint while it writes it (a replace on a stick records it), which
    // a header filled in afterwards would make it read again.
    void DigestFirst(bool on) { m_digestFirst = on; }
    int ChunksTaken() const { return m_chunks; }
    int VolumesWritten() const { return m_volumes; }
    int LastError() const { return m_lastError; }

private:
    bool m_oneVolume = false;
    bool m_digestFirst = false;
    int m_chunks = 0;
    int m_volumes = 0;
    int m_lastError = 0;
};

// Reads a set into the payload sink. openVolume(n) returns nullptr when the volume cannot be
// had. A volume whose number is not the one expected: with wrongVolume given it decides
// (true: ask for the volume again); without it the set is refused. Without wrongVolume the
// set is one file on a hard disk: it must be volume 1 and hold every byte.
class SetReader {
public:
    using OpenVolume = std::function<std::unique_ptr<VolumeSource>(int volume)>;
    using WrongVolume = std::function<bool(int found, int expected)>;
    using Progress = std::function<void(int percent)>;

    // 0 on success, else the message number: 1649 not a set of this kind (or a later volume of
    // another version), kOtherSet a later volume of another set (Volume() tells which volume
    // was asked for), 1565 reading the set (a set that ends too early included), 1658 a single
    // file that is not volume 1 (FoundVolume tells which it is), 1651 receiving file full, 1567
    // another write error, kDamaged when the bytes do not match the set's digest or a set with
    // a digest has bytes after its end (BytesPastEnd tells how many), kRefused when a volume
    // could not be had. The sink holds what was read in every case: the caller discards it
    // unless the result is 0.
    int Read(const OpenVolume& openVolume, PayloadSink& sink, const WrongVolume& wrongVolume = {},
             const Progress& progress = {});
    // The header of the first volume ("QUILLORA9.0" for a current set).
    QByteArray SetHeader() const { return m_setHeader; }
    qint32 Length() const { return m_length; }
    int LastError() const { return m_lastError; }
    int FoundVolume() const { return m_foundVolume; }
    // The volume asked for last.
    int Volume() const { return m_volume; }
    // The set's bytes read so far (Length() when the set was read whole).
    qint64 Restored() const { return m_restored; }
    // Bytes that follow the set's end on its last volume.
    qint64 BytesPastEnd() const { return m_bytesPastEnd; }
    // The set carried a digest (and, with result 0, its bytes matched it).
    bool HadDigest() const { return m_hadDigest; }

private:
    QByteArray m_setHeader;
    bool m_hadDigest = false;
    int m_foundVolume = 0;
    int m_volume = 0;
    qint64 m_bytesPastEnd = 0;
    qint64 m_restored = 0;
    qint32 m_length = 0;
    int m_lastError = 0;
};

} // namespace BackupVolumes
