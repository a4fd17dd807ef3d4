/*
 * Shows a recordset as a list of rows and holds the selection in two forms: an ordered list of
 * bookmarks, which leads, and the view's own selection, which is rebuilt from it when code changes
 * the list. Changes made with the mouse travel the other way, through onSelectionChanged, and
 * m_syncing keeps the two directions apart. m_moving does the same for header moves, while the
 * m_redrawOff count holds back painting and selection updates during work in several steps. A
 * header click goes to the controller for a new sort and then to Reopen, which needs an opener
 * and, to find the current row again, a key field.
 */
#include "ListGrid.h"

#include "JetError.h"
#include "JetRecordset.h"
#include "clsGridView.h"
#include "frmDebitorUsers.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modSearchControl.h"
#include "ScopedWaitCursor.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The criterion that finds a row by its key value.
QString keyCriterion(const QString& field, const Variant& value) {
    // Numbers stand bare and everything else is quoted: the field PAY_Id gives "PAY_Id = 17" for
    // the number 17 and "PAY_Id = 'A1'" for the text A1.
    if (value.isNumeric())
        return field + QStringLiteral(" = ") + value.toString();
    return field + QStringLiteral(" = '") + modCheck::QuoteSql(value.toString()) +
           QStringLiteral("'");
}

} // namespace

ListGrid::ListGrid(QWidget* parent) : QTableView(parent), m_model(new ListGridModel(this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setSortingEnabled(false); // the list re-sorts by reopening its query
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ListGrid::onSectionClicked);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &ListGrid::onSectionMoved);
    // This must come after setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListGrid::onSelectionChanged);
    // The model sends this signal for a changed caption and for a changed header style, so both
    // lead to a new fit.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal)
                    for (int c = first; c <= last; ++c)
                        fitCaption(c);
            });
}

// Works in whole pixels, because a width stored in twips comes back slightly changed by rounding.
// At 96 dpi a design width of 1440 twips is 96 pixels.
void ListGrid::fitCaption(int index) {
    if (index < 0 || index >= Cols())
        return;
    // Only a column still at its design width: a width the user chose stays as it is.
    const int design = int(std::lround(Column(index).widthTwips * logicalDpiX() / 1440.0));
    QHeaderView* header = horizontalHeader();
    const int now = int(std::lround(ColumnWidthTwips(index) * logicalDpiX() / 1440.0));
    // A width counts as the program's own if it is within one pixel of the design width or equals
    // the width fitted last. With a design of 96 and a fitted 120, a column at 120 is fitted
    // again, but one dragged to 130 is left alone. The default of -1 matches no real width.
    if (std::abs(now - design) > 1 && now != m_fittedWidths.value(index, -1))
        return;
    // The caption with the header's margins and the room of the sort mark.
    const int needed = header->fontMetrics().horizontalAdvance(ColumnCaption(index)) +
                       2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                       style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 8;
    // The design width is the lower limit, so a column widened for a long caption shrinks again
    // when a shorter one replaces it, but not below its design.
    const int width = std::max(needed, design);
    if (width != now) {
        SetColumnWidthTwips(index, width * 1440.0 / logicalDpiX());
        m_fittedWidths.insert(index, width);
    }
}

void ListGrid::KeepFittingCaption(int index) {
    if (index < 0 || index >= Cols())
        return;
    // Recording the present width as a fitted one is what lets it pass the user-width test in
    // fitCaption, even when it is far from the design width.
    m_fittedWidths.insert(index,
                          int(std::lround(ColumnWidthTwips(index) * logicalDpiX() / 1440.0)));
    fitCaption(index);
}

bool ListGrid::CaptionFitted(int index) const {
    // The entry remains after the user drags the column, so its presence alone proves nothing; it
    // has to equal the width of this moment.
    return m_fittedWidths.contains(index) &&
           m_fittedWidths.value(index) ==
               int(std::lround(ColumnWidthTwips(index) * logicalDpiX() / 1440.0));
}

ListGrid::~ListGrid() = default;

// Columns ------------------------------------------------------------------------------------

