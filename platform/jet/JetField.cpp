/*
 * Looks up the column in the recordset on every call and keeps no copy, so a closed recordset
 * raises 3420.
 */
#include "JetField.h"

#include "JetConstants.h"
#include "JetRecordset.h"

QString JetField::Name() const {
    return m_rs->column(m_index).name;
}
int JetField::Type() const {
    const int t = m_rs->column(m_index).fieldType;
    // 0 marks a column with no declared type, such as an expression.
    return t ? t : Jet::dbText;
}
long JetField::Size() const {
    return m_rs->column(m_index).size;
}
bool JetField::Required() const {
    return m_rs->column(m_index).required;
}
QString JetField::SourceTable() const {
    return m_rs->column(m_index).sourceTable;
}
QString JetField::SourceField() const {
    return m_rs->column(m_index).sourceField;
}

int JetField::Attributes() const {
    const auto& c = m_rs->column(m_index);
    int a = (c.fieldType == Jet::dbText || c.fieldType == Jet::dbMemo || c.fieldType == 0)
                ? Jet::dbVariableField
                : Jet::dbFixedField;
    if (c.autoIncrement)
        a |= Jet::dbAutoIncrField;
    // A counter lacks this flag, although SetValue accepts one during AddNew.
    if (c.base >= 0 && m_rs->Updatable() && !c.autoIncrement)
        a |= Jet::dbUpdatableField;
    return a;
}

Variant JetField::Value() const {
    return m_rs->Value(m_index);
}
// Needs Edit or AddNew first (3020 otherwise); the value stays in the recordset's buffer until
// Update.
void JetField::SetValue(const Variant& value) {
    m_rs->SetValue(m_index, value);
}
