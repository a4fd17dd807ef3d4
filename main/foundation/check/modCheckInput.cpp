// Key filters, amounts and their rounding, execution dates.

#include "modCheck.h"

#include "JetConstants.h"
#include "JetRecordset.h"
#include "MDateFunctions.h"
#include "MLocale.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace modCheck {

namespace {

bool isDigitKey(int key) {
    return key >= '0' && key <= '9';
}

QChar groupingChar() {
    const QString group = MLocale::GetLocaleString(MLocale::LOCALE_STHOUSAND);
    return group.isEmpty() ? QChar() : group.at(0);
}

// Swiss users group thousands with the typewriter apostrophe or the typographic one.
// The largest amount read from a text: the whole francs of the largest Currency. Above it,
// rounding to a giro step or to the cent could leave the range, so such a text is no amount.
constexpr Currency kLargestAmount = Currency::fromRaw(INT64_MAX / 10000 * 10000);

std::optional<Currency> inRange(std::optional<Currency> value) {
    if (value && (*value > kLargestAmount || *value < -kLargestAmount))
        return std::nullopt;
    return value;
}

bool isApostrophe(QChar c) {
    return c == u'\'' || c == u'\u2019';
}

qsizetype digitCount(QStringView text) {
    qsizetype n = 0;
    for (QChar c : text)
        n += (c >= u'0' && c <= u'9') ? 1 : 0;
    return n;
}

// The decimal point already in a box: the locale's separator, or a "." or "," typed or pasted
// (unless it is the locale's grouping symbol); -1 when there is none.
qsizetype decimalPointIndex(const QString& text) {
    const QChar separator = modCheck::DecimalSeparatorChar();
    const QChar group = groupingChar();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == separator || ((c == u'.' || c == u',') && c != group))
            return i;
    }
    return -1;
}

// An amount as people type it: "." or "," as the decimal point, apostrophes between the
// integer digits. More than one point, or an apostrophe among the decimals, is no amount.
std::optional<Currency> typedAmount(const QString& text) {
    QString plain;
    bool seenPoint = false;
    for (QChar c : text) {
        if (isApostrophe(c)) {
            if (seenPoint)
                return std::nullopt;
            continue;
        }
        if (c == u'.' || c == u',') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            plain += u'.';
            continue;
        }
        plain += c;
    }
    return Currency::parse(plain);
}

// The leading number of a text with "." as decimal point, blanks anywhere ignored, in the
// manner of the runtime's Val: "12.5abc" is 12.5, "abc" is 0.
Currency leadingNumber(const QString& text) {
    QString number;
    bool seenDigit = false;
    bool seenPoint = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if ((c == u'-' || c == u'+') && number.isEmpty()) {
            number += c;
        } else if (c >= u'0' && c <= u'9') {
            number += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            number += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return Currency();
    if (number.endsWith(u'.'))
        number.chop(1);
    return inRange(Currency::parse(number)).value_or(Currency());
}

std::optional<Currency> exactValue(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        return Currency();
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Currency:
        return v.toCurrency();
    case VarType::Double: {
        // Its shortest decimal form, so 12.345 stays 12.345 and not 12.3449999...
        if (auto parsed = Currency::parse(v.toString()))
            return parsed;
        return v.toCurrency();
    }
    default:
        return std::nullopt;
    }
}

QDate oneYearAhead(const QDate& today) {
    // QDate::addYears turns 29 February into 28 February.
    QDate limit = today.addYears(1);
    if (limit.dayOfWeek() == Qt::Saturday)
        limit = limit.addDays(-1);
    else if (limit.dayOfWeek() == Qt::Sunday)
        limit = limit.addDays(-2);
    return limit;
}

bool showDateMessage(QLineEdit* txtBox, int16_t number) {
    MQLGlobal::ShowMessage(modResourceString::GetResText(MsgDataIncomplete),
                           modResourceString::GetResText(number), MQLGlobal::vbInformation,
                           MQLGlobal::vbOKOnly);
    txtBox->setFocus();
    return false;
}

} // namespace

// ---- Key filters ----

QChar DecimalSeparatorChar() {
    const QString sep = MLocale::GetDecimalSeparator();
    return sep.isEmpty() ? QChar(u'.') : sep.at(0);
}