void ListGrid::setColumns(const QList<ListColumn>& columns) {
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        SetColumnWidthTwips(i, columns.at(i).widthTwips);
        setColumnHidden(i, !columns.at(i).visible);
        fitCaption(i);
    }
}

int ListGrid::Cols() const {
    return m_model->columnCount();
}

// The index is not checked here, so the caller must pass one from 0 to Cols() - 1; ColumnIndex can
// return -1.
const ListColumn& ListGrid::Column(int index) const {
    return m_model->columns().at(index);
}

int ListGrid::ColumnIndex(const QString& name) const {
    const auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ListGrid::ColumnCaption(int index) const {
    return m_model->headerData(index, Qt::Horizontal).toString();
}

bool ListGrid::ColumnVisible(int index) const {
    return !isColumnHidden(index);
}

void ListGrid::SetColumnVisible(int index, bool visible) {
    setColumnHidden(index, !visible);
}

double ListGrid::ColumnWidthTwips(int index) const {
    // A hidden section reports no width; the header keeps its last one until shown again.
    QHeaderView* header = horizontalHeader();
    int pixels = header->sectionSize(index);
    if (header->isSectionHidden(index)) {
        // The column is shown only long enough to read its size. With the signals blocked, nothing
        // connected to the header hears of the two changes.
        header->blockSignals(true);
        header->setSectionHidden(index, false);
        pixels = header->sectionSize(index);
        header->setSectionHidden(index, true);
        header->blockSignals(false);
    }
    return pixels * 1440.0 / logicalDpiX();
}

void ListGrid::SetColumnWidthTwips(int index, double twips) {
    const int pixels = int(std::lround(twips * logicalDpiX() / 1440.0));
    const bool hidden = isColumnHidden(index);
    // A hidden column is shown for the resize and hidden again, so its visibility ends as it began
    // and the new width appears when it is next shown.
    if (hidden)
        setColumnHidden(index, false);
    setColumnWidth(index, qMax(0, pixels));
    if (hidden)
        setColumnHidden(index, true);
}

int ListGrid::ColumnDisplayPosition(int index) const {
    if (index < 0 || index >= Cols() || isColumnHidden(index))
        return -1;
    const QHeaderView* header = horizontalHeader();
    const int visual = header->visualIndex(index);
    // Counts the shown columns to the left. In the visual order A, B (hidden), C, column C has
    // visual index 2 but display position 1.
    int position = 0;
    for (int v = 0; v < visual; ++v)
        if (!isColumnHidden(header->logicalIndex(v)))
            ++position;
    return position;
}

int ListGrid::VisibleColumnCount() const {
    int count = 0;
    for (int i = 0; i < Cols(); ++i)
        count += isColumnHidden(i) ? 0 : 1;
    return count;
}

int ListGrid::ColumnAtDisplayPosition(int position) const {
    const QHeaderView* header = horizontalHeader();
    int p = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (isColumnHidden(logical))
            continue;
        // The counter moves on for shown columns only, so this is the inverse of
        // ColumnDisplayPosition. A negative position, or one past the last shown column, matches
        // nothing and ends in -1.
        if (p++ == position)
            return logical;
    }
    return -1;
}

void ListGrid::MoveColumnToDisplayPosition(int index, int position) {
    if (isColumnHidden(index))
        return;
    QHeaderView* header = horizontalHeader();
    const int target = ColumnAtDisplayPosition(position);
    if (target < 0 || target == index)
        return;
    // moveSection emits sectionMoved at once; the flag makes onSectionMoved ignore this move, so
    // that it is not reported to the controller as one made by the user.
    m_moving = true;
    header->moveSection(header->visualIndex(index), header->visualIndex(target));
    m_moving = false;
}

QString ListGrid::HeaderStyle(int index) const {
    return m_model->headerStyle(index);
}

void ListGrid::SetHeaderStyle(int index, const QString& style) {
    m_model->setHeaderStyle(index, style);
}

