#include "RecordsetColumns.h"

#include "JetRecordset.h"

Variant RecordsetColumns::value(JetRecordset& recordset, std::string_view name) {
    if (m_recordset != &recordset) {
        m_index.clear();
        m_recordset = &recordset;
    }
    const auto found = m_index.find(name);
    if (found != m_index.end())
        return recordset.Value(found->second);
    const QString column = QString::fromLatin1(name.data(), qsizetype(name.size()));
    const int index = recordset.FieldIndex(column);
    if (index < 0)
        return recordset.Value(column); // raises the recordset's own error
    m_index.emplace(std::string(name), index);
    return recordset.Value(index);
}

void RecordsetColumns::clear() {
    m_index.clear();
    m_recordset = nullptr;
}
