#pragma once
// Labels of the payment and order reports, and the computed columns of their print rows:
// state and kind as text, the users who entered and signed a payment, "Post" as the bank of a
// postal debit account.

#include "ReportFormulas.h"

#include <QString>

struct sqlite3;
class PrintTableRows;

// Which accounts the printing window shows (its option buttons).
enum class PrintAccountKind { All, Post, Bank };

class clsPrintGlobal {
public:
    // The 22 formulas of the detailed payment list, indexes 0 to 21.
    void PAY_SetReportVars(ReportFormulas& formulas, PrintAccountKind kind) const;
    // The 9 formulas of the short payment list, indexes 0 to 8.
    void PAY_SetReportVarsShort(ReportFormulas& formulas, PrintAccountKind kind) const;
    // The 12 formulas of the order list, indexes 0 to 11.
    void ORD_SetReportVars(ReportFormulas& formulas, PrintAccountKind kind) const;

    // Fills PAY_StateText, PAY_TypeText and BNK_Name of every row, and the signer columns when
    // the table is the detailed list. db is the program's connection with the print database
    // attached; the signatures are read for the printed payments only.
    void PAY_CopyRecordExtended(PrintTableRows& rdsDest, sqlite3* db) const;
    // Fills PAY_TypeText of every row.
    void ORD_CopyRecordExtended(PrintTableRows& rdsDest) const;

    // Texts of a state and of a kind; empty for a value outside the tables.
    static QString StateText(long state);
    static QString TypeText(long kind);
    // "H.Müller"; the surname alone when the first name is empty or begins with a blank or a
    // control character.
    static QString SignerName(const QString& firstName, const QString& name);
};
