#pragma once
// Fixed-width record buffer of the payment file writers. A record is written field by field:
// every value is padded or cut to its field's width, justified, passed through the file's
// character converter and appended. A write that would go past the capacity is refused
// (LastError 24002) and leaves the buffer unchanged.

#include "Currency.h"
#include "Variant.h"
#include "clsConvertString.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

// An identifying value (account number, reference, amount) that does not fit its field. Such
// a value is never cut: the record fails with this description.
class FieldOverflow : public std::runtime_error {
public:
    FieldOverflow(const QString& field, const QString& value, int width);
    QString Description;
};

class clsRecordBuffer {
public:
    static constexpr int32_t ErrBufferFull = 24002;

    clsRecordBuffer();
    ~clsRecordBuffer();
    clsRecordBuffer(const clsRecordBuffer&) = delete;
    clsRecordBuffer& operator=(const clsRecordBuffer&) = delete;

    // Capacity = vnRecordSize * vnMaxRecord; a product beyond the 16-bit range raises
    // AppError 6 (overflow). Empties the buffer; LastError is kept.
    bool Create(int16_t vnRecordSize, int16_t vnMaxRecord);
    // vnAjust != 0: left-justified (a longer value loses its end); 0: right-justified (a
    // longer value loses its beginning). The fill character is the first of rstrFill.
    bool WriteString(const QString& rstrData, int16_t vnWidth, const QString& rstrFill,
                     int16_t vnAjust);
    bool WriteInteger(int16_t vnData, int16_t vnWidth);
    bool WriteLong(int32_t vlData, int16_t vnWidth);
    // YYMMDD; six blanks for the zero date (or an invalid one).
    bool WriteDate(const QDateTime& vdtDate);
    // The text WriteDate writes (empty for the zero or an invalid date).
    static QString DateText(const QDateTime& vdtDate);
    bool WriteBoolean(bool vbData);
    // vstrFormat: "#" and "0" placeholders, one "." and "0" placeholders after it.
    bool WriteAmount(Currency vcurAmount, const QString& vstrFormat);
    // One left-justified blank-filled field per element; a Null element raises AppError 94.
    bool WriteText(int16_t vnWidth, const QList<Variant>& rvntText);
    // True when the value, as the converter makes it, fits the width without losing anything
    // but fill characters on the side the field would cut.
    bool Fits(const QString& rstrData, int16_t vnWidth, const QString& rstrFill,
              int16_t vnAjust) const;
    // WriteString for an identifying value: one that does not fit raises FieldOverflow naming
    // the field (vstrField), whatever is in the buffer.
    bool WriteIdentifier(const QString& rstrData, int16_t vnWidth, const QString& rstrFill,
                         int16_t vnAjust, const QString& vstrField);
    // WriteAmount that raises FieldOverflow when the amount's text is longer than vnWidth (the
    // width of the amount field, which may be narrower than the format).
    bool WriteAmountField(Currency vcurAmount, const QString& vstrFormat, int16_t vnWidth,
                          const QString& vstrField);
    // The amount's text as WriteAmount writes it.
    QString AmountText(Currency vcurAmount, const QString& vstrFormat) const;
    void Clear();
    void Fill();

    const QString& Buffer() const { return m_buffer; }
    int32_t LastError() const { return m_lastError; }
    // Replaces the converter (a null pointer is refused with AppError 91).
    void Convert(std::unique_ptr<clsConvertString> vobjConvert);
    void DecimalSeparator(const QString& vstrSeparator) { m_decimalSeparator = vstrSeparator; }

    int16_t RecordSize() const { return m_recordSize; }
    int16_t Capacity() const { return m_capacity; }

    // The amount formatted as the format asks, with "." as decimal point (exposed for tests).
    static QString formatAmount(Currency amount, const QString& format);
    // An amount rounded to a number of decimals (half away from zero), in the parts a field
    // shows: the minus sign (not for an amount that rounds to zero), the whole units and the
    // decimals as one integer.
    struct AmountParts {
        bool minus = false;
        uint64_t whole = 0;
        uint64_t fraction = 0;
    };
    static AmountParts SplitAmount(Currency amount, int decimals);
    // The decimal digits of value (a minus sign first), as QString::number writes them, at the
    // end of out.
    static QStringView DecimalText(int64_t value, char16_t (&out)[24]);
    // A part of an account number (part of whole), zero-padded to width characters at out.
    // Digits beyond the width are refused (FieldOverflow naming the field), never cut.
    static void ZeroPaddedPart(QChar* out, const QString& whole, QStringView part, int width,
                               int16_t field, const char* english);
    // count copies of c from out on (records are mostly blanks and zeros); returns the end.
    static char16_t* FillRun(char16_t* out, qsizetype count, char16_t c);

private:
    // formatAmount with the separator in place of the point.
    static QString formatAmountWith(Currency amount, const QString& format, QStringView separator);
    // WriteString after its argument checks.
    bool writeField(QStringView data, int16_t vnWidth, QChar fill, int16_t vnAjust);
    // The number's decimal digits (a minus sign first), right-justified, filled with "0".
    bool writeNumber(int64_t value, int16_t vnWidth);
    // The fill character as the converter makes it.
    const QString& convertedFill(QChar fill);

    int16_t m_recordSize = 0;
    int16_t m_capacity = 0;
    QString m_buffer;
    std::unique_ptr<clsConvertString> m_converter;
    QString m_decimalSeparator = QStringLiteral(",");
    int32_t m_lastError = 0;
    // The converter leaves text as it is.
    bool m_passThrough = false;
    // The last fill character and its conversion.
    bool m_fillKnown = false;
    // Where a field is converted before it is appended.
    mutable std::vector<char16_t> m_scratch;
    QChar m_fillChar;
    QString m_fillConverted;
};
