#pragma once
// The column sets of the four lists of the payment editing window in design order: heading
// number, width, shown or hidden, alignment, the field type-ahead searches and the sort
// expression. Payments and templates address their columns by position, debit accounts and
// archive by key.

#include "ListColumn.h"

#include <QList>
#include <QString>

#include <cstdint>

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

} // namespace EditPaymentsColumns
