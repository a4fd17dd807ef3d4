/*
 * Prints the list of one tab and supplies what its report needs: the print table's name, the label
 * formulas and texts that the rows lack. PrintList drives the order: check the data, ask for the
 * list type, choose the table, write the formulas, hand over rows and selection, then execute. The
 * tab number selects the branch throughout, so a new tab needs a case in each switch. For the
 * payments tab, formulas and row texts are delegated to clsPrintGlobal. CopyRecordExtended is not
 * called from PrintList; it works on a print table that is already filled.
 */
#include "EditPaymentsPrint.h"

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "PrintTableRows.h"
#include "clsDatabase.h"
#include "frmIoPrint.h"
#include "frmIoPrintListType.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <initializer_list>

using modResourceString::GetResText;

namespace EditPaymentsPrint {

namespace {

struct Label {
    const char* name;
    int16_t number; // 0: the account-type label
};

int16_t accountType(PrintAccountKind kind) {
    switch (kind) {
    case PrintAccountKind::Post:
        return 1388;
    case PrintAccountKind::Bank:
        return 1387;
    default:
        return 1386;
    }
}

void write(ReportFormulas& formulas, std::initializer_list<Label> labels, PrintAccountKind kind) {
    // The position in the list is the formula's index, counted from 0, so inserting a label in the
    // middle shifts all later ones. In the short templates list AccountType has index 4, and its
    // number 0 is replaced by 1388 for postal, 1387 for bank and 1386 for all accounts.
    int index = 0;
    for (const Label& l : labels)
        formulas.Set(index++, QString::fromLatin1(l.name),
                     GetResText(l.number ? l.number : accountType(kind)));
}

} // namespace

bool HasShortForm(int vintTab) {
    // Has to agree with PrintTable: a tab named here needs two table names there, as PrintList
    // offers the choice on this answer alone.
    return vintTab == 0 || vintTab == 1 || vintTab == 3;
}

QString PrintTable(int vintTab, bool vblnShortForm) {
    switch (vintTab) {
    case 0:
        return vblnShortForm ? QStringLiteral("PyEdPAYs") : QStringLiteral("PyEdPAYd");
    case 1:
        return vblnShortForm ? QStringLiteral("PyEdPTMs") : QStringLiteral("PyEdPTMd");
    case 2:
        // The flag is ignored here, so both values lead to the same table.
        return QStringLiteral("PyEdDEB");
    case 3:
        return vblnShortForm ? QStringLiteral("PyEdARCs") : QStringLiteral("PyEdARCd");
    default:
        return QString();
    }
}

void SetReportVarsShort(ReportFormulas& rFormulas, int vintTab, PrintAccountKind vKind) {
    switch (vintTab) {
    case 0:
        clsPrintGlobal().PAY_SetReportVarsShort(rFormulas, vKind);
        break;
    case 1:
        write(rFormulas,
              {{"Title", 1167},
               {"Field1", 1159},
               {"Field2", 1168},
               {"Field3", 1166},
               {"AccountType", 0},
               {"Bank", 1158},
               {"Debitor", 1160},
               {"Total", 1163},
               {"Payments", 1161}},
              vKind);
        break;
    case 3:
        // The eight PayType labels carry the same numbers, in the same order, as the table in
        // CopyRecordExtended. The archive report gets them as formulas, since that function writes
        // no type text into archive rows.
        write(rFormulas,
              {{"Title", 1130},
               {"Field1", 1127},
               {"Field2", 1128},
               {"Field3", 1129},
               {"AccountType", 0},
               {"Valuta", 1131},
               {"PayTypeES", 1367},
               {"PayTypeESR", 1369},
               {"PayTypeZA", 1371},
               {"PayTypeAUS", 1364},
               {"PayTypeBAC", 1365},
               {"PayTypeESRed", 1368},
               {"PayTypeBANK", 1366},
               {"PayTypeIPI", 1370}},
              vKind);
        break;
    default:
        break; // the debit accounts have no short list
    }
}

void SetReportVars(ReportFormulas& rFormulas, int vintTab, PrintAccountKind vKind) {
    switch (vintTab) {
    case 0:
        clsPrintGlobal().PAY_SetReportVars(rFormulas, vKind);
        break;
    case 1:
        // Has no PayType labels: the type of a template is written into each row as PAY_TypeText
        // by CopyRecordExtended.
        write(rFormulas,
              {{"Title", 1165},
               {"AccountType", 0},
               {"CREBank", 1140},
               {"Communication", 1139},
               {"Instructions", 1146},
               {"Reference", 1148},
               {"Bank", 1136},
               {"Total", 1155},
               {"Payments", 1147},
               {"Type", 1156},
               {"Field1", 1137},
               {"BookingText", 1138},
               {"SortCriteria", 1152},
               {"CREBeneficiary", 1141}},
              vKind);
        break;
    case 2:
        write(rFormulas,
              {{"Title", 1135},
               {"Field1", 1133},
               {"Field2", 1134},
               {"Field3", 1132},
               {"AccountType", 0}},
              vKind);
        break;
    case 3:
        // Shares many numbers with the templates above, so changing one of those texts changes
        // both reports. The labels for order, debit account, editor and signature appear only
        // here.
        write(rFormulas,
              {{"Title", 1126},
               {"AccountType", 0},
               {"CREBank", 1140},
               {"Communication", 1139},
               {"Instructions", 1146},
               {"Reference", 1148},
               {"And", 1150},
               {"Bank", 1136},
               {"DebAccountNr", 1120},
               {"DebAccountDescription", 1119},
               {"OrderName", 1124},
               {"OrderDate", 1123},
               {"OrdFileName", 1121},
               {"OrderTransmitDate", 1125},
               {"OrderConfirmDate", 1122},
               {"Field1", 1137},
               {"BookingText", 1138},
               {"SortCriteria", 1152},
               {"EditedBy", 1144},
               {"Released1", 1149},
               {"Signature1", 1151},
               {"CREBeneficiary", 1141},
               {"DueDate", 1143},
               {"PayTypeES", 1367},
               {"PayTypeESR", 1369},
               {"PayTypeZA", 1371},
               {"PayTypeAUS", 1364},
               {"PayTypeBAC", 1365},
               {"PayTypeESRed", 1368},
               {"PayTypeBANK", 1366},
               {"PayTypeIPI", 1370}},
              vKind);
        break;
    default:
        break;
    }
}

void CopyRecordExtended(PrintTableRows& rdsDest, int vintTab, sqlite3* db) {
    switch (vintTab) {
    case 0:
        clsPrintGlobal().PAY_CopyRecordExtended(rdsDest, db);
        break;
    case 1: {
        // Indexed by PAY_Type minus 1: type 3 takes kinds[2], which is 1371, the number labelled
        // PayTypeZA in the archive report. A new type needs an entry here and a higher upper bound
        // in the test below.
        static const int16_t kinds[] = {1367, 1369, 1371, 1364, 1365, 1368, 1366, 1370};
        for (rdsDest.MoveFirst(); !rdsDest.IsEOF(); rdsDest.MoveNext()) {
            const Variant type = rdsDest.Value(QStringLiteral("PAY_Type"));
            // A null type becomes 0 and falls outside 1 to 8, so that row is left as it is,
            // without an Update.
            const long kind = type.isNull() ? 0 : long(type.toLong());
            if (kind >= 1 && kind <= 8) {
                rdsDest.SetValue(QStringLiteral("PAY_TypeText"), GetResText(kinds[kind - 1]));
                rdsDest.Update();
            }
        }
        break;
    }
    case 2:
        for (rdsDest.MoveFirst(); !rdsDest.IsEOF(); rdsDest.MoveNext()) {
            // A debit account without a bank id is a postal one and gets the text 1385 in place of
            // a bank name. Rows with a bank id are not touched.
            if (rdsDest.Value(QStringLiteral("DEB_BankId")).isNull()) {
                rdsDest.SetValue(QStringLiteral("BNK_Name"), GetResText(1385));
                rdsDest.Update();
            }
        }
        break;
    default:
        break; // the archive holds its texts itself
    }
}

PrintAccountKind KindOf(EditPaymentsQueries::AccountKind vKind) {
    using EditPaymentsQueries::AccountKind;
    // Whatever is neither Post nor Bank prints as All, which accountType labels with 1386.
    return vKind == AccountKind::Post   ? PrintAccountKind::Post
           : vKind == AccountKind::Bank ? PrintAccountKind::Bank
                                        : PrintAccountKind::All;
}

void PrintList(QWidget* rfrmParent, PrintRecordExtender* rOwner, int vintTab,
               EditPaymentsQueries::AccountKind vKind, std::shared_ptr<JetRecordset>& rdsRows,
               const QList<QByteArray>& vSelection) {
    clsDatabase* db = modGlobal::Database();
    // Tested before any window opens, so the user is not asked for a list type when there is
    // nothing to print.
    if (!rdsRows || !rdsRows->IsOpen() || rdsRows->FullRecordCount() < 1 || !db || !db->Database())
        return;
    bool shortForm = false;
    if (HasShortForm(vintTab)) {
        frmIoPrintListType listType(rfrmParent);
        // The choice starts at the short list. Tabs without a choice skip this block and keep
        // false, which leads to SetReportVars, the only one of the two with a case for debit
        // accounts.
        shortForm = true;
        if (listType.Execute(shortForm) != 1)
            return;
    }
    frmIoPrint print(db->Database(), rfrmParent);
    // Comes before the formulas, so a refused table ends the printing with nothing written.
    if (!print.SetPrintTable(PrintTable(vintTab, shortForm)))
        return;
    if (shortForm)
        SetReportVarsShort(print.Formulas(), vintTab, KindOf(vKind));
    else
        SetReportVars(print.Formulas(), vintTab, KindOf(vKind));
    // The list's recordset may stand on any row at this point, and rows before it could otherwise
    // be left out.
    rdsRows->MoveFirst();
    print.SetSrcRecordset(rdsRows);
    print.SetSelection(vSelection);
    // Rows, selection and owner all have to be set before Execute, which is the last use of the
    // print window: it is destroyed on return.
    print.SetOwner(rOwner);
    print.Execute();
}

} // namespace EditPaymentsPrint
