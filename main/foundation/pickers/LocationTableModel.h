#pragma once
// The rows of a recordset of table ZIP for the location pick list: ZIP in column 0, city in
// column 1, each row with its recordset bookmark. The rows are read once, in the recordset's
// order, when the model is made; the recordset stays open and is not moved afterwards.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class JetRecordset;

class LocationTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Raises JetError when the recordset cannot be read.
    explicit LocationTableModel(const std::shared_ptr<JetRecordset>& rs, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    QString zipText(int row) const { return m_rows.at(size_t(row)).zip; }
    QString city(int row) const { return m_rows.at(size_t(row)).city; }
    QByteArray bookmark(int row) const { return m_rows.at(size_t(row)).bookmark; }
    // -1 when no row has the bookmark.
    int rowOfBookmark(const QByteArray& bookmark) const;

private:
    struct Row {
        QString zip;
        QString city;
        QByteArray bookmark;
    };
    std::vector<Row> m_rows;
    QStringList m_captions{QString(), QString()};
};
