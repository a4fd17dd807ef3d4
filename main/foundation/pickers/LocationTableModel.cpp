/*
 * Copies the ZIP codes and cities of a recordset into memory and serves them to a view as a flat
 * table. The constructor does all the reading; afterwards the view's calls are answered from the
 * copied rows alone. The bookmark kept with each row links the two sides: it takes a caller from a
 * row to the record, and rowOfBookmark leads back. Column captions start empty and come in through
 * setHeaderData.
 */
#include "LocationTableModel.h"

#include "JetRecordset.h"

LocationTableModel::LocationTableModel(const std::shared_ptr<JetRecordset>& rs, QObject* parent)
    : QAbstractTableModel(parent) {
    // BOF and EOF together mean there are no records, so the model stays empty.
    if (!rs || (rs->IsBOF() && rs->IsEOF()))
        return;
    // Before the first or after the last record there is no current one to bookmark. The empty
    // start then makes the restore below go to the first record.
    const QByteArray start = (rs->IsBOF() || rs->IsEOF()) ? QByteArray() : rs->Bookmark();
    rs->MoveFirst();
    while (!rs->IsEOF()) {
        m_rows.push_back({rs->Value(QStringLiteral("ZIP_ZIP")).toString(),
                          rs->Value(QStringLiteral("ZIP_City")).toString(), rs->Bookmark()});
        rs->MoveNext();
    }
    // Leave the caller's recordset where it was.
    if (start.isEmpty())
        rs->MoveFirst();
    else
        rs->SetBookmark(start);
}

int LocationTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LocationTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant LocationTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const Row& row = m_rows.at(size_t(index.row()));
    return index.column() == 0 ? row.zip : row.city;
}

QVariant LocationTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2)
        return m_captions.at(section);
    // Blank row headers replace the row numbers the base class would supply.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool LocationTableModel::setHeaderData(int section, Qt::Orientation orientation,
                                       const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= 2 ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_captions[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

int LocationTableModel::rowOfBookmark(const QByteArray& bookmark) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].bookmark == bookmark)
            return int(i);
    return -1;
}
