#include "ImportRecord.h"

#include "modCheck.h"

using ImportLayout::LayoutDTA;
using ImportLayout::LayoutEZAG;

namespace {

bool isBlank(QByteArrayView text) {
    for (char c : text)
        if (c != ' ')
            return false;
    return true;
}

// Convertible to a number: an optional sign, digits and at most one decimal point, blanks
// around; the empty text is not a number.
bool isNumeric(const QString& text) {
    const QString t = text.trimmed();
    int digits = 0, points = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == u'.' && ++points == 1)
            continue;
        else if ((c == u'+' || c == u'-') && i == 0)
            continue;
        else
            return false;
    }
    return digits > 0;
}

// Digits only, at least one.
bool allDigits(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QByteArrayView trimmedView(QByteArrayView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == ' ')
        ++from;
    while (to > from && text[to - 1] == ' ')
        --to;
    return text.sliced(from, to - from);
}

} // namespace

// Fields ---------------------------------------------------------------------------------------

QByteArrayView ImportRecord::raw(int from, int length) const {
    if (from < 1 || length <= 0 || from > m_record.size())
        return {};
    const qsizetype start = from - 1;
    return QByteArrayView(m_record).sliced(start,
                                           std::min<qsizetype>(length, m_record.size() - start));
}

QString ImportRecord::text(int from, int length) const {
    return ImportLayout::FromFileText(raw(from, length).toByteArray());
}

QString ImportRecord::trimmed(int from, int length) const {
    return ImportLayout::FromFileText(trimmedView(raw(from, length)).toByteArray());
}

QString ImportRecord::location(int zipFrom, int zipLength, int cityFrom, int cityLength) const {
    return trimmed(zipFrom, zipLength) + u' ' + trimmed(cityFrom, cityLength);
}

QString ImportRecord::postAccount(const QString& vstrText) const {
    QString number = vstrText.trimmed();
    if (number.isEmpty() || !modCheck::CheckPostAccountNr(number, modCheck::ModeGreenSlip))
        return QString();
    return modCheck::FormatPostAccountNr(number, modCheck::ModeGreenSlip);
}

