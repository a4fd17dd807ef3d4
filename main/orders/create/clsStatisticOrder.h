#pragma once
// Payment statistics of an order: totals per currency for each of five payment kinds
// (0 to 4) and over all of them, the number of payments and the CHF total.

#include "Currency.h"
#include "clsCurrenciesList.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class clsStatisticOrder {
public:
    // The overall list, made on first use.
    clsCurrenciesList& CurrenciesList();
    // Empties every list and sets the counter and the CHF total to 0.
    void Initialize();
    // Counts the payment and adds the amount under the currency to list vnPaymentType and to
    // the overall list (and to the CHF total for "CHF"). Raises AppError 9 for a list number
    // outside 0 to 4, before anything is counted.
    void AddPayment(int16_t vnPaymentType, const QString& vstrCurrency, Currency vdAmount);
    QString Report() const { return QString(); }

    int16_t PaymentCount() const { return m_count; }
    Currency TotalCHF() const { return m_totalCHF; }
    // The list of one payment kind (0 to 4); AppError 9 outside.
    clsCurrenciesList& KindList(int16_t vnPaymentType);

private:
    std::array<clsCurrenciesList, 5> m_kinds;
    std::unique_ptr<clsCurrenciesList> m_all;
    int16_t m_count = 0;
    Currency m_totalCHF;
};
