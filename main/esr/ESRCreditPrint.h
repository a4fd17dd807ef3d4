#pragma once
// Printing the credits list of a debit account ("ESRAvis"): the report's label formulas in the
// current language with the account's heading, and the texts the print rows need beyond the
// list's fields.

#include <QString>

class PrintTableRows;
class ReportFormulas;
struct ESRSubFields;

namespace ESRCreditPrint {

// The account as the heading names it.
struct Heading {
    QString bankPost;  // bank (or postal kind) and description
    QString esrNumber; // the account's ESR participant number
    QString accountNr;
    QString fileDate; // the file date chosen, or the text for every date
};

void SetReportVars(ReportFormulas& rFormulas, const Heading& vHeading, const ESRSubFields& vFields);

// Completes the filled print rows: a fee row ("AC") adds nothing to the amount total and is
// named as such; a credit gets its receipt type, transaction kind and sub-field texts.
void CopyRecordExtended(PrintTableRows& rdsDest, const ESRSubFields& vFields);

} // namespace ESRCreditPrint