int64_t ImportRecord::NumericValue(QByteArrayView vbytText) {
    int64_t value = 0;
    int digits = 0;
    for (char c : vbytText) {
        if (c == ' ')
            continue;
        if (c < '0' || c > '9')
            break;
        // Far beyond any field's width: stop before the value could overflow.
        if (++digits > 15)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

int ImportRecord::SegmentStart(int vintSegment, int vintStart) const {
    for (int p = vintStart; p >= 1 && p <= m_record.size(); p += 128)
        if (NumericValue(raw(p, 2)) == vintSegment)
            return p;
    return 0;
}

std::optional<QDate> ImportRecord::ParseYYMMDD(QByteArrayView vbytText) {
    if (vbytText.size() != 6)
        return std::nullopt;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const QByteArrayView part = trimmedView(vbytText.sliced(2 * i, 2));
        if (!allDigits(part))
            return std::nullopt;
        parts[i] = int(NumericValue(part));
    }
    const int year = parts[0] < 30 ? 2000 + parts[0] : 1900 + parts[0];
    const QDate date(year, parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

int16_t ImportRecord::GetTransactionType() const {
    switch (m_layout) {
    case LayoutDTA:
        return int16_t(NumericValue(raw(49, 3)));
    case LayoutEZAG:
    case ImportLayout::LayoutSAD:
        return int16_t(NumericValue(raw(36, 2)));
    case ImportLayout::LayoutSAD128:
        return int16_t(NumericValue(raw(38, 2)));
    default:
        return 0;
    }
}

int32_t ImportRecord::GetPaymentNumber() const {
    switch (m_layout) {
    case LayoutDTA:
        return int32_t(NumericValue(raw(44, 5)));
    case LayoutEZAG:
    case ImportLayout::LayoutSAD:
        return int32_t(NumericValue(raw(38, 6)));
    case ImportLayout::LayoutSAD128:
        return int32_t(NumericValue(raw(40, 6)));
    default:
        return 0;
    }
}

std::optional<QDate> ImportRecord::GetDueDate() const {
    switch (m_layout) {
    case LayoutDTA: {
        const int16_t type = GetTransactionType();
        return ParseYYMMDD(raw(type == 830 || type == 832 ? 94 : 3, 6));
    }
    case LayoutEZAG:
    case ImportLayout::LayoutSAD:
        return ParseYYMMDD(raw(4, 6));
    case ImportLayout::LayoutSAD128:
        return ParseYYMMDD(raw(6, 6));
    default:
        return std::nullopt;
    }
}

bool ImportRecord::GetSalaryFlag() const {
    switch (m_layout) {
    case LayoutDTA:
        return raw(52, 1) == "1";
    case LayoutEZAG:
    case ImportLayout::LayoutSAD:
        return raw(46, 1) == "1";
    case ImportLayout::LayoutSAD128:
        return raw(48, 1) == "1";
    default:
        return false;
    }
}

QString ImportRecord::GetESRParticipantNr() const {
    int from = 0;
    switch (m_layout) {
    case LayoutDTA:
        from = 262;
        break;
    case LayoutEZAG:
        from = 75;
        break;
    case ImportLayout::LayoutSAD:
        from = 53;
        break;
    case ImportLayout::LayoutSAD128:
        from = 55;
        break;
    default:
        return QString();
    }
    return modCheck::FormatPostAccountNr(text(from, 9), modCheck::ModeEsrSlip);
}

QString ImportRecord::slashCAccount() const {
    const QString field = trimmed(259, 30);
    if (!field.startsWith(QLatin1String("/C/")) || field == QLatin1String("/C/"))
        return QString();
    return field.mid(3).trimmed();
}

QString ImportRecord::GetPostAccountNr() const {
    const int16_t type = GetTransactionType();
    if (m_layout == LayoutDTA) {
        if (type != 827)
            return QString();
        const QString account = postAccount(slashCAccount());
        return account.size() > 11 ? QString() : account;
    }
    if (m_layout == LayoutEZAG) {
        if (type == 22)
            return modCheck::FormatPostAccountNr(text(73, 9), modCheck::ModeGreenSlip);
        if (type == 32)
            return text(88, 35);
    }
    return QString();
}

QString ImportRecord::GetCreditorBankAccountNr(bool vblnNoSearch) const {
    if (m_layout == LayoutEZAG)
        return trimmed(88, 35);
    if (m_layout != LayoutDTA)
        return QString();
    const int16_t type = GetTransactionType();
    if (type == 830)
        return trimmed(390, 21);
    if (type != 827)
        return QString();
    const QString account = slashCAccount();
    if (account.isEmpty())
        return QString();
    QString copy = account;
    if (!modCheck::CheckPostAccountNr(copy, modCheck::ModeGreenSlip))
        return account;
    if (vblnNoSearch)
        return QString();
    // A postal account with a final beneficiary: the beneficiary's account is in segment 05.
    const int seg5 = SegmentStart(5, 385);
    return seg5 ? trimmed(seg5 + 5, 27) : QString();
}

bool ImportRecord::IsBankBySWIFT() const {
    if (m_layout == LayoutDTA)
        return raw(259, 1) == "A";
    if (m_layout != LayoutEZAG)
        return false;
    switch (GetTransactionType()) {
    case 27: {
        const QByteArrayView head = raw(73, 2);
        return !(isBlank(head) || head == "07" || head == "08");
    }
    case 37: {
        const QString field = trimmed(73, 15);
        return !isNumeric(field) && !isNumeric(field.mid(4, 2)) &&
               !isNumeric(field.left(4).trimmed());
    }
    default:
        return false;
    }
}

QString ImportRecord::GetBankSWIFT() const {
    return m_layout == LayoutDTA ? trimmed(284, 11) : QString();
}

std::optional<QString> ImportRecord::GetBankClearingNr() const {
    if (m_layout == LayoutDTA) {
        const int16_t type = GetTransactionType();
        QString clearing = trimmed(9, 12);
        if (type == 827) {
            if (clearing.isEmpty())
                return std::nullopt;
            return clearing.startsWith(QLatin1String("07")) ? clearing.mid(2) : clearing;
        }
        if (type == 830) {
            if (clearing.isEmpty())
                clearing = trimmed(263, 21);
            if (clearing.isEmpty())
                return std::nullopt;
            return clearing;
        }
        return std::nullopt;
    }
    if (m_layout == LayoutEZAG) {
        const QString field = trimmed(73, 15);
        if (field.isEmpty())
            return std::nullopt;
        if (field.startsWith(QLatin1String("07")) || field.startsWith(QLatin1String("08")))
            return modCheck::TrimLeadingChar(field.mid(2, 5), u'0');
        if (isBlank(raw(73, 2)))
            return modCheck::TrimTrailingChar(field, u'0');
        return field;
    }
    return std::nullopt;
}

QString ImportRecord::GetDTACreditorLine(int16_t vintLine) const {
    if (m_layout != LayoutDTA || vintLine < 1 || vintLine > 4)
        return QString();
    const int k = vintLine - 1;
    switch (GetTransactionType()) {
    case 826:
        return trimmed(271 + 20 * k, 20);
    case 827:
        if (m_subType == 213) {
            const int seg5 = SegmentStart(5, 385);
            return seg5 ? trimmed(seg5 + 32 + 24 * k, 24) : QString();
        }
        return trimmed(289 + 24 * k, 24);
    case 830:
        return trimmed(411 + 24 * k, 24);
    case 832:
        return trimmed(283 + 24 * k, 24);
    default:
        return QString();
    }
}

QString ImportRecord::GetDTABankLine(int16_t vintLine) const {
    if (m_layout != LayoutDTA || vintLine < 1 || vintLine > 4)
        return QString();
    const int k = vintLine - 1;
    const int16_t type = GetTransactionType();
    if (type == 827 && m_subType == 213)
        return trimmed(289 + 24 * k, 24);
    if (type == 830)
        return trimmed(284 + 24 * k, 24);
    return QString();
}

int ImportRecord::ezagCreditorBlock() const {
    switch (GetTransactionType()) {
    case 24:
    case 32:
    case 34:
        return 1;
    case 27:
    case 37:
        return 2;
    case 22:
        return (m_subType == 111 || m_subType == 211) ? 1 : 2;
    default:
        return 0;
    }
}

QString ImportRecord::GetBankName() const {
    if (m_layout == LayoutDTA)
        return GetDTABankLine(1);
    return m_layout == LayoutEZAG ? trimmed(123, 35) : QString();
}

QString ImportRecord::GetBankAddress1() const {
    if (m_layout == LayoutDTA)
        return GetDTABankLine(2);
    return m_layout == LayoutEZAG ? trimmed(193, 35) : QString();
}

QString ImportRecord::GetBankAddress2() const {
    if (m_layout == LayoutDTA)
        return GetDTABankLine(3);
    return m_layout == LayoutEZAG ? trimmed(158, 35) : QString();
}

QString ImportRecord::GetBankLocation() const {
    if (m_layout == LayoutDTA)
        return GetDTABankLine(4);
    return m_layout == LayoutEZAG ? location(228, 10, 238, 25) : QString();
}

QString ImportRecord::GetCreditorName() const {
    if (m_layout == LayoutDTA)
        return GetDTACreditorLine(1);
    if (m_layout != LayoutEZAG)
        return QString();
    switch (ezagCreditorBlock()) {
    case 1:
        return trimmed(123, 35);
    case 2:
        return trimmed(263, 35);
    default:
        return QString();
    }
}

QString ImportRecord::GetCreditorAddress1() const {
    if (m_layout == LayoutDTA)
        return GetDTACreditorLine(2);
    if (m_layout != LayoutEZAG)
        return QString();
    switch (ezagCreditorBlock()) {
    case 1:
        return trimmed(193, 35);
    case 2:
        return trimmed(333, 35);
    default:
        return QString();
    }
}

QString ImportRecord::GetCreditorAddress2() const {
    if (m_layout == LayoutDTA)
        return GetDTACreditorLine(3);
    if (m_layout != LayoutEZAG)
        return QString();
    switch (ezagCreditorBlock()) {
    case 1:
        return trimmed(158, 35);
    case 2:
        return trimmed(298, 35);
    default:
        return QString();
    }
}

QString ImportRecord::GetCreditorLocation() const {
    if (m_layout == LayoutDTA)
        return GetDTACreditorLine(4);
    if (m_layout != LayoutEZAG)
        return QString();
    switch (ezagCreditorBlock()) {
    case 1:
        return location(228, 10, 238, 25).trimmed();
    case 2:
        return location(368, 10, 378, 25).trimmed();
    default:
        return QString();
    }
}

ImportRecord::BeneficiaryLines ImportRecord::GetBeneficiaryLines() const {
    BeneficiaryLines lines;
    if (m_layout != LayoutEZAG)
        return lines;
    lines.written = true;
    lines.line1 = trimmed(263, 35);
    lines.line2 = location(368, 10, 378, 25);
    return lines;
}

// Type mapping ---------------------------------------------------------------------------------

int16_t ImportRecord::MapTransactionType(int16_t& rintSubType) const {
    const int16_t type = GetTransactionType();
    auto payment = [&rintSubType](int16_t payType, int16_t subType) {
        rintSubType = subType;
        return payType;
    };
    const auto participant01 = [this] {
        return modCheck::GetParticipantKind(GetESRParticipantNr()) == modCheck::ParticipantKind222;
    };
    if (m_layout == LayoutDTA) {
        switch (type) {
        case 826:
            return payment(2, participant01() ? 222 : 221);
        case 827:
            if (GetCreditorBankAccountNr(true).isEmpty() && GetPostAccountNr().isEmpty())
                return payment(3, 231);
            if (!GetPostAccountNr().isEmpty())
                return payment(6, GetCreditorBankAccountNr(false).isEmpty() ? 211 : 213);
            return payment(6, 212);
        case 830:
            return payment(4, IsBankBySWIFT() ? 244 : 241);
        case 832:
            return payment(5, 251);
        case 890:
            return TypeTotal;
        default:
            return TypeFormatError;
        }
    }
    if (m_layout == LayoutEZAG) {
        switch (type) {
        case 0:
            return TypeHeader;
        case 22:
            return payment(6, GetCreditorBankAccountNr(false).isEmpty() ? 111 : 113);
        case 24:
            return payment(3, 131);
        case 27:
            return IsBankBySWIFT() ? payment(7, 172) : payment(6, 112);
        case 28:
            return payment(2, participant01() ? 122 : 121);
        case 32:
            return payment(4, 143);
        case 34:
            return payment(4, 142);
        case 37:
            return payment(4, IsBankBySWIFT() ? 144 : 141);
        case 97:
            return TypeTotal;
        default:
            return TypeFormatError;
        }
    }
    return TypeFormatError;
}

// Values the completion takes ------------------------------------------------------------------

QString ImportRecord::GetCurrencyCandidate(bool vblnRecipient) const {
    if (m_layout == LayoutDTA) {
        const int16_t type = GetTransactionType();
        return (type == 830 || type == 832) ? trimmed(100, 3) : QStringLiteral("CHF");
    }
    if (m_layout == LayoutEZAG)
        return trimmed(vblnRecipient ? 68 : 51, 3);
    return QString();
}

std::optional<QString> ImportRecord::GetCountryCandidate() const {
    if (m_layout == LayoutEZAG)
        return trimmed(71, 2);
    if (m_layout == LayoutDTA)
        return std::nullopt;
    return QString();
}

std::optional<Currency> ImportRecord::GetAmount() const {
    if (m_layout == LayoutDTA) {
        // "units,decimals" whatever the user's locale writes.
        const QByteArrayView field = trimmedView(raw(103, 12));
        const qsizetype comma = field.indexOf(',');
        if (comma <= 0 || !allDigits(field.first(comma)) || !allDigits(field.sliced(comma + 1)))
            return std::nullopt;
        return Currency::parse(QString::fromLatin1(field.toByteArray()), u',');
    }
    if (m_layout == LayoutEZAG) {
        const QByteArrayView units = trimmedView(raw(54, 11));
        const QByteArrayView hundredths = trimmedView(raw(65, 2));
        if (!allDigits(units) || !allDigits(hundredths))
            return std::nullopt;
        return Currency::parse(QString::fromLatin1(
            units.toByteArray() + '.' + hundredths.toByteArray().rightJustified(2, '0')));
    }
    return std::nullopt;
}

QString ImportRecord::GetDebitAccountNr(bool vblnDigitsOnly) const {
    // The whole 24-character field: an IBAN is longer than the 16 characters of a classic
    // account number.
    if (m_layout == LayoutDTA)
        return vblnDigitsOnly ? modCheck::DigitsOnly(text(70, 24)) : trimmed(70, 24);
    int from = 0;
    switch (m_layout) {
    case LayoutEZAG:
    case ImportLayout::LayoutSAD:
        from = 16;
        break;
    case ImportLayout::LayoutSAD128:
        from = 18;
        break;
    default:
        return QString();
    }
    const QString field = trimmed(from, 9);
    return field.isEmpty() ? QString()
                           : modCheck::FormatPostAccountNr(text(from, 9), modCheck::ModeGreenSlip);
}

bool ImportRecord::GetPersonalDelivery(int16_t vintPayType) const {
    if (vintPayType != 3)
        return false;
    switch (m_layout) {
    case LayoutEZAG:
        return raw(122, 1) == "1";
    case ImportLayout::LayoutSAD:
        return raw(107, 1) == "1";
    case ImportLayout::LayoutSAD128:
        return raw(109, 1) == "1";
    default:
        return false;
    }
}

QString ImportRecord::GetReferenceField() const {
    switch (m_layout) {
    case LayoutDTA:
        return trimmed(351, 27);
    case LayoutEZAG:
        return text(84, 27);
    case ImportLayout::LayoutSAD:
        return text(72, 27);
    case ImportLayout::LayoutSAD128:
        return text(74, 27);
    default:
        return QString();
    }
}

ImportRecord::Communications ImportRecord::GetCommunications(int16_t vintPayType) const {
    Communications c;
    const int16_t type = GetTransactionType();
    if (m_layout == LayoutEZAG) {
        c.written = true;
        if (type == 28) {
            c.isBookingText = true;
            c.bookingText = trimmed(111, 35);
            return c;
        }
        for (int k = 0; k < 4; ++k)
            c.lines[k] = trimmed(403 + 35 * k, 35);
        return c;
    }
    if (m_layout != LayoutDTA || vintPayType == 2)
        return c;
    const int segment = type == 830 ? 5 : 4;
    const int width = type == 827 ? 28 : 30;
    const int start = SegmentStart(segment, 385);
    if (!start)
        return c;
    c.written = true;
    for (int k = 0; k < 4; ++k)
        c.lines[k] = trimmed(start + 2 + width * k, width);
    return c;
}

ImportRecord::Instructions ImportRecord::GetInstructions() const {
    Instructions in;
    if (m_layout != LayoutDTA)
        return in;
    const int16_t type = GetTransactionType();
    const int segment = type == 830 ? 6 : type == 832 ? 5 : 0;
    const int start = segment ? SegmentStart(segment, 385) : 0;
    if (!start)
        return in;
    in.written = true;
    for (int k = 0; k < 4; ++k)
        in.lines[k] = trimmed(start + 2 + 30 * k, 30);
    return in;
}
