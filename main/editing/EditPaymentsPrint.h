#pragma once
// Printing the list of a tab of the payment editing window: which print table (short or
// detailed list), the label formulas of its report in the current language, and the texts the
// print rows need beyond the list's fields.

#include "ReportFormulas.h"
#include "clsPrintGlobal.h"

#include <QString>

struct sqlite3;
class PrintTableRows;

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

} // namespace EditPaymentsPrint
