#include "ImportRecord.h"

#include "FileText.h"
#include "ImportFileCheck.h"
#include "modCheck.h"

#include <algorithm>

using ImportLayout::LayoutDTA;
using ImportLayout::LayoutEZAG;

namespace {

bool isBlank(QByteArrayView text) {
    return FileText::IsBlank(text);
}

} // namespace

bool ImportRecord::AllDigits(QByteArrayView text) {
    return FileText::IsDigits(text);
}

QByteArrayView ImportRecord::TrimmedView(QByteArrayView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == ' ')
        ++from;
    while (to > from && text[to - 1] == ' ')
        --to;
    return text.sliced(from, to - from);
}

// Fields ---------------------------------------------------------------------------------------

QList<qsizetype> ImportRecord::TextFieldEnds() const {
    // The text fields are the ones the readers take as text: their getters are asked once with
    // every field they read noted.
    QList<qsizetype> ends;
    m_textEnds = &ends;
    GetCreditorName();
    GetCreditorAddress1();
    GetCreditorAddress2();
    GetCreditorLocation();
    GetBankName();
    GetBankAddress1();
    GetBankAddress2();
    GetBankLocation();
    if (m_layout == LayoutDTA)
        for (int16_t line = 1; line <= 4; ++line) {
            GetDTACreditorLine(line);
            GetDTABankLine(line);
        }
    if (m_layout == LayoutEZAG)
        GetBeneficiaryLines();
    int16_t subType = 0;
    GetCommunications(MapTransactionType(subType));
    GetInstructions();
    m_textEnds = nullptr;
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}

QByteArrayView ImportRecord::raw(int from, int length) const {
    if (from < 1 || length <= 0 || from > m_record.size())
        return {};
    const qsizetype start = from - 1;
    return QByteArrayView(m_record).sliced(start,
                                           std::min<qsizetype>(length, m_record.size() - start));
}

void ImportRecord::textField(int from, int length) const {
    if (m_textEnds && length > 0 && from >= 1 && from <= m_record.size())
        m_textEnds->append(std::min<qsizetype>(from - 1 + length, m_record.size()));
}

QString ImportRecord::text(int from, int length) const {
    textField(from, length);
    return ImportLayout::FromFileText(raw(from, length));
}

QString ImportRecord::trimmed(int from, int length) const {
    textField(from, length);
    return ImportLayout::FromFileText(TrimmedView(raw(from, length)));
}

QString ImportRecord::location(int zipFrom, int zipLength, int cityFrom, int cityLength) const {
    return trimmed(zipFrom, zipLength) + u' ' + trimmed(cityFrom, cityLength);
}

QString ImportRecord::ezagPostAccount() const {
    return postAccountField(73);
}

QString ImportRecord::postAccountField(int from) const {
    // Digits without dashes stand right-aligned: "80123456 " is 801234563 with its last digit
    // lost, and read without the blank it would name another account whenever the check digit
    // happens to hold. The form with dashes ends in its check digit wherever it stands.
    const QByteArrayView field = raw(from, 9);
    if (!field.contains('-') && !FileText::DigitsAfterBlanks(field))
        return QString();
    return postAccount(ImportLayout::FromFileText(TrimmedView(field)));
}

QString ImportRecord::postAccount(const QString& vstrText) const {
    QString number = vstrText.trimmed();
    if (number.isEmpty() || !modCheck::CheckPostAccountNr(number, modCheck::ModeGreenSlip))
        return QString();
    return modCheck::FormatPostAccountNr(number, modCheck::ModeGreenSlip);
}

QString ImportRecord::converted(int from, int length) const {
    textField(from, length);
    return ImportLayout::FromFileText(
        ImportLayout::ConvertUmlauts(TrimmedView(raw(from, length)).toByteArray()));
}

QString ImportRecord::convertedLocation(int zipFrom, int zipLength, int cityFrom, int cityLength,
                                        bool vblnDropLeadingZeros) const {
    textField(zipFrom, zipLength);
    textField(cityFrom, cityLength);
    QByteArray joined = TrimmedView(raw(zipFrom, zipLength)).toByteArray() + ' ' +
                        TrimmedView(raw(cityFrom, cityLength)).toByteArray();
    if (vblnDropLeadingZeros) {
        qsizetype zeros = 0;
        while (zeros < joined.size() && joined[zeros] == '0')
            ++zeros;
        joined.remove(0, zeros);
    }
    return ImportLayout::FromFileText(
        ImportLayout::ConvertUmlauts(TrimmedView(joined).toByteArray()));
}

ImportRecord::Communications ImportRecord::sadCommunications(int16_t type) const {
    Communications c;
    const auto lines = [this, &c](int first, std::initializer_list<int> widths, int step) {
        c.written = true;
        c.count = int(widths.size());
        int k = 0, from = first;
        for (int width : widths) {
            c.lines[k++] = converted(from, width);
            from += step ? step : width;
        }
    };
    if (m_layout == ImportLayout::LayoutSAD) {
        switch (type) {
        case 5:
        case 11:
            lines(374, {28, 28, 28, 28}, 0);
            break;
        case 8:
            c.written = true;
            c.isBookingText = true;
            c.bookingText = converted(99, 35);
            break;
        case 12:
            lines(276, {40, 40}, 0);
            break;
        case 14:
            lines(276, {40, 35}, 0);
            break;
        case 26:
            lines(413, {35, 35, 35, 35}, 0);
            break;
        default:
            break;
        }
        return c;
    }
    // The 128 layout: the lines are in optional segments; none when the segment is missing.
    int segment = 0, offset = 0;
    switch (type) {
    case 5:
    case 11:
        segment = 4, offset = 10;
        break;
    case 12:
    case 14:
        segment = 3, offset = 32;
        break;
    case 26:
        segment = 5, offset = 2;
        break;
    default:
        return c;
    }
    const int start = SegmentStart(segment, 257);
    if (!start)
        return c;
    if (type == 12)
        lines(start + offset, {40, 40}, 0);
    else if (type == 14)
        lines(start + offset, {40, 35}, 0);
    else if (type == 26)
        lines(start + offset, {35, 35, 35}, 0);
    else
        lines(start + offset, {28, 28, 28, 28}, 0);
    return c;
}

