#pragma once
// The tag a list window hangs on a grid column: which recordset field the column shows and by
// which SQL expression it sorts. The expression may hold "@@ORDER_BY@@" where the direction
// word goes.

#include <QString>

class CGridViewProperties {
public:
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& vstrFieldName) { m_fieldName = vstrFieldName; }
    QString Sort() const { return m_sort; }
    void SetSort(const QString& vstrSort) { m_sort = vstrSort; }
    long Column() const { return m_column; }
    void SetColumn(long vlngColumn) { m_column = vlngColumn; }

private:
    QString m_fieldName;
    QString m_sort;
    long m_column = 0;
};
