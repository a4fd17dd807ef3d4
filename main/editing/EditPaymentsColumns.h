#pragma once
// The column sets of the four lists of the payment editing window in design order: heading
// number, width, shown or hidden, alignment, the field type-ahead searches and the sort
// expression. Payments and templates address their columns by position, debit accounts and
// archive by key.

#include "ListColumn.h"
#include "ListGridModel.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace EditPaymentsColumns {

// Heading numbers by position.
const QList<int16_t>& PaymentsCaptions();
const QList<int16_t>& TemplatesCaptions();
// Heading numbers of the keyed columns, in design order (archive: all 19).
const QList<QPair<QString, int16_t>>& DebitorsCaptions();
const QList<QPair<QString, int16_t>>& ArchiveCaptions();

QList<ListColumn> PaymentsColumns();
QList<ListColumn> TemplatesColumns();
QList<ListColumn> DebitorsColumns();
// 17 columns; 19 with the two client columns when the user may choose among clients.
QList<ListColumn> ArchiveColumns(bool vblnClientColumns);

// Filter modes handed to the grid views.
constexpr int PaymentsFilterMode = 2;
constexpr int TemplatesFilterMode = 1;
constexpr int DebitorsFilterMode = 0;
constexpr int ArchiveFilterMode = 2;

// A tab's list (0 payments, 1 templates, 2 debit accounts, 3 archive): its columns, its grid
// view's filter mode, the field F3 reads the row's debit account from ("" none) and how a row
// shows (erroneous payments and archived payments that were not transmitted show red).
struct TabList {
    QList<ListColumn> columns;
    int filterMode = 0;
    QString debitorField;
    ListGridModel::RowStyleFunction rowStyle;
};
TabList ListOfTab(int vintTab, bool vblnClientColumns);

// A tab's headings as (column index, text number): by position for payments and templates,
// by key for the others (vColumnIndex gives a key's index, -1 for none).
QList<QPair<int, int16_t>> TabCaptions(int vintTab, int vintColumns,
                                       const std::function<int(const QString&)>& vColumnIndex);

} // namespace EditPaymentsColumns
