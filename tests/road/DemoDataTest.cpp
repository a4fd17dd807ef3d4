// Every number of the demo database passes the program's own checks: the postal accounts of
// its debit accounts and creditors, the ESR participant numbers, the IBANs of its bank accounts
// (whose clearing number is their bank's), the references of stored payments and templates.

#include "DemoHome.h"
#include "TempHome.h"
#include "modCheck.h"

#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The rows of a query, each column as text (NULL as the empty text).
QList<QStringList> demoRows(sqlite3* db, const char* sql) {
    QList<QStringList> out;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            row << (text ? QString::fromUtf8(text) : QString());
        }
        out << row;
    }
    sqlite3_finalize(st);
    return out;
}

bool postalAccountValid(const QString& number, int mode) {
    QString n = number;
    return modCheck::CheckPostAccountNr(n, mode);
}

// The clearing number inside a Swiss IBAN (positions 5 to 9), without its leading zeros.
QString clearingOfIban(const QString& iban) {
    QString clearing = iban.mid(4, 5);
    while (clearing.startsWith(u'0'))
        clearing.remove(0, 1);
    return clearing;
}

} // namespace

TEST(DemoData, EveryNumberPassesTheProgramsOwnChecks) {
    TempHome home;
    makeDemoHome(home.path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(home.file(QStringLiteral("quillora.db")).toUtf8().constData(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);

    int checked = 0;
    // Debit accounts: a postal account as the debit-account editor checks it, a bank account as
    // an IBAN of its own bank.
    for (const QStringList& r :
         demoRows(db, "SELECT DEB_AccountNr, ifnull(BNK_ClearingNr, ''), DEB_BankId IS NULL "
                      "FROM Debitors LEFT JOIN Banks ON DEB_BankId = BNK_Id")) {
        SCOPED_TRACE(r.join(u' ').toStdString());
        if (r[2] == QLatin1String("1")) {
            EXPECT_TRUE(postalAccountValid(r[0], modCheck::ModeGreenSlip));
        } else {
            EXPECT_TRUE(modCheck::IsIBAN(r[0]));
            EXPECT_EQ(clearingOfIban(r[0]), r[1]);
        }
        ++checked;
    }
    // ESR participant numbers of the accounts.
    for (const QStringList& r : demoRows(db, "SELECT ESI_ESRNr FROM ESRInfo WHERE length(ESI_ESRNr) > 0")) {
        EXPECT_TRUE(postalAccountValid(r[0], modCheck::ModeEsrSlip)) << r[0].toStdString();
        ++checked;
    }
    // Creditors: a postal account is paid by the red slip or, as a participant, by the blue one;
    // a bank account that is an IBAN by its form is a valid IBAN of the creditor's bank.
    for (const QStringList& r :
         demoRows(db, "SELECT CRE_Name, ifnull(CRE_PostAccountNr, ''), "
                      "ifnull(CRE_BankAccountNr, ''), ifnull(BNK_ClearingNr, ''), CRE_Foreign "
                      "FROM Creditors LEFT JOIN Banks ON CRE_BankId = BNK_Id")) {
        SCOPED_TRACE(r.join(u' ').toStdString());
        if (!r[1].isEmpty()) {
            EXPECT_TRUE(postalAccountValid(r[1], modCheck::ModeRedSlip) ||
                        postalAccountValid(r[1], modCheck::ModeEsrSlip));
            ++checked;
        }
        if (!r[2].isEmpty()) {
            EXPECT_TRUE(modCheck::IsIBAN(r[2]));
            if (r[2].startsWith(QLatin1String("CH")))
                EXPECT_EQ(clearingOfIban(r[2]), r[3]);
            ++checked;
        }
    }
    // References of stored payments and templates, against their participant.
    for (const QStringList& r :
         demoRows(db, "SELECT PAY_ReferenceNr, CRE_PostAccountNr FROM Payments INNER JOIN "
                      "Creditors ON PAY_CreditorId = CRE_Id WHERE length(PAY_ReferenceNr) > 0 UNION ALL "
                      "SELECT PTM_ReferenceNr, CRE_PostAccountNr FROM PmntTemplates INNER JOIN "
                      "Creditors ON PTM_CreditorId = CRE_Id WHERE length(PTM_ReferenceNr) > 0")) {
        QString reference = r[0];
        EXPECT_TRUE(modCheck::CheckESRReference(reference, modCheck::NormalizePostAccountNr(
                                                               r[1], modCheck::ModeEsrSlip)))
            << r.join(u' ').toStdString();
        ++checked;
    }
    // The banks' own postal accounts of the banks the demo uses.
    for (const QStringList& r :
         demoRows(db, "SELECT BNK_PostAccountNr FROM Banks WHERE length(BNK_PostAccountNr) > 0 AND "
                      "BNK_Id IN (SELECT DEB_BankId FROM Debitors UNION SELECT CRE_BankId FROM "
                      "Creditors)")) {
        EXPECT_TRUE(postalAccountValid(r[0], modCheck::ModeRedSlip)) << r[0].toStdString();
        ++checked;
    }
    sqlite3_close(db);
    // The demo has numbers to check: accounts, a participant, creditors.
    EXPECT_GE(checked, 10);
}