void FilterAmountKey(const QString& vstrText, int vintCaret, int& rintKeyAscii, int vintMaxIntegers,
                     int vintMaxDecimals) {
    if (rintKeyAscii == KeyBackspace)
        return;
    const QChar separator = DecimalSeparatorChar();
    const bool point =
        rintKeyAscii == '.' || rintKeyAscii == ',' || rintKeyAscii == int(separator.unicode());
    const bool group = isApostrophe(QChar(char16_t(rintKeyAscii)));
    if (!isDigitKey(rintKeyAscii) && !point && !group) {
        rintKeyAscii = 0;
        return;
    }
    const qsizetype p = decimalPointIndex(vstrText) + 1; // from 1, 0 when absent
    if (point) {
        // A second point is refused: merging "12,5,0" into some number would change the amount.
        rintKeyAscii = p == 0 ? int(separator.unicode()) : 0;
        return;
    }
    const bool inDecimals = p != 0 && vintCaret >= p;
    if (group) {
        rintKeyAscii = inDecimals ? 0 : '\'';
        return;
    }
    const QStringView integers = p == 0 ? QStringView(vstrText) : QStringView(vstrText).left(p - 1);
    const QStringView decimals = p == 0 ? QStringView() : QStringView(vstrText).mid(p);
    if (inDecimals) {
        if (digitCount(decimals) >= vintMaxDecimals)
            rintKeyAscii = 0;
    } else if (digitCount(integers) >= vintMaxIntegers) {
        rintKeyAscii = 0;
    }
}

void FilterAmountKey(QLineEdit* txtBox, int& rintKeyAscii, int vintMaxIntegers,
                     int vintMaxDecimals) {
    if (!txtBox)
        return;
    // A typed character replaces the selection: the limits count what stays of the text, so
    // typing over a selected amount is never refused for the digits it replaces.
    QString text = txtBox->text();
    int caret = txtBox->cursorPosition();
    if (txtBox->hasSelectedText()) {
        caret = txtBox->selectionStart();
        text.remove(caret, txtBox->selectedText().size());
    }
    FilterAmountKey(text, caret, rintKeyAscii, vintMaxIntegers, vintMaxDecimals);
}

void FilterDigitDashKey(int& rintKeyAscii) {
    if (!isDigitKey(rintKeyAscii) && rintKeyAscii != '-' && rintKeyAscii != KeyBackspace)
        rintKeyAscii = 0;
}

void FilterDigitSpaceKey(int& rintKeyAscii) {
    // A blank between groups is typed as the plain blank the number is stored with.
    if (rintKeyAscii > 0 && rintKeyAscii <= 0xFFFF && IsGroupBlank(QChar(char16_t(rintKeyAscii))))
        rintKeyAscii = ' ';
    if (!isDigitKey(rintKeyAscii) && rintKeyAscii != ' ' && rintKeyAscii != KeyBackspace)
        rintKeyAscii = 0;
}

void FilterMaxLength(const QString& vstrText, int& rintKeyAscii, int vintMaxLength) {
    if (rintKeyAscii != KeyBackspace && vstrText.size() >= vintMaxLength)
        rintKeyAscii = 0;
}

// ---- Amounts ----

Currency AmountValue(const Variant& vvntAmount) {
    if (auto exact = exactValue(vvntAmount))
        return *exact;
    const QString text = vvntAmount.toString();
    // A formatted or typed amount ("1'234.50", "12,50") is read whole; the leading number
    // alone would stop at the first grouping symbol or decimal comma.
    if (auto parsed = ReadAmountText(text))
        return *parsed;
    return leadingNumber(text);
}

std::optional<Currency> ReadAmountText(const QString& vstrText) {
    const QString text = vstrText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (auto parsed = Currency::parse(text, DecimalSeparatorChar(), groupingChar()))
        return inRange(parsed);
    return inRange(typedAmount(text));
}

bool AmountBeyondLimit(const QString& vstrCurrencyCode, Currency vcurAmount) {
    return vcurAmount >=
           (vstrCurrencyCode == QLatin1String("CHF") ? AmountLimitCHF : AmountLimitForeign);
}

QString FormatAmount(const Variant& vvntAmount) {
    std::optional<Currency> value = exactValue(vvntAmount);
    if (vvntAmount.isNull())
        return QString();
    if (!value) {
        const QString text = vvntAmount.toString();
        value = ReadAmountText(text);
        if (!value)
            return text; // not a number: shown as it is, never as some other number
    }
    return value->format(2, DecimalSeparatorChar(), groupingChar());
}

