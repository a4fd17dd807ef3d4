/*
 * Composes the SQL, the sort orders, the columns and the print labels for the creditors of the
 * current client, listed in four kinds by KindListWindow. The constructor calls Load, which comes
 * back to the overrides here for the filter, the columns and the query. As with the banks, m_kind
 * ties filter, first column and sort together; here it also picks the account type label of the
 * print. Printing passes the open recordset and the grid to masterdata::PrintList.
 */
#include "FToolsDataCreditors.h"

#include "JetRecordset.h"
#include "ListGrid.h"
#include "MasterData.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modResourceString.h"

namespace {

// Indexed by kind, like the two arrays below. The first two kinds can overlap: a domestic creditor
// with both a postal and a bank account is listed under each.
const char* const kCreditorFilters[] = {
    "CRE_PostAccountNr <> '' AND NOT CRE_Foreign",
    "CRE_BankAccountNr <> '' AND NOT CRE_Foreign",
    "CRE_Foreign",
    "CRE_PostAccountNr = '' AND CRE_BankAccountNr = '' AND NOT CRE_Foreign",
};
// The 0 stands for no caption, for the kind whose account column is hidden.
const int16_t kCreditorColumn0Captions[] = {922, 916, 919, 0};
const int16_t kAccountTypes[] = {1341, 1339, 1340, 1342};

QString creditorsRes(int16_t number) {
    return modResourceString::GetResText(number);
}

} // namespace

FToolsDataCreditors::FToolsDataCreditors(QWidget* parent)
    : KindListWindow(parent, QStringLiteral("FToolsDataCreditors"), QStringLiteral("grdsCRE"),
                     QStringLiteral("fraCreditors"), QStringLiteral("optCreditors"),
                     Texts{914, 915, {923, 924, 925, 926}, 1707, 1706, 1337, 1022}, true) {
    Load(QStringLiteral("CRE_Name Asc"));
}

// The client condition is always there, so the kind's filter is joined with AND and put in
// parentheses; an OR inside a filter could otherwise let in other clients' rows. arg works on the
// first literal only, so a percent sign in filter or sort is left alone.
QString FToolsDataCreditors::Query(const QString& filter, const QString& sort) const {
    // The client id is a number of the session, never typed text.
    return QStringLiteral("SELECT DISTINCTROW CRE_Id, CRE_PostAccountNr, CRE_BankAccountNr, "
                          "CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City "
                          "FROM Creditors WHERE CRE_ClientId = %1 ")
               .arg(modGlobal::CurrentClientId()) +
           (filter.isEmpty() ? QString()
                             : QStringLiteral("AND (") + filter + QStringLiteral(") ")) +
           (sort.isEmpty() ? QStringLiteral(";") : QStringLiteral("ORDER BY ") + sort + u';');
}

QString FToolsDataCreditors::KindFilter(int kind) const {
    return QString::fromLatin1(kCreditorFilters[qBound(0, kind, 3)]);
}

// Column 0 sorts by the field its cells show: the postal account for kind 0, the bank account for
// kind 1. Column 1 takes the default.
QString FToolsDataCreditors::SortFor(int column, const QString& d) const {
    switch (column) {
    case 0:
        if (m_kind == 0)
            return QStringLiteral("CRE_PostAccountNr ") + d;
        if (m_kind == 1)
            return QStringLiteral("CRE_BankAccountNr ") + d;
        return QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr ") + d;
    case 2:
        return QStringLiteral("CRE_Address1 ") + d;
    case 3:
        return QStringLiteral("CRE_Address2 ") + d;
    case 4:
        return QStringLiteral("CRE_City ") + d;
    default:
        return QStringLiteral("CRE_Name ") + d;
    }
}

void FToolsDataCreditors::LoadGridCaptions() {
    const int kind = qBound(0, m_kind, 3);
    QList<ListColumn> c;
    ListColumn account;
    account.name = QStringLiteral("Account");
    account.caption =
        kCreditorColumn0Captions[kind] ? creditorsRes(kCreditorColumn0Captions[kind]) : QString();
    account.widthTwips = 2900;
    // Hidden and not left out, so that the other columns keep their numbers: SortFor, the header
    // marks and the name in the deletion question depend on them.
    account.visible = kind != 3;
    account.format = [kind](JetRecordset& r) {
        const QString post = masterdata::TextCell(r, QStringLiteral("CRE_PostAccountNr"));
        // An IBAN in groups of four; the list finds its rows by their id, not by this text.
        const QString bank =
            modCheck::FormatIBAN(masterdata::TextCell(r, QStringLiteral("CRE_BankAccountNr")));
        switch (kind) {
        case 0:
            return post;
        case 1:
            return bank;
        case 2:
            // Foreign creditors show the bank account if there is one, else the postal account.
            return bank.isEmpty() ? post : bank;
        default:
            return QString();
        }
    };
    c << account;
    const std::tuple<const char*, int16_t, int> fields[] = {
        {"CRE_Name", 921, 2500}, {"CRE_Address1", 917, 1400}, {"CRE_Address2", 918, 1700}};
    for (const auto& [field, caption, width] : fields) {
        ListColumn col;
        col.name = QString::fromLatin1(field);
        col.caption = creditorsRes(caption);
        col.widthTwips = width;
        const QString f = col.name;
        col.format = [f](JetRecordset& r) { return masterdata::TextCell(r, f); };
        c << col;
    }
    ListColumn city;
    city.name = QStringLiteral("Location");
    city.caption = creditorsRes(920);
    city.widthTwips = 1900;
    city.format = [](JetRecordset& r) {
        return masterdata::ZipCityCell(r, QStringLiteral("CRE_ZIP"), QStringLiteral("CRE_City"));
    };
    c << city;
    ApplyColumns(c);
}

// Each entry has the form Name="text", which PrintList takes apart again at the first equals sign
// and the outer quotes.
QStringList FToolsDataCreditors::ReportFormulas() const {
    auto formula = [](const char* name, int16_t text) {
        return QString::fromLatin1(name) + QStringLiteral("=\"") + creditorsRes(text) + u'"';
    };
    return {formula("Title", 1345), formula("Field1", 1344), formula("Field2", 1343),
            formula("Field3", 1338), formula("AccountType", kAccountTypes[qBound(0, m_kind, 3)])};
}

void FToolsDataCreditors::Print() {
    // Tested before MoveFirst, since an empty list has no first row to move to; the recordset is
    // null after a failed opening.
    if (!m_recordset || m_grid->Rows() == 0)
        return;
    m_recordset->MoveFirst();
    masterdata::PrintList(this, m_recordset, m_grid, QStringLiteral("TolDCred"), ReportFormulas());
}
