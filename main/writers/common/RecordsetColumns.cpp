#include "RecordsetColumns.h"

#include "JetRecordset.h"

const Variant& RecordsetColumns::value(JetRecordset& recordset, std::string_view name) {
    if (m_recordset != &recordset) {
        clear();
        m_recordset = &recordset;
    }
    // The names are nearly always literals: found by their address first, then compared.
    // Fibonacci hashing spreads literals that lie close together over the slots.
    const uint64_t address = reinterpret_cast<uintptr_t>(name.data());
    Known& known = m_byAddress[size_t((address * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
    if (known.address == name.data() && known.name == name)
        return recordset.ValueRef(known.index);
    auto found = m_index.find(name);
    if (found == m_index.end()) {
        const QString column = QString::fromLatin1(name.data(), qsizetype(name.size()));
        const int index = recordset.FieldIndex(column);
        if (index < 0) {
            (void)recordset.Value(column); // raises the recordset's own error
            return recordset.ValueRef(index);
        }
        found = m_index.emplace(std::string(name), index).first;
    }
    known = Known{name.data(), found->first, found->second};
    return recordset.ValueRef(found->second);
}

void RecordsetColumns::clear() {
    m_byAddress.fill(Known{});
    m_index.clear();
    m_recordset = nullptr;
}
