/*
 * Writes an export as a dBase table in one pass over the rows. Write first fixes a layout and a
 * unique name per field, because the descriptors, the record length and the padding depend on
 * them. It then gathers the records in a buffer that goes to the file as it fills; ValueText turns
 * the values other than text into characters, and Write pads them with blanks. The header goes out
 * first with zero counts and is overwritten once the number of records is known, just before the
 * commit.
 */
#include "ExportDbaseWriter.h"

#include "Currency.h"
#include "ExportTextWriter.h"
#include "MExportFieldValues.h"
#include "Variant.h"
#include "modResourceString.h"

#include "UserFileWriter.h"
#include <QSet>

#include <algorithm>

namespace {

// Low byte first, whatever the machine's byte order: 129 becomes 0x81, 0x00.
void putLe16(QByteArray& b, int offset, uint16_t v) {
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char(v >> 8);
}

void putLe32(QByteArray& b, int offset, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray header(const QDate& date, uint32_t records, int fieldCount, int recordLength) {
    QByteArray h(32, '\0');
    h[0] = 0x03;
    h[1] = char(std::clamp(date.year() - 1900, 0, 255));
    h[2] = char(date.month());
    h[3] = char(date.day());
    putLe32(h, 4, records);
    // The offset of the first record: 32 bytes of header, 32 per field and one for the 0x0D after
    // the descriptors, so 129 for three fields.
    putLe16(h, 8, uint16_t(32 * fieldCount + 33));
    putLe16(h, 10, uint16_t(recordLength));
    return h;
}

// Works on whole hundredths, so no binary fraction is involved. -0.05 gives hundredths -5,
// magnitude 5, units 0 and cents "05", hence "-.05"; 1234.5 gives "1234.50". Zero returns early
// because it would otherwise come out as ".00".
QString amountText(const Currency& amount) {
    const int64_t hundredths = amount.rounded(2).raw() / 100;
    if (hundredths == 0)
        return QStringLiteral("0.00");
    const bool negative = hundredths < 0;
    const uint64_t magnitude = negative ? uint64_t(-(hundredths + 1)) + 1 : uint64_t(hundredths);
    const uint64_t units = magnitude / 100;
    const int cents = int(magnitude % 100);
    // No digit before the point between -1 and 1.
    return (negative ? QStringLiteral("-") : QString()) +
           (units ? QString::number(units) : QString()) + u'.' +
           QString::number(cents).rightJustified(2, u'0');
}

} // namespace

ExportDbaseWriter::Layout ExportDbaseWriter::LayoutOf(ExportFieldKind kind, int width) {
    switch (kind) {
    case ExportFieldKind::Integer:
        return {'N', 5, 0};
    case ExportFieldKind::Currency:
        // Fifteen places include sign and point: 999999999999.99 just fits, and one more digit
        // makes Write fail.
        return {'N', 15, 2};
    case ExportFieldKind::Boolean:
        return {'L', 1, 0};
    case ExportFieldKind::Date:
        return {'D', 8, 0};
    case ExportFieldKind::Text:
    case ExportFieldKind::Other:
        break;
    }
    // A character field needs at least one place; the length is one byte.
    return {'C', std::clamp(width, 1, 255), 0};
}

QString ExportDbaseWriter::ValueText(ExportFieldKind kind, const Variant& value,
                                     const QString& text) {
    const bool empty = value.isNull() || value.isEmpty();
    switch (kind) {
    case ExportFieldKind::Text:
        return text;
    case ExportFieldKind::Integer:
        return empty ? QStringLiteral("0") : QString::number(value.toLong());
    case ExportFieldKind::Currency:
        return empty ? QStringLiteral("0.00") : amountText(value.toCurrency());
    case ExportFieldKind::Boolean:
        return !empty && value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case ExportFieldKind::Date:
        // A missing date is eight blanks, while missing numbers become zero and a missing Boolean
        // F.
        return empty ? QString(8, u' ')
                     : value.toDate().date().toString(QStringLiteral("yyyyMMdd"));
    case ExportFieldKind::Other:
        break;
    }
    return empty ? QString() : value.toString();
}

QStringList ExportDbaseWriter::UniqueNames(const QStringList& names) {
    QStringList result;
    QSet<QString> taken;
    for (const QString& name : names) {
        const QString base = MExportFieldValues::DbaseFieldName(name).left(10).remove(QChar(0));
        QString candidate = base;
        // The number replaces the end of the base, not of the last candidate, so the name stays
        // within 10 characters. A second "ESR_UsrFd1" first tries "ESR_UsrFd1" again, which is
        // taken, and then becomes "ESR_UsrFd2".
        for (int n = 1; taken.contains(candidate.toUpper()); ++n) {
            const QString digits = QString::number(n);
            candidate = base.left(10 - digits.size()) + digits;
        }
        taken.insert(candidate.toUpper());
        result.append(candidate);
    }
    return result;
}

ExportResult ExportDbaseWriter::Write(const QString& fileName, ExportRows& rows,
                                      ExportFieldReader& fields, const ExportOptions&,
                                      ExportProgress& progress, QString& errorText) {
    // Read once, so both headers carry the same date even when the run passes midnight.
    const QDate date = m_date.isValid() ? m_date : QDate::currentDate();
    const int places = fields.Count();
    QList<Layout> layouts;
    QStringList names;
    // Starts at 1 for the deletion mark before the fields.
    int recordLength = 1;
    for (int i = 0; i < places; ++i) {
        layouts.append(LayoutOf(fields.Kind(i), fields.Width(i)));
        names.append(fields.DbaseName(i));
        recordLength += layouts.back().length;
    }
    names = UniqueNames(names);
    // Both lengths are stored in 16 bits and would wrap silently. Checked before the file is
    // opened, so nothing has been created yet.
    if (recordLength > 0xFFFF || 32 * places + 33 > 0xFFFF) {
        errorText = modResourceString::GetResText(21801);
        return ExportResult::Failed;
    }

    UserFileWriter file;
    if (!ExportWriting::Open(file, fileName, errorText))
        return ExportResult::Failed;
    // What is not committed is removed with the writer; an earlier file stays as it was.
    auto fail = [&](const QString& text) {
        errorText = text;
        return ExportResult::Failed;
    };
    // The counts go into the header once the records are written.
    QByteArray buffer = header(date, 0, places, 0);
    for (int i = 0; i < places; ++i) {
        QByteArray d(32, '\0');
        const QByteArray name = ExportTextWriter::Encode(names[i], true);
        // A name has at most 10 characters, so byte 10 stays zero and ends it before the type
        // letter in byte 11.
        std::copy(name.begin(), name.end(), d.begin());
        d[11] = layouts[i].type;
        d[16] = char(layouts[i].length);
        d[17] = char(layouts[i].decimals);
        buffer += d;
    }
    buffer += '\x0D';

    progress.Start(rows.Count());
    uint32_t done = 0;
    try {
        while (rows.Next()) {
            buffer += ' ';
            for (int i = 0; i < places; ++i) {
                const ExportFieldKind kind = fields.Kind(i);
                const int length = layouts[i].length;
                if (kind == ExportFieldKind::Text) {
                    // A text longer than its field is cut, so the record keeps its length.
                    QByteArray bytes = ExportTextWriter::Encode(fields.Text(i), true).left(length);
                    buffer += bytes;
                    buffer += QByteArray(length - bytes.size(), ' ');
                    continue;
                }
                const QString text = ValueText(kind, fields.Value(i), QString());
                // Only the Text kind is cut. A number, or a value of kind Other, that is too long
                // ends the export with a message naming value, field and length.
                if (text.size() > length)
                    return fail(modResourceString::GetResTextArgs(
                        21800, {{QStringLiteral("%1"), Variant(text)},
                                {QStringLiteral("%2"), Variant(names[i])},
                                {QStringLiteral("%3"), Variant(int64_t(length))}}));
                buffer += ExportTextWriter::Encode(text, true);
                buffer += QByteArray(length - text.size(), ' ');
            }
            ++done;
            if (!ExportWriting::FlushWhenFull(file, buffer))
                return fail(ExportWriting::FileErrorText(file));
            if (!progress.Step(done))
                return ExportResult::Cancelled;
        }
    } catch (const ExportFieldError& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    buffer += '\x1A';
    const QByteArray head = header(date, done, places, recordLength);
    // The field count is unchanged, so the new header has the same size and replaces just the
    // first 32 bytes. The commit comes last: if either write fails, the target is not replaced.
    if (!file.write(buffer) || !file.writeAt(0, head.constData(), head.size()) || !file.commit())
        return fail(ExportWriting::FileErrorText(file));
    return ExportResult::Done;
}
