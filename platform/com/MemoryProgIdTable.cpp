/*
 * Keeps ProgID entries in a hash under their lower-case names, so "A.B" and "a.b" are one entry;
 * storing again replaces it, its spelling included.
 */
#include "MemoryProgIdTable.h"

std::optional<ProgIdEntry> MemoryProgIdTable::lookup(const QString& progId) const {
    const auto it = m_entries.constFind(progId.toLower());
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

bool MemoryProgIdTable::store(const ProgIdEntry& entry) {
    if (entry.ProgId.isEmpty())
        return false;
    m_entries.insert(entry.ProgId.toLower(), entry);
    return true;
}

bool MemoryProgIdTable::remove(const QString& progId) {
    return m_entries.remove(progId.toLower()) > 0;
}