void ListGrid::ScrollToLeft() {
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

// Rows ---------------------------------------------------------------------------------------

void ListGrid::SetRecordset(const std::shared_ptr<JetRecordset>& recordset) {
    // With redraw off, the calls below change only the bookmark list and the current row; the
    // view's selection is built once, by the closing SetRedraw(true).
    SetRedraw(false);
    m_recordset = recordset;
    m_syncing = true;
    // The old bookmarks belong to the previous recordset, so they go before the model changes over
    // to the new one.
    m_selection.clear();
    m_model->setRecordset(recordset);
    m_syncing = false;
    if (Rows() > 0) {
        SetCurrentRow(0);
        SelBookmarksAdd(m_model->bookmark(0));
    }
    SetRedraw(true);
}

int ListGrid::Rows() const {
    return m_model->rowCount();
}

bool ListGrid::Reopen() {
    if (!m_opener)
        return false;
    ScopedWaitCursor wait;
    Variant key;
    const QByteArray current = Bookmark();
    try {
        // The key has to be read before the opener runs, since bookmarks do not carry over to the
        // reopened recordset. This moves the position of m_recordset itself. Without a current row
        // or a key field the key stays empty and the new list simply starts at its first row.
        if (!current.isEmpty() && m_recordset && !m_keyField.isEmpty()) {
            m_recordset->SetBookmark(current);
            key = m_recordset->Value(m_keyField);
        }
    } catch (const JetError&) {
        key = Variant();
    }
    // The opener runs outside the try block and before redraw is switched off, so an error it
    // throws reaches the caller with the old list still bound and the redraw count unchanged.
    std::shared_ptr<JetRecordset> reopened = m_opener();
    SetRedraw(false);
    // The option's repaint; no click or key runs under the grid's own work.
    if (modGlobal::ProcessEventsEnabled())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // SetRecordset switches redraw off and on again itself, but here that only takes the count
    // from 1 to 2 and back, so nothing is painted until the SetRedraw(true) below.
    SetRecordset(reopened);
    if (!key.isEmpty() && !key.isNull() && m_recordset && Rows() > 0) {
        try {
            m_recordset->FindFirst(keyCriterion(m_keyField, key));
            if (!m_recordset->NoMatch()) {
                const QByteArray found = m_recordset->Bookmark();
                // SetRecordset has already selected the first row; without this the list would
                // come back with two rows selected.
                SelBookmarksRemoveAll();
                SetCurrentBookmark(found);
                SelBookmarksAdd(found);
            }
        } catch (const JetError&) {
            // The row is no longer in the list: the first row stays current.
        }
    }
    SetRedraw(true);
    // Scrolls only now, after the selection has been applied and updates are on again.
    if (CurrentRow() >= 0)
        scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
    return reopened != nullptr;
}

int ListGrid::CurrentRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

QByteArray ListGrid::Bookmark() const {
    const int row = CurrentRow();
    return row >= 0 ? m_model->bookmark(row) : QByteArray();
}

void ListGrid::SetCurrentRow(int row) {
    if (row < 0 || row >= Rows())
        return;
    // Keeps the current column, so that moving between rows does not shift it. If it is hidden,
    // the leftmost shown column takes its place, and column 0 if none is shown.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column))
        column = qMax(0, ColumnAtDisplayPosition(0));
    const QModelIndex index = m_model->index(row, column);
    // The earlier value is put back instead of false, so a call made from within a longer
    // synchronised step does not end that step early.
    const bool syncing = m_syncing;
    m_syncing = true;
    // NoUpdate moves only the current index. The selection is left to the bookmark list, so a
    // caller who wants the row selected adds its bookmark separately.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_syncing = syncing;
    scrollTo(index);
}

bool ListGrid::SetCurrentBookmark(const QByteArray& bookmark) {
    const int row = m_model->rowOfBookmark(bookmark);
    if (row < 0)
        return false;
    SetCurrentRow(row);
    return true;
}

// Selection ----------------------------------------------------------------------------------

void ListGrid::SelBookmarksAdd(const QByteArray& bookmark) {
    if (bookmark.isEmpty() || m_selection.contains(bookmark))
        return;
    m_selection.append(bookmark);
    applySelectionToView();
}

void ListGrid::SelBookmarksAddMany(const QList<QByteArray>& bookmarks) {
    // Duplicates are not looked for here, and the view is updated once at the end, whereas
    // SelBookmarksAdd searches the list and updates the view for every bookmark.
    for (const QByteArray& b : bookmarks)
        if (!b.isEmpty())
            m_selection.append(b);
    applySelectionToView();
}

void ListGrid::SelBookmarksRemoveAll() {
    m_selection.clear();
    applySelectionToView();
}

// Translates the bookmark list into row ranges for the view. A bookmark that gives no row is left
// out of the view but stays in the list, and the order of selection survives only in m_selection,
// since the rows are sorted here.
void ListGrid::applySelectionToView() {
    if (m_redrawOff > 0)
        return; // applied when redraw comes back
    QList<int> rows;
    rows.reserve(m_selection.size());
    for (const QByteArray& b : m_selection) {
        const int row = m_model->rowOfBookmark(b);
        if (row >= 0)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = qMax(0, Cols() - 1);
    for (int i = 0; i < rows.size();) {
        int j = i;
        // Joins neighbouring rows into one range: rows 7, 2, 3, 4 are sorted to 2, 3, 4, 7 and
        // become the ranges 2-4 and 7-7. The comparison also accepts an equal row number, so a
        // bookmark listed twice does not split a range.
        while (j + 1 < rows.size() && rows.at(j + 1) <= rows.at(j) + 1)
            ++j;
        selection.select(m_model->index(rows.at(i), 0), m_model->index(rows.at(j), lastColumn));
        i = j + 1;
    }
    const bool syncing = m_syncing;
    m_syncing = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = syncing;
}

// Removals are handled first and additions second, so rows that stay selected keep their place in
// the order and new ones go to the end. Rows that arrive together in one range are added from top
// to bottom.
void ListGrid::onSelectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
    if (m_syncing)
        return;
    // The user changed the selection with the mouse: the ordered list follows.
    if (!deselected.isEmpty()) {
        QList<QByteArray> kept;
        for (const QByteArray& b : m_selection) {
            const int row = m_model->rowOfBookmark(b);
            if (row >= 0 && selectionModel()->isRowSelected(row, QModelIndex()))
                kept << b;
        }
        m_selection = kept;
    }
    for (const QItemSelectionRange& range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QByteArray b = m_model->bookmark(row);
            if (!b.isEmpty() && !m_selection.contains(b))
                m_selection.append(b);
        }
    }
}

