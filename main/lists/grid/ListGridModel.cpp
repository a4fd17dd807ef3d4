/*
 * Serves the rows of a recordset to a view on demand: the row count is taken once when the
 * recordset is bound, and a row's values are read when a view first asks for them. Reading goes
 * through a clone, m_reader, whose position is tracked in m_readerRow and shared by row(),
 * bookmark() and rowOfBookmark(), so these const methods move it. Finished rows wait in m_cache as
 * raw values, texts and a row style. Setting columns or a recordset empties the cache inside a
 * model reset.
 */
#include "ListGridModel.h"

#include "JetError.h"
#include "JetRecordset.h"
#include "ListPictures.h"
#include "MDateFunctions.h"
#include "modCheck.h"

#include <QColor>
#include <QDateTime>

namespace {

// When this many rows are cached the whole cache is emptied and filled again from the rows then
// asked for; no single row is picked out to go.
constexpr int CacheLimit = 4096;

// Empty and Null become an invalid QVariant, so a missing value can be told from 0 or an empty
// text.
QVariant rawOf(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        return QVariant();
    case VarType::Date:
        return v.toDate();
    case VarType::Long:
    case VarType::Integer:
    case VarType::Boolean:
        return qlonglong(v.toLong());
    case VarType::Currency:
    case VarType::Double:
        return v.toDouble();
    default:
        return v.toString();
    }
}

QString textOf(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        return QString();
    case VarType::Date:
        return MDateFunctions::FormatDate(v);
    case VarType::Currency:
        return modCheck::FormatAmount(v);
    default:
        return v.toString();
    }
}

} // namespace

ListGridModel::ListGridModel(QObject* parent) : QAbstractTableModel(parent) {
    m_boldFont.setPointSizeF(8.25);
    m_boldFont.setBold(true);
}

ListGridModel::~ListGridModel() = default;

void ListGridModel::setColumns(const QList<ListColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    // One style per column, empty at first. headerData reads this list by column index without a
    // further check, so both lists must keep the same length.
    m_headerStyles = QStringList();
    for (int i = 0; i < m_columns.size(); ++i)
        m_headerStyles << QString();
    // A cached row holds one entry per column in column order, so it does not fit a new set of
    // columns.
    m_cache.clear();
    endResetModel();
}

void ListGridModel::setRecordset(const std::shared_ptr<JetRecordset>& recordset) {
    beginResetModel();
    m_recordset = recordset;
    m_reader.reset();
    m_rows = 0;
    m_cache.clear();
    // -1 means that the reader's position is unknown, and the next access then seeks its row.
    m_readerRow = -1;
    m_rowsRead = 0;
    try {
        if (m_recordset && m_recordset->IsOpen() &&
            !(m_recordset->IsBOF() && m_recordset->IsEOF())) {
            // Counted without reading the rows: a sorted list reads only what is drawn.
            m_rows = int(m_recordset->FullRecordCount());
            m_recordset->MoveFirst();
            // Drawing and looking up bookmarks move only the clone; the recordset the window works
            // with keeps its position.
            m_reader = m_recordset->Clone();
        }
    } catch (const JetError&) {
        // A list that cannot be read shows no rows.
        m_rows = 0;
        m_reader.reset();
    }
    endResetModel();
}

void ListGridModel::dropRows() {
    m_cache.clear();
    m_readerRow = -1;
    // The number of rows stays as it is. The signal makes attached views ask for their cells
    // again, and row() then reads them anew.
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, qMax(0, int(m_columns.size()) - 1)));
}

bool ListGridModel::positionReader(int r) const {
    if (!m_reader || r < 0 || r >= m_rows)
        return false;
    try {
        // Stepping to the next row replaces a seek when rows are read in order: for rows 10, 11,
        // 12 there is one seek and two steps. The test for >= 0 is needed because row 0 would
        // otherwise look like the successor of the unknown position -1.
        if (m_readerRow >= 0 && r == m_readerRow + 1) {
            m_reader->MoveNext();
        } else if (r != m_readerRow) {
            m_reader->SetAbsolutePosition(r);
        }
        m_readerRow = r;
        return !m_reader->IsEOF() && !m_reader->IsBOF();
    } catch (const JetError&) {
        // After an error the position is no longer known, so the next call has to seek.
        m_readerRow = -1;
        return false;
    }
}

