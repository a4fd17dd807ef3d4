#pragma once
// What every export file writer takes: the rows (streamed from the export records, in the
// order of the user's selection or as the records run), the resolved fields, the options of
// the wizard and a progress that reports and asks whether the user cancelled.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

#include <memory>

class ExportFieldReader;
class JetRecordset;
class UserFileWriter;

// The file types of the wizard, by their place in its list.
namespace ExportFileType {
constexpr int Access20 = 0;
constexpr int Access95 = 1;
constexpr int Access97 = 2;
constexpr int Access2000 = 3;
constexpr int Dbase = 4;
constexpr int TextAnsi = 5;
constexpr int TextPc8 = 6;
constexpr int MoneyOfc = 7;
constexpr int MoneyQif = 8;
// The entry texts by type, the same in every language. Access files cannot be written here:
// the database entry writes the same table into an SQLite file and is named so.
const QList<QString>& EntryTexts();
// The types the wizard offers, in list order (the money formats carry payments only).
QList<int> Offered(bool payments);
// From an entry text "name: *.ext": the extension with its point and the dialog pattern.
QString Extension(const QString& entryText);
QString Pattern(const QString& entryText);
} // namespace ExportFileType

struct ExportOptions {
    int fileType = ExportFileType::TextAnsi;
    int textDelimiter = 0;  // 0 none, 1 double quote, 2 apostrophe
    int fieldDelimiter = 4; // 0 none, 1 blank, 2 tab, 3 comma, 4 semicolon
    bool fixedLength = false;
    QChar decimalSeparator = u'.';
    QChar dateSeparator = u'.';
    bool archived = false;
};

// The records to write: the chosen bookmarks in the order chosen, or every record.
class ExportRows {
public:
    // count: the number of records when known (a forward-only reader cannot count them).
    ExportRows(JetRecordset& records, QList<QByteArray> bookmarks, long count = -1);
    long Count() const { return m_count; }
    // Moves to the next record to write; false after the last.
    bool Next();
    JetRecordset& Records() { return m_rs; }

private:
    JetRecordset& m_rs;
    QList<QByteArray> m_bookmarks;
    long m_count = 0;
    long m_done = 0;
};

class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    virtual void Start(long count) = 0;
    // After each record; false when the user asked to stop.
    virtual bool Step(long done) = 0;
};

enum class ExportResult { Done, Cancelled, Failed };

class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    // Writes the file under a temporary name in the target folder and puts it in place only
    // when complete: after a cancel or a failure no file of this run is left, and a file that
    // was there before is unchanged. On failure errorText says why.
    virtual ExportResult Write(const QString& fileName, ExportRows& rows, ExportFieldReader& fields,
                               const ExportOptions& options, ExportProgress& progress,
                               QString& errorText) = 0;
};

// Shared steps of the writers that stream into the one way of writing a user's file.
namespace ExportWriting {
// Opens the target; false with the failure in the user's words.
bool Open(UserFileWriter& file, const QString& fileName, QString& errorText);
// Writes the buffer out once it holds 64 KiB, and empties it; false when the write failed.
bool FlushWhenFull(UserFileWriter& file, QByteArray& buffer);
// Writes what is left and puts the file in place; false with the failure in the user's words.
bool Finish(UserFileWriter& file, const QByteArray& rest, QString& errorText);
// The failure of the file in the user's words, naming it.
QString FileErrorText(const UserFileWriter& file);
// The message for a run that read fewer records than it counted (a record gone meanwhile).
QString ShortReadText(long done, long count);
} // namespace ExportWriting

// The writer of a file type; null for a type without one.
std::unique_ptr<ExportWriter> CreateExportWriter(int fileType);
