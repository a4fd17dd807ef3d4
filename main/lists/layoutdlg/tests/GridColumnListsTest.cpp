// The layout dialog's column lists without the dialog: from the grid as it shows its columns,
// from the layout's design, the sortable ones, and the move buttons.

#include "GridColumnLists.h"
#include "ListGrid.h"

#include <QStringList>

#include <gtest/gtest.h>

using GridColumnLists::Column;
using GridColumnLists::MoveButtons;

namespace {

QString captions(const QList<Column>& columns) {
    QStringList list;
    for (const Column& c : columns)
        list << QStringLiteral("%1:%2").arg(c.column).arg(c.caption);
    return list.join(u' ');
}

} // namespace

TEST(GridColumnLists, FromTheGridAsItShowsItsColumns) {
    ListGrid grid;
    QList<ListColumn> columns;
    for (const char* caption : {"Name", "Ort", "", "Betrag", "Datum"}) {
        ListColumn c;
        c.name = c.field = QString::fromLatin1(caption);
        c.caption = QString::fromLatin1(caption);
        columns << c;
    }
    columns[2].visible = false; // without a caption: never offered
    columns[1].visible = false;
    grid.setColumns(columns);
    grid.MoveColumnToDisplayPosition(4, 0);
    const GridColumnLists::Lists lists = GridColumnLists::FromGrid(grid);
    EXPECT_EQ(captions(lists.hidden), QStringLiteral("1:Ort"));
    EXPECT_EQ(captions(lists.shown), QStringLiteral("4:Datum 0:Name 3:Betrag"));
}

TEST(GridColumnLists, FromTheDesign) {
    // Design visibility per column: -1 shown, 0 hidden, none when the layout names none.
    const QStringList names = {"Name", "Ort", "", "", "", "Betrag"};
    const QList<std::optional<int>> design = {-1, 0, -1, 0, std::nullopt, std::nullopt};
    const GridColumnLists::Lists lists =
        GridColumnLists::FromDesign(names, [&design](int c) { return design[c]; });
    // A captioned column not shown by design is offered hidden; a column without a caption is
    // shown only when the design shows it.
    EXPECT_EQ(captions(lists.hidden), QStringLiteral("1:Ort 5:Betrag"));
    EXPECT_EQ(captions(lists.shown), QStringLiteral("0:Name 2:"));
}

TEST(GridColumnLists, SortableAndMoveButtons) {
    const QList<Column> shown = {{"Datum", 4}, {"Name", 0}, {"Betrag", 3}};
    EXPECT_EQ(captions(GridColumnLists::Sortable(shown, [](int c) { return c != 0; })),
              QStringLiteral("4:Datum 3:Betrag"));

    struct Case {
        int count, selected;
        MoveButtons expected;
    };
    const Case cases[] = {{0, -1, {false, false}}, {1, 0, {false, false}}, {3, 0, {false, true}},
                          {3, 1, {true, true}},    {3, 2, {true, false}},  {3, -1, {true, true}}};
    for (const Case& c : cases)
        EXPECT_EQ(GridColumnLists::Moves(c.count, c.selected), c.expected)
            << c.count << " rows, row " << c.selected;
}
