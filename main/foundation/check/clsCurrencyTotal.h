#pragma once
// The running total and the number of amounts of one currency.

#include "Currency.h"

#include <QString>
#include <cstdint>

class clsCurrencyTotal {
public:
    // Adds the amount to the total and 1 to the reference.
    void Add(Currency vdAmount);
    // Number of amounts added since the code was set.
    int64_t Reference() const { return m_reference; }
    // Sets the code and starts the total and the reference again from 0.
    void SetCurrencyCode(const QString& vstrCurrencyCode);
    QString CurrencyCode() const { return m_currencyCode; }
    Currency Total() const { return m_total; }

private:
    QString m_currencyCode;
    Currency m_total;
    int64_t m_reference = 0;
};