bool ImportRecord::isSAD() const {
    return m_layout == ImportLayout::LayoutSAD || m_layout == ImportLayout::LayoutSAD128;
}

int ImportRecord::sad(int pos700, int pos128) const {
    return m_layout == ImportLayout::LayoutSAD128 ? pos128 : pos700;
}

int64_t ImportRecord::NumericValue(QByteArrayView vbytText) {
    return FileText::DigitsValue(vbytText).value_or(0);
}

int ImportRecord::SegmentStart(int vintSegment, int vintStart) const {
    for (int p = vintStart; p >= 1 && p <= m_record.size(); p += 128)
        if (NumericValue(raw(p, 2)) == vintSegment)
            return p;
    return 0;
}

std::optional<QDate> ImportRecord::ParseYYMMDD(QByteArrayView vbytText) {
    if (vbytText.size() != 6 || !AllDigits(vbytText))
        return std::nullopt;
    int parts[3];
    for (int i = 0; i < 3; ++i)
        parts[i] = int(NumericValue(vbytText.sliced(2 * i, 2)));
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

bool ImportRecord::IsDueDateBlank() const {
    // As the program's writers write a payment without one: EZAG blanks; DTA "000000" as the
    // processing date of 826 and 827 (the zero the header writes), blanks as the value date of
    // 830 and 832.
    const QByteArrayView field = dueDateField();
    if (field.size() != 6)
        return false;
    if (m_layout == LayoutEZAG)
        return isBlank(field);
    if (m_layout != LayoutDTA)
        return false;
    const int16_t type = GetTransactionType();
    if (type == 826 || type == 827)
        return field == "000000";
    return (type == 830 || type == 832) && isBlank(field);
}

QByteArrayView ImportRecord::dueDateField() const {
    switch (m_layout) {
    case LayoutDTA: {
        const int16_t type = GetTransactionType();
        return raw(type == 830 || type == 832 ? 94 : 3, 6);
    }
    case LayoutEZAG:
    case ImportLayout::LayoutSAD:
        return raw(4, 6);
    case ImportLayout::LayoutSAD128:
        return raw(6, 6);
    default:
        return {};
    }
}

std::optional<QDate> ImportRecord::GetDueDate() const {
    return ParseYYMMDD(dueDateField());
}

bool ImportRecord::GetSalaryFlag() const {
    // "0", "1" or blank (CheckNumbers refuses anything else).
    return salaryField() == "1";
}

QString ImportRecord::GetESRParticipantNr() const {
    // The nine digits CheckNumbers found there (ESR payments only).
    const int at = participantField();
    return at ? modCheck::FormatPostAccountNr(text(at, 9), modCheck::ModeEsrSlip) : QString();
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
            return ezagPostAccount();
        // A foreign account: an IBAN in its one form, anything else as written.
        if (type == 32)
            return modCheck::PlainIBAN(text(88, 35));
    }
    if (isSAD()) {
        if (type == 5) {
            // The same field holds a clearing number after "07" or "08", or after blanks.
            const QByteArrayView head = raw(sad(62, 64), 2);
            return head == "07" || head == "08" || isBlank(head) ? QString()
                                                                 : postAccountField(sad(62, 64));
        }
        if (type == 12)
            return modCheck::PlainIBAN(text(sad(80, 82), 16));
    }
    return QString();
}

QString ImportRecord::GetCreditorBankAccountNr(bool vblnNoSearch) const {
    // Stored and looked up in the one form of an IBAN, however the file wrote it.
    return modCheck::PlainIBAN(creditorBankAccountAsWritten(vblnNoSearch));
}

QString ImportRecord::creditorBankAccountAsWritten(bool vblnNoSearch) const {
    if (m_layout == LayoutEZAG)
        return trimmed(88, 35);
    if (isSAD()) {
        switch (GetTransactionType()) {
        case 5:
            return trimmed(sad(71, 73), 27);
        case 26:
            return trimmed(sad(97, 131), 35);
        default:
            return QString();
        }
    }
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
    case 27:
    case 37:
        // The field names the bank by its BIC or by a code of its own (a Swiss clearing number,
        // a foreign national code such as an IFSC), as the one rule tells them apart.
        return modCheck::BankCodeIsBIC(trimmed(73, 15));
    default:
        return false;
    }
}

QString ImportRecord::GetBankSWIFT() const {
    if (m_layout != LayoutDTA)
        return QString();
    // A bank named by its BIC: the code as CheckFields checked it, wherever it stands, in the
    // one form a BIC is stored in.
    return IsBankBySWIFT() ? modCheck::StoredBankCode(dtaBIC()) : trimmed(284, 11);
}

QString ImportRecord::dtaBIC() const {
    return trimmed(284, 24);
}

