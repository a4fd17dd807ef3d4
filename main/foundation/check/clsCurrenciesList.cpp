/*
 * Keeps one running total per currency code, in a list sorted with CHF first and the other codes
 * in ascending order. Adding an amount looks its code up by binary search, then either increases
 * the total found or inserts a new one at the position the search gives. Slots from m_count on are
 * spare, so lookups stop at m_count rather than at the vector's size.
 */
#include "clsCurrenciesList.h"

namespace {
constexpr int kInitialSlots = 5;
constexpr int kGrowth = 10;
constexpr long kSubscriptOutOfRange = 9;
constexpr long kTypeMismatch = 13;
} // namespace

clsCurrenciesList::clsCurrenciesList() {
    RemoveAll();
}

void clsCurrenciesList::RemoveAll() {
    m_totals.assign(kInitialSlots, nullptr);
    m_upperIndex = kInitialSlots - 1;
    m_count = 0;
}

int clsCurrenciesList::CompareCurrencyCodes(const QString& a, const QString& b) {
    static const QString chf = QStringLiteral("CHF");
    if (a == chf)
        return b == chf ? 0 : -1;
    if (b == chf)
        return 1;
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Without a match, the result is where the code belongs: in CHF, EUR, USD a search for GBP ends
// with 2, the slot of USD.
int clsCurrenciesList::FindCurrency(const QString& code, bool& found) const {
    int low = 0;
    int high = m_count - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int c = CompareCurrencyCodes(m_totals[middle]->CurrencyCode(), code);
        if (c < 0) {
            low = middle + 1;
        } else if (c > 0) {
            high = middle - 1;
        } else {
            found = true;
            return middle;
        }
    }
    found = false;
    return low;
}

void clsCurrenciesList::GrowList() {
    m_totals.resize(m_totals.size() + kGrowth);
    m_upperIndex = int(m_totals.size()) - 1;
}

void clsCurrenciesList::MakeRoom(int position) {
    // Grow only when every slot is taken, so five currencies fit the first five slots.
    if (m_count > m_upperIndex)
        GrowList();
    // Runs from the end down, since going up would overwrite totals not yet moved. The caller must
    // then fill the slot at position and raise m_count.
    for (int i = m_count - 1; i >= position; --i)
        m_totals[i + 1] = m_totals[i];
}

void clsCurrenciesList::Add(const QString& vstrCurrencyCode, Currency vdAmount) {
    bool found = false;
    const int position = FindCurrency(vstrCurrencyCode, found);
    if (found) {
        m_totals[position]->Add(vdAmount);
        return;
    }
    MakeRoom(position);
    auto total = std::make_shared<clsCurrencyTotal>();
    total->SetCurrencyCode(vstrCurrencyCode);
    total->Add(vdAmount);
    m_totals[position] = std::move(total);
    ++m_count;
}

// An Integer is a position from 0, a String a currency code. The total returned is shared with the
// list, so changing its code would break the sort order.
std::shared_ptr<clsCurrencyTotal> clsCurrenciesList::Item(const Variant& vvntIndex) {
    m_lastError = 0;
    if (vvntIndex.type() == VarType::Integer) {
        const int64_t position = vvntIndex.toLong();
        if (position < 0 || position >= m_count) {
            m_lastError = kSubscriptOutOfRange;
            return nullptr;
        }
        return m_totals[size_t(position)];
    }
    if (vvntIndex.type() == VarType::String) {
        bool found = false;
        const int position = FindCurrency(vvntIndex.toString(), found);
        if (!found) {
            m_lastError = kSubscriptOutOfRange;
            return nullptr;
        }
        return m_totals[position];
    }
    m_lastError = kTypeMismatch;
    return nullptr;
}
