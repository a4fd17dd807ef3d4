#pragma once
// What the layout dialog of a list grid reads from and writes to the grid's stored layout:
// the columns shown and their order, the sort, and the payment filter's values in their
// stored forms, with the range checks a filter passes before it is written. No controls: the
// dialog shows and edits the values, this class knows the keys and the forms.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class clsRegistry;

class GridLayoutStore {
public:
    explicit GridLayoutStore(clsRegistry& registry) : m_registry(registry) {}

    // The design's visibility of a column (-1 shown, 0 hidden), if the layout names one.
    std::optional<int32_t> DefaultVisible(int vintColumn) const;
    // True when the rows can be sorted by the column.
    bool Sortable(int vintColumn) const;
    // Every column back to its design width.
    void ResetColumnSizes(int vintColumns);
    // The hidden columns, and the shown ones in their order.
    void WriteColumns(const QList<int>& rHidden, const QList<int>& rShown);
    // vintColumn -1: no sort.
    void WriteSort(int vintColumn, bool vblnAscending);

    // A stored filter value; nullopt when the layout has none under the name.
    std::optional<QString> Filter(const QString& vstrName) const;
    void SetFilter(const QString& vstrName, const QString& vstrValue);

    // The payment filter's fields, as the dialog shows them.
    struct FilterFields {
        QString account;
        QString creditor;
        QString paymentType;
        QString bookingText;
        QString sortCriterion;
        QString amountFrom;
        QString amountTo;
        QString dateFrom;
        QString dateTo;
    };
    // Whether a combo's list holds a text; empty when the list has no rows.
    using Listed = std::function<bool(const QString&)>;
    // The stored filter in its fields' forms. A value the layout lacks is stored blank, and so
    // is a combo's value its list does not hold (or any, when the list is empty).
    FilterFields ReadFilter(const QList<std::pair<int16_t, int>>& rTypes, const Listed& vAccounts,
                            const Listed& vBookingTexts, const Listed& vSortCriteria);
    // The fields as typed, each in its stored form.
    void WriteFilter(const FilterFields& rFields, const QList<std::pair<int16_t, int>>& rTypes);

    // The payment kinds offered for a debit-account kind (0 all, 1 bank, 2 postal):
    // (text number, code).
    static QList<std::pair<int16_t, int>> PaymentTypes(int vnDEB_ShowType);
    // The text of a stored kind's code; an unknown code shows the first kind offered.
    static QString PaymentTypeText(const QList<std::pair<int16_t, int>>& rTypes,
                                   const QString& vstrStored);
    // The stored code of the kind a text names ("" for a blank; an unknown text stores the
    // first kind offered).
    static QString PaymentTypeCode(const QList<std::pair<int16_t, int>>& rTypes,
                                   const QString& vstrText);
    // A stored amount ("." separator) as the field shows it; "" for a blank.
    static QString AmountText(const QString& vstrStored);
    // A stored date (dd/MM/yyyy) as the field shows it; "" when it is none.
    static QString DateText(const QString& vstrStored);
    // A field's amount and date in their stored forms; "" for a blank.
    static QString StoredAmount(const QString& vstrText);
    static QString StoredDate(const QString& vstrText);

    enum class AmountCheck { Ok, FromNotAmount, ToNotAmount, Reversed };
    // The amount fields as typed: each an amount or blank, "to" not below "from" (exactly).
    static AmountCheck CheckAmounts(const QString& vstrFrom, const QString& vstrTo);
    // True when both dates are given and "to" lies before "from".
    static bool DatesReversed(const QString& vstrFrom, const QString& vstrTo);

    // The debit accounts the account field offers for a debit-account kind.
    static QString AccountsStatement(int vnDEB_ShowType);

private:
    clsRegistry& m_registry;
};
