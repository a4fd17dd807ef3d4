#include "RecordsetColumns.h"

#include "JetRecordset.h"

Variant RecordsetColumns::value(JetRecordset& recordset, std::string_view name) {
    if (m_recordset != &recordset) {
        clear();
        m_recordset = &recordset;
    }
    if (const auto known = m_byAddress.find(name.data());
        known != m_byAddress.end() && known->second.name == name)
        return recordset.Value(known->second.index);
    auto found = m_index.find(name);
    if (found == m_index.end()) {
        const QString column = QString::fromLatin1(name.data(), qsizetype(name.size()));
        const int index = recordset.FieldIndex(column);
        if (index < 0)
            return recordset.Value(column); // raises the recordset's own error
        found = m_index.emplace(std::string(name), index).first;
    }
    m_byAddress[name.data()] = Known{found->first, found->second};
    return recordset.Value(found->second);
}

void RecordsetColumns::clear() {
    m_byAddress.clear();
    m_index.clear();
    m_recordset = nullptr;
}
