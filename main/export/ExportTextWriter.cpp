/*
 * Turns export records into the lines of a single-byte text file and streams them to disk. Write
 * walks the rows and appends each field to a byte buffer: text goes through a code-page table, the
 * other kinds through FormatValue. FlushWhenFull empties the buffer into the file as it grows, and
 * Finish writes the rest and commits. The two code-page tables are shared by all calls and built
 * on first use. Widths are counted before encoding, which works because appendEncoded makes
 * exactly one byte of each character.
 */
#include "ExportTextWriter.h"

#include "Currency.h"
#include "JetRecordset.h"

#include "UserFileWriter.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace {

using CodeTable = std::array<char, 0x10000>;

// Byte of every character of the basic plane in a code page, '?' where it has none; built
// once through iconv.
std::unique_ptr<CodeTable> buildTable(const char* codePage) {
    auto table = std::make_unique<CodeTable>();
    // Every character that the loop skips or iconv refuses keeps this mark. If the code page
    // cannot be opened, the whole table stays filled with it.
    table->fill('?');
    iconv_t cd = iconv_open(codePage, "UTF-16LE");
    if (cd == iconv_t(-1))
        return table;
    for (unsigned c = 0; c < 0x10000; ++c) {
        // Surrogates are halves of a pair, not characters of their own, so they keep the '?'.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        // Low byte first, as UTF-16LE demands: U+20AC goes in as AC 20.
        char in[2] = {char(c & 0xFF), char(c >> 8)};
        char out[8];
        char* inp = in;
        char* outp = out;
        size_t inLeft = 2;
        size_t outLeft = sizeof out;
        // Resets the converter, so that a character refused before cannot influence the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Only a conversion into exactly one byte counts. In Windows-1252 U+20AC gives the single
        // byte 0x80; code page 850 has no such character, iconv reports an error and the '?'
        // stays.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outp - out == 1)
            (*table)[c] = out[0];
    }
    iconv_close(cd);
    return table;
}

// Both tables are built together on the first call, whichever one is asked for. call_once makes
// other threads wait until they are complete; afterwards they are only read, so the references
// stay valid and need no lock.
const CodeTable& table(bool codePage850) {
    static std::once_flag once;
    static std::unique_ptr<CodeTable> ansi;
    static std::unique_ptr<CodeTable> pc8;
    std::call_once(once, [] {
        ansi = buildTable("WINDOWS-1252");
        pc8 = buildTable("CP850");
    });
    return codePage850 ? *pc8 : *ansi;
}

void appendEncoded(QByteArray& out, QStringView text, const CodeTable& t) {
    const qsizetype start = out.size();
    // Makes room for one byte per UTF-16 unit, the most that can be needed. Surrogate pairs take
    // less, so the last resize trims the rest: "a", a pair and "b" are four units and end as three
    // bytes.
    out.resize(start + text.size());
    char* p = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            *p++ = '?'; // one character outside the basic plane, one mark
            ++i;
            continue;
        }
        *p++ = t[c.unicode()];
    }
    out.resize(p - out.data());
}

QString twoDigits(int n) {
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

} // namespace

QString ExportTextWriter::AmountText(const Currency& amount, int minDigits, QChar decimal) {
    const Currency rounded = amount.rounded(2);
    // The raw value counts ten-thousandths, so after rounding to two decimals the division loses
    // nothing: 12.30 is 123000 raw and 1230 hundredths, giving units 12 and cents 30.
    const int64_t raw = rounded.raw() / 100; // hundredths
    const bool negative = raw < 0;
    // Adding one before negating keeps even the smallest int64 in range. For -5 it is 4 + 1 = 5,
    // which ends as "-0.05".
    const uint64_t magnitude = negative ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    QString units = QString::number(magnitude / 100);
    // Pads only and never cuts: 12 with minDigits 8 becomes 00000012, while a longer number keeps
    // all its digits. The sign comes in front later and is not counted.
    if (units.size() < minDigits)
        units.prepend(QString(minDigits - units.size(), u'0'));
    const int cents = int(magnitude % 100);
    return (negative ? QStringLiteral("-") : QString()) + units + decimal + twoDigits(cents);
}

namespace {

// Returns 0 for "no delimiter" and for any number outside 1 to 4; Write tests for that 0 and
// appends nothing.
char delimiterByte(int fieldDelimiter) {
    switch (fieldDelimiter) {
    case 1:
        return ' ';
    case 2:
        return '\t';
    case 3:
        return ',';
    case 4:
        return ';';
    default:
        return 0;
    }
}

// As with delimiterByte, 0 means none: Write then neither encloses a field nor doubles anything
// inside it.
char quoteByte(int textDelimiter) {
    return textDelimiter == 1 ? '"' : textDelimiter == 2 ? '\'' : 0;
}

} // namespace

QByteArray ExportTextWriter::Encode(const QString& text, bool codePage850) {
    QByteArray out;
    appendEncoded(out, text, table(codePage850));
    return out;
}

QString ExportTextWriter::FixedText(const QString& text, int width, QChar quote) {
    // A negative width is treated as zero and gives an empty text.
    width = std::max(width, 0);
    QString out;
    out.reserve(width);
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A doubled character must fit with both its places or the text ends before it. With width
        // 5 and a double quote as quote, a"bcd becomes a""bc: the places used run 1, 3, 4, 5, and
        // d no longer fits.
        const bool doubled = !quote.isNull() && text[i] == quote;
        const int places = doubled ? 2 : 1;
        if (used + places > width)
            break;
        out += text[i];
        // Both halves of a pair are taken together for one place, because appendEncoded later
        // writes a single byte for them.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            out += text[++i];
        if (doubled)
            out += quote;
        used += places;
    }
    // The loop never lets used pass width, so the count of blanks is zero or more.
    out += QString(width - used, u' ');
    return out;
}

