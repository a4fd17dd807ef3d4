#pragma once
// The list grid of every list window: a table view over a ListGridModel with
// - an ordered list of the selected rows' bookmarks, in the order the user selected them;
// - a current row, a limit on the number of selected rows and a redraw switch;
// - the column services the grid-view controller and the layout dialog use (columns in
//   design order, widths in twips, display positions counted over the shown columns);
// - the list keys: F3 (users of the row's debit account), Tab, Page Up/Down, Home, End,
//   Up/Down (Shift extends the selection), Space, Ctrl+A, and typed characters that start
//   the type-ahead search;
// - header clicks that re-sort through the controller and reopen the list, keeping the
//   current row by its key.

#include "ListColumn.h"
#include "ListGridModel.h"
#include "clsGridView.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>

class JetRecordset;

class ListGrid : public QTableView {
    Q_OBJECT
public:
    using Opener = std::function<std::shared_ptr<JetRecordset>()>;

    explicit ListGrid(QWidget* parent = nullptr);
    ~ListGrid() override;

    ListGridModel* listModel() const { return m_model; }

    // Columns in design order (index 0 = the first the window created).
    void setColumns(const QList<ListColumn>& columns);
    int Cols() const;
    const ListColumn& Column(int index) const;
    int ColumnIndex(const QString& name) const; // -1 when no column has that name
    QString ColumnCaption(int index) const;
    bool ColumnVisible(int index) const;
    void SetColumnVisible(int index, bool visible);
    double ColumnWidthTwips(int index) const;
    void SetColumnWidthTwips(int index, double twips);
    // Display position among the shown columns (0 = leftmost); -1 for a hidden column.
    int ColumnDisplayPosition(int index) const;
    int VisibleColumnCount() const;
    // The column shown at a display position; -1 when none.
    int ColumnAtDisplayPosition(int position) const;
    // Puts a shown column at a display position, the others keeping their order.
    void MoveColumnToDisplayPosition(int index, int position);
    QString HeaderStyle(int index) const;
    void SetHeaderStyle(int index, const QString& style);
    void ScrollToLeft();
    // The width a column has now is the program's, not the user's (a stored first-use width):
    // it follows the heading, also of another language, as the design width does.
    void KeepFittingCaption(int index);
    // True while a column has the width the program fitted to its heading.
    bool CaptionFitted(int index) const;

    // Binds the list to a recordset (the window's; null: no rows) and shows it from the top;
    // the current row is added to the selection.
    void SetRecordset(const std::shared_ptr<JetRecordset>& recordset);
    std::shared_ptr<JetRecordset>& Recordset() { return m_recordset; }
    int Rows() const;

    // How the window opens its list (with the controller's sort and filter) and the field that
    // identifies a row ("PAY_Id"); used to reopen after a header click.
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setKeyField(const QString& field) { m_keyField = field; }
    QString keyField() const { return m_keyField; }
    // Reopens the list through the opener; the row that was current stays current and
    // visible, found again by its key.
    bool Reopen();

    // Current row.
    int CurrentRow() const;      // -1 when none
    QByteArray Bookmark() const; // the current row's bookmark, empty when none
    void SetCurrentRow(int row);
    bool SetCurrentBookmark(const QByteArray& bookmark);

    // The ordered selection.
    const QList<QByteArray>& SelBookmarks() const { return m_selection; }
    void SelBookmarksAdd(const QByteArray& bookmark);
    void SelBookmarksAddMany(const QList<QByteArray>& bookmarks);
    void SelBookmarksRemoveAll();
    // The largest number of selected rows, 0 for no limit.
    int MaxSelectedRows() const { return m_maxSelected; }
    void SetMaxSelectedRows(int rows) { m_maxSelected = rows; }

    void SetRedraw(bool on);
    // Rows shown at once (at least 1).
    int VisibleRows() const;

    // The controller of this grid (for Ctrl+A, type-ahead and header clicks) and, for grids
    // without one, the sort text the type-ahead searches by.
    void setGridView(clsGridView* view) { m_gridView = view; }
    clsGridView* gridView() const { return m_gridView; }
    void setSortText(const QString& sort) { m_sortText = sort; }
    // Where Tab and Shift+Tab go (null: the key is left to the window).
    void setTabTargets(QWidget* next, QWidget* previous);
    // The field holding the row's debit account for F3 (empty: no F3).
    void setDebitorField(const QString& field) { m_debitorField = field; }
    // Shift with Up and Down extends the selection (on by default).
    void setShiftExtends(bool on) { m_shiftExtends = on; }

signals:
    // A header click on a grid without a controller: the window sorts itself.
    void headerClicked(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Widens a column at its design width until its caption fits.
    void fitCaption(int index);
    QHash<int, int> m_fittedWidths;
    void onSectionClicked(int logical);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void applySelectionToView();
    void moveTo(int row, bool extend);
    void openDebitorUsers();

    ListGridModel* m_model;
    std::shared_ptr<JetRecordset> m_recordset;
    Opener m_opener;
    QString m_keyField;
    QList<QByteArray> m_selection;
    int m_maxSelected = 0;
    bool m_syncing = false;
    bool m_moving = false;
    int m_redrawOff = 0;
    QPointer<clsGridView> m_gridView;
    QString m_sortText;
    QPointer<QWidget> m_tabNext;
    QPointer<QWidget> m_tabPrevious;
    QString m_debitorField = QStringLiteral("PAY_DebitorId");
    bool m_shiftExtends = true;
};
