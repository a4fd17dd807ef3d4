#pragma once
// What the master-data windows share: the location cell, the sort direction of a header click,
// the print hand-over and the menu entries that open the windows.

#include <QString>
#include <QStringList>

#include <cstdint>

#include <memory>

class JetRecordset;
class ListGrid;
class QWidget;

namespace masterdata {

// "ZIP city" for a ZIP of 1000 to 9999, else the trimmed city alone; Null fields read as empty.
QString ZipCityCell(JetRecordset& row, const QString& zipField, const QString& cityField);
// A stored field as cell text: Null as empty.
QString TextCell(JetRecordset& row, const QString& field);

// The direction of a header click: the same column toggles ("Desc" after a sort text ending in
// "Asc" in any letter case, else "Asc"); another column starts with "Asc".
QString SortDirection(const QString& currentSort, bool sameColumn);

// Prints the list through the print window: the rows of the recordset (the selected grid rows
// when the user keeps the preset selection) into the print table with the label formulas
// (each Name="text"). True when the report was printed.
bool PrintList(QWidget* parent, const std::shared_ptr<JetRecordset>& recordset, ListGrid* grid,
               const QString& printTable, const QStringList& formulas);

// Asks before the selected rows of grid are deleted: text oneText with the cell of nameColumn
// of the current row for one row, manyText with the count for several, titled titleText.
// True when the user answered Yes.
bool ConfirmDeletion(ListGrid* grid, int nameColumn, int16_t oneText, int16_t manyText,
                     int16_t titleText);

// The menu entries of the master data ("mnuToolsDataDebitors", "mnuToolsDataBanks",
// "mnuToolsDataCreditors", "mnuToolsDataZIP", "mnuToolsDataBookingTexts",
// "mnuToolsDataSortcriterias").
const QStringList& MenuEntries();
// True when an installed plug-in offers an institute for contracts: new debit accounts are then
// followed by the question about their contract or connection.
bool ContractsActivated();
// Opens the window of a menu entry modally (a new instance each time); false for another name.
// Also "mnuToolsContract" (contracts) and "mnuToolsUpdateAccountTotals" (balances); the
// debit-account entry adds a new account.
bool ExecuteMenuEntry(const QString& menuName, QWidget* parent);

} // namespace masterdata