QString ExportTextWriter::FormatValue(ExportFieldKind kind, const Variant& value,
                                      const QString& text, int width,
                                      const ExportOptions& options) {
    const bool fixed = options.fixedLength;
    switch (kind) {
    // Write handles text fields itself, because they need the quote doubled; this branch serves
    // other callers and doubles nothing.
    case ExportFieldKind::Text:
        return fixed ? FixedText(text, width) : text;
    case ExportFieldKind::Integer: {
        if (value.isNull() || value.isEmpty())
            return fixed ? QString(5, u' ') : QString();
        const QString digits = QString::number(value.toLong());
        return fixed ? digits.rightJustified(5, u' ') : digits;
    }
    case ExportFieldKind::Currency:
        // A missing amount is no amount of zero: it stays empty (blank in its width).
        if (value.isNull() || value.isEmpty())
            return fixed ? QString(kFixedAmountWidth, u' ') : QString();
        if (fixed) {
            // Nine places before the separator, the first one the sign's: every amount up to
            // 99,999,999.99, negative or not, takes the same width.
            const QString t = AmountText(value.toCurrency(), 8, options.decimalSeparator);
            // 1234.5 becomes 000001234.50 and -1234.5 becomes -00001234.50, twelve characters
            // each, as in kFixedAmountWidth.
            return t.startsWith(u'-') ? t : QStringLiteral("0") + t;
        }
        return AmountText(value.toCurrency(), 1, options.decimalSeparator);
    case ExportFieldKind::Boolean:
        // Unlike the other kinds, a missing value is not left empty here but written as "0", the
        // same as false.
        return !value.isNull() && !value.isEmpty() && value.toBool() ? QStringLiteral("1")
                                                                     : QStringLiteral("0");
    case ExportFieldKind::Date: {
        if (value.isNull() || value.isEmpty())
            return fixed ? QString(10, u' ') : QString();
        // 5 March 2024 with a point as separator gives 05.03.2024, ten characters, the same as the
        // blanks for a missing date.
        const QDate d = value.toDate().date();
        return twoDigits(d.day()) + options.dateSeparator + twoDigits(d.month()) +
               options.dateSeparator + QString::number(d.year()).rightJustified(4, u'0');
    }
    case ExportFieldKind::Other:
        break;
    }
    return QString();
}

ExportResult ExportTextWriter::Write(const QString& fileName, ExportRows& rows,
                                     ExportFieldReader& fields, const ExportOptions& options,
                                     ExportProgress& progress, QString& errorText) {
    const bool pc8 = options.fileType == ExportFileType::TextPc8;
    const char quote = quoteByte(options.textDelimiter);
    const char delimiter = delimiterByte(options.fieldDelimiter);
    // A null QChar tells FixedText that there is no delimiter to double.
    const QChar quoteChar = quote ? QChar(quote) : QChar();
    const QString quoteText = quote ? QString(quoteChar) : QString();
    const QString doubledQuote = quoteText + quoteText;
    const CodeTable& codeTable = table(pc8);

    UserFileWriter file;
    if (!ExportWriting::Open(file, fileName, errorText))
        return ExportResult::Failed;
    const long count = rows.Count();
    progress.Start(count);
    QByteArray buffer;
    buffer.reserve(1 << 17);
    long done = 0;
    try {
        while (rows.Next()) {
            const int places = fields.Count();
            for (int i = 0; i < places; ++i) {
                const ExportFieldKind kind = fields.Kind(i);
                if (quote)
                    buffer += quote;
                if (kind == ExportFieldKind::Text && options.fixedLength) {
                    // Doubled within the width, so the field keeps it with a delimiter inside.
                    appendEncoded(buffer, FixedText(fields.Text(i), fields.Width(i), quoteChar),
                                  codeTable);
                } else if (kind == ExportFieldKind::Text) {
                    QString text = fields.Text(i);
                    // Doubling happens before encoding and before the enclosing delimiters are
                    // added, so those two stay single: a"b is written as "a""b".
                    if (quote && text.contains(quoteText))
                        text.replace(quoteText, doubledQuote);
                    appendEncoded(buffer, text, codeTable);
                } else {
                    // These values bypass the code-page table and the doubling; they consist of
                    // digits, a sign, blanks and the separators from the options.
                    buffer +=
                        FormatValue(kind, fields.Value(i), QString(), fields.Width(i), options)
                            .toLatin1();
                }
                if (quote)
                    buffer += quote;
                // Goes between fields only: three fields get two delimiters, and none stands
                // before the line end.
                if (i + 1 < places && delimiter)
                    buffer += delimiter;
            }
            buffer += "\r\n";
            ++done;
            // What was not written is removed with the writer.
            if (!ExportWriting::FlushWhenFull(file, buffer)) {
                errorText = ExportWriting::FileErrorText(file);
                return ExportResult::Failed;
            }
            // The record is already in the buffer when the user is asked. Returning here skips
            // Finish, so the file is never committed.
            if (!progress.Step(done))
                return ExportResult::Cancelled;
        }
    } catch (const ExportFieldError& e) {
        errorText = e.text();
        return ExportResult::Failed;
    } catch (const std::exception& e) {
        errorText = QString::fromUtf8(e.what());
        return ExportResult::Failed;
    }
    if (!ExportWriting::Finish(file, buffer, errorText))
        return ExportResult::Failed;
    return ExportResult::Done;
}