// Calls nest: after two calls with false it takes two with true before the list is painted again.
// A surplus call with true does nothing.
void ListGrid::SetRedraw(bool on) {
    if (!on) {
        if (m_redrawOff++ == 0)
            setUpdatesEnabled(false);
        return;
    }
    if (m_redrawOff == 0)
        return;
    if (--m_redrawOff == 0) {
        // The count must already be 0 here, or applySelectionToView would return at once. It runs
        // before updates are enabled, so the first paint shows the finished selection.
        applySelectionToView();
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

int ListGrid::VisibleRows() const {
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    // Only whole rows count: a viewport of 310 pixels with rows of 20 gives 15. Page Up and Page
    // Down move by this number.
    return qMax(1, viewport()->height() / rowHeight);
}

void ListGrid::setTabTargets(QWidget* next, QWidget* previous) {
    m_tabNext = next;
    m_tabPrevious = previous;
}

// Header -------------------------------------------------------------------------------------

void ListGrid::onSectionClicked(int logical) {
    if (!m_gridView) {
        emit headerClicked(logical);
        return;
    }
    if (CurrentRow() < 0)
        return;
    // HeadClick has to come before Reopen, because the sort text it leaves in the controller
    // decides whether the list is opened again.
    m_gridView->HeadClick(logical);
    if (m_gridView->GetSortString().isEmpty())
        return; // a column without a sort expression: the mark moves, the order stays
    Reopen();
}

// The header has already moved when this runs. The new position is therefore read first, then the
// move is undone, reported and done again. If A is dragged to the end of A, B, C, the controller
// is told of position 2 while the header still shows A, B, C.
void ListGrid::onSectionMoved(int logical, int oldVisual, int newVisual) {
    if (m_moving || !m_gridView)
        return;
    QHeaderView* header = horizontalHeader();
    const int newPosition = ColumnDisplayPosition(logical);
    // The controller numbers the move from the order before it.
    m_moving = true;
    header->moveSection(newVisual, oldVisual);
    m_moving = false;
    m_gridView->ColMove(logical, newPosition);
    m_moving = true;
    header->moveSection(oldVisual, newVisual);
    m_moving = false;
}

// Keys ---------------------------------------------------------------------------------------

void ListGrid::moveTo(int row, bool extend) {
    if (Rows() == 0)
        return;
    // Keeps the target inside the list: Page Down from row 95 of 100 with 20 rows shown asks for
    // 115 and lands on 99.
    row = qBound(0, row, Rows() - 1);
    // Without extend the target becomes the only selected row. With it rows are only added, so
    // going back over selected rows does not deselect them.
    if (!extend)
        m_selection.clear();
    SetCurrentRow(row);
    const QByteArray b = m_model->bookmark(row);
    if (!b.isEmpty() && !m_selection.contains(b))
        m_selection.append(b);
    applySelectionToView();
}

// Relies on keyPressEvent having checked that there is a current row, a recordset and a debit
// account field. If the field cannot be read, no window opens.
void ListGrid::openDebitorUsers() {
    const QByteArray current = Bookmark();
    long debitorId = 0;
    try {
        m_recordset->SetBookmark(current);
        debitorId = long(m_recordset->Value(m_debitorField).toLong());
    } catch (const JetError&) {
        return;
    }
    frmDebitorUsers users(window());
    users.Execute(debitorId);
}

void ListGrid::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const int current = CurrentRow();
    switch (event->key()) {
    case Qt::Key_F3:
        // With a user logged on, F3 is used up here even when there is no row to open; otherwise
        // it goes to the base class.
        if (modGlobal::CurrentUserId() > 0) {
            if (current >= 0 && m_recordset && !m_debitorField.isEmpty())
                openDebitorUsers();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Shift+Tab is recognised both as Backtab and as Tab with Shift. A target that has been
        // deleted reads as null, and the key is then passed on.
        QWidget* target =
            (event->key() == Qt::Key_Backtab || shift) ? m_tabPrevious.data() : m_tabNext.data();
        if (target) {
            target->setFocus(Qt::TabFocusReason);
            event->accept();
            return;
        }
        event->ignore();
        return;
    }
    case Qt::Key_PageDown:
        moveTo(current + VisibleRows(), false);
        event->accept();
        return;
    case Qt::Key_PageUp:
        moveTo(current - VisibleRows(), false);
        event->accept();
        return;
    case Qt::Key_Home:
        moveTo(0, false);
        event->accept();
        return;
    case Qt::Key_End:
        moveTo(Rows() - 1, false);
        event->accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (Rows() > 0) {
            const int step = event->key() == Qt::Key_Down ? 1 : -1;
            // Without a current row both arrows go to the first row.
            moveTo(current < 0 ? 0 : current + step, shift && m_shiftExtends);
        }
        event->accept();
        return;
    // A space is a printable character, so without this case it would reach the type-ahead search
    // below.
    case Qt::Key_Space:
        event->accept();
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::SelectAll) ||
        (event->key() == Qt::Key_A && (mods & Qt::ControlModifier))) {
        // A grid without a controller selects nothing, but the key is still accepted, so the base
        // class does not select all rows by its own means.
        if (m_gridView)
            m_gridView->SelectAll(this, m_recordset, false);
        event->accept();
        return;
    }
    const QString text = event->text();
    // Takes exactly one printable character without Ctrl or Alt; other keys fall through to the
    // base class.
    if (text.size() == 1 && text.at(0).isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        modSearchControl::KeyPress(text.at(0).unicode(), window(), this, m_recordset, m_gridView,
                                   m_sortText);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
