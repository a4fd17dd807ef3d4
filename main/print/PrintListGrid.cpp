/*
 * Gives the print window a grid's recordset together with the bookmarks selected in it.
 */
#include "PrintListGrid.h"

#include "ListGrid.h"
#include "frmIoPrint.h"

namespace PrintListGrid {

void SetSource(frmIoPrint& print, ListGrid& grid) {
    print.SetSrcRecordset(grid.Recordset());
    print.SetSelection(grid.SelBookmarks());
}

} // namespace PrintListGrid