std::optional<QString> ImportRecord::GetBankClearingNr() const {
    if (m_layout == LayoutDTA) {
        const int16_t type = GetTransactionType();
        QString clearing = trimmed(9, 12);
        if (type == 827) {
            if (clearing.isEmpty())
                return std::nullopt;
            if (!clearing.startsWith(QLatin1String("07")))
                return clearing;
            // A payment to a 27-digit account: "07", the clearing number in five digits and
            // two check digits.
            if (clearing.size() == 9 && AllDigits(raw(9, 9))) {
                const QString five = clearing.mid(2, 5);
                QString head = QStringLiteral("07") + five +
                               QString::number(modCheck::CheckDigitMod10(five + u'Y'));
                head += QString::number(modCheck::CheckDigitMod10(head + u'Z'));
                if (head == clearing)
                    return modCheck::TrimLeadingChar(five, u'0');
            }
            return clearing.mid(2);
        }
        if (type == 830) {
            if (clearing.isEmpty())
                clearing = trimmed(263, 21);
            if (clearing.isEmpty())
                return std::nullopt;
            return modCheck::StoredBankCode(clearing);
        }
        return std::nullopt;
    }
    if (m_layout == LayoutEZAG) {
        const QString field = trimmed(73, 15);
        if (field.isEmpty())
            return std::nullopt;
        // A BIC in the one form it is stored in, whatever blanks or word stand before it.
        if (IsBankBySWIFT())
            return modCheck::StoredBankCode(field);
        // A foreign bank's own code, as the writer writes it: the Swiss clearing number's
        // "07"/"08" head and trailing zeros mean nothing abroad (Liechtenstein's 08810).
        if (GetTransactionType() == 37)
            return field;
        if (field.startsWith(QLatin1String("07")) || field.startsWith(QLatin1String("08")))
            return modCheck::TrimLeadingChar(field.mid(2, 5), u'0');
        if (ezagClearingZeroFilled())
            return modCheck::TrimTrailingChar(field, u'0');
        return field;
    }
    if (isSAD()) {
        switch (GetTransactionType()) {
        case 5: {
            const int from = sad(62, 64);
            const QString field = trimmed(from, 9);
            if (field.isEmpty())
                return std::nullopt;
            if (field.startsWith(QLatin1String("07")) || field.startsWith(QLatin1String("08")))
                return modCheck::TrimLeadingChar(field.mid(2, 5), u'0');
            if (isBlank(raw(from, 2)))
                return modCheck::TrimTrailingChar(field, u'0');
            return field;
        }
        case 26:
            // Empty when blank: the callers take an empty clearing number for none.
            return sadForeignBankCode().stored;
        default:
            // Not null: the callers take an empty clearing number for these.
            return QStringLiteral("");
        }
    }
    return std::nullopt;
}

bool ImportRecord::ezagClearingZeroFilled() const {
    // Blanks, then the number filled with zeros to its six places: the zeros may be the
    // number's own too. With blanks after the number, its zeros are its own.
    const QByteArrayView last = raw(80, 1);
    return isBlank(raw(73, 2)) && !last.isEmpty() && last.front() >= '0' && last.front() <= '9';
}

