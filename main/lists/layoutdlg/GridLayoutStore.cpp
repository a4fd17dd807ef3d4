/*
 * Keeps a grid's layout and filter in the registry and translates between stored values and the
 * texts a dialog shows. Column values are stored one by one under a name ending in the column
 * number, while filter values have fixed names. ReadFilter turns stored forms into display texts
 * and WriteFilter turns them back, so each pair of conversions must stay in step. CheckAmounts and
 * DatesReversed belong before WriteFilter, which converts whatever it is given without reporting
 * errors.
 */
#include "GridLayoutStore.h"

#include "Currency.h"
#include "MDateFunctions.h"
#include "MLocale.h"
#include "MSQL.h"
#include "Variant.h"
#include "clsRegistry.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <QDate>

#include <tuple>

using modResourceString::GetResText;

namespace {

// Builds the numbered value name: "ColSize" and 3 give "ColSize3".
QString n(const char* name, int column) {
    return QLatin1String(name) + QString::number(column);
}

// A stored filter amount ("." separator; grouping symbols of older files are left out).
std::optional<Currency> readAmount(const QString& text, QChar decimal) {
    QString t = text.trimmed();
    const QString group = MLocale::GetLocaleString(MLocale::LOCALE_STHOUSAND);
    // Where the locale groups with the decimal sign itself, removing it would turn "1.50" into
    // 150, so it is left in.
    if (!group.isEmpty() && group != QString(decimal))
        t.remove(group);
    // Apostrophes go under any locale, so "1'234.50" is read as 1234.50.
    t.remove(u'\'');
    return Currency::parse(t, decimal);
}

// The day comes first in both forms: "05/03/2024" is 5 March. The shorter form is tried only when
// the first one fails.
std::optional<QDate> storedDate(const QString& text) {
    QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

// No stored default is kept apart from a stored 0, since GridColumnLists::FromDesign treats the
// two differently for its lists.
std::optional<int32_t> GridLayoutStore::DefaultVisible(int vintColumn) const {
    qint32 def = 0;
    if (!m_registry.GetLong(n("DefColVisible", vintColumn), def))
        return std::nullopt;
    return def;
}

// Only the presence of a sort text counts; its content is not looked at.
bool GridLayoutStore::Sortable(int vintColumn) const {
    QString sort;
    return m_registry.GetString(n("ColSortString", vintColumn), sort);
}

void GridLayoutStore::ResetColumnSizes(int vintColumns) {
    for (int c = 0; c < vintColumns; ++c) {
        qint32 def = 0;
        // A column without a design width keeps its present one.
        if (m_registry.GetLong(n("DefColSize", c), def))
            m_registry.SetLong(n("ColSize", c), def);
    }
}

// With rHidden {1} and rShown {2, 0}, column 1 gets position -1, column 2 position 0 and column 0
// position 1. A column in neither list keeps its stored values, and one in both ends up shown
// because the shown list is written last.
void GridLayoutStore::WriteColumns(const QList<int>& rHidden, const QList<int>& rShown) {
    for (int c : rHidden) {
        m_registry.SetLong(n("ColPosition", c), -1);
        m_registry.SetLong(n("ColVisible", c), 0);
    }
    for (int p = 0; p < rShown.size(); ++p) {
        m_registry.SetLong(n("ColPosition", rShown[p]), p);
        m_registry.SetLong(n("ColVisible", rShown[p]), -1);
    }
}

void GridLayoutStore::WriteSort(int vintColumn, bool vblnAscending) {
    m_registry.SetLong(QStringLiteral("SortColumn"), vintColumn);
    m_registry.SetString(QStringLiteral("SortOrder"),
                         vblnAscending ? QStringLiteral("Asc") : QStringLiteral("Desc"));
}

// Nothing means the value is not there, which ReadFilter tells apart from a value stored blank.
std::optional<QString> GridLayoutStore::Filter(const QString& vstrName) const {
    QString value;
    if (!m_registry.GetString(vstrName, value))
        return std::nullopt;
    return value;
}

void GridLayoutStore::SetFilter(const QString& vstrName, const QString& vstrValue) {
    m_registry.SetString(vstrName, vstrValue);
}

// Reading also writes: missing values are created blank, and a choice its list no longer offers is
// blanked in the registry too. rTypes must not be empty when a payment type is stored, as
// PaymentTypeText falls back on its first entry.
GridLayoutStore::FilterFields
GridLayoutStore::ReadFilter(const QList<std::pair<int16_t, int>>& rTypes, const Listed& vAccounts,
                            const Listed& vBookingTexts, const Listed& vSortCriteria) {
    // A value not found is written blank, so the next reading finds it.
    const auto read = [this](const char* name) {
        const QString key = QLatin1String(name);
        const std::optional<QString> value = Filter(key);
        if (!value)
            SetFilter(key, QString());
        return value;
    };
    // `shown` turns the stored value into the text the box lists.
    const auto listed = [this](const char* name, const Listed& inList,
                               QString (*shown)(const QString&) = nullptr) {
        const QString key = QLatin1String(name);
        // Without a list to check against, the value counts as not found, so the stored filter is
        // blanked below.
        const std::optional<QString> value = inList ? Filter(key) : std::nullopt;
        // Converted before the check, because the list holds display texts and a raw stored value
        // would not match.
        const QString text = value && shown ? shown(*value) : value.value_or(QString());
        if (value && inList(text))
            return text;
        SetFilter(key, QString());
        return QString();
    };
    FilterFields f;
    // The box lists an IBAN in groups of four.
    f.account = listed("FilterUSD_AccountNr", vAccounts, modCheck::FormatIBAN);
    f.creditor = read("FilterCRE_Name").value_or(QString());
    const std::optional<QString> type = read("FilterPAY_Type");
    if (type && !type->isEmpty())
        f.paymentType = PaymentTypeText(rTypes, *type);
    else if (type)
        SetFilter(QStringLiteral("FilterPAY_Type"), QString());
    f.bookingText = listed("FilterBOK_Text", vBookingTexts);
    f.sortCriterion = listed("FilterSCT_Text", vSortCriteria);
    // Each stored name is paired with the field it fills, so both bounds take the same path and a
    // blank one leaves its field empty.
    for (auto [name, field] : {std::pair{"FilterPAY_Amount_From", &f.amountFrom},
                               std::pair{"FilterPAY_Amount_To", &f.amountTo}}) {
        const std::optional<QString> amount = read(name);
        if (amount && !amount->trimmed().isEmpty())
            *field = AmountText(*amount);
    }
    for (auto [name, field] : {std::pair{"FilterPAY_DueDate_From", &f.dateFrom},
                               std::pair{"FilterPAY_DueDate_To", &f.dateTo}})
        if (const std::optional<QString> date = read(name))
            *field = DateText(*date);
    return f;
}

// Replaces all nine filter values at once; an empty field is stored blank and so removes an
// earlier setting. Amounts should have passed CheckAmounts, since one that cannot be read would be
// stored as zero.
void GridLayoutStore::WriteFilter(const FilterFields& rFields,
                                  const QList<std::pair<int16_t, int>>& rTypes) {
    // The statement compares the stored number: an IBAN goes without the blanks it is shown with.
    SetFilter(QStringLiteral("FilterUSD_AccountNr"), modCheck::PlainIBAN(rFields.account));
    SetFilter(QStringLiteral("FilterCRE_Name"), rFields.creditor);
    SetFilter(QStringLiteral("FilterBOK_Text"), rFields.bookingText);
    SetFilter(QStringLiteral("FilterSCT_Text"), rFields.sortCriterion);
    SetFilter(QStringLiteral("FilterPAY_Type"), PaymentTypeCode(rTypes, rFields.paymentType));
    SetFilter(QStringLiteral("FilterPAY_Amount_From"), StoredAmount(rFields.amountFrom));
    SetFilter(QStringLiteral("FilterPAY_Amount_To"), StoredAmount(rFields.amountTo));
    SetFilter(QStringLiteral("FilterPAY_DueDate_From"), StoredDate(rFields.dateFrom));
    SetFilter(QStringLiteral("FilterPAY_DueDate_To"), StoredDate(rFields.dateTo));
}

QList<std::pair<int16_t, int>> GridLayoutStore::PaymentTypes(int vnDEB_ShowType) {
    // Each entry holds the number of its resource text, the stored code and whether show type 2
    // offers it. The order matters: the first entry is the fallback of PaymentTypeText and
    // PaymentTypeCode.
    const QList<std::tuple<int16_t, int, bool>> all = {
        {1381, 2, true},  {1379, 1, true}, {1383, 3, true},  {1376, 4, true},
        {1377, 5, false}, {1380, 6, true}, {1378, 7, false}, {1382, 8, true}};
    QList<std::pair<int16_t, int>> offered;
    // Show type 2 leaves out codes 5 and 7; other show types get all eight entries.
    for (const auto& [text, code, postal] : all)
        if (vnDEB_ShowType != 2 || postal)
            offered.append({text, code});
    return offered;
}

QString GridLayoutStore::PaymentTypeText(const QList<std::pair<int16_t, int>>& rTypes,
                                         const QString& vstrStored) {
    // Text that is no number gives 0, which is no code in PaymentTypes, so the first entry's text
    // stays. The same happens to a stored 5 when the list was made for show type 2.
    const int code = vstrStored.trimmed().toInt();
    QString text = GetResText(rTypes.first().first);
    for (const auto& [number, c] : rTypes)
        if (c == code)
            text = GetResText(number);
    return text;
}

// The reverse of PaymentTypeText. It compares texts in the current language, so that must still be
// the language the choice was shown in. Blank stays blank, meaning no type filter, while an
// unknown text gets the first entry's code.
QString GridLayoutStore::PaymentTypeCode(const QList<std::pair<int16_t, int>>& rTypes,
                                         const QString& vstrText) {
    const QString typeText = vstrText.trimmed();
    if (typeText.isEmpty())
        return QString();
    QString type = QString::number(rTypes.first().second);
    for (const auto& [number, code] : rTypes)
        if (GetResText(number) == typeText)
            type = QString::number(code);
    return type;
}

QString GridLayoutStore::AmountText(const QString& vstrStored) {
    if (vstrStored.trimmed().isEmpty())
        return QString();
    // The stored decimal sign is a point whatever the locale. Text that cannot be read is shown as
    // a zero amount, not as blank.
    const auto amount = readAmount(vstrStored, u'.');
    return modCheck::FormatAmount(Variant(amount.value_or(Currency())));
}

// A stored date that cannot be read becomes blank, unlike an amount, which becomes zero.
QString GridLayoutStore::DateText(const QString& vstrStored) {
    const auto date = storedDate(vstrStored);
    return date ? MDateFunctions::FormatDate(
                      Variant::makeDate(date->year(), date->month(), date->day()))
                : QString();
}

QString GridLayoutStore::StoredAmount(const QString& vstrText) {
    const QString t = vstrText.trimmed();
    if (t.isEmpty())
        return QString();
    // The typed text is read by the same function CheckAmounts uses, so what passed there is not
    // replaced by the zero here.
    const auto a = modCheck::ReadAmountText(t);
    return MSQL::SqlAmount(a.value_or(Currency()), QStringLiteral("0.000"));
}

QString GridLayoutStore::StoredDate(const QString& vstrText) {
    const auto d = MDateFunctions::readDateText(vstrText.trimmed());
    // Writes the form storedDate tries first, so the stored date does not depend on the locale.
    return d ? d->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The lower bound is tested first, so with two bad texts FromNotAmount is the answer. A range open
// at either end passes.
GridLayoutStore::AmountCheck GridLayoutStore::CheckAmounts(const QString& vstrFrom,
                                                           const QString& vstrTo) {
    // A pasted text that is no amount is refused, not filtered on as some other number.
    if (!vstrFrom.trimmed().isEmpty() && !modCheck::ReadAmountText(vstrFrom))
        return AmountCheck::FromNotAmount;
    if (!vstrTo.trimmed().isEmpty() && !modCheck::ReadAmountText(vstrTo))
        return AmountCheck::ToNotAmount;
    const QString from = vstrFrom.trimmed();
    const QString to = vstrTo.trimmed();
    if (!from.isEmpty() && !to.isEmpty()) {
        // Compared exactly, so a reversed range of large amounts is not taken for equal.
        const auto a = modCheck::ReadAmountText(from);
        const auto b = modCheck::ReadAmountText(to);
        // Equal bounds pass: 100 to 100 is a valid range, 100 to 99.95 is reversed.
        if (a && b && b->raw() < a->raw())
            return AmountCheck::Reversed;
    }
    return AmountCheck::Ok;
}

bool GridLayoutStore::DatesReversed(const QString& vstrFrom, const QString& vstrTo) {
    const QString from = vstrFrom.trimmed();
    const QString to = vstrTo.trimmed();
    if (from.isEmpty() || to.isEmpty())
        return false;
    const auto a = MDateFunctions::readDateText(from);
    const auto b = MDateFunctions::readDateText(to);
    // A date that cannot be read counts as not reversed, so true means two readable dates in the
    // wrong order.
    return a && b && *a > *b;
}

QString GridLayoutStore::AccountsStatement(int vnDEB_ShowType) {
    QString sql = QStringLiteral("SELECT DISTINCTROW USD_DebitorId, USD_AccountNr, "
                                 "USD_Description1, BNK_Name ");
    // Type 0 lists all accounts, 1 those with a bank, and other values those without. The left
    // join is needed for the last group, which an inner join to Banks would drop.
    if (vnDEB_ShowType == 0)
        sql += QStringLiteral(
            "FROM UserDebitors LEFT JOIN Banks ON UserDebitors.USD_BankId = Banks.BNK_Id;");
    else
        sql += QStringLiteral("FROM UserDebitors LEFT JOIN Banks ON UserDebitors.USD_BankId = "
                              "Banks.BNK_Id ") +
               (vnDEB_ShowType == 1 ? QStringLiteral("WHERE USD_BankId IS NOT Null;")
                                    : QStringLiteral("WHERE USD_BankId IS Null;"));
    return sql;
}
