/*
 * Builds fixed-width records in one string by appending padded or cut fields. The public writers
 * turn their value into text and hand it to writeField, which checks the capacity, justifies the
 * text, converts it and appends it. Create has to come first, because the capacity starts at zero
 * and a field wider than that is refused. The converter decides which of three routes writeField
 * takes: straight copy, conversion through a scratch area of known bound, or conversion of a whole
 * padded string. Argument errors are thrown, while a full buffer is reported by a false result and
 * LastError.
 */
#include "clsRecordBuffer.h"

#include "AppError.h"
#include "WriterTexts.h"
#include "clsConvertECM6.h"

#include <algorithm>
#include <array>
#include <cstring>

// Until Convert installs another converter, fields go through this one. m_passThrough keeps its
// false default, so the straight copy is not used before then.
clsRecordBuffer::clsRecordBuffer() : m_converter(std::make_unique<clsConvertECM6>()) {}

clsRecordBuffer::~clsRecordBuffer() = default;

bool clsRecordBuffer::Create(int16_t vnRecordSize, int16_t vnMaxRecord) {
    // Multiplied in 32 bits, where two 16-bit factors cannot overflow, so the range check sees the
    // true product: 128 * 255 = 32640 is accepted, 128 * 256 = 32768 is not.
    const int32_t capacity = int32_t(vnRecordSize) * int32_t(vnMaxRecord);
    if (capacity > INT16_MAX || capacity < INT16_MIN)
        throw AppError(6, QStringLiteral("Overflow"));
    m_recordSize = vnRecordSize;
    m_capacity = int16_t(capacity);
    m_buffer.clear();
    // A negative product within the 16-bit range gets this far, so the size to reserve is held at
    // zero.
    m_buffer.reserve(capacity > 0 ? capacity : 0);
    return true;
}

bool clsRecordBuffer::WriteString(const QString& rstrData, int16_t vnWidth, const QString& rstrFill,
                                  int16_t vnAjust) {
    // Both checks protect what follows: a negative width would upset the size arithmetic in
    // writeField, and at(0) needs at least one character.
    if (vnWidth < 0 || rstrFill.isEmpty())
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    return writeField(rstrData, vnWidth, rstrFill.at(0), vnAjust);
}

namespace {
// Runs of the two fill characters nearly every field uses.
template <char16_t C> const std::array<char16_t, 512>& runOf() {
    // A local static is built once, on the first call, and each fill character has its own
    // instance of the template and so its own array.
    static const std::array<char16_t, 512> run = [] {
        std::array<char16_t, 512> a{};
        a.fill(C);
        return a;
    }();
    return run;
}
} // namespace

char16_t* clsRecordBuffer::FillRun(char16_t* out, qsizetype count, char16_t c) {
    if (count <= 0)
        return out;
    // Blanks and zeros are copied in blocks from a prepared run; another character has no run and
    // is filled one by one below.
    const char16_t* run = c == u' '   ? runOf<u' '>().data()
                          : c == u'0' ? runOf<u'0'>().data()
                                      : nullptr;
    if (!run)
        return std::fill_n(out, count, c);
    // A run holds 512 characters, so longer fills take several copies: 1200 is done as 512, 512
    // and 176.
    while (count > 0) {
        const qsizetype n = std::min<qsizetype>(count, 512);
        std::memcpy(out, run, size_t(n) * sizeof(char16_t));
        out += n;
        count -= n;
    }
    return out;
}