bool ImportRecord::ClearingNrMayLackZeros() const {
    // Only where blanks stand before the number and after it.
    if (m_layout == LayoutEZAG && GetTransactionType() == 27 && isBlank(raw(73, 2)))
        return ezagClearingZeroFilled();
    return true;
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

int16_t ImportRecord::dtaBankLine(int16_t vintLine) const {
    // A bank named by its BIC ("A") holds the BIC on its first line; where the next lines give
    // the bank's name, address and place, those name it, as by its address.
    if (m_layout != LayoutDTA || GetTransactionType() != 830 || !IsBankBySWIFT() ||
        GetDTABankLine(2).isEmpty())
        return vintLine;
    switch (vintLine) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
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
        return GetDTABankLine(dtaBankLine(1));
    if (isSAD()) {
        switch (GetTransactionType()) {
        case 5:
            return converted(sad(126, 131), 30);
        case 26:
            return converted(sad(133, 167), 35);
        default:
            return QString();
        }
    }
    return m_layout == LayoutEZAG ? trimmed(123, 35) : QString();
}

QString ImportRecord::GetBankAddress1() const {
    if (m_layout == LayoutDTA)
        return GetDTABankLine(dtaBankLine(2));
    if (isSAD()) {
        switch (GetTransactionType()) {
        case 5:
            return converted(sad(156, 161), 30);
        case 26:
            return converted(sad(168, 202), 35);
        default:
            return QString();
        }
    }
    return m_layout == LayoutEZAG ? trimmed(193, 35) : QString();
}

QString ImportRecord::GetBankAddress2() const {
    if (m_layout == LayoutDTA)
        return GetDTABankLine(dtaBankLine(3));
    if (isSAD()) {
        switch (GetTransactionType()) {
        case 5:
            return converted(sad(186, 191), 30);
        case 26:
            return converted(sad(203, 259), 35);
        default:
            return QString();
        }
    }
    return m_layout == LayoutEZAG ? trimmed(158, 35) : QString();
}

QString ImportRecord::GetBankLocation() const {
    if (m_layout == LayoutDTA)
        return GetDTABankLine(dtaBankLine(4));
    if (isSAD()) {
        switch (GetTransactionType()) {
        case 5:
            return converted(sad(216, 221), 6) + u' ' + converted(sad(222, 227), 24);
        case 26:
            return converted(sad(238, 294), 35);
        default:
            return QString();
        }
    }
    return m_layout == LayoutEZAG ? location(228, 10, 238, 25) : QString();
}

QString ImportRecord::GetCreditorName() const {
    if (m_layout == LayoutDTA)
        return GetDTACreditorLine(1);
    if (isSAD())
        return sadCreditorField(0);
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
    if (isSAD())
        return sadCreditorField(1);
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
    if (isSAD())
        return sadCreditorField(2);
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
    if (isSAD())
        return sadCreditorField(3);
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

int ImportRecord::sadCreditorBlock() const {
    switch (GetTransactionType()) {
    case 5:
        return (m_subType == 111 || m_subType == 211) ? 1 : 2;
    case 11:
        return 1;
    case 12:
    case 14:
        return 3;
    case 26:
        return 4;
    default:
        return 0;
    }
}

QString ImportRecord::sadCreditorField(int field) const {
    const bool s128 = m_layout == ImportLayout::LayoutSAD128;
    // Name, address 1, address 2: start positions; the location follows its own rule.
    switch (sadCreditorBlock()) {
    case 1: {
        static constexpr int at700[] = {126, 156, 186}, at128[] = {131, 161, 191};
        if (field < 3)
            return converted(s128 ? at128[field] : at700[field], 30);
        return convertedLocation(sad(216, 221), 6, sad(222, 227), 24, false);
    }
    case 2: {
        int base = 244; // so that base + 2 is 246, the 700 layout's name
        if (s128) {
            base = SegmentStart(3, 257);
            if (!base)
                return QString();
        }
        if (field < 3)
            return converted(base + 2 + 30 * field, 30);
        return convertedLocation(base + 92, 6, base + 98, 24, false);
    }
    case 3: {
        static constexpr int at700[] = {96, 126, 156, 186}, at128[] = {98, 131, 161, 191};
        return converted(s128 ? at128[field] : at700[field], 30);
    }
    case 4: {
        if (!s128) {
            static constexpr int at700[] = {273, 308, 343, 378};
            return converted(at700[field], 35);
        }
        if (field == 0)
            return converted(329, 35);
        const int seg4 = SegmentStart(4, 385);
        return seg4 ? converted(seg4 + 2 + 35 * (field - 1), 35) : QString();
    }
    default:
        return QString();
    }
}

ImportRecord::BeneficiaryLines ImportRecord::GetBeneficiaryLines() const {
    BeneficiaryLines lines;
    if (isSAD()) {
        int base = 244;
        if (m_layout == ImportLayout::LayoutSAD128) {
            base = SegmentStart(3, 257);
            if (!base)
                return lines;
        }
        lines.written = true;
        lines.line1 = converted(base + 2, 30);
        lines.line2 = convertedLocation(base + 92, 6, base + 98, 24, true);
        return lines;
    }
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
    if (isSAD()) {
        switch (type) {
        case 0:
            return TypeHeader;
        case 5:
            if (GetPostAccountNr().isEmpty())
                return payment(6, 112);
            return payment(6, GetCreditorBankAccountNr(false).isEmpty() ? 111 : 113);
        case 8:
            return payment(2, participant01() ? 122 : 121);
        case 11:
            return payment(3, 131);
        case 12:
            return payment(4, 143);
        case 14:
            return payment(4, 142);
        case 26:
            return payment(4, 141);
        case 98:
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
    // SAD foreign payments name their currency by a number (GetSADCurrencyNumber).
    if (isSAD() && !IsSADForeign())
        return QStringLiteral("CHF");
    return QString();
}

std::optional<QString> ImportRecord::GetCountryCandidate() const {
    if (m_layout == LayoutEZAG)
        return trimmed(71, 2);
    if (m_layout == LayoutDTA)
        return std::nullopt;
    if (isSAD() && !IsSADForeign())
        return QStringLiteral("CH");
    return QString();
}

bool ImportRecord::IsSADForeign() const {
    if (!isSAD())
        return false;
    const int16_t type = GetTransactionType();
    return type == 12 || type == 14 || type == 26;
}

int64_t ImportRecord::GetSADCurrencyNumber() const {
    const QByteArrayView field = raw(sad(75, 77), 2);
    return IsSADForeign() && AllDigits(field) ? NumericValue(field) : 0;
}

QString ImportRecord::GetSADCountryField() const {
    return IsSADForeign() ? trimmed(sad(77, 79), 3) : QString();
}

int64_t ImportRecord::GetSADCountryNumber() const {
    return IsSADForeign() ? NumericValue(raw(sad(77, 79), 3)) : 0;
}

std::optional<ImportRecord::SADAmounts> ImportRecord::GetSADAmounts(bool vblnThreeDecimals,
                                                                    int16_t* rintFault) const {
    if (!isSAD())
        return std::nullopt;
    int16_t fault = 0;
    // Units and decimals read as the other layouts' amounts are; a zero is a value here.
    const auto amount = [this, &fault](int unitsFrom, int unitsLength, int decimalsFrom,
                                       int decimals) -> std::optional<Currency> {
        Currency value;
        const int16_t read = ImportFileCheck::ParseUnits(raw(unitsFrom, unitsLength),
                                                         raw(decimalsFrom, decimals), value, true);
        if (read && read != ImportFileCheck::MsgAmountZero) {
            fault = read;
            return std::nullopt;
        }
        return value;
    };
    const auto failed = [&fault, rintFault]() -> std::optional<SADAmounts> {
        if (rintFault)
            *rintFault = fault;
        return std::nullopt;
    };
    SADAmounts out;
    const int16_t type = GetTransactionType();
    if (type == 8) {
        const auto chf = amount(sad(62, 64), 8, sad(70, 72), 2);
        if (!chf)
            return failed();
        out.chf = *chf;
        return out;
    }
    if (IsSADForeign()) {
        const auto foreign = vblnThreeDecimals ? amount(sad(62, 64), 10, sad(72, 74), 3)
                                               : amount(sad(62, 64), 11, sad(73, 75), 2);
        if (!foreign)
            return failed();
        out.foreign = *foreign;
        if (!foreign->isZero())
            return out;
    }
    const auto chf = amount(sad(51, 53), 9, sad(60, 62), 2);
    if (!chf)
        return failed();
    out.chf = *chf;
    return out;
}

int16_t ImportRecord::ReadAmount(Currency& rcurAmount) const {
    rcurAmount = Currency();
    int16_t read = ImportFileCheck::MsgFieldUnreadable;
    if (m_layout == LayoutDTA) {
        // "units,decimals" whatever the user's locale writes. Foreign payments and cheques
        // have a field of 15 characters.
        const int16_t type = GetTransactionType();
        read = ImportFileCheck::ParseDTAAmount(raw(103, type == 830 || type == 832 ? 15 : 12),
                                               rcurAmount);
    } else if (m_layout == LayoutEZAG) {
        read = ImportFileCheck::ParseUnits(raw(54, 11), raw(65, 2), rcurAmount);
    }
    // The limits of a typed payment; the currency is looked at only for an amount that large.
    if (!read && rcurAmount >= modCheck::AmountLimitCHF &&
        modCheck::AmountBeyondLimit(GetCurrencyCandidate(false).toUpper(), rcurAmount))
        return ImportFileCheck::MsgAmountLimit;
    return read;
}

std::optional<Currency> ImportRecord::GetAmount() const {
    Currency value;
    const int16_t read = ReadAmount(value);
    if (read && read != ImportFileCheck::MsgAmountZero)
        return std::nullopt;
    return value;
}

QString ImportRecord::GetDebitAccountNr(bool vblnDigitsOnly) const {
    // The whole 24-character field: an IBAN is longer than the 16 characters of a classic
    // account number.
    if (m_layout == LayoutDTA)
        return vblnDigitsOnly ? modCheck::DigitsOnly(text(70, 24))
                              : modCheck::PlainIBAN(trimmed(70, 24));
    // The nine digits CheckNumbers found there, or blanks.
    const QByteArrayView field = PostalDebitField();
    return isBlank(field) ? QString()
                          : modCheck::FormatPostAccountNr(ImportLayout::FromFileText(field),
                                                          modCheck::ModeGreenSlip);
}

QByteArrayView ImportRecord::PostalDebitField() const {
    switch (m_layout) {
    case LayoutEZAG:
    case ImportLayout::LayoutSAD:
        return raw(16, 9);
    case ImportLayout::LayoutSAD128:
        return raw(18, 9);
    default:
        return {};
    }
}

bool ImportRecord::GetPersonalDelivery(int16_t vintPayType) const {
    // "0", "1" or blank (CheckNumbers refuses anything else).
    return vintPayType == 3 && personalDeliveryField() == "1";
}

QString ImportRecord::GetReferenceField() const {
    // The digits CheckNumbers took; nothing for a blank field.
    const std::optional<QByteArrayView> digits = referenceDigits();
    return digits ? ImportLayout::FromFileText(*digits) : QString();
}

QByteArrayView ImportRecord::referenceField() const {
    switch (m_layout) {
    case LayoutDTA:
        return raw(351, 27);
    case LayoutEZAG:
        return raw(84, 27);
    case ImportLayout::LayoutSAD:
        return raw(72, 27);
    case ImportLayout::LayoutSAD128:
        return raw(74, 27);
    default:
        return {};
    }
}

std::optional<QByteArrayView> ImportRecord::referenceDigits() const {
    const QByteArrayView field = referenceField();
    if (field.size() != 27)
        return std::nullopt;
    if (m_layout == LayoutDTA) {
        // 27 digits, or for a participant of five digits 15 and blanks after them: a participant
        // of "01" has references of 27 digits, and 15 of them are one cut short.
        if (FileText::IsDigits(field))
            return field;
        if (modCheck::GetParticipantKind(GetESRParticipantNr()) != modCheck::ParticipantKind222 &&
            FileText::IsDigits(field.first(15)) && FileText::IsBlank(field.sliced(15)))
            return field.first(15);
        return std::nullopt;
    }
    // Right-aligned: blanks before the digits, never after them.
    return FileText::DigitsAfterBlanks(field);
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
    if (isSAD())
        return sadCommunications(type);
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

// Fields checked before anything is staged ------------------------------------------------------

namespace {

bool allDigitText(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Where the IBANs of a country hold the bank's national code: after how many characters of the
// BBAN its number stands and the lengths of its parts (the bank's, then the branch's), and
// whether the BBAN begins with the four letters of the bank's BIC. Countries not listed are not
// compared.
struct NationalCode {
    const char* country;
    int offset;
    int parts[2]; // 0: no such part
    bool letters;
};
constexpr NationalCode kNationalCodes[] = {
    {"DE", 0, {8, 0}, false}, {"AT", 0, {5, 0}, false}, {"CH", 0, {5, 0}, false},
    {"LI", 0, {5, 0}, false}, {"FR", 0, {5, 5}, false}, {"MC", 0, {5, 5}, false},
    {"IT", 1, {5, 5}, false}, {"SM", 1, {5, 5}, false}, {"ES", 0, {4, 4}, false},
    {"PT", 0, {4, 4}, false}, {"BE", 0, {3, 0}, false}, {"LU", 0, {3, 0}, false},
    {"GB", 4, {6, 0}, true},  {"IE", 4, {6, 0}, true},  {"NL", 0, {0, 0}, true},
};

bool asciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool asciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Two numbers are the same whatever zeros stand before them.
bool sameNumber(QStringView a, QStringView b) {
    const auto value = [](QStringView s) {
        while (s.size() > 1 && s.front() == u'0')
            s = s.sliced(1);
        return s;
    };
    return value(a) == value(b);
}

// The bank code the IBAN holds that the code written in groups names, in the IBAN's form; empty
// when the IBAN names another bank; null when the IBAN does not tell (no IBAN, a country whose
// IBANs hold no code known here or none of the code's kind).
std::optional<QString> codeInIBAN(const QString& iban, const QStringList& groups, bool letters) {
    if (!modCheck::IsIBAN(iban))
        return std::nullopt;
    const QString compact = QString(iban).remove(u' ').toUpper();
    const QString bban = compact.mid(4);
    const QString code = groups.join(QString());
    for (const NationalCode& p : kNationalCodes) {
        if (!compact.startsWith(QLatin1String(p.country)))
            continue;
        if (letters) {
            if (!p.letters)
                return std::nullopt;
            return code.left(4).toUpper() == bban.left(4) ? code : QString();
        }
        if (!p.parts[0])
            return std::nullopt;
        // The bank's number alone or with its branch's, written whole or part by part.
        qsizetype length = 0;
        for (int k = 0; k < 2 && p.parts[k]; ++k) {
            length += p.parts[k];
            const QString national = bban.mid(p.offset, length);
            if (national.size() != length || !allDigitText(national))
                break;
            bool same = sameNumber(code, national);
            if (!same && groups.size() == k + 1) {
                same = true;
                for (int g = 0, at = p.offset; g <= k; at += p.parts[g], ++g)
                    same = same && sameNumber(groups[g], bban.mid(at, p.parts[g]));
            }
            if (same)
                return national;
        }
        return QString();
    }
    return std::nullopt;
}

// A bank account passes the checks a typed one does: an IBAN its modulo 97, a postal account
// its check digit. Other accounts carry no check the program knows.
bool bankAccountPasses(const QString& account) {
    if (modCheck::LooksLikeIBAN(account))
        return modCheck::IsIBAN(account);
    if (modCheck::LooksLikePostAccount(account)) {
        QString copy = account;
        return modCheck::CheckPostAccountNr(copy, modCheck::ModeGreenSlip);
    }
    return true;
}

// The nine digits "07", clearing number and its two check digits that stand for a clearing
// number with a 27-digit account, as the red slip's coding line carries them.
bool redSlipClearingPasses(const QString& field) {
    return field.size() == 9 && allDigitText(field) && modCheck::HasValidCheckDigit(field) &&
           modCheck::HasValidCheckDigit(field.mid(2, 6));
}

} // namespace

namespace {

// A numeric field the layout lets be left blank: blanks, or digits with blanks around them (a
// field written left- or right-aligned); a letter, sign or blank among the digits is no number.
bool digitsOrBlank(QByteArrayView field) {
    return FileText::IsBlank(field) || FileText::IsDigits(ImportRecord::TrimmedView(field));
}

// An account meant as an IBAN whose check digits are no number ("CH+3 0076 ..."): the number
// would be read another way, so the field cannot be read at all.
bool ibanCheckDigitsUnreadable(const QString& account) {
    const QString plain = modCheck::WithoutGroupBlanks(account);
    if (!modCheck::LooksLikeIBAN(plain))
        return false;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return !digit(plain.at(2)) || !digit(plain.at(3));
}

} // namespace

ImportRecord::ForeignBankCode ImportRecord::sadForeignBankCode() const {
    ForeignBankCode code;
    code.written = trimmed(sad(82, 84), 15);
    // A word before the code names it ("BIC COBADEFF", "SC601613", "ABA: 021000021"): the code
    // is what follows it. A code named a national one is kept as written, label and all.
    QString named;
    const modCheck::BankCodeKind label = modCheck::BankCodeLabel(code.written, &named);
    // A code meant as a BIC that is none (cut short) cannot be read as any bank's.
    if (modCheck::BankCodeMeantAsBIC(code.written) && !modCheck::BankCodeIsBIC(code.written)) {
        code.readable = false;
        return code;
    }
    // Blanks (a no-break one copied from a document too), dashes, a slash or dots only set the
    // groups apart.
    const auto groupsOf = [](const QString& text) {
        QStringList groups;
        QString group;
        for (const QChar c : text + u' ') {
            if (modCheck::IsGroupBlank(c) || c == u'-' || c == u'/' || c == u'.') {
                if (!group.isEmpty())
                    groups << group;
                group.clear();
            } else {
                group += c;
            }
        }
        return groups;
    };
    const auto isDigits = [](const QString& text) {
        return std::all_of(text.begin(), text.end(), asciiDigit);
    };
    const auto isLetters = [](const QString& text) {
        return !text.isEmpty() && asciiLetter(text.front()) &&
               std::all_of(text.begin(), text.end(),
                           [](QChar c) { return asciiDigit(c) || asciiLetter(c); });
    };
    const QStringList groups = groupsOf(named);
    const QString compact = groups.join(QString());
    if (compact.isEmpty())
        return code;
    const bool digits = isDigits(compact);
    const bool letters = isLetters(compact);
    if (!digits && !letters) {
        // A word the label rule does not know, maybe in brackets, then blanks and signs
        // ("Code: 12345", "N° 20041", "(Routing) 021000021"), and a code: the code as written,
        // with its word. What the word names is not known, so it is not compared with the IBAN.
        const QString& text = code.written;
        const auto sign = [](QChar c) {
            return c == u':' || c == u'=' || c == u'#' || c == u',' || c == u'(' || c == u')' ||
                   c == QChar(0x00B0) || modCheck::IsGroupBlank(c);
        };
        qsizetype at = 0;
        while (at < text.size() && (text.at(at) == u'(' || modCheck::IsGroupBlank(text.at(at))))
            ++at;
        const qsizetype wordStart = at;
        while (at < text.size() && (asciiLetter(text.at(at)) || text.at(at) == u' '))
            ++at;
        const QString word = text.mid(wordStart, at - wordStart).trimmed();
        // A blank alone sets no word apart here: "3704 A044" is no word and a code.
        bool setApart = false;
        while (at < text.size() && sign(text.at(at))) {
            setApart = setApart || !modCheck::IsGroupBlank(text.at(at));
            ++at;
        }
        const QString after = groupsOf(text.mid(at)).join(QString());
        if (label == modCheck::BankCodeKind::Unnamed && !word.isEmpty() && setApart &&
            (isDigits(after) || isLetters(after)) && !after.isEmpty()) {
            code.stored = modCheck::StoredBankCode(code.written);
            return code;
        }
        code.readable = false;
        return code;
    }
    // A BIC in the one form it is stored in (the EZAG and DTA files name the bank by it); any
    // other identification of letters, a national code ("SBIN0005943", "MALT 01100"), as
    // written; a number is its digits.
    const bool national = label == modCheck::BankCodeKind::National;
    code.stored = letters || national ? modCheck::StoredBankCode(code.written) : compact;
    if (const auto inIBAN = codeInIBAN(GetCreditorBankAccountNr(true), groups, letters)) {
        if (inIBAN->isEmpty())
            code.otherBank = true;
        else if (digits && !national)
            code.stored = *inIBAN;
    }
    return code;
}

bool ImportRecord::swiftOnly27() const {
    // A Swiss clearing number is digits: a code that begins with a letter can only be a BIC.
    const QByteArrayView field = TrimmedView(raw(73, 15));
    return !field.isEmpty() && ((field.front() >= 'A' && field.front() <= 'Z') ||
                                (field.front() >= 'a' && field.front() <= 'z'));
}

ImportRecord::FieldFault ImportRecord::CheckNumbers() const {
    FieldFault fault;
    const auto unreadable = [&fault](int16_t field, const QString& found) {
        fault.message = ImportFileCheck::MsgFieldUnreadable;
        fault.field = field;
        fault.found = found;
        return fault;
    };
    const auto shown = [](QByteArrayView field) { return ImportLayout::FromFileText(field); };
    // A due date names a day (blank only where the program itself writes a payment without
    // one); a foreign payment's country and currency are numbers.
    if (!GetDueDate() && !IsDueDateBlank())
        return unreadable(ImportFileCheck::FieldDueDate, shown(dueDateField()));
    if (IsSADForeign() && !AllDigits(raw(sad(77, 79), 3)))
        return unreadable(ImportFileCheck::FieldCountry, shown(raw(sad(77, 79), 3)));
    if (IsSADForeign() && !AllDigits(raw(sad(75, 77), 2)))
        return unreadable(ImportFileCheck::FieldCurrency, shown(raw(sad(75, 77), 2)));
    // The debit postal account of the postal layouts: nine digits.
    if (m_layout != LayoutDTA) {
        const QByteArrayView debit = PostalDebitField();
        if (!isBlank(debit) && !AllDigits(debit))
            return unreadable(ImportFileCheck::FieldDebitAccount, shown(debit));
    }
    const int16_t type = GetTransactionType();
    // Flags are "0" or "1", or blank where a writer leaves them out (the program does for a
    // payment not delivered personally): anything else is read as neither.
    const QByteArrayView salary = salaryField();
    if (salary != "0" && salary != "1" && salary != " ")
        return unreadable(ImportFileCheck::FieldSalary, shown(salary));
    const QByteArrayView personal = personalDeliveryField();
    if (!personal.isEmpty() && personal != "0" && personal != "1" && personal != " ")
        return unreadable(ImportFileCheck::FieldPersonalDelivery, shown(personal));
    // An ESR payment's participant (nine digits) and reference (digits, aligned either way).
    if (const int at = participantField()) {
        if (!AllDigits(raw(at, 9)))
            return unreadable(ImportFileCheck::FieldParticipant, shown(raw(at, 9)));
        const QByteArrayView reference = referenceField();
        if (!isBlank(reference) && !referenceDigits())
            return unreadable(ImportFileCheck::FieldReference, shown(TrimmedView(reference)));
    }
    // Clearing numbers: a Swiss bank's is digits (a foreign bank's code of EZAG 37 may hold
    // letters).
    QByteArrayView clearing;
    if (m_layout == LayoutDTA)
        clearing = raw(9, 12);
    else if (m_layout == LayoutEZAG && type == 27 && !IsBankBySWIFT() && !swiftOnly27())
        clearing = raw(73, 15);
    else if (isSAD() && type == 5) {
        const QByteArrayView head = raw(sad(62, 64), 2);
        if (head == "07" || head == "08" || isBlank(head))
            clearing = raw(sad(62, 64), 9);
    }
    if (!digitsOrBlank(clearing))
        return unreadable(ImportFileCheck::FieldClearing, shown(TrimmedView(clearing)));
    // A foreign bank's code: a number or an identification of letters.
    if (isSAD() && type == 26)
        if (const ForeignBankCode code = sadForeignBankCode(); !code.readable)
            return unreadable(ImportFileCheck::FieldClearing, code.written);
    // The ZIP of a Swiss address is a number; a foreign one may hold letters.
    for (const int at : zipFields())
        if (!digitsOrBlank(raw(at, isSAD() ? 6 : 10)))
            return unreadable(ImportFileCheck::FieldZip,
                              shown(TrimmedView(raw(at, isSAD() ? 6 : 10))));
    // An IBAN's check digits are a number too.
    QStringList accounts{creditorBankAccountAsWritten(true)};
    if (m_layout == LayoutDTA && type == 827)
        if (const int seg5 = SegmentStart(5, 385))
            accounts << trimmed(seg5 + 5, 27);
    for (const QString& account : accounts)
        if (ibanCheckDigitsUnreadable(account))
            return unreadable(ImportFileCheck::FieldAccount, account);
    return fault;
}

QByteArrayView ImportRecord::salaryField() const {
    switch (m_layout) {
    case LayoutDTA:
        return raw(52, 1);
    case LayoutEZAG:
    case ImportLayout::LayoutSAD:
        return raw(46, 1);
    case ImportLayout::LayoutSAD128:
        return raw(48, 1);
    default:
        return {};
    }
}

QByteArrayView ImportRecord::personalDeliveryField() const {
    const int16_t type = GetTransactionType();
    if (m_layout == LayoutEZAG && type == 24)
        return raw(122, 1);
    if (isSAD() && type == 11)
        return raw(sad(107, 109), 1);
    return {};
}

int ImportRecord::participantField() const {
    const int16_t type = GetTransactionType();
    if (m_layout == LayoutDTA && type == 826)
        return 262;
    if (m_layout == LayoutEZAG && type == 28)
        return 75;
    if (isSAD() && type == 8)
        return sad(53, 55);
    return 0;
}

QList<int> ImportRecord::zipFields() const {
    const int16_t type = GetTransactionType();
    if (m_layout == LayoutEZAG && (type == 22 || type == 24 || type == 27))
        return {228, 368};
    if (!isSAD() || (type != 5 && type != 11))
        return {};
    QList<int> at{sad(216, 221)};
    int base = 244; // the second block's ZIP lies at base + 92
    if (m_layout == ImportLayout::LayoutSAD128)
        base = SegmentStart(3, 257);
    if (base)
        at << base + 92;
    return at;
}

ImportRecord::FieldFault ImportRecord::CheckFields() const {
    FieldFault fault;
    const auto refuse = [&fault](int16_t message, int16_t field, const QString& found) {
        fault.message = message;
        fault.field = field;
        fault.found = found;
        return fault;
    };
    constexpr int16_t account = ImportFileCheck::FieldAccount;
    constexpr int16_t bad = ImportFileCheck::MsgAccountCheck;
    constexpr int16_t notAsWritten = ImportFileCheck::MsgNotAsWritten;
    const int16_t type = GetTransactionType();
    // A bank named by its BIC becomes a bank row: the code is written in capitals, as a bank
    // writes it. A DTA payment abroad that says so ("A") holds nothing but a BIC there, and an
    // EZAG payment at home a Swiss clearing number (digits) or a BIC: any other code (digits, a
    // cut code, letters that are none) names no bank. An EZAG payment abroad names its bank by
    // a BIC or by a national code of the bank's country, which may be any code.
    // A code meant as a BIC that is none (cut short) names no bank either. The word that names
    // a BIC ("BIC: COBADEFF") is no part of it.
    QString bic;
    if (m_layout == LayoutDTA && type == 830 && IsBankBySWIFT())
        bic = dtaBIC();
    else if (m_layout == LayoutEZAG && (IsBankBySWIFT() || (type == 27 && swiftOnly27()) ||
                                        (type == 37 && modCheck::BankCodeMeantAsBIC(trimmed(73, 15)))))
        bic = trimmed(73, 15);
    if (!bic.isNull()) {
        const QString code = modCheck::BankCodeWithoutLabel(bic);
        if (!modCheck::BankCodeIsBIC(bic) || modCheck::PlainBIC(code) != code)
            return refuse(notAsWritten, ImportFileCheck::FieldSwift, bic);
    }
    if (m_layout == LayoutDTA) {
        if (type == 826 || type == 827) {
            // These types carry francs only; a file that names none means them.
            const QString currency = trimmed(100, 3);
            if (!currency.isEmpty() && currency != QLatin1String("CHF"))
                return refuse(ImportFileCheck::MsgNotCHF, ImportFileCheck::FieldCurrency, currency);
        }
        if (type == 827) {
            // Blank (a postal payment instruction), or "/C/" and the account, as written.
            if (!isBlank(raw(259, 30))) {
                if (raw(259, 3) != "/C/")
                    return refuse(notAsWritten, account, trimmed(259, 30));
                const QString number = slashCAccount();
                QString postal = number;
                const bool isPostal = !number.isEmpty() &&
                                      modCheck::CheckPostAccountNr(postal, modCheck::ModeGreenSlip);
                const QString clearing = trimmed(9, 12);
                if (!isPostal && clearing.startsWith(QLatin1String("07")) && clearing.size() == 9 &&
                    allDigitText(clearing)) {
                    if (!redSlipClearingPasses(clearing))
                        return refuse(bad, ImportFileCheck::FieldClearing, clearing);
                    if (number.size() != 27 || !allDigitText(number) ||
                        !modCheck::HasValidCheckDigit(number))
                        return refuse(bad, account, number);
                } else if (!isPostal && !bankAccountPasses(number)) {
                    return refuse(bad, account, number);
                }
            }
            const int seg5 = SegmentStart(5, 385);
            if (seg5 && !isBlank(raw(seg5 + 2, 30))) {
                if (raw(seg5 + 2, 3) != "/C/")
                    return refuse(notAsWritten, account, trimmed(seg5 + 2, 30));
                const QString final = trimmed(seg5 + 5, 27);
                if (!bankAccountPasses(final))
                    return refuse(bad, account, final);
            }
        }
        if (type == 830) {
            const QByteArrayView kind = raw(259, 1);
            if (kind != "A" && kind != "D" && !isBlank(kind))
                return refuse(notAsWritten, ImportFileCheck::FieldBank, text(259, 1));
            // Without one in the head, the bank's clearing number is read after "/C/" (a foreign
            // bank's code, which may hold letters); anything else there is no clearing number.
            if (isBlank(raw(9, 12)) && !isBlank(raw(260, 24)) && raw(260, 3) != "/C/")
                return refuse(notAsWritten, ImportFileCheck::FieldClearing, trimmed(260, 24));
            if (!isBlank(raw(387, 24))) {
                if (raw(387, 3) != "/C/")
                    return refuse(notAsWritten, account, trimmed(387, 24));
                const QString number = trimmed(390, 21);
                if (!bankAccountPasses(number))
                    return refuse(bad, account, number);
            }
        }
        return fault;
    }
    if (m_layout == LayoutEZAG) {
        const QString bankAccount = trimmed(88, 35);
        if (type == 22) {
            if (ezagPostAccount().isEmpty())
                return refuse(bad, ImportFileCheck::FieldPostAccount, text(73, 9));
            // A payment to the postal account itself leaves the bank account and the second
            // block blank; one through a bank's postal account fills both.
            const bool secondBlank = isBlank(raw(263, 140));
            if (!bankAccount.isEmpty() && secondBlank)
                return refuse(notAsWritten, account, bankAccount);
            if (bankAccount.isEmpty() && !secondBlank)
                return refuse(notAsWritten, ImportFileCheck::FieldBeneficiary, trimmed(263, 35));
        }
        if ((type == 22 || type == 27 || type == 37) && !bankAccountPasses(bankAccount))
            return refuse(bad, account, bankAccount);
        // A foreign postal account has no Swiss form; an IBAN has its check.
        if (type == 32 && modCheck::LooksLikeIBAN(bankAccount) && !modCheck::IsIBAN(bankAccount))
            return refuse(bad, account, bankAccount);
        return fault;
    }
    if (isSAD()) {
        if (type == 5) {
            // A postal account, or a clearing number: "07" first, or blanks before it.
            const QByteArrayView head = raw(sad(62, 64), 2);
            if (head != "07" && head != "08" && !isBlank(head) &&
                postAccountField(sad(62, 64)).isEmpty())
                return refuse(bad, ImportFileCheck::FieldPostAccount, trimmed(sad(62, 64), 9));
        }
        if (type == 5 || type == 26) {
            const QString number = GetCreditorBankAccountNr(true);
            if (!bankAccountPasses(number))
                return refuse(bad, account, number);
            // A foreign bank's code and the IBAN that holds it name the same bank.
            if (type == 26)
                if (const ForeignBankCode code = sadForeignBankCode(); code.otherBank)
                    return refuse(ImportFileCheck::MsgBankNotIBANs, ImportFileCheck::FieldClearing,
                                  code.written + QStringLiteral(", IBAN ") + number);
            // The 27 digits of a red slip's bank account end with their check digit.
            if (type == 5 && number.size() == 27 && allDigitText(number) &&
                !modCheck::HasValidCheckDigit(number))
                return refuse(bad, account, number);
        }
    }
    return fault;
}
