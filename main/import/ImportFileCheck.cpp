#include "ImportFileCheck.h"

#include "CountTexts.h"
#include "FileText.h"
#include "ImportRecord.h"
#include "Variant.h"
#include "modResourceString.h"

using ImportLayout::LayoutDTA;
using ImportLayout::LayoutEZAG;
using ImportLayout::LayoutSAD;
using ImportLayout::LayoutSAD128;

namespace {

QByteArrayView recordField(const QByteArray& record, int from, int length) {
    if (from < 1 || from > record.size())
        return {};
    return QByteArrayView(record).sliced(from - 1,
                                         std::min<qsizetype>(length, record.size() - from + 1));
}

QString decimal(int64_t n) {
    return QString::number(n);
}

QString layoutName(ImportLayout::Layout layout) {
    switch (layout) {
    case LayoutDTA:
        return QStringLiteral("DTA");
    case LayoutEZAG:
        return QStringLiteral("EZAG");
    default:
        return QStringLiteral("SAD");
    }
}

QString segmentText(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

// The text of a field as a message shows it: control bytes as dots.
QString shownText(QByteArrayView bytes) {
    QByteArray out = bytes.toByteArray();
    for (char& c : out)
        if (FileText::IsControlByte(uint8_t(c)))
            c = '.';
    return ImportLayout::FromFileText(out);
}

// units and a decimal text of any length: the value, when the decimals beyond the second are
// all 0 (a zero is given as zero, with its fault).
int16_t amountFrom(QByteArrayView units, QByteArrayView decimals, Currency& amount,
                   bool exact = false) {
    if (!ImportRecord::AllDigits(units) ||
        (!decimals.isEmpty() && !ImportRecord::AllDigits(decimals)))
        return ImportFileCheck::MsgFieldUnreadable;
    // More digits than any amount field holds: no amount.
    if (units.size() > 13)
        return ImportFileCheck::MsgFieldUnreadable;
    // Kept whole, more decimals than an amount holds: no amount.
    if (exact && decimals.size() > 4)
        return ImportFileCheck::MsgFieldUnreadable;
    for (qsizetype i = 2; i < decimals.size() && !exact; ++i)
        if (decimals[i] != '0')
            return ImportFileCheck::MsgDecimals;
    const QByteArray text = units.toByteArray() + '.' +
                            decimals.first(std::min<qsizetype>(exact ? 4 : 2, decimals.size()))
                                .toByteArray()
                                .leftJustified(2, '0');
    const std::optional<Currency> value = Currency::parse(QString::fromLatin1(text));
    if (!value)
        return ImportFileCheck::MsgFieldUnreadable;
    amount = *value;
    return value->isZero() ? ImportFileCheck::MsgAmountZero : 0;
}

} // namespace

ImportFileCheck::ImportFileCheck(ImportLayout::Layout vintLayout, int32_t vlngRecordLength,
                                 bool vblnDigest)
    : m_layout(vintLayout), m_recordLength(vlngRecordLength), m_digest(vblnDigest) {
    // A DTA file numbers its records from 00001.
    if (vintLayout == LayoutDTA)
        m_lastSequence = 0;
}

int16_t ImportFileCheck::ParseDTAAmount(QByteArrayView vbytField, Currency& rcurAmount) {
    const QByteArrayView text = ImportRecord::TrimmedView(vbytField);
    const qsizetype comma = text.indexOf(',');
    if (comma <= 0)
        return MsgFieldUnreadable;
    return amountFrom(text.first(comma), text.sliced(comma + 1), rcurAmount);
}

int16_t ImportFileCheck::ParseUnits(QByteArrayView vbytUnits, QByteArrayView vbytDecimals,
                                    Currency& rcurAmount, bool vblnExact) {
    // Units and decimals fill their fields with digits: "5 " or " 5" could be .50 or .05, and
    // units " 00000001" the 12 of "000000012" whose last digit was lost and the decimals moved
    // on; each is read as neither.
    if (vbytDecimals.isEmpty() || !ImportRecord::AllDigits(vbytDecimals))
        return MsgFieldUnreadable;
    return amountFrom(vbytUnits, vbytDecimals, rcurAmount, vblnExact);
}

bool ImportFileCheck::fail(int16_t message, QStringList args, int16_t fieldText, int fieldArg) {
    // A file in UTF-8 (so far as read) is told as one where its longer characters explain the
    // fault: they shift the fields behind them in their record and the records behind it. A
    // field found wrong in a later record that begins where it should is damage of its own,
    // and is named.
    if (utf8File() && message != MsgControlByteUTF8 &&
        (m_utf8InRecord || shiftedRecordFault(message))) {
        message = MsgControlByteUTF8;
        args = m_utf8Fault;
        fieldText = 0;
        fieldArg = 0;
    }
    m_failed = true;
    m_fault.message = message;
    m_fault.args = std::move(args);
    m_fault.fieldText = fieldText;
    m_fault.fieldArg = fieldArg;
    m_fault.countArg = 0;
    return false;
}

bool ImportFileCheck::shiftedRecordFault(int16_t message) {
    switch (message) {
    case MsgRecordShifted:
    case MsgSegmentMissing:
    case MsgSegmentTwice:
    case MsgSegmentOrder:
    case MsgSegmentShifted:
    case MsgSegmentExtra:
    case MsgUnknownType:
    case MsgSequence:
    case MsgNoHeader:
    case MsgAfterTotal:
    case MsgGroupWithoutTotal:
    case MsgNoTotal:
    case MsgControlByte:
    case MsgBadFormat:
        return true;
    default:
        return false;
    }
}

bool ImportFileCheck::controlBytes(QByteArrayView bytes) {
    const qsizetype at = FileText::FindControlByte(bytes);
    if (at < 0)
        return true;
    // UTF-8 text holds bytes the code page leaves undefined (C5 81 is "Ł"): say what the file
    // is rather than name a control character the user never wrote.
    const int16_t message = inUTF8Sequence(bytes, at) ? MsgControlByteUTF8 : MsgControlByte;
    return fail(message, {decimal(m_records), decimal(uint8_t(bytes[at])), decimal(at + 1)});
}

bool ImportFileCheck::formsUTF8(QByteArrayView bytes, bool* high) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t c = uint8_t(bytes[i]);
        if (c < 0x80)
            continue;
        if (high)
            *high = true;
        int more = c >= 0xC2 && c <= 0xDF   ? 1
                   : c >= 0xE0 && c <= 0xEF ? 2
                   : c >= 0xF0 && c <= 0xF4 ? 3
                                            : -1;
        if (more < 0 || i + more >= bytes.size())
            return false;
        for (int k = 1; k <= more; ++k)
            if ((uint8_t(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += more;
    }
    return true;
}

bool ImportFileCheck::inUTF8Sequence(QByteArrayView bytes, qsizetype at) {
    if ((uint8_t(bytes[at]) & 0xC0) != 0x80)
        return false;
    for (qsizetype lead = at - 1; lead >= 0 && lead >= at - 3; --lead) {
        if ((uint8_t(bytes[lead]) & 0xC0) == 0x80)
            continue;
        const qsizetype end = std::min(bytes.size(), lead + 4);
        bool high = false;
        // The sequence from its lead byte up to the next plain byte forms UTF-8.
        qsizetype stop = lead + 1;
        while (stop < end && (uint8_t(bytes[stop]) & 0xC0) == 0x80)
            ++stop;
        return stop > at && formsUTF8(bytes.sliced(lead, stop - lead), &high) && high;
    }
    return false;
}

bool ImportFileCheck::utf8Text(QByteArrayView bytes) {
    // Decided over the whole file (FileText::Encoding): one byte above 0x7F outside a UTF-8
    // sequence anywhere makes it Windows-1252, whatever pairs it holds elsewhere.
    // A letter's first byte before a plain one may be where a field's width cut it: the
    // record's text fields say.
    const qsizetype at = m_encoding.Add(
        bytes, FileText::Encoding::HoldsCutLetter(bytes)
                   ? ImportRecord(m_layout, bytes.toByteArray()).TextFieldEnds()
                   : QList<qsizetype>());
    m_utf8InRecord = at >= 0;
    if (at >= 0 && m_utf8Fault.isEmpty()) {
        m_utf8Fault = {decimal(m_records), decimal(uint8_t(bytes[at])), decimal(at + 1)};
        m_utf8Record = m_records;
        m_utf8Position = at;
    }
    return true;
}

bool ImportFileCheck::utf8File() const {
    return m_encoding.IsUTF8();
}

QString ImportFileCheck::FaultText() const {
    QList<std::pair<QString, Variant>> pairs;
    for (int i = 0; i < m_fault.args.size(); ++i)
        pairs.append({QStringLiteral("%%1").arg(i + 1),
                      i + 1 == m_fault.fieldArg ? modResourceString::GetResText(m_fault.fieldText)
                                                : m_fault.args[i]});
    bool counted = false;
    const qlonglong count =
        m_fault.countArg > 0 ? m_fault.args.value(m_fault.countArg - 1).toLongLong(&counted) : 0;
    return modResourceString::GetResTextArgs(
        CountTexts::Number(m_fault.message, counted ? count : -1), pairs);
}

QString ImportFileCheck::TextDigest() const {
    return QString::fromLatin1(m_text.result().toHex());
}

void ImportFileCheck::addToGroup(const QByteArray& record) {
    if (!m_digest)
        return;
    // The file's first header may carry another file id than the records after it.
    const QByteArrayView text = ImportLayout::RecordText(record, m_recordLength);
    const qsizetype id = m_layout == LayoutSAD128 ? 2 : 0;
    const qint32 size = qint32(text.size());
    m_group.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
    m_group.addData(text.first(std::min(id, text.size())));
    if (text.size() > id + 3)
        m_group.addData(text.sliced(id + 3));
}

bool ImportFileCheck::groupOnce() {
    if (!m_digest)
        return true;
    const QByteArray said = m_group.result();
    const auto earlier = m_groups.constFind(said);
    if (earlier != m_groups.constEnd())
        return fail(MsgGroupRepeated, {decimal(m_groupFirst), decimal(m_records),
                                       decimal(earlier->first), decimal(earlier->second)});
    m_groups.insert(said, {m_groupFirst, m_records});
    return true;
}

bool ImportFileCheck::addToSum(Currency value) {
    int64_t sum = 0;
    if (m_sumOverflow || __builtin_add_overflow(m_sum.raw(), value.raw(), &sum))
        m_sumOverflow = true;
    else
        m_sum = Currency::fromRaw(sum);
    return true;
}

bool ImportFileCheck::amount(int16_t result, int fieldText) {
    if (!result)
        return true;
    return fail(result, {decimal(m_records), QString()}, int16_t(fieldText), 2);
}

bool ImportFileCheck::Add(const QByteArray& vbytRecord) {
    if (m_failed)
        return false;
    ++m_records;
    // What the record says, framed by its length: the repeat check's digest.
    if (m_digest) {
        const QByteArrayView text = ImportLayout::RecordText(vbytRecord, m_recordLength);
        const qint32 size = qint32(text.size());
        m_text.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        m_text.addData(text);
    }
    switch (m_layout) {
    case LayoutDTA:
        return addDTA(vbytRecord);
    case LayoutEZAG:
    case LayoutSAD:
        return addFixed(vbytRecord);
    case LayoutSAD128:
        return addSAD128(vbytRecord);
    default:
        return fail(MsgBadFormat, {});
    }
}

bool ImportFileCheck::segments(const QByteArray& record, int required, int last, int type) {
    const int count = int(record.size() / 128);
    int previous = 0;
    for (int k = 1; k <= count; ++k) {
        const QByteArrayView head = recordField(record, 128 * (k - 1) + 1, 2);
        if (!ImportRecord::AllDigits(head))
            return fail(MsgSegmentShifted,
                        {decimal(m_records), segmentText(previous), shownText(head)});
        const int n = int(ImportRecord::NumericValue(head));
        if (n == previous)
            return fail(MsgSegmentTwice, {decimal(m_records), segmentText(n)});
        if (n < previous)
            return fail(MsgSegmentOrder,
                        {decimal(m_records), segmentText(n), segmentText(previous)});
        if (n > previous + 1 && previous < required) {
            // The segment that should come here may come later: the segments are out of order.
            for (int j = k + 1; j <= count; ++j) {
                const QByteArrayView later = recordField(record, 128 * (j - 1) + 1, 2);
                if (ImportRecord::AllDigits(later) &&
                    ImportRecord::NumericValue(later) == previous + 1) {
                    const QByteArrayView before = recordField(record, 128 * (j - 2) + 1, 2);
                    return fail(MsgSegmentOrder,
                                {decimal(m_records), segmentText(previous + 1), shownText(before)});
                }
            }
            return fail(MsgSegmentMissing, {decimal(m_records), segmentText(previous + 1)});
        }
        if (n > last)
            return fail(MsgSegmentExtra, {decimal(m_records), decimal(type), segmentText(n)});
        previous = n;
    }
    if (previous < required)
        return fail(MsgSegmentMissing, {decimal(m_records), segmentText(previous + 1)});
    return true;
}

bool ImportFileCheck::addDTA(const QByteArray& record) {
    if (!controlBytes(record) || !utf8Text(record))
        return false;
    if (m_totalSeen)
        return fail(MsgAfterTotal, {decimal(m_records)});
    const QByteArrayView typeField = recordField(record, 49, 3);
    const int type =
        ImportRecord::AllDigits(typeField) ? int(ImportRecord::NumericValue(typeField)) : -1;
    int required = 0, last = 0;
    switch (type) {
    case 826:
        required = last = 3;
        break;
    case 827:
        required = 3, last = 5;
        break;
    case 830:
        required = 4, last = 6;
        break;
    case 832:
        required = 3, last = 5;
        break;
    case 890:
        required = last = 1;
        break;
    default:
        return unknownType(typeField);
    }
    if (!segments(record, required, last, type))
        return false;
    if (!sequence(recordField(record, 44, 5), 5))
        return false;
    if (type == 890) {
        m_totalSeen = true;
        Currency total;
        const int16_t read = ParseDTAAmount(recordField(record, 54, 16), total);
        if (read == MsgFieldUnreadable || read == MsgDecimals)
            return amount(read, FieldTotal);
        if (m_sumOverflow || total != m_sum)
            return fail(MsgTotalAmount,
                        {decimal(m_records),
                         shownText(ImportRecord::TrimmedView(recordField(record, 54, 16))),
                         m_sumOverflow ? QStringLiteral("?") : m_sum.toFixed(2)});
        return true;
    }
    return paymentFields(record);
}

bool ImportFileCheck::unknownType(QByteArrayView field) {
    return fail(MsgUnknownType, {decimal(m_records), shownText(field), layoutName(m_layout)});
}

bool ImportFileCheck::sequence(QByteArrayView field, int width) {
    const int64_t number = ImportRecord::AllDigits(field) ? ImportRecord::NumericValue(field) : -1;
    if (number < 0 || m_lastSequence < 0 || number != m_lastSequence + 1)
        return fail(MsgSequence, {decimal(m_records), shownText(field),
                                  decimal(m_lastSequence + 1).rightJustified(width, u'0')});
    m_lastSequence = number;
    return true;
}

bool ImportFileCheck::paymentFields(const QByteArray& record) {
    // The amount and the fields as the reader takes them, by the reader's own code.
    const ImportRecord payment(m_layout, record);
    ++m_payments;
    ++m_groupCount;
    if (m_layout != LayoutSAD && m_layout != LayoutSAD128) {
        Currency value;
        if (!amount(payment.ReadAmount(value)))
            return false;
        addToSum(value);
    }
    ImportRecord::FieldFault fault = payment.CheckNumbers();
    if (!fault.message)
        fault = payment.CheckFields();
    if (!fault.message)
        return true;
    return fail(fault.message,
                {decimal(m_records), QString(), fault.found, decimal(payment.GetTransactionType())},
                fault.field, 2);
}

bool ImportFileCheck::postalRecord(int type, const QByteArray& record) {
    const bool ezag = m_layout == LayoutEZAG;
    const int header = 0;
    const int total = ezag ? 97 : 98;
    const int at = m_layout == LayoutSAD128 ? 2 : 0; // SAD 128 fields lie two further on
    if (type == header) {
        // A group that lost its total record (and payments before it) ends here.
        if (m_groupOpen)
            return fail(MsgGroupWithoutTotal, {decimal(m_records)});
        m_groupOpen = true;
        m_anyHeader = true;
        m_afterTotal = false;
        m_groupCount = 0;
        m_sum = Currency();
        m_sumOverflow = false;
        m_groupFirst = m_records;
        m_group.reset();
        addToGroup(record);
        // The debit postal account the payments are looked up by: nine digits.
        const ImportRecord header(m_layout, record);
        const QByteArrayView debit = header.PostalDebitField();
        if (!FileText::IsBlank(debit) && !ImportRecord::AllDigits(debit))
            return fail(MsgFieldUnreadable, {decimal(m_records), QString()}, FieldDebitAccount, 2);
        if (!ezag) {
            // The payments follow the header's number, or are numbered from 1 when it is blank.
            const QByteArrayView field = recordField(record, 38 + at, 6);
            if (ImportRecord::AllDigits(field))
                m_lastSequence = ImportRecord::NumericValue(field);
            else if (ImportRecord::TrimmedView(field).isEmpty())
                m_lastSequence = 0;
            else
                return fail(MsgFieldUnreadable, {decimal(m_records), QString()}, FieldSequence, 2);
        }
        return true;
    }
    if (!m_anyHeader)
        return fail(MsgNoHeader, {decimal(m_records), shownText(recordField(record, 36 + at, 2)),
                                  layoutName(m_layout)});
    if (m_afterTotal)
        return fail(MsgAfterTotal, {decimal(m_records)});
    if (type == total) {
        m_groupOpen = false;
        m_afterTotal = true;
        // SAD totals have no count or sum: their number, the next after the last payment's,
        // tells that no payment is missing at the end.
        addToGroup(record);
        if (!ezag)
            return sequence(recordField(record, 38 + at, 6), 6) && groupOnce();
        const QByteArrayView countField = recordField(record, 54, 6);
        if (!ImportRecord::AllDigits(countField) ||
            ImportRecord::NumericValue(countField) != m_groupCount) {
            fail(MsgTotalCount, {decimal(m_records), shownText(countField), decimal(m_groupCount)});
            m_fault.countArg = 2;
            return false;
        }
        Currency written;
        const int16_t read =
            ParseUnits(recordField(record, 60, 11), recordField(record, 71, 2), written);
        if (read == MsgFieldUnreadable)
            return amount(read, FieldTotal);
        if (m_sumOverflow || (read == 0 ? written : Currency()) != m_sum)
            return fail(MsgTotalAmount, {decimal(m_records),
                                         shownText(recordField(record, 60, 11)) + u'.' +
                                             shownText(recordField(record, 71, 2)),
                                         m_sumOverflow ? QStringLiteral("?") : m_sum.toFixed(2)});
        return groupOnce();
    }
    if (!ezag && !sequence(recordField(record, 38 + at, 6), 6))
        return false;
    addToGroup(record);
    return paymentFields(record);
}

bool ImportFileCheck::addFixed(const QByteArray& record) {
    const bool ezag = m_layout == LayoutEZAG;
    // A record begins with its file id, "036" after the first; one that does not is shifted
    // by bytes missing or extra before it.
    // The first record may carry the file's own id; a header with that id begins a copy of the
    // file appended to it, whose groups the repeat check compares.
    if (m_records == 1)
        m_firstFileId = record.left(3);
    if (m_records > 1 && !record.startsWith("036") &&
        !(record.startsWith(m_firstFileId) && recordField(record, 36, 2) == "00"))
        return fail(MsgRecordShifted, {decimal(m_records)});
    if (m_recordLength == 702 && record.size() == 702 && record.sliced(700) != "\r\n")
        return fail(MsgRecordShifted, {decimal(m_records + 1)});
    const QByteArrayView body = ImportLayout::RecordText(record, m_recordLength);
    if (!controlBytes(body) || !utf8Text(body))
        return false;
    const QByteArrayView typeField = recordField(record, 36, 2);
    const int type =
        ImportRecord::AllDigits(typeField) ? int(ImportRecord::NumericValue(typeField)) : -1;
    static constexpr int ezagTypes[] = {0, 22, 24, 27, 28, 32, 34, 37, 97};
    static constexpr int sadTypes[] = {0, 5, 8, 11, 12, 14, 26, 98};
    bool known = false;
    if (ezag) {
        for (int t : ezagTypes)
            known = known || t == type;
    } else {
        for (int t : sadTypes)
            known = known || t == type;
    }
    if (!known)
        return unknownType(typeField);
    if (ezag) {
        const QByteArrayView sequenceField = recordField(record, 38, 6);
        const int64_t sequence =
            ImportRecord::AllDigits(sequenceField) ? ImportRecord::NumericValue(sequenceField) : -1;
        if (type == 0) {
            m_lastSequence = sequence;
        } else if (m_groupOpen &&
                   (sequence < 0 || m_lastSequence < 0 || sequence != m_lastSequence + 1)) {
            return fail(MsgSequence, {decimal(m_records), shownText(sequenceField),
                                      decimal(m_lastSequence + 1).rightJustified(6, u'0')});
        } else {
            m_lastSequence = sequence;
        }
    }
    return postalRecord(type, record);
}

bool ImportFileCheck::addSAD128(const QByteArray& record) {
    if (!controlBytes(record) || !utf8Text(record))
        return false;
    const QByteArrayView typeField = recordField(record, 38, 2);
    const int type =
        ImportRecord::AllDigits(typeField) ? int(ImportRecord::NumericValue(typeField)) : -1;
    int required = 0;
    switch (type) {
    case 0:
    case 8:
    case 98:
        required = 1;
        break;
    case 5:
    case 11:
    case 12:
    case 14:
        required = 2;
        break;
    case 26:
        required = 3;
        break;
    default:
        return unknownType(typeField);
    }
    if (!segments(record, required, 5, type))
        return false;
    return postalRecord(type, record);
}

bool ImportFileCheck::Finish() {
    if (m_failed)
        return false;
    if (utf8File())
        return fail(MsgControlByteUTF8, m_utf8Fault);
    if (m_layout == LayoutDTA ? m_records > 0 && !m_totalSeen : m_groupOpen)
        return fail(MsgNoTotal, {decimal(m_records)});
    // Nothing would be imported, and the user would see nothing happen.
    if (m_payments == 0)
        return fail(MsgNoPayments, {});
    return true;
}
