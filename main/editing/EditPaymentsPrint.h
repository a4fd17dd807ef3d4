#pragma once
// Printing the list of a tab of the payment editing window: which print table (short or
// detailed list), the label formulas of its report in the current language, and the texts the
// print rows need beyond the list's fields.

#include "EditPaymentsQueries.h"
#include "ReportFormulas.h"
#include "clsPrintGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct sqlite3;
class JetRecordset;
class PrintRecordExtender;
class PrintTableRows;
class QWidget;

namespace EditPaymentsPrint {

// Tabs 0 payments, 1 templates, 3 archive have a short and a detailed list; tab 2 (debit
// accounts) only its one list, whatever is asked.
QString PrintTable(int vintTab, bool vblnShortForm);
bool HasShortForm(int vintTab);

void SetReportVarsShort(ReportFormulas& rFormulas, int vintTab, PrintAccountKind vKind);
void SetReportVars(ReportFormulas& rFormulas, int vintTab, PrintAccountKind vKind);

// Completes the filled print table of a tab: state, kind and bank texts of payments, the kind
// text of templates, "Post" as the bank of postal debit accounts. db: the program's connection
// with the print database attached (for the signatures of the detailed payments list).
void CopyRecordExtended(PrintTableRows& rdsDest, int vintTab, sqlite3* db);

// The report's account kind for the kind a tab's option row shows.
PrintAccountKind KindOf(EditPaymentsQueries::AccountKind vKind);

// Prints a tab's list: where there is a choice the user picks the short or the detailed list
// first, then the print window takes the rows from the first, with the grid's selection, and
// asks rOwner to complete them. Nothing is printed without rows or a database, or when the
// choice is cancelled.
void PrintList(QWidget* rfrmParent, PrintRecordExtender* rOwner, int vintTab,
               EditPaymentsQueries::AccountKind vKind, std::shared_ptr<JetRecordset>& rdsRows,
               const QList<QByteArray>& vSelection);

} // namespace EditPaymentsPrint
