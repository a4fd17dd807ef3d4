#pragma once
// The rows of a list: a table model over a recordset that reads only the rows a view asks
// for. The row count is taken once per opening; rows are read by ordinal through a clone of
// the window's recordset (so drawing never moves the window's current row) and kept in a small
// cache. Row n of the model is position n of the recordset, so bookmarks and positions map
// both ways.

#include "ListColumn.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class JetRecordset;

class ListGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The raw value of a cell (dates as QDateTime), for code that must not re-read shown text.
    static constexpr int RawValueRole = Qt::UserRole + 1;
    // The same role the type-ahead search reads for the header marks.
    static constexpr int HeaderStyleRole = Qt::UserRole + 40;

    enum class RowStyle { Normal, Bold, Deleted };
    using RowStyleFunction = std::function<RowStyle(JetRecordset& row)>;

    explicit ListGridModel(QObject* parent = nullptr);
    ~ListGridModel() override;

    void setColumns(const QList<ListColumn>& columns);
    const QList<ListColumn>& columns() const { return m_columns; }
    ListColumn& column(int index) { return m_columns[index]; }
    void setRowStyle(RowStyleFunction style) { m_rowStyle = std::move(style); }

    // Binds the model to a recordset (null: no rows). The count is that of the whole result,
    // taken without reading its rows; the recordset is left on its first row.
    void setRecordset(const std::shared_ptr<JetRecordset>& recordset);
    std::shared_ptr<JetRecordset> recordset() const { return m_recordset; }
    // Forgets the rows read so far, keeping the count (a redraw reads them again).
    void dropRows();

    QByteArray bookmark(int row) const;
    int rowOfBookmark(const QByteArray& bookmark) const; // -1 when not a row of the list

    QString headerStyle(int column) const;
    void setHeaderStyle(int column, const QString& style);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // Rows read from the recordset since the last binding (for tests of the lazy reading).
    long rowsRead() const { return m_rowsRead; }

private:
    struct CachedRow {
        QStringList text;
        QVariantList raw;
        RowStyle style = RowStyle::Normal;
    };
    const CachedRow* row(int r) const;
    bool positionReader(int r) const;

    QList<ListColumn> m_columns;
    QStringList m_headerStyles;
    RowStyleFunction m_rowStyle;
    std::shared_ptr<JetRecordset> m_recordset;
    std::shared_ptr<JetRecordset> m_reader;
    int m_rows = 0;
    mutable QHash<int, CachedRow> m_cache;
    mutable long m_readerRow = -1;
    mutable long m_rowsRead = 0;
    QFont m_boldFont;
};