bool clsRecordBuffer::writeField(QStringView data, int16_t vnWidth, QChar fill, int16_t vnAjust) {
    // Tested before anything is appended, so a refused field leaves no partial text behind. With a
    // capacity of 128 and 120 characters used, a width of 8 still fits and 9 is refused. A later
    // successful write does not reset m_lastError.
    if (m_buffer.size() + vnWidth > m_capacity) {
        m_lastError = ErrBufferFull;
        return false;
    }
    const qsizetype start = m_buffer.size();
    // taken and fillCount add up to the width. For a width of 10, a text of 3 characters gives 3
    // and 7, and a text of 14 gives 10 and 0.
    const qsizetype taken = std::min<qsizetype>(data.size(), vnWidth);
    const qsizetype fillCount = vnWidth - taken;
    if (m_passThrough) {
        // Text that needs no conversion goes straight into its place.
        m_buffer.resize(start + vnWidth);
        // Fetched after the resize, which may move the storage. The added characters are not
        // initialized, so both branches below have to write the full width.
        char16_t* out = reinterpret_cast<char16_t*>(m_buffer.data()) + start;
        const char16_t* from = reinterpret_cast<const char16_t*>(data.data());
        if (vnAjust != 0) {
            std::copy_n(from, taken, out); // an empty text has no data pointer
            FillRun(out + taken, fillCount, fill.unicode());
        } else {
            FillRun(out, fillCount, fill.unicode());
            // Skips the beginning of a text that is too long: "12345" in a width of 3 starts at
            // offset 2 and leaves "345".
            std::copy_n(from + (data.size() - taken), taken, out + fillCount);
        }
        return true;
    }
    // A positive limit is used as the largest number of characters one input character can become,
    // which allows the output to be sized before converting. Converters without such a limit take
    // the route at the end.
    if (const int limit = m_converter->ExpansionLimit(); limit > 0) {
        // The same field as below, converted piece by piece into a scratch area and appended
        // in one piece: the converted value, the converted fill, cut or padded to the width.
        const QString& fillText = convertedFill(fill);
        // Room for the worst case of both parts, and at least the width so that the blank padding
        // fits too. With width 10, limit 2, 4 characters taken and a one-character fill, that is
        // max(10, 8 + 6) = 14.
        const qsizetype bound =
            std::max<qsizetype>(vnWidth, limit * taken + fillText.size() * fillCount);
        // The scratch area grows but is not shrunk, so later fields reuse it. The pointer below is
        // taken after this step because growing may move the memory.
        if (qsizetype(m_scratch.size()) < bound)
            m_scratch.resize(size_t(bound));
        char16_t* const begin = m_scratch.data();
        char16_t* p = begin;
        // Writes the converted fill fillCount times and moves p along. The usual one-character
        // fill goes through FillRun; a longer one is repeated whole, which may run past the width
        // but stays within bound.
        const auto putFill = [&] {
            if (fillText.size() == 1) {
                p = FillRun(p, fillCount, fillText.at(0).unicode());
                return;
            }
            for (qsizetype i = 0; i < fillCount; ++i) {
                std::memcpy(p, fillText.constData(), size_t(fillText.size()) * sizeof(char16_t));
                p += fillText.size();
            }
        };
        if (vnAjust != 0) {
            p += m_converter->ConvertInto(p, data.first(taken));
            putFill();
        } else {
            putFill();
            p += m_converter->ConvertInto(p, data.last(taken));
        }
        // Conversion can also give fewer characters than the width. The rest must be blanked, or
        // the append would pick up leftovers of an earlier field from the scratch area.
        if (p - begin < vnWidth)
            FillRun(p, vnWidth - (p - begin), u' ');
        // Takes exactly vnWidth characters from the start of the scratch area, so whatever the
        // conversion added beyond the width is dropped and the following fields keep their
        // positions.
        m_buffer.append(reinterpret_cast<const QChar*>(begin), vnWidth);
        return true;
    }
    // Here the field is justified first and converted as a whole. A full width of fill is joined
    // to the text and the surplus cut: "AB" right-justified in 5 with "0" becomes "00000AB", then
    // "000AB".
    const QString run(vnWidth, fill);
    const QString text = data.toString();
    QString field = vnAjust != 0 ? (text + run).left(vnWidth) : (run + text).right(vnWidth);
    field = m_converter->Convert(field).left(vnWidth);
    // A converter never shortens a field; if one did, the record must still keep its layout.
    if (field.size() < vnWidth)
        field += QString(vnWidth - field.size(), u' ');
    m_buffer += field;
    return true;
}

// Leading zeros of the part do not count against the width. "0001234" in a width of 5 has 4
// significant digits and gives "01234"; "12" gives "00012"; an empty part gives zeros throughout.
// The caller must provide room for width characters at out. The exception carries the whole
// number, not just the part, so that the message shows the value the user knows.
void clsRecordBuffer::ZeroPaddedPart(QChar* out, const QString& whole, QStringView part,
                                     int width, int16_t field, const char* english) {
    qsizetype start = 0;
    while (start < part.size() && part.at(start) == u'0')
        ++start;
    if (part.size() - start > width)
        throw FieldOverflow(writerText(field, english), whole, width);
    // Once the check above has passed, the characters left out at the front can be nothing but
    // zeros.
    const qsizetype n = std::min<qsizetype>(part.size(), width);
    std::fill_n(out, width - n, QChar(u'0'));
    std::copy_n(part.data() + (part.size() - n), n, out + (width - n));
}

