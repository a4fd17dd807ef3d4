/*
 * Sums and counts one currency's amounts; setting the code, even the same one, restarts both.
 */
#include "clsCurrencyTotal.h"

void clsCurrencyTotal::Add(Currency vdAmount) {
    m_total += vdAmount;
    ++m_reference;
}

void clsCurrencyTotal::SetCurrencyCode(const QString& vstrCurrencyCode) {
    m_currencyCode = vstrCurrencyCode;
    m_total = Currency();
    m_reference = 0;
}
