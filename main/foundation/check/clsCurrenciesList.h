#pragma once
// Totals per currency, kept sorted by currency code with "CHF" always first; a currency is
// found by bisection and a new one inserted in its sorted place.

#include "Variant.h"
#include "clsCurrencyTotal.h"

#include <QString>
#include <memory>
#include <vector>

class clsCurrenciesList {
public:
    clsCurrenciesList();

    // Number of currencies in the list.
    int Count() const { return m_count; }
    // By position (a 16-bit Integer) or by currency code (a text). No object when there is
    // none, with LastError 9 (subscript out of range); any other kind of index gives no object
    // and LastError 13 (type mismatch). LastError is 0 after a successful call.
    std::shared_ptr<clsCurrencyTotal> Item(const Variant& vvntIndex);
    // Empties the list.
    void RemoveAll();
    // Adds the amount to that currency's total, creating the total when the currency is new.
    void Add(const QString& vstrCurrencyCode, Currency vdAmount);

    long LastError() const { return m_lastError; }
    // Number of slots of the array (5 after creation, 10 more at every growth).
    int Capacity() const { return int(m_totals.size()); }

    // -1, 0 or 1: "CHF" before every other code, the others by character codes.
    static int CompareCurrencyCodes(const QString& a, const QString& b);

private:
    void MakeRoom(int position);
    void GrowList();
    // The position of the code, or the place where it would have to be inserted.
    int FindCurrency(const QString& code, bool& found) const;

    std::vector<std::shared_ptr<clsCurrencyTotal>> m_totals;
    int m_upperIndex = 0;
    int m_count = 0;
    long m_lastError = 0;
};
