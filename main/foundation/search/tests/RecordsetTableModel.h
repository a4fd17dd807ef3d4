#pragma once
// A read-only grid model over a recordset, for the tests: row n is recordset position n, one
// column per given field, with captions and header styles.

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>

class JetRecordset;

class RecordsetTableModel : public QAbstractTableModel {
public:
    RecordsetTableModel(std::shared_ptr<JetRecordset> recordset, QStringList fields,
                        QStringList captions, QStringList headerStyles = {},
                        QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<JetRecordset> m_reader; // a clone: reading never moves the caller's row
    QStringList m_fields;
    QStringList m_captions;
    QStringList m_styles;
    int m_rows = 0;
};