Currency RoundToStep(const Variant& vvntAmount, Currency vcurStep) {
    const Currency amount = AmountValue(vvntAmount);
    if (amount.isZero())
        return Currency();
    if (vcurStep <= Currency())
        return amount;
    // A stored amount beyond any typed one may have no step within the range: shown as it is.
    if (amount > kLargestAmount || amount < -kLargestAmount)
        return amount;
    return amount.roundedToStep(vcurStep);
}

bool GiroRoundStep(clsDatabase& db, const QString& vstrCurrencyCode, Currency& rcurStep) {
    const QString sql = QStringLiteral("SELECT CRY_GiroRoundCode ") +
                        QStringLiteral("FROM Currencies ") + QStringLiteral("WHERE CRY_Code='") +
                        QuoteSql(vstrCurrencyCode) + QStringLiteral("';");
    std::shared_ptr<JetRecordset> rs;
    if (!db.OpenRecordset(rs, sql, Jet::dbOpenDynaset) || !rs)
        return false;
    rcurStep = Currency::fromRaw(100); // 0.01
    if (!rs->IsEOF()) {
        const Variant value = rs->Value(0);
        // The column is a single-precision number: 0.05 is read back as 0.0500000007, so
        // the step is taken to the nearest ten-thousandth.
        bool ok = false;
        const double raw = value.isNull() ? 0.0 : value.toDouble(&ok);
        if (ok && raw != 0.0)
            rcurStep = Currency::fromDouble(raw);
    }
    rs->Close();
    return true;
}

QString RoundToCurrency(clsDatabase& db, const Variant& vvntAmount,
                        const Variant& vvntCurrencyCode) {
    Currency step;
    if (!vvntCurrencyCode.isEmpty() && !vvntCurrencyCode.isNull()) {
        if (!GiroRoundStep(db, vvntCurrencyCode.toString(), step))
            return QString();
    }
    return FormatAmount(Variant(RoundToStep(vvntAmount, step)));
}

QString RoundToCurrency(const Variant& vvntAmount, const Variant& vvntCurrencyCode) {
    if (vvntCurrencyCode.isEmpty() || vvntCurrencyCode.isNull())
        return FormatAmount(Variant(RoundToStep(vvntAmount, Currency())));
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return QString();
    return RoundToCurrency(*db, vvntAmount, vvntCurrencyCode);
}

// ---- Execution dates ----

bool AdjustPostalExecutionDate(QDate& rdatDate, const QDate& today) {
    if (rdatDate.dayOfWeek() == Qt::Saturday)
        rdatDate = rdatDate.addDays(2);
    else if (rdatDate.dayOfWeek() == Qt::Sunday)
        rdatDate = rdatDate.addDays(1);
    return rdatDate <= oneYearAhead(today);
}

bool AdjustPostalExecutionDate(QDate& rdatDate) {
    return AdjustPostalExecutionDate(rdatDate, QDate::currentDate());
}

bool ValidateExecutionDate(QLineEdit* txtBox, bool vblnPostalRules, const QDate& today) {
    if (!txtBox)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->objectName() == QStringLiteral("cmdCancel"))
        return false;
    const std::optional<QDateTime> read = MDateFunctions::readDateText(txtBox->text());
    if (!read) {
        if (vblnPostalRules && txtBox->text().isEmpty())
            return true;
        return showDateMessage(txtBox, MsgBadDate);
    }
    QDate date = read->date();
    txtBox->setText(MDateFunctions::FormatDate(Variant(Variant::naive(date))));
    if (date < today)
        return showDateMessage(txtBox, MsgDatePassed);
    if (!vblnPostalRules)
        return true;
    if (!AdjustPostalExecutionDate(date, today))
        return showDateMessage(txtBox, MsgPostalDateTooFar);
    txtBox->setText(MDateFunctions::FormatDate(Variant(Variant::naive(date))));
    return true;
}

bool ValidateExecutionDate(QLineEdit* txtBox, bool vblnPostalRules) {
    return ValidateExecutionDate(txtBox, vblnPostalRules, QDate::currentDate());
}

} // namespace modCheck
