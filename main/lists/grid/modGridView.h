#pragma once
// What every list shares beyond its controller: deleting the selected rows and the filter
// combos' Delete/Backspace rule.

#include <memory>

class JetRecordset;
class ListGrid;
class QComboBox;

namespace modGridView {

// Key codes of Delete and Backspace as the combos' key handlers receive them.
constexpr int KeyDelete = 46;
constexpr int KeyBack = 8;

// Deletes the grid's selected rows from the recordset, the last selected first. A row other
// rows refer to (engine error 3200) stays, message 1776 is shown and the next row follows; any
// other database error ends the deleting there. With vblnCheckOrder a payment that belongs to
// an order stays and message 1601 names it. Afterwards the row in front of the last one handled
// is current and selected. The caller asks for confirmation and holds any transaction.
void DeleteSelectedRows(ListGrid* rgrdsGrid, std::shared_ptr<JetRecordset>& rdsRecordset,
                        bool vblnCheckOrder);

// Delete or Backspace empties the combo's whole text; the key goes on to the combo.
void ClearOnDeleteOrBackspace(QComboBox* rcboCombo, int vintKeyCode);

// The search strip's timer has run out: closes the open type-ahead search.
void SearchTimerProc();

} // namespace modGridView
