#pragma once
// A list window prints its list through the print window: the rows come from the recordset
// its grid shows, and "Selection" prints the grid's selected rows in the order the user
// selected them.

class ListGrid;
class frmIoPrint;

namespace PrintListGrid {

// Hands the grid's recordset and its ordered selection to the print window. A grid without a
// recordset leaves the print window without a source (nothing is printed).
void SetSource(frmIoPrint& print, ListGrid& grid);

} // namespace PrintListGrid
