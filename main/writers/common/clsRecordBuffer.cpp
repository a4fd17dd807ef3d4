#include "clsRecordBuffer.h"

#include "AppError.h"
#include "WriterTexts.h"
#include "clsConvertECM6.h"

#include <algorithm>

clsRecordBuffer::clsRecordBuffer() : m_converter(std::make_unique<clsConvertECM6>()) {}

clsRecordBuffer::~clsRecordBuffer() = default;

bool clsRecordBuffer::Create(int16_t vnRecordSize, int16_t vnMaxRecord) {
    const int32_t capacity = int32_t(vnRecordSize) * int32_t(vnMaxRecord);
    if (capacity > INT16_MAX || capacity < INT16_MIN)
        throw AppError(6, QStringLiteral("Overflow"));
    m_recordSize = vnRecordSize;
    m_capacity = int16_t(capacity);
    m_buffer.clear();
    m_buffer.reserve(capacity > 0 ? capacity : 0);
    return true;
}

bool clsRecordBuffer::WriteString(const QString& rstrData, int16_t vnWidth, const QString& rstrFill,
                                  int16_t vnAjust) {
    if (vnWidth < 0 || rstrFill.isEmpty())
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    if (m_buffer.size() + vnWidth > m_capacity) {
        m_lastError = ErrBufferFull;
        return false;
    }
    if (m_converter->ConvertsPerCharacter()) {
        // The same field as below, converted piece by piece straight into the buffer.
        const qsizetype start = m_buffer.size();
        const QStringView data(rstrData);
        const qsizetype taken = std::min<qsizetype>(data.size(), vnWidth);
        const qsizetype fillCount = vnWidth - taken;
        if (vnAjust != 0) {
            m_converter->AppendConverted(m_buffer, data.first(taken));
            appendFill(rstrFill.at(0), fillCount);
        } else {
            appendFill(rstrFill.at(0), fillCount);
            m_converter->AppendConverted(m_buffer, data.last(taken));
        }
        const qsizetype end = start + vnWidth;
        if (m_buffer.size() > end)
            m_buffer.truncate(end);
        else if (m_buffer.size() < end)
            m_buffer.resize(end, u' ');
        return true;
    }
    const QString run(vnWidth, rstrFill.at(0));
    QString field = vnAjust != 0 ? (rstrData + run).left(vnWidth) : (run + rstrData).right(vnWidth);
    field = m_converter->Convert(field).left(vnWidth);
    // A converter never shortens a field; if one did, the record must still keep its layout.
    if (field.size() < vnWidth)
        field += QString(vnWidth - field.size(), u' ');
    m_buffer += field;
    return true;
}

void clsRecordBuffer::appendFill(QChar fill, qsizetype count) {
    if (count <= 0)
        return;
    const qsizetype before = m_buffer.size();
    m_converter->AppendConverted(m_buffer, QStringView(&fill, 1));
    const qsizetype one = m_buffer.size() - before;
    if (one == 1) {
        m_buffer.resize(before + count, m_buffer.at(before));
        return;
    }
    for (qsizetype i = 1; i < count; ++i)
        m_converter->AppendConverted(m_buffer, QStringView(&fill, 1));
}

bool clsRecordBuffer::WriteInteger(int16_t vnData, int16_t vnWidth) {
    return WriteString(QString::number(vnData), vnWidth, QStringLiteral("0"), 0);
}

bool clsRecordBuffer::WriteLong(int32_t vlData, int16_t vnWidth) {
    return WriteString(QString::number(vlData), vnWidth, QStringLiteral("0"), 0);
}