// The pointer leads into m_cache and holds only until the cache next changes, so callers use it at
// once and do not keep it. Null means that the row could not be read.
const ListGridModel::CachedRow* ListGridModel::row(int r) const {
    auto it = m_cache.constFind(r);
    if (it != m_cache.constEnd())
        return &it.value();
    if (!positionReader(r))
        return nullptr;
    if (m_cache.size() >= CacheLimit)
        m_cache.clear();
    CachedRow cached;
    try {
        for (const ListColumn& c : m_columns) {
            Variant v;
            // A column without a field, or with one the recordset lacks, gets an empty value
            // instead of failing the whole row.
            if (!c.field.isEmpty() && m_reader->FieldIndex(c.field) >= 0)
                v = m_reader->Value(c.field);
            cached.raw << rawOf(v);
            // A column's own format function receives the reader standing on this row, so it can
            // combine several fields.
            cached.text << (c.format ? c.format(*m_reader) : textOf(v));
        }
        if (m_rowStyle)
            cached.style = m_rowStyle(*m_reader);
    } catch (const JetError&) {
        // A row that fails part way is not cached, so the next request tries it again.
        return nullptr;
    }
    ++m_rowsRead;
    return &m_cache.insert(r, cached).value();
}

QByteArray ListGridModel::bookmark(int r) const {
    if (!positionReader(r))
        return QByteArray();
    try {
        return m_reader->Bookmark();
    } catch (const JetError&) {
        return QByteArray();
    }
}

// Finds the row by moving the reader to the bookmark, so the new position has to be recorded in
// m_readerRow; a stale number would make positionReader step from the wrong row.
int ListGridModel::rowOfBookmark(const QByteArray& bookmark) const {
    if (!m_reader || bookmark.isEmpty())
        return -1;
    try {
        m_reader->SetBookmark(bookmark);
        const long r = m_reader->AbsolutePosition();
        m_readerRow = r;
        return r >= 0 && r < m_rows ? int(r) : -1;
    } catch (const JetError&) {
        m_readerRow = -1;
        return -1;
    }
}

QString ListGridModel::headerStyle(int column) const {
    return column >= 0 && column < m_headerStyles.size() ? m_headerStyles.at(column) : QString();
}

void ListGridModel::setHeaderStyle(int column, const QString& style) {
    // An unchanged style sends no signal, which spares the grid a needless fit of the column.
    if (column < 0 || column >= m_headerStyles.size() || m_headerStyles.at(column) == style)
        return;
    m_headerStyles[column] = style;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int ListGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: // an editable combo box over this model takes a chosen row's text from it
    case RawValueRole:
    case Qt::FontRole:
    case Qt::ForegroundRole: {
        // The roles listed above share one cached row, so drawing a cell reads the recordset at
        // most once. Alignment comes from the column and needs no row.
        const CachedRow* cached = row(index.row());
        if (!cached)
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return cached->text.value(index.column());
        if (role == RawValueRole)
            return cached->raw.value(index.column());
        // Style belongs to the row, so bold and red apply to all its cells.
        if (role == Qt::FontRole)
            return cached->style == RowStyle::Bold ? QVariant(m_boldFont) : QVariant();
        return cached->style == RowStyle::Deleted ? QVariant(QColor(255, 0, 0)) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    default:
        return QVariant();
    }
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns.at(section).caption;
    case HeaderStyleRole:
        return m_headerStyles.at(section);
    case Qt::DecorationRole: {
        const QString style = m_headerStyles.at(section);
        // Only these two exact style names give a picture; with another style the heading has no
        // mark.
        if (style == QLatin1String("SortAsc"))
            return ListPictures::sortMark(true);
        if (style == QLatin1String("SortDesc"))
            return ListPictures::sortMark(false);
        return QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool ListGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                  int role) {
    if (orientation == Qt::Horizontal && role == HeaderStyleRole) {
        setHeaderStyle(section, value.toString());
        return true;
    }
    // EditRole is accepted because it is the role Qt uses when a caller of setHeaderData names
    // none.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) &&
        section >= 0 && section < m_columns.size()) {
        m_columns[section].caption = value.toString();
        emit headerDataChanged(Qt::Horizontal, section, section);
        return true;
    }
    return false;
}
