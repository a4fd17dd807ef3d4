/*
 * Books every payment twice, in the list of its kind and in the overall list, so the two agree as
 * long as amounts enter through AddPayment; Initialize empties both before a new count.
 */
#include "clsStatisticOrder.h"

#include "AppError.h"

clsCurrenciesList& clsStatisticOrder::CurrenciesList() {
    if (!m_all)
        m_all = std::make_unique<clsCurrenciesList>();
    return *m_all;
}

clsCurrenciesList& clsStatisticOrder::KindList(int16_t vnPaymentType) {
    if (vnPaymentType < 0 || vnPaymentType >= int16_t(m_kinds.size()))
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return m_kinds[size_t(vnPaymentType)];
}

void clsStatisticOrder::Initialize() {
    for (clsCurrenciesList& list : m_kinds)
        list.RemoveAll();
    CurrenciesList().RemoveAll();
    m_count = 0;
    m_totalCHF = Currency();
}

void clsStatisticOrder::AddPayment(int16_t vnPaymentType, const QString& vstrCurrency,
                                   Currency vdAmount) {
    // Fetched first because it throws for a bad kind, which must leave the count and lists
    // untouched.
    clsCurrenciesList& kind = KindList(vnPaymentType);
    ++m_count;
    kind.Add(vstrCurrency, vdAmount);
    CurrenciesList().Add(vstrCurrency, vdAmount);
    if (vstrCurrency == QLatin1String("CHF"))
        m_totalCHF += vdAmount;
}
