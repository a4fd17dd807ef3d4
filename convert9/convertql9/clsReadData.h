#pragma once
// A forward reader over a tab-separated text file (Windows-1252, lines ended by a line feed,
// no header line), plain or SZDD-compressed, giving the fields of the current line by the
// column names the caller gives in field order.

#include "clsStringWords.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class clsReadData {
public:
    clsReadData() = default;
    ~clsReadData();
    clsReadData(const clsReadData&) = delete;
    clsReadData& operator=(const clsReadData&) = delete;

    // Names field k + 1 by avntIndex[k] (names compare without regard to case), opens the file
    // and reads its first line. A file that cannot be read (or a damaged compressed one)
    // gives no line and is at its end at once, with the reason in LastError.
    void Initialize(const QString& vstrFilename, const QStringList& avntIndex);
    // The at-end flag (EOF is a C macro, hence the name).
    bool IsEOF() const { return m_atEnd; }
    void MoveNext();
    // The field of the current line under that name; empty for an unknown name or a missing
    // field.
    QString Value(const QString& vstrIndex) const;
    // Back to the first line.
    void Reset();
    QString LastError() const { return m_lastError; }

private:
    // The next line without its line feed; sets the at-end flag when no byte was left.
    QString ReadLine();
    void close();

    bool m_open = false;
    QByteArray m_data;
    qsizetype m_position = 0;
    clsStringWords m_words;
    QHash<QString, int> m_index;
    bool m_atEnd = false;
    QString m_lastError;
};
