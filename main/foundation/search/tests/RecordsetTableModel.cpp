/*
 * Serves a recordset's rows to a grid by moving a cloned cursor to the asked row and reading one
 * field there; the row count is taken once, at construction.
 */
#include "RecordsetTableModel.h"

#include "JetRecordset.h"
#include "ctlSearch.h"

RecordsetTableModel::RecordsetTableModel(std::shared_ptr<JetRecordset> recordset,
                                         QStringList fields, QStringList captions,
                                         QStringList headerStyles, QObject* parent)
    : QAbstractTableModel(parent), m_reader(recordset->Clone()), m_fields(std::move(fields)),
      m_captions(std::move(captions)), m_styles(std::move(headerStyles)) {
    // An empty recordset skips the move and leaves m_rows at 0.
    if (!(m_reader->IsBOF() && m_reader->IsEOF())) {
        m_reader->MoveLast();
        m_rows = int(m_reader->RecordCount());
    }
}

int RecordsetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int RecordsetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RecordsetTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Each read sets the position first, so cells may be asked for in any order although they
    // share one cursor.
    m_reader->SetAbsolutePosition(index.row());
    return m_reader->Value(m_fields.at(index.column())).toString();
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_captions.value(section);
    // value() gives an empty string past the end, so the styles list may be shorter than the
    // fields.
    if (role == ctlSearch::HeaderStyleRole)
        return m_styles.value(section);
    return {};
}
