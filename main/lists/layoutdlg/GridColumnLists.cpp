/*
 * Sorts a grid's columns into hidden and shown lists, either from the live grid or from design
 * values, and works out which moves a selected row allows. Entries carry the column number, so
 * they can be reordered without losing their column.
 */
#include "GridColumnLists.h"

#include "ListGrid.h"

namespace GridColumnLists {

Lists FromGrid(const ListGrid& rGrid) {
    Lists lists;
    int shown = 0;
    for (int c = 0; c < rGrid.Cols(); ++c) {
        if (rGrid.ColumnVisible(c))
            ++shown;
        else if (!rGrid.ColumnCaption(c).isEmpty())
            lists.hidden << Column{rGrid.ColumnCaption(c), c};
    }
    // Visible columns are taken to fill the first display positions, so counting them gives the
    // range to walk.
    for (int p = 0; p < shown; ++p) {
        const int c = rGrid.ColumnAtDisplayPosition(p);
        if (c >= 0)
            lists.shown << Column{rGrid.ColumnCaption(c), c};
    }
    return lists;
}

Lists FromDesign(const QStringList& vCaptions,
                 const std::function<std::optional<int>(int)>& vDefaultVisible) {
    Lists lists;
    for (int c = 0; c < vCaptions.size(); ++c) {
        const std::optional<int> def = vDefaultVisible(c);
        // With a caption, only -1 leads to the shown list; a missing value or 0 means hidden.
        if (!vCaptions[c].isEmpty() && (!def || *def != -1))
            lists.hidden << Column{vCaptions[c], c};
        else if (def && *def != 0)
            lists.shown << Column{vCaptions[c], c};
    }
    return lists;
}

QList<Column> Sortable(const QList<Column>& vShown, const std::function<bool(int)>& vSortable) {
    QList<Column> sortable;
    for (const Column& column : vShown)
        if (vSortable(column.column))
            sortable << column;
    return sortable;
}

MoveButtons Moves(int vintCount, int vintSelected) {
    if (vintCount == 0)
        return {false, false};
    // A single row can move neither way, as 1 > 1 is false.
    if (vintSelected == 0)
        return {false, vintCount > 1};
    if (vintSelected == vintCount - 1)
        return {true, false};
    return {true, true};
}

} // namespace GridColumnLists