bool clsRecordBuffer::WriteDate(const QDateTime& vdtDate) {
    QString text;
    if (vdtDate.isValid() && vdtDate != Variant::zeroDate()) {
        const QDate date = vdtDate.date();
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
    return WriteString(text, 6, QStringLiteral(" "), 0);
}

bool clsRecordBuffer::WriteBoolean(bool vbData) {
    return WriteString(vbData ? QStringLiteral("1") : QStringLiteral("0"), 1, QStringLiteral("0"),
                       1);
}

QString clsRecordBuffer::formatAmount(Currency amount, const QString& format) {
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
    for (qsizetype i = point < 0 ? format.size() : point + 1; i < format.size(); ++i) {
        if (format.at(i) != u'0')
            throw AppError(5, QStringLiteral("Unsupported amount format: %1").arg(format));
    }
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    if (decimals > 4)
        throw AppError(5, QStringLiteral("Unsupported amount format: %1").arg(format));
    // Extra decimals are rounded half away from zero.
    const int64_t value = amount.rounded(decimals).raw();
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    uint64_t whole = magnitude / uint64_t(Currency::Scale);
    uint64_t fraction = magnitude % uint64_t(Currency::Scale);
    for (int i = decimals; i < 4; ++i)
        fraction /= 10;
    // The leftmost "0" placeholder fixes the least number of integer digits shown.
    const qsizetype minDigits = firstZero < 0 ? 0 : intSize - firstZero;
    char16_t digits[24];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (count == 1 && digits[0] == u'0' && minDigits == 0)
        count = 0;
    QString text;
    text.reserve(1 + std::max<qsizetype>(count, minDigits) + 1 + decimals);
    if (value < 0 && magnitude / uint64_t(Currency::Scale) + fraction != 0)
        text += u'-';
    for (qsizetype i = count; i < minDigits; ++i)
        text += u'0';
    while (count > 0)
        text += QChar(digits[--count]);
    if (point >= 0) {
        text += u'.';
        char16_t decimalsText[4];
        for (int i = decimals - 1; i >= 0; --i) {
            decimalsText[i] = char16_t(u'0' + fraction % 10);
            fraction /= 10;
        }
        text.append(reinterpret_cast<const QChar*>(decimalsText), decimals);
    }
    return text;
}

bool clsRecordBuffer::WriteAmount(Currency vcurAmount, const QString& vstrFormat) {
    // The amount always carries the buffer's separator (or none), whatever the locale.
    const QString text = AmountText(vcurAmount, vstrFormat);
    int width = int(vstrFormat.size());
    if (m_decimalSeparator.isEmpty())
        width -= 1;
    return WriteString(text, int16_t(width), QStringLiteral(" "), 1);
}

FieldOverflow::FieldOverflow(const QString& field, const QString& value, int width)
    : std::runtime_error(field.toStdString()),
      Description(writerText(20012, "The %1 \"%2\" does not fit its field of %3 characters.",
                             {field, value, QString::number(width)})) {}

bool clsRecordBuffer::Fits(const QString& rstrData, int16_t vnWidth, const QString& rstrFill,
                           int16_t vnAjust) const {
    QString text = m_converter->Convert(rstrData);
    if (text.size() <= vnWidth)
        return true;
    const QChar fill = rstrFill.isEmpty() ? QChar(u' ') : rstrFill.at(0);
    if (vnAjust != 0) {
        while (!text.isEmpty() && text.back() == fill)
            text.chop(1);
    } else {
        qsizetype start = 0;
        while (start < text.size() && text.at(start) == fill)
            ++start;
        text.remove(0, start);
    }
    return text.size() <= vnWidth;
}

bool clsRecordBuffer::WriteIdentifier(const QString& rstrData, int16_t vnWidth,
                                      const QString& rstrFill, int16_t vnAjust,
                                      const QString& vstrField) {
    if (!Fits(rstrData, vnWidth, rstrFill, vnAjust))
        throw FieldOverflow(vstrField, rstrData, vnWidth);
    return WriteString(rstrData, vnWidth, rstrFill, vnAjust);
}

QString clsRecordBuffer::AmountText(Currency vcurAmount, const QString& vstrFormat) const {
    QString text = formatAmount(vcurAmount, vstrFormat);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, m_decimalSeparator);
    return text;
}

bool clsRecordBuffer::WriteAmountField(Currency vcurAmount, const QString& vstrFormat,
                                       int16_t vnWidth, const QString& vstrField) {
    const QString text = AmountText(vcurAmount, vstrFormat);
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
    if (m_buffer.capacity() < m_capacity)
        m_buffer.reserve(m_capacity);
}

void clsRecordBuffer::Fill() {
    if (m_recordSize <= 0)
        return;
    const qsizetype length = m_buffer.size();
    if (length % m_recordSize == 0)
        return;
    const qsizetype target =
        std::min<qsizetype>(m_capacity, qsizetype(m_recordSize) * (length / m_recordSize + 1));
    if (target > length)
        m_buffer += QString(target - length, u' ');
}

void clsRecordBuffer::Convert(std::unique_ptr<clsConvertString> vobjConvert) {
    if (!vobjConvert)
        throw AppError(91, QStringLiteral("Object variable not set"));
    m_converter = std::move(vobjConvert);
}