// Remembers a single fill character. The reference is to a member that the next call with a
// different fill overwrites, so it should not be kept beyond the current field.
const QString& clsRecordBuffer::convertedFill(QChar fill) {
    if (!m_fillKnown || fill != m_fillChar) {
        // Fill characters are few: each is converted once.
        QString converted;
        m_converter->AppendConverted(converted, QStringView(&fill, 1));
        m_fillChar = fill;
        m_fillConverted = converted;
        m_fillKnown = true;
    }
    return m_fillConverted;
}

// Digits are produced from the last to the first, so they are written backwards from the end of
// out. The view returned points into out, which must outlive it. The longest 64-bit value takes 20
// characters with its sign, so 24 are enough.
QStringView clsRecordBuffer::DecimalText(int64_t value, char16_t (&out)[24]) {
    int at = 24;
    // Negated as unsigned, because the smallest 64-bit value has no positive counterpart and
    // negating it as signed would overflow.
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    // Runs at least once, so that zero gives "0" and not an empty text.
    do {
        out[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out[--at] = u'-';
    return QStringView(out + at, 24 - at);
}

clsRecordBuffer::AmountParts clsRecordBuffer::SplitAmount(Currency amount, int decimals) {
    const int64_t value = amount.rounded(decimals).raw();
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    AmountParts parts;
    parts.whole = magnitude / uint64_t(Currency::Scale);
    parts.fraction = magnitude % uint64_t(Currency::Scale);
    // Drops the decimal places not asked for, which the rounding has already turned into zeros:
    // 3500 at 2 decimals becomes 35.
    for (int i = decimals; i < 4; ++i)
        parts.fraction /= 10;
    parts.minus = value < 0 && parts.whole + parts.fraction != 0;
    return parts;
}

// 42 in a width of 5 gives "00042". A number longer than its width keeps its last digits, as
// writeField cuts right-justified text at the front.
bool clsRecordBuffer::writeNumber(int64_t value, int16_t vnWidth) {
    // The digits as QString::number gives them, without building a string.
    char16_t text[24];
    return writeField(DecimalText(value, text), vnWidth, QChar(u'0'), 0);
}

bool clsRecordBuffer::WriteInteger(int16_t vnData, int16_t vnWidth) {
    // writeNumber goes straight to writeField and so bypasses the width check in WriteString; it
    // is made here and in WriteLong.
    if (vnWidth < 0)
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    return writeNumber(vnData, vnWidth);
}

bool clsRecordBuffer::WriteLong(int32_t vlData, int16_t vnWidth) {
    if (vnWidth < 0)
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    return writeNumber(vlData, vnWidth);
}

QString clsRecordBuffer::DateText(const QDateTime& vdtDate) {
    QString text;
    if (vdtDate.isValid() && vdtDate != Variant::zeroDate()) {
        const QDate date = vdtDate.date();
        // The digit arithmetic needs a year that is not negative. 7 March 2024 gives the parts 24,
        // 3 and 7, and so "240307". Other years are left to Qt's formatter.
        if (date.year() >= 0 && date.year() <= 9999) {
            // "yyMMdd" without a locale's formatter: every record of a file carries a date.
            const int parts[] = {date.year() % 100, date.month(), date.day()};
            text.resize(6);
            for (int i = 0; i < 3; ++i) {
                text[2 * i] = QChar(u'0' + parts[i] / 10);
                text[2 * i + 1] = QChar(u'0' + parts[i] % 10);
            }
        } else {
            text = date.toString(QStringLiteral("yyMMdd"));
        }
    }
    return text;
}

// An empty text for a missing date needs no case of its own: the blank fill then covers all six
// positions.
bool clsRecordBuffer::WriteDate(const QDateTime& vdtDate) {
    return writeField(DateText(vdtDate), 6, QChar(u' '), 0);
}

// The text is exactly as wide as the field, so the fill character and the justification have no
// effect here.
bool clsRecordBuffer::WriteBoolean(bool vbData) {
    const char16_t digit = vbData ? u'1' : u'0';
    return writeField(QStringView(&digit, 1), 1, QChar(u'0'), 1);
}

QString clsRecordBuffer::formatAmount(Currency amount, const QString& format) {
    return formatAmountWith(amount, format, u".");
}

// Checks the format first and then builds the text in one allocation. 1234.5 with "#0.00" and ","
// has 2 decimals and at least 1 integer digit, which gives "1234,50". Integer digits beyond the
// placeholders are kept, so the text can be longer than the format; the callers deal with its
// width.
QString clsRecordBuffer::formatAmountWith(Currency amount, const QString& format,
                                          QStringView separator) {
    // Read in place (every payment's amount is formatted): "#" and "0" before an optional
    // point, "0" after it.
    const qsizetype point = format.indexOf(u'.');
    const qsizetype intSize = point < 0 ? format.size() : point;
    qsizetype firstZero = -1;
    for (qsizetype i = 0; i < intSize; ++i) {
        const QChar ch = format.at(i);
        if (ch != u'#' && ch != u'0')
            throw AppError(5, QStringLiteral("Unsupported amount format: %1").arg(format));
        if (ch == u'0' && firstZero < 0)
            firstZero = i;
    }
    // Without a point the loop starts at the end and checks nothing. A second point is refused
    // here, since it is not a "0".
    for (qsizetype i = point < 0 ? format.size() : point + 1; i < format.size(); ++i) {
        if (format.at(i) != u'0')
            throw AppError(5, QStringLiteral("Unsupported amount format: %1").arg(format));
    }
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    // SplitAmount works from four decimals, so a format cannot ask for more.
    if (decimals > 4)
        throw AppError(5, QStringLiteral("Unsupported amount format: %1").arg(format));
    // Extra decimals are rounded half away from zero.
    const AmountParts parts = SplitAmount(amount, decimals);
    uint64_t whole = parts.whole;
    uint64_t fraction = parts.fraction;
    // The leftmost "0" placeholder fixes the least number of integer digits shown.
    const qsizetype minDigits = firstZero < 0 ? 0 : intSize - firstZero;
    // Filled with the lowest digit first and read backwards below. An unsigned 64-bit number has
    // at most 20 digits.
    char16_t digits[24];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    // Without a "0" before the point, a whole part of zero shows no digit: 0.5 with "#.00" gives
    // ".50".
    if (count == 1 && digits[0] == u'0' && minDigits == 0)
        count = 0;
    const bool minus = parts.minus;
    const qsizetype intDigits = std::max<qsizetype>(count, minDigits);
    // The string starts uninitialized and its length is final, so the steps below must write
    // exactly these characters: sign, padding zeros, digits, separator, decimals.
    QString text(qsizetype(minus) + intDigits + (point >= 0 ? separator.size() + decimals : 0),
                 Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    if (minus)
        *out++ = u'-';
    for (qsizetype i = count; i < minDigits; ++i)
        *out++ = u'0';
    while (count > 0)
        *out++ = digits[--count];
    if (point >= 0) {
        std::copy_n(separator.utf16(), separator.size(), out);
        out += separator.size();
        // Written from the right, so that a small fraction keeps its leading zeros: 5 with two
        // decimals gives "05".
        for (int i = decimals - 1; i >= 0; --i) {
            out[i] = char16_t(u'0' + fraction % 10);
            fraction /= 10;
        }
    }
    return text;
}

bool clsRecordBuffer::WriteAmount(Currency vcurAmount, const QString& vstrFormat) {
    // The amount always carries the buffer's separator (or none), whatever the locale.
    const QString text = AmountText(vcurAmount, vstrFormat);
    // The field is as wide as the format. When the separator is empty, the point takes no place:
    // "0000.00" gives 12.50 as "0012,50" in 7 characters, or "001250" in 6.
    int width = int(vstrFormat.size());
    if (m_decimalSeparator.isEmpty())
        width -= 1;
    return WriteString(text, int16_t(width), QStringLiteral(" "), 1);
}

// what() returns just the field's name; the full message for the user is in Description.
FieldOverflow::FieldOverflow(const QString& field, const QString& value, int width)
    : std::runtime_error(field.toStdString()),
      Description(writerText(20012, "The %1 \"%2\" does not fit its field of %3 characters.",
                             {field, value, QString::number(width)})) {}

bool clsRecordBuffer::Fits(const QString& rstrData, int16_t vnWidth, const QString& rstrFill,
                           int16_t vnAjust) const {
    if (m_passThrough && rstrData.size() <= vnWidth)
        return true;
    // Owns the converted text in the last branch below. It is declared out here because the view
    // in text must stay valid until the return.
    QString converted;
    QStringView text;
    if (m_passThrough) {
        text = rstrData;
    } else if (const int limit = m_converter->ExpansionLimit(); limit > 0) {
        // Uses the same scratch area as writeField, which is why that member is mutable. The view
        // made from it holds until the next conversion.
        if (qsizetype(m_scratch.size()) < limit * rstrData.size())
            m_scratch.resize(size_t(limit * rstrData.size()));
        text = QStringView(m_scratch.data(), m_converter->ConvertInto(m_scratch.data(), rstrData));
    } else {
        converted = m_converter->Convert(rstrData);
        text = converted;
    }
    if (text.size() <= vnWidth)
        return true;
    // Surplus fill characters on the cut side are no loss. With fill "0", right-justified in 5,
    // "0012345" is reduced to "12345" and fits, while "1234567" stays too long.
    const QChar fill = rstrFill.isEmpty() ? QChar(u' ') : rstrFill.at(0);
    if (vnAjust != 0) {
        while (!text.isEmpty() && text.back() == fill)
            text.chop(1);
    } else {
        while (!text.isEmpty() && text.front() == fill)
            text = text.sliced(1);
    }
    return text.size() <= vnWidth;
}

bool clsRecordBuffer::WriteIdentifier(const QString& rstrData, int16_t vnWidth,
                                      const QString& rstrFill, int16_t vnAjust,
                                      const QString& vstrField) {
    // Checked before writing, so an unsuitable value throws even when the buffer is full. A value
    // that fits can still be refused by WriteString for lack of room, which shows as a false
    // result.
    if (!Fits(rstrData, vnWidth, rstrFill, vnAjust))
        throw FieldOverflow(vstrField, rstrData, vnWidth);
    return WriteString(rstrData, vnWidth, rstrFill, vnAjust);
}

QString clsRecordBuffer::AmountText(Currency vcurAmount, const QString& vstrFormat) const {
    return formatAmountWith(vcurAmount, vstrFormat, m_decimalSeparator);
}

bool clsRecordBuffer::WriteAmountField(Currency vcurAmount, const QString& vstrFormat,
                                       int16_t vnWidth, const QString& vstrField) {
    const QString text = AmountText(vcurAmount, vstrFormat);
    // vnWidth is the limit for the text alone; the field appended below takes its width from the
    // format.
    if (text.size() > vnWidth)
        throw FieldOverflow(vstrField, text, vnWidth);
    // As WriteAmount, without formatting the amount a second time.
    int width = int(vstrFormat.size());
    if (m_decimalSeparator.isEmpty())
        width -= 1;
    return WriteString(text, int16_t(width), QStringLiteral(" "), 1);
}

bool clsRecordBuffer::WriteText(int16_t vnWidth, const QList<Variant>& rvntText) {
    for (const Variant& value : rvntText) {
        // Checked element by element, so the fields of the elements before a Null are already in
        // the buffer when this throws.
        if (value.isNull())
            throw AppError(94, QStringLiteral("Invalid use of Null"));
        WriteString(value.toString(), vnWidth, QStringLiteral(" "), 1);
    }
    return true;
}

void clsRecordBuffer::Clear() {
    // Emptied, not released: the next record is built in the same memory (unless a caller
    // still holds the last one).
    m_buffer.resize(0);
    // If the text was shared with a caller, the resize may leave this object with smaller storage;
    // reserving again spares the next record repeated growth.
    if (m_buffer.capacity() < m_capacity)
        m_buffer.reserve(m_capacity);
}

void clsRecordBuffer::Fill() {
    // Also keeps the remainder below from dividing by zero while no record size is set.
    if (m_recordSize <= 0)
        return;
    const qsizetype length = m_buffer.size();
    if (length % m_recordSize == 0)
        return;
    // Rounds up to the end of the record begun: with records of 128, a length of 300 gives 128 *
    // (2 + 1) = 384, so 84 blanks are added. An empty buffer or one that ends on a record border
    // has already returned above.
    const qsizetype target =
        std::min<qsizetype>(m_capacity, qsizetype(m_recordSize) * (length / m_recordSize + 1));
    if (target > length)
        m_buffer += QString(target - length, u' ');
}

// Takes ownership of the converter. What was learned from the old one must be replaced with it:
// the pass-through flag is asked for again and the remembered fill is dropped. Fields already in
// the buffer stay as they were converted.
void clsRecordBuffer::Convert(std::unique_ptr<clsConvertString> vobjConvert) {
    if (!vobjConvert)
        throw AppError(91, QStringLiteral("Object variable not set"));
    m_converter = std::move(vobjConvert);
    m_passThrough = m_converter->PassesThrough();
    m_fillKnown = false;
}
