#pragma once
// Reads the database files of the earlier Windows versions (Jet 3 and Jet 4) through libmdb:
// the user tables with their columns and rows, and the database's user-defined properties.
// The file is opened read-only; nothing here can change it.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

class JetFileReader {
public:
    // The Jet field types as the file stores them.
    enum class FieldType {
        Boolean = 0x01,
        Byte = 0x02,
        Integer = 0x03,
        Long = 0x04,
        Currency = 0x05,
        Single = 0x06,
        Double = 0x07,
        DateTime = 0x08,
        Binary = 0x09,
        Text = 0x0a,
        Ole = 0x0b,
        Memo = 0x0c,
        Guid = 0x0f,
        Numeric = 0x10,
    };

    struct Column {
        QString name;
        int type = 0; // a FieldType value, or the file's own code for one we do not know
        int size = 0;
        bool autoNumber = false;
    };

    // A cell: a null QVariant for Null; qint64 for Boolean (0/1), Byte, Integer, Long and
    // Currency (ten-thousandths); double for Single and Double; QString for text, memo, GUID,
    // numeric and dates ("YYYY-MM-DD HH:MM:SS"); QByteArray for binary and OLE data.
    using Row = QList<QVariant>;

    JetFileReader();
    ~JetFileReader();
    JetFileReader(const JetFileReader&) = delete;
    JetFileReader& operator=(const JetFileReader&) = delete;

    // False with LastError for a file that is no Jet database, is not made of whole pages, or
    // whose catalogue cannot be read whole.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // 3 or 4 (Jet 4 and later formats all read as 4); 0 when closed.
    int JetVersion() const;
    QString LastError() const { return m_lastError; }

    QStringList TableNames();
    // Empty with LastError when the table cannot be read.
    bool Columns(const QString& table, QList<Column>& columns);
    // Calls onRow for each row in file order; a false return stops the read (the result is
    // then still true). False with LastError when the table cannot be read, a value does not
    // fit the reader, a memo or object cannot be read whole (its long-value pages do not hold
    // the length its header in the row states), or fewer rows can be read than the table
    // counts.
    bool ReadRows(const QString& table, const std::function<bool(const Row&)>& onRow);
    // The user-defined properties of the database (name -> value as text); false with
    // LastError (and none) when they cannot be read whole.
    bool UserDefinedProperties(QMap<QString, QString>* properties);

    // Days since 30 December 1899 as Jet stores them (a negative value counts the date back
    // and the time forward) to "YYYY-MM-DD HH:MM:SS"; empty when out of Jet's range.
    static QString DateText(double jetDate);
    // Sets what libmdb reads from the environment (the code page of Jet 3 files).
    static void PrepareEnvironment();

private:
    void* m_handle = nullptr; // libmdb's handle (an unnamed struct there)
    QString m_lastError;
    QString m_path;
    QString m_name; // the file as messages name it
};
