#pragma once
// The two column lists of the layout dialog's columns tab and its sort list, without the
// dialog: which columns are offered as hidden and which shown in which order, from the grid as
// it is or from the layout's design, and which of the move buttons can be used.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ListGrid;

namespace GridColumnLists {

struct Column {
    QString caption;
    int column;
    bool operator==(const Column&) const = default;
};
struct Lists {
    QList<Column> hidden; // a column without a caption is never offered
    QList<Column> shown;  // in their order
};

// As the grid shows its columns now.
Lists FromGrid(const ListGrid& rGrid);
// As the layout's design has them: vDefaultVisible gives a column's design visibility (-1
// shown, 0 hidden) when the layout names one; a column the design names neither way keeps
// out of the shown list.
Lists FromDesign(const QStringList& vCaptions,
                 const std::function<std::optional<int>(int)>& vDefaultVisible);

// The shown columns the rows can be sorted by, in their order.
QList<Column> Sortable(const QList<Column>& vShown, const std::function<bool(int)>& vSortable);

// Up and Down for the shown list's selected row (-1: none) among vintCount rows.
struct MoveButtons {
    bool up;
    bool down;
    bool operator==(const MoveButtons&) const = default;
};
MoveButtons Moves(int vintCount, int vintSelected);

} // namespace GridColumnLists
