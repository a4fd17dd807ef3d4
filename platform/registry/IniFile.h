#pragma once
// An INI file read and written with the rules of the Windows profile functions:
// - sections and keys are found without regard to letter case; the first match wins;
// - blanks around section names, keys and values are ignored; a value enclosed in one pair
//   of double or single quotation marks is returned without them; otherwise the value is
//   returned as written (no escapes);
// - a missing file, section or key gives the caller's default;
// - writing replaces the first matching key line with "key=value", or adds the key at the
//   end of the first matching section, or adds the section at the end of the file; every
//   other line (comments, order, line ends) stays as it was; a missing file is created;
// - the file is replaced as a whole (temporary file, sync, rename), never half-written.
// Every call reads the file afresh, so changes by other programs are seen at once.
// Character sets are decided from the raw bytes: a UTF-8 byte-order mark is set aside first;
// each line reads as UTF-8 when its bytes are valid UTF-8, else as Windows-1252 (so a file
// edited with both kinds of editor reads line by line as it was written). A write leaves the
// bytes of every other line as they were and keeps the byte-order mark; the new line is
// written in Windows-1252 when the file is a Windows-1252 file (some line is not UTF-8 and
// there is no mark), else in UTF-8. A line that Windows-1252 cannot carry is written in UTF-8,
// so nothing is lost and no other line changes how it reads.

#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(const QString& path) : m_path(path) {}

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    bool contains(const QString& section, const QString& key) const;
    // Section names in file order, each once (first spelling).
    QStringList sectionNames() const;
    // Key names of the first section of that name, in file order.
    QStringList keyNames(const QString& section) const;

    // False when the file cannot be read or written; errorString() says why.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& section);

    QString errorString() const { return m_error; }

private:
    struct Document;
    bool load(Document& doc) const;
    bool save(const Document& doc);

    QString m_path;
    mutable QString m_error;
};
