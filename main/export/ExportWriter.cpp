/*
 * Holds what the export file writers share: the list of file types, the walk over the records, the
 * choice of a writer and the steps for writing the file. CreateExportWriter picks the class for a
 * type, and that writer pulls its records through ExportRows. A writer calls Open first,
 * FlushWhenFull as its buffer grows and Finish once at the end; without Finish nothing is
 * committed.
 */
#include "ExportWriter.h"

#include "CountTexts.h"
#include "ExportDatabaseWriter.h"
#include "ExportDbaseWriter.h"
#include "ExportQifWriter.h"
#include "ExportTextWriter.h"
#include "JetConstants.h"
#include "JetRecordset.h"
#include "MQLFile.h"
#include "UserFileWriter.h"
#include "modPayDiversFunctionOfc.h"
#include "modResourceString.h"

namespace ExportFileType {
const QList<QString>& EntryTexts() {
    // The position in the list is the type number, so the entry for the four Access types is
    // repeated to keep dBase at 4 and the others in their places.
    static const QList<QString> texts = {
        QStringLiteral("SQLite 3: *.sqlite"),
        QStringLiteral("SQLite 3: *.sqlite"),
        QStringLiteral("SQLite 3: *.sqlite"),
        QStringLiteral("SQLite 3: *.sqlite"),
        QStringLiteral("dBase: *.dbf"),
        QStringLiteral("Text Windows (ANSI): *.txt"),
        QStringLiteral("Text DOS, OS/2 (PC8): *.tx8"),
        QStringLiteral("Microsoft Money: *.ofc"),
        QStringLiteral("Microsoft Money (old): *.qif"),
    };
    return texts;
}

QList<int> Offered(bool payments) {
    // Only one of the four Access types is offered, since they share the same entry text and the
    // same writer.
    QList<int> types = {Access20, Dbase, TextAnsi, TextPc8};
    if (payments)
        types << MoneyOfc << MoneyQif;
    return types;
}

QString Extension(const QString& entryText) {
    // Looks for the last star: "dBase: *.dbf" gives ".dbf" here and "*.dbf" in Pattern. An entry
    // without a star gives an empty string in both.
    const qsizetype star = entryText.lastIndexOf(u'*');
    return star < 0 ? QString() : entryText.mid(star + 1);
}

QString Pattern(const QString& entryText) {
    const qsizetype star = entryText.lastIndexOf(u'*');
    return star < 0 ? QString() : entryText.mid(star);
}
} // namespace ExportFileType

ExportRows::ExportRows(JetRecordset& records, QList<QByteArray> bookmarks, long count)
    : m_rs(records), m_bookmarks(std::move(bookmarks)) {
    // Chosen bookmarks decide the count, whatever was passed in; an empty list means every record.
    // Only without a known count are the records counted, and not when BOF and EOF are both set,
    // which marks an empty recordset.
    if (!m_bookmarks.isEmpty()) {
        m_count = long(m_bookmarks.size());
    } else if (count >= 0) {
        m_count = count;
    } else if (!(m_rs.IsBOF() && m_rs.IsEOF())) {
        m_count = m_rs.FullRecordCount();
    }
}

bool ExportRows::Next() {
    // m_done is both the number of records delivered and the index of the next bookmark, so it may
    // only grow after a successful move.
    if (m_done >= m_count)
        return false;
    if (!m_bookmarks.isEmpty()) {
        m_rs.SetBookmark(m_bookmarks[m_done]);
    } else {
        // A forward-only reader starts on its first record.
        if (m_done > 0)
            m_rs.MoveNext();
        else if (m_rs.Type() != Jet::dbOpenForwardOnly)
            m_rs.MoveFirst();
        // The records may end before the expected count is reached; the walk then stops early.
        if (m_rs.IsEOF())
            return false;
    }
    ++m_done;
    return true;
}

std::unique_ptr<ExportWriter> CreateExportWriter(int fileType) {
    switch (fileType) {
    case ExportFileType::TextAnsi:
    case ExportFileType::TextPc8:
        return std::make_unique<ExportTextWriter>();
    case ExportFileType::Access20:
    case ExportFileType::Access95:
    case ExportFileType::Access97:
    case ExportFileType::Access2000:
        return std::make_unique<ExportDatabaseWriter>();
    case ExportFileType::Dbase:
        return std::make_unique<ExportDbaseWriter>();
    case ExportFileType::MoneyOfc:
        return std::make_unique<ExportOfcWriter>();
    case ExportFileType::MoneyQif:
        return std::make_unique<ExportQifWriter>();
    default:
        return nullptr;
    }
}

namespace ExportWriting {

bool Open(UserFileWriter& file, const QString& fileName, QString& errorText) {
    if (file.open(fileName))
        return true;
    errorText = FileErrorText(file);
    return false;
}

bool FlushWhenFull(UserFileWriter& file, QByteArray& buffer) {
    // Below 64 KiB nothing is written and the call counts as a success, so a writer can call it
    // after every record. On a failed write the buffer is kept and no message is set; the caller
    // fetches it with FileErrorText.
    if (buffer.size() < (1 << 16))
        return true;
    if (!file.write(buffer))
        return false;
    buffer.clear();
    return true;
}

bool Finish(UserFileWriter& file, const QByteArray& rest, QString& errorText) {
    // The commit is tried only after the last write succeeded, so an incomplete file is not put in
    // place.
    if (file.write(rest) && file.commit())
        return true;
    errorText = FileErrorText(file);
    return false;
}

QString FileErrorText(const UserFileWriter& file) {
    return MQLFile::WriteFailureText(file);
}

QString ShortReadText(long done, long count) {
    // With 98 records read out of 100, %1 becomes 98 and %2 becomes 100.
    return modResourceString::GetResTextArgs(CountTexts::Number(21802, count),
                                             {{QStringLiteral("%1"), Variant(int64_t(done))},
                                              {QStringLiteral("%2"), Variant(int64_t(count))}});
}

} // namespace ExportWriting
