// Orders written by the program's own DTA and EZAG writers import into payments that equal the
// originals field by field, as far as the file carries them.

#include "CExternalOrders.h"
#include "DbResources.h"
#include "FExtOrdGetBank.h"
#include "FileText.h"
#include "ImportDialogResolver.h"
#include "ImportTestSupport.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "clsConvertECM6.h"
#include "clsDTATransfer.h"
#include "clsDatabase.h"
#include "clsEZAGTransfer.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The payment columns compared, with the creditor's and its bank's.
const char* const PaymentColumns =
    "PAY_Id, PAY_Type, PAY_SubType, PAY_DueDate, PAY_CurrencyCode, PAY_AmountInCHF, "
    "PAY_AmountCHF, PAY_AmountFC, PAY_Salary, PAY_ReferenceNr, PAY_Communication1, "
    "PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Instruction1, "
    "PAY_Beneficiary1, PAY_Beneficiary2, PAY_BookingTextId, CRE_Name, CRE_Address1, "
    "CRE_Address2, CRE_PostAccountNr, CRE_BankAccountNr, CRE_City, BNK_Name, BNK_ClearingNr, "
    "BNK_SWIFT";

struct Row {
    QHash<QString, Variant> v;
    QString text(const char* c) const { return v.value(QString::fromLatin1(c)).toString(); }
};

class RoundTrip : public ::testing::TestWithParam<int> {
protected:
    std::unique_ptr<TestDatabase> testDb;
    clsDatabase db;
    // The database the file is imported into: reference data, the Swiss banks, the client and
    // its debit accounts; none of the file's creditors.
    std::unique_ptr<TestDatabase> targetDb;
    clsDatabase target;
    clsDatabase* m_on = &db;

    clsDatabase& on() { return *m_on; }

    void openOn(clsDatabase& database, const QString& path) {
        ASSERT_TRUE(openImportSession(database, path));
        m_on = &database;
        ASSERT_TRUE(database.Execute(QStringLiteral(
            "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
            "USD_AccountNr, USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, "
            "DEB_AccountNr, 3 FROM Debitors WHERE DEB_ClientId=1;")));
    }
    void open(const QString& fixture) {
        testDb = std::make_unique<TestDatabase>(fixture);
        openOn(db, testDb->path());
    }
    // The import's database from then on.
    void openTarget(const QString& sql) {
        targetDb = std::make_unique<TestDatabase>(DbResources::swissDataSql() + u'\n' + sql);
        openOn(target, targetDb->path());
    }
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    QList<Row> payments(const QString& where, const QString& order) {
        std::shared_ptr<JetRecordset> rs;
        const QString sql = QStringLiteral("SELECT %1 FROM (Payments LEFT JOIN Creditors ON "
                                           "PAY_CreditorId=CRE_Id) LEFT JOIN Banks ON "
                                           "CRE_BankId=BNK_Id WHERE %2 ORDER BY %3")
                                .arg(QLatin1String(PaymentColumns), where, order);
        EXPECT_TRUE(on().OpenRecordset(rs, sql, 4)) << on().LastErrorDescription().toStdString();
        QList<Row> out;
        for (; rs && !rs->IsEOF(); rs->MoveNext()) {
            Row r;
            for (int i = 0; i < rs->FieldCount(); ++i)
                r.v.insert(rs->Fields(i).Name(), rs->Value(i));
            out << r;
        }
        return out;
    }

    // Replaces the payments of the sub-orders by count copies of them, in turn, ids from 1000,
    // each amount a cent more than the one before. count 0 keeps the payments.
    QList<int> copyPayments(const QString& subOrders, int count) {
        QList<int> sources;
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT PAY_Id FROM Payments WHERE "
                                                    "PAY_SubOrderId IN (%1) ORDER BY PAY_Id")
                                         .arg(subOrders),
                                     4));
        for (; !rs->IsEOF(); rs->MoveNext())
            sources << int(rs->Value(0).toLong());
        rs->Close();
        if (count == 0)
            return sources;
        sqlite3* c = testDb->openConnection();
        const QString sql =
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1), "
                "p AS (SELECT *, row_number() OVER (ORDER BY PAY_Id) - 1 AS k FROM Payments WHERE "
                "PAY_SubOrderId IN (%2)) "
                "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, "
                "PAY_BookingTextId, PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, "
                "PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, "
                "PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, "
                "PAY_Communication3, PAY_Communication4, PAY_Instruction1, PAY_Beneficiary1, "
                "PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery) "
                "SELECT 1000 + i, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, "
                "PAY_BookingTextId, "
                "PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, "
                "PAY_SubType, "
                "PAY_State, PAY_DueDate, "
                "PAY_AmountCHF + CASE WHEN PAY_AmountInCHF THEN i * 0.01 ELSE 0 END, "
                "PAY_AmountFC + CASE WHEN PAY_AmountInCHF THEN 0 ELSE i * 0.01 END, "
                "PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, "
                "PAY_Communication3, PAY_Communication4, PAY_Instruction1, PAY_Beneficiary1, "
                "PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery "
                "FROM n JOIN p ON p.k = i % %3; "
                "DELETE FROM Payments WHERE PAY_Id < 1000 AND PAY_SubOrderId IN (%2);")
                .arg(count)
                .arg(subOrders)
                .arg(sources.size());
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(c);
        QList<int> out;
        for (int i = 0; i < count; ++i)
            out << sources[i % sources.size()];
        return out;
    }

    int64_t maxPaymentId() {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(on().OpenRecordset(rs, QStringLiteral("SELECT MAX(PAY_Id) FROM Payments"), 4));
        return rs->Value(0).toLong();
    }
    // Writes order 10 of the writer's fixture with copies of its payments (0: as it is),
    // imports the file into another database and compares the payments field by field; the
    // written and the imported payments are left in m_originals and m_imported. m_prepare, when
    // set, changes the order before it is written.
    void writeAndImportDTA(int copies);
    void writeAndImportEZAG(int copies);
    std::function<void()> m_prepare;
    QList<Row> m_originals, m_imported;

    bool import(const QString& path) {
        ScopedMessageAnswers answers;
        CExternalOrders importer(&on());
        const bool ok = importer.ReadOrder(path);
        QStringList prompts;
        for (const auto& r : answers.requests())
            prompts << r.prompt;
        EXPECT_TRUE(ok) << prompts.join(u'\n').toStdString();
        // No question: every creditor and bank is found or made without the user.
        EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'\n').toStdString();
        return ok;
    }
};

// The text an EZAG field carries: the Windows code page, cut to the field.
QString ezagText(const QString& text, int width = 35) {
    return clsEZAGTransfer::fileText(text).left(width).trimmed();
}

QString roundTripAmount(const Variant& v) {
    return Currency::fromDouble(v.toDouble()).rounded(2).toFixed(2);
}

// The text a DTA line carries: the DTA character set, cut to the line.
QString dtaText(const QString& text, int width) {
    static clsConvertECM6 convert;
    return convert.Convert(text).left(width).trimmed();
}

} // namespace

void RoundTrip::writeAndImportDTA(int copies) {
    open(TestDatabase::basicFixture() + u'\n' + readText(QStringLiteral(QL_DTA_FIXTURE)));
    if (m_prepare)
        m_prepare();
    const QList<int> sources = copyPayments(QStringLiteral("10, 11"), copies);
    // The debit accounts written in the file are IBANs, as the client's accounts hold them.
    const QString path = testDb->home().file(QStringLiteral("order10.dta"));
    clsDTATransfer writer(&db);
    writer.setToday(QDate(2024, 3, 12));
    writer.setShowProgress(false);
    ASSERT_TRUE(
        writer.Transfer(path, QStringLiteral("MUSTR"), QStringLiteral("ORD01"), 10, QDateTime()))
        << writer.lastFailure().toStdString();
    const QList<Row> originals = payments(QStringLiteral("PAY_SubOrderId IN (10, 11) AND "
                                                         "PAY_State=6"),
                                          QStringLiteral("PAY_HostId"));
    // Another database: the client's debit accounts at the Swiss banks of the reference data,
    // no creditor and no bank of the file.
    openTarget(QStringLiteral(
        "INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES (1, "
        "'Muster AG', '', 1);"
        "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_BankId, DEB_AccountNr, DEB_Name, "
        "DEB_CurrencyCode) VALUES "
        "(2, 1, (SELECT MIN(BNK_Id) FROM Banks WHERE BNK_ClearingNr='700'), "
        "'CH2300700110012345678', 'Muster AG', 'CHF'), "
        "(3, 1, (SELECT MIN(BNK_Id) FROM Banks WHERE BNK_ClearingNr='230'), "
        "'CH4700230000123456789', 'Muster AG', 'EUR');"));
    const int64_t before = maxPaymentId();
    ASSERT_TRUE(import(path));
    const QList<Row> imported =
        payments(QStringLiteral("PAY_Id>%1").arg(before), QStringLiteral("PAY_Id"));
    ASSERT_EQ(imported.size(), originals.size());
    m_originals = originals;
    m_imported = imported;

    // The kinds the import gives each kind the writer writes: the bank slips become 827
    // records whose account decides the kind; the foreign payment names its bank by SWIFT.
    const QHash<QString, QString> dtaKinds{
        {"2/202", "2/222"}, {"1/211", "6/211"}, {"7/207", "6/212"}, {"4/242", "4/244"},
        {"5/205", "5/251"}, {"3/103", "3/231"}, {"1/212", "6/212"}, {"6/213", "6/213"}};
    for (int i = 0; i < originals.size(); ++i) {
        const Row& o = originals[i];
        const Row& n = imported[i];
        const std::string id = o.text("PAY_Id").toStdString();
        auto same = [&id](const char* what, const QString& got, const QString& want) {
            EXPECT_EQ(got.toStdString(), want.toStdString()) << "payment " << id << ": " << what;
        };
        same("currency", n.text("PAY_CurrencyCode"), o.text("PAY_CurrencyCode"));
        const bool chf = o.text("PAY_CurrencyCode") == QLatin1String("CHF");
        const char* amountColumn = chf ? "PAY_AmountCHF" : "PAY_AmountFC";
        same("amount", roundTripAmount(n.v.value(amountColumn)),
             roundTripAmount(o.v.value(amountColumn)));
        same("salary", QString::number(n.v.value("PAY_Salary").toBool()),
             QString::number(o.v.value("PAY_Salary").toBool()));
        // A payment without a due date (the zero date) is written and read without one.
        const QString due = o.text("PAY_DueDate");
        same("due date", n.text("PAY_DueDate"),
             due.startsWith(QLatin1String("1899-12-30")) ? QString() : due);
        same("reference", n.text("PAY_ReferenceNr"), o.text("PAY_ReferenceNr"));
        if (o.v.value("PAY_Type").toLong() != 2)
            same("communication 1", n.text("PAY_Communication1"),
                 dtaText(o.text("PAY_Communication1"), 28));
        same("instruction 1", n.text("PAY_Instruction1"), dtaText(o.text("PAY_Instruction1"), 30));
        // Every creditor is new: named by the file's lines as the writer wrote them (an ESR
        // payment's first line is its beneficiary line, 20 characters).
        const bool esr = o.v.value("PAY_Type").toLong() == 2;
        const QString named = esr && !o.text("PAY_Beneficiary1").isEmpty()
                                  ? o.text("PAY_Beneficiary1")
                                  : o.text("CRE_Name");
        same("creditor", dtaText(n.text("CRE_Name"), esr ? 20 : 24), dtaText(named, esr ? 20 : 24));
        same("creditor's bank account", n.text("CRE_BankAccountNr"), o.text("CRE_BankAccountNr"));
        // A payment through a bank's postal account (213) keeps that account with the creditor.
        if (o.text("PAY_SubType") != QLatin1String("213"))
            same("creditor's postal account", n.text("CRE_PostAccountNr"),
                 o.text("CRE_PostAccountNr"));
        // A domestic bank is the one of the reference data with the file's clearing number,
        // a 27-digit account's too.
        if (n.text("PAY_SubType") == QLatin1String("212"))
            same("bank", n.text("BNK_ClearingNr"), o.text("BNK_ClearingNr"));
        same("kind", n.text("PAY_Type") + u'/' + n.text("PAY_SubType"),
             dtaKinds.value(o.text("PAY_Type") + u'/' + o.text("PAY_SubType")));
        EXPECT_EQ(sources.size(), originals.size());
    }
}

TEST_P(RoundTrip, DTAOrderOfEveryKindImportsAsWritten) {
    writeAndImportDTA(GetParam());
}

void RoundTrip::writeAndImportEZAG(int copies) {
    open(readText(QStringLiteral(QL_EZAG_FIXTURE)));
    // The postal contract of the debit accounts, and a due date for every payment: a payment
    // without one is written with a blank date, which names no day to import.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) "
        "VALUES (10, 1, '777777', 'POST', 'LIGHT');")));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE UserDebitors SET USD_ContractId=10 WHERE "
                                          "USD_DebitorId IN (10, 11);")));
    // A participant number whose check digit holds (the writer's own fixture does not check).
    ASSERT_TRUE(db.Execute(
        QStringLiteral("UPDATE Creditors SET CRE_PostAccountNr='01-12345-3' WHERE CRE_Id=11;")));
    ASSERT_TRUE(db.Execute(
        QStringLiteral("UPDATE Creditors SET CRE_PostAccountNr='12347' WHERE CRE_Id=17;")));
    // Postal accounts whose check digit holds: the import refuses any other.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "UPDATE Banks SET BNK_PostAccountNr='80-2-2' WHERE BNK_PostAccountNr='80-2-5';")));
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "UPDATE Creditors SET CRE_PostAccountNr='80-2-2' WHERE CRE_PostAccountNr='80-2-5';")));
    if (m_prepare)
        m_prepare();
    const QList<int> sources = copyPayments(QStringLiteral("10, 11, 12"), copies);
    const QString path = testDb->home().file(QStringLiteral("order10.txt"));
    {
        clsEZAGTransfer writer(db);
        writer.setShowProgress(false);
        ASSERT_TRUE(writer.Transfer(path, 10, QDateTime(), QStringLiteral("501"),
                                    QStringLiteral("\r\n"), true))
            << writer.LastErrorDescription().toStdString();
    }
    const QList<Row> originals = payments(QStringLiteral("PAY_SubOrderId IN (10, 11, 12)"),
                                          QStringLiteral("PAY_SubOrderId, PAY_HostId"));
    // Which fixture payment each written one is a copy of.
    QHash<int, int> sourceOf;
    {
        QList<int> ids;
        for (const Row& o : originals)
            ids << int(o.v.value("PAY_Id").toLong());
        QList<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < sorted.size(); ++i)
            sourceOf.insert(sorted[i], sources.value(i));
    }
    openTarget(QStringLiteral(
        "INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES (1, "
        "'Muster AG', '', 1);"
        "INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) "
        "VALUES (10, 1, '777777', 'POST', 'LIGHT');"
        "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr, DEB_Name, "
        "DEB_CurrencyCode) VALUES (10, 1, 10, '12-3456-0', 'Käserei Muster AG', 'CHF'), "
        "(11, 1, 10, '30-98-9', 'Käserei Muster AG', 'CHF');"));
    const int64_t before = maxPaymentId();
    ASSERT_TRUE(import(path));
    const QList<Row> imported =
        payments(QStringLiteral("PAY_Id>%1").arg(before), QStringLiteral("PAY_Id"));
    ASSERT_EQ(imported.size(), originals.size());
    m_originals = originals;
    m_imported = imported;
    // The kind each payment is read as: a foreign bank known by its BIC alone is named by it, as
    // written; an ESR participant of nine digits is one of "01".
    const QHash<int, QString> kinds{{101, "6/111"}, {102, "2/122"}, {103, "6/112"}, {104, "3/131"},
                                    {105, "4/144"}, {106, "6/113"}, {107, "6/112"}, {108, "7/172"},
                                    {109, "4/143"}, {110, "4/142"}, {111, "4/144"}, {112, "2/121"}};
    for (int i = 0; i < originals.size(); ++i) {
        const Row& o = originals[i];
        const Row& n = imported[i];
        const std::string id = o.text("PAY_Id").toStdString();
        auto same = [&id](const char* what, const QString& got, const QString& want) {
            EXPECT_EQ(got.toStdString(), want.toStdString()) << "payment " << id << ": " << what;
        };
        QString kind = kinds.value(sourceOf.value(int(o.v.value("PAY_Id").toLong())));
        // A test that gives the bank of 105 a code of its own names the bank by that code.
        if (sourceOf.value(int(o.v.value("PAY_Id").toLong())) == 105 &&
            !o.text("BNK_ClearingNr").isEmpty())
            kind = QStringLiteral("4/141");
        same("kind", n.text("PAY_Type") + u'/' + n.text("PAY_SubType"), kind);
        const int subType = kind.mid(2).toInt();
        same("currency", n.text("PAY_CurrencyCode"), o.text("PAY_CurrencyCode"));
        // The amount as the record shows it.
        const Variant shown =
            o.v.value(o.v.value("PAY_AmountInCHF").toBool() ? "PAY_AmountCHF" : "PAY_AmountFC");
        const bool chf = n.text("PAY_CurrencyCode") == QLatin1String("CHF");
        same("amount", roundTripAmount(n.v.value(chf ? "PAY_AmountCHF" : "PAY_AmountFC")),
             roundTripAmount(shown));
        same("salary", QString::number(n.v.value("PAY_Salary").toBool()),
             QString::number(o.v.value("PAY_Salary").toBool()));
        // A payment without a due date (the zero date) is written and read without one.
        const QString due = o.text("PAY_DueDate");
        same("due date", n.text("PAY_DueDate"),
             due.startsWith(QLatin1String("1899-12-30")) ? QString() : due);
        same("reference", n.text("PAY_ReferenceNr"), o.text("PAY_ReferenceNr"));
        const bool esr = o.v.value("PAY_Type").toLong() == 2;
        for (const char* c : {"PAY_Communication1", "PAY_Communication2", "PAY_Communication3",
                              "PAY_Communication4"})
            if (!esr)
                same(c, n.text(c), ezagText(o.text(c)));
        if (subType == 131) {
            same("in favour of 1", n.text("PAY_Beneficiary1"),
                 ezagText(o.text("PAY_Beneficiary1")));
            same("in favour of 2", n.text("PAY_Beneficiary2").trimmed(),
                 ezagText(o.text("PAY_Beneficiary2")));
        }
        const bool bankAccount = QList<int>{112, 113, 172, 141, 144}.contains(subType);
        // Every creditor is new, named by the record's lines (an ESR record has none) and
        // holding the account the record names.
        if (!esr) {
            same("creditor", ezagText(n.text("CRE_Name")).toUpper(),
                 ezagText(o.text("CRE_Name")).toUpper());
            same("creditor's city", ezagText(n.text("CRE_City")).toUpper(),
                 ezagText(o.text("CRE_City")).toUpper());
        }
        if (bankAccount)
            same("creditor's bank account", n.text("CRE_BankAccountNr"),
                 o.text("CRE_BankAccountNr"));
        if (esr || subType == 111 || subType == 143)
            same("creditor's postal account", n.text("CRE_PostAccountNr").trimmed(),
                 o.text("CRE_PostAccountNr"));
        // The bank as the record names it: by clearing number or by SWIFT code.
        const int writtenAs = o.text("PAY_SubType").toInt();
        if (writtenAs == 112)
            same("bank", n.text("BNK_ClearingNr"), o.text("BNK_ClearingNr"));
        if (writtenAs == 172 || writtenAs == 144)
            same("bank", n.text("BNK_SWIFT"), o.text("BNK_SWIFT"));
    }
}

TEST_P(RoundTrip, EZAGOrderOfEveryKindImportsAsWritten) {
    writeAndImportEZAG(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Payments, RoundTrip, ::testing::Values(0, 1, 1000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Fixture")
                                                    : std::to_string(info.param);
                         });

namespace {

// The names of firms as banks and their clients write them, in capitals with Ticino's and
// Catalonia's accents before a dash or quote, or with letters Windows-1252 has by themselves.
class NamesRoundTrip : public RoundTrip {
protected:
    void exec(const QString& sql) { ASSERT_TRUE(db.Execute(sql)) << sql.toStdString(); }
    // Every text order 10 of the EZAG fixture writes in plain ASCII, so that the file's bytes
    // above 0x7F are the names' alone.
    void plainEZAGTexts() {
        for (const char* sql : {
                 "UPDATE Banks SET BNK_City = 'Zurich' WHERE BNK_Id = 10",
                 "UPDATE Banks SET BNK_Address2 = 'Etage 3' WHERE BNK_Id = 13",
                 "UPDATE Debitors SET DEB_Name = 'Kaeserei Muster AG', DEB_City = 'Bern'",
                 "UPDATE Creditors SET CRE_Address1 = 'Postfach', CRE_City = 'Zurich'",
                 "UPDATE Payments SET PAY_Communication2 = '' WHERE PAY_Id = 101",
                 "UPDATE Payments SET PAY_Beneficiary1 = 'Mueller' WHERE PAY_Id = 102",
                 "UPDATE Payments SET PAY_Communication1 = 'Service' WHERE PAY_Id = 103",
                 "UPDATE Payments SET PAY_Communication1 = 'Lohn' WHERE PAY_Id = 107",
             })
            exec(QString::fromUtf8(sql));
    }
    // The creditors of order 10 (ids 10 to 17) named in turn by names, and its payments'
    // first communication line and in-favour-of line the same.
    void name(const QStringList& names) {
        for (int id = 10; id <= 17; ++id)
            exec(QStringLiteral("UPDATE Creditors SET CRE_Name = '%1' WHERE CRE_Id = %2")
                     .arg(names[(id - 10) % names.size()])
                     .arg(id));
        for (int id = 101; id <= 112; ++id)
            exec(QStringLiteral("UPDATE Payments SET PAY_Communication1 = '%1', PAY_Beneficiary1 "
                                "= '%1' WHERE PAY_Id = %2 AND PAY_Type <> 2")
                     .arg(names[(id - 101) % names.size()])
                     .arg(id));
    }
};

} // namespace

// Each name is stored as the EZAG file writes it, field for field: the creditor's name, the
// communication and the in-favour-of lines, in an order whose other texts are plain ASCII (the
// file holds the names' pairs as UTF-8 would, and is read as Windows-1252 for what UTF-8 reads
// there) and in one with letters Windows-1252 has by themselves.
TEST_F(NamesRoundTrip, EZAGOrderWithTheFirmsNamesImportsAsWritten) {
    const QStringList orders[] = {
        {u"CAFFÈ–BAR CENTRALE"_qs, u"CAFFÈ—BAR"_qs, u"PERÒ–SA"_qs, u"ACCIÓ–SOCIAL"_qs,
         u"FUNDACIÓ”"_qs, u"CAFFÈ’s"_qs, u"CAFÉ€"_qs, u"HÔ–TEL DU LAC"_qs},
        {u"ŠKODA AUTO"_qs, u"ŒUVRE SUISSE"_qs, u"CŒUR"_qs, u"ŠTERN AG"_qs, u"CAFFÈ–BAR CENTRALE"_qs,
         u"Müller–Öztürk"_qs},
    };
    for (const QStringList& names : orders) {
        SCOPED_TRACE(names.join(u", ").toStdString());
        m_prepare = [this, &names] {
            plainEZAGTexts();
            name(names);
        };
        writeAndImportEZAG(0);
        ASSERT_EQ(m_imported.size(), 12);
        // The first order's file: every byte above 0x7F is part of a UTF-8 pair.
        QFile written(testDb->home().file(QStringLiteral("order10.txt")));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(FileText::FormsUTF8(written.readAll()), &names == &orders[0]);
        for (int i = 0; i < m_originals.size(); ++i) {
            const Row& o = m_originals[i];
            const Row& n = m_imported[i];
            SCOPED_TRACE(o.text("PAY_Id").toStdString());
            if (o.v.value("PAY_Type").toLong() == 2)
                continue; // an ESR record carries neither lines nor the creditor's name
            EXPECT_EQ(n.text("PAY_Communication1"), o.text("PAY_Communication1"));
            EXPECT_EQ(n.text("CRE_Name"), o.text("CRE_Name"));
            if (o.v.value("PAY_Type").toLong() == 3)
                EXPECT_EQ(n.text("PAY_Beneficiary1"), o.text("PAY_Beneficiary1"));
        }
    }
}

// Names pasted from documents as a text box takes them, a narrow or a figure space as the
// no-break space (« Le Moulin » as French typography sets it): the EZAG file carries the
// no-break space and they are stored as written; the DTA file's character set writes it as the
// blank it writes for every sign it has not, as for the guillemets themselves.
TEST_F(NamesRoundTrip, NamesWithTheBlanksOfDocumentsImportAsWritten) {
    const QStringList names{u"«\u00A0Le Moulin\u00A0»"_qs, u"Garage\u00A0Meier AG"_qs,
                            u"Rue\u00A01"_qs, u"Le Moulin\u00A0SA"_qs};
    m_prepare = [this, &names] {
        plainEZAGTexts();
        name(names);
    };
    writeAndImportEZAG(0);
    ASSERT_EQ(m_imported.size(), 12);
    int compared = 0;
    for (int i = 0; i < m_originals.size(); ++i) {
        const Row& o = m_originals[i];
        const Row& n = m_imported[i];
        SCOPED_TRACE(o.text("PAY_Id").toStdString());
        if (o.v.value("PAY_Type").toLong() == 2)
            continue;
        EXPECT_TRUE(o.text("CRE_Name").contains(QChar(0x00A0))) << o.text("CRE_Name").toStdString();
        EXPECT_EQ(n.text("PAY_Communication1"), o.text("PAY_Communication1"));
        EXPECT_EQ(n.text("CRE_Name"), o.text("CRE_Name"));
        ++compared;
    }
    EXPECT_GE(compared, 6);
}

// A foreign bank named by its own code (type 37): the code is read back as the writer wrote
// it, a leading "07" or "08" included, which only a Swiss clearing number gives up; the Swiss
// payments of the same order (type 27) still find their bank by its clearing number.
TEST_F(NamesRoundTrip, ForeignBankCodesImportAsWritten) {
    const struct {
        const char* code;
        const char* country;
    } codes[] = {{"08810", "LI"}, {"0800", "CZ"}, {"0832703200", "IT"}, {"071000013", "US"}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        m_prepare = [this, &c] {
            exec(QStringLiteral("UPDATE Banks SET BNK_ClearingNr = '%1' WHERE BNK_Id = 12")
                     .arg(QLatin1String(c.code)));
            exec(QStringLiteral("UPDATE Payments SET PAY_CountryCode = '%1' WHERE PAY_Id = 105")
                     .arg(QLatin1String(c.country)));
        };
        writeAndImportEZAG(0);
        ASSERT_EQ(m_imported.size(), m_originals.size());
        int foreign = 0;
        for (int i = 0; i < m_originals.size(); ++i) {
            if (m_originals[i].text("PAY_SubType") != QLatin1String("141"))
                continue;
            ++foreign;
            EXPECT_EQ(m_originals[i].text("BNK_ClearingNr"), QString::fromLatin1(c.code));
            EXPECT_EQ(m_imported[i].text("BNK_ClearingNr"), QString::fromLatin1(c.code));
        }
        EXPECT_EQ(foreign, 1);
    }
}

// The DTA file carries its character set (capitals, "È" as "E", letters it has not as blanks):
// each name is stored as that set writes it, field for field.
TEST_F(NamesRoundTrip, DTAOrderWithTheFirmsNamesImportsAsItsCharacterSetWritesThem) {
    m_prepare = [this] {
        const QStringList names{
            u"ŠKODA AUTO"_qs,   u"CAFFÈ–BAR CENTRALE"_qs, u"ŒUVRE SUISSE"_qs, u"PERÒ–SA"_qs,
            u"ACCIÓ–SOCIAL"_qs, u"FUNDACIÓ”"_qs,          u"CAFFÈ’s"_qs,      u"CAFÉ€"_qs,
            u"CŒUR"_qs};
        for (int id = 1; id <= 7; ++id)
            exec(QStringLiteral("UPDATE Creditors SET CRE_Name = '%1' WHERE CRE_Id = %2")
                     .arg(names[id - 1])
                     .arg(id));
        for (int id = 101; id <= 109; ++id)
            exec(QStringLiteral("UPDATE Payments SET PAY_Communication1 = '%1' WHERE PAY_Id = %2")
                     .arg(names[(id - 101) % names.size()])
                     .arg(id));
    };
    writeAndImportDTA(0);
    ASSERT_EQ(m_imported.size(), 8);
    // The names as the file holds them, signs and letters the set has not as blanks: "CAFFÈ–BAR"
    // is "CAFFE BAR", "ŒUVRE" " UVRE".
    const QSet<QString> stored{u"CAFFE BAR CENTRALE"_qs, u"UVRE SUISSE"_qs, u"PERO SA"_qs,
                               u"FUNDACIO"_qs, u"CAFFE S"_qs};
    for (int i = 0; i < m_imported.size(); ++i) {
        // An ESR payment's creditor is named by the slip's beneficiary.
        if (m_originals[i].v.value("PAY_Type").toLong() != 2)
            EXPECT_TRUE(stored.contains(m_imported[i].text("CRE_Name")))
                << m_imported[i].text("CRE_Name").toStdString();
    }
}

// A payment without a due date (the zero date) is written with none, "000000" as the processing
// date of an 827 and an 826, blanks as the value date of an 830 and an 832, and read back
// without one, not refused by the program's own import.
TEST_F(NamesRoundTrip, DTAOrderWithPaymentsWithoutADueDateImportsAsWritten) {
    m_prepare = [this] {
        exec(QStringLiteral("UPDATE Payments SET PAY_DueDate = '1899-12-30 00:00:00' WHERE "
                            "PAY_Id IN (101, 102, 104, 105)"));
    };
    writeAndImportDTA(0);
    ASSERT_EQ(m_imported.size(), 8);
    int without = 0;
    for (const Row& n : m_imported)
        without += n.text("PAY_DueDate").isEmpty() ? 1 : 0;
    EXPECT_EQ(without, 4);
}

// A payment to a Swiss bank account (EZAG 27) names its bank by its clearing number, filled
// with zeros to six places, and the import reads that very number back whatever the bank list
// it is read into holds: where the bank is missing, the bank dialog offers the number and
// taking it stores it; where the bank is there, the payment goes to it. "230000" may be 230,
// 2300 or 23000: the clearing master knows one of them.
TEST_F(NamesRoundTrip, EZAGBankPaymentIsReadBackToTheClearingNumberWritten) {
    const QStringList numbers{"100", "230", "700", "8390", "9000", "81234", "76120", "99990"};
    const struct {
        const char* clearing; // the bank's number in the database written from
        QStringList present;  // the banks of these numbers the database read into holds
    } rows[] = {
        {"100", {}},
        {"230", {}},
        {"700", {}},
        {"8390", {}},
        {"9000", {}},
        // Five digits: the master's 76120, and 81234 and 99990 that it lacks.
        {"81234", {}},
        {"76120", {}},
        {"99990", {}},
        // Present: today's search finds them.
        {"230", {"230"}},
        {"9000", {"9000"}},
        {"81234", {"81234"}},
    };
    // The master this relies on: the short numbers are its own, their zero-filled longer
    // forms are not; 81234 and 99990 are none of its.
    for (const char* n : {"100", "230", "700", "8390", "9000", "76120"})
        EXPECT_TRUE(DbResources::isMasterClearingNr(QString::fromLatin1(n))) << n;
    for (const char* n : {"10000", "23000", "70000", "83900", "90000", "7612", "81234", "9999",
                          "99990", " 230", "230 "})
        EXPECT_FALSE(DbResources::isMasterClearingNr(QString::fromLatin1(n))) << n;
    for (const auto& row : rows) {
        const QString clearing = QString::fromLatin1(row.clearing);
        SCOPED_TRACE(QStringLiteral("%1 into a bank list of %2")
                         .arg(clearing, row.present.join(u','))
                         .toStdString());
        // Order 10 with its payment to Bank Thalwil (1/112) alone, the bank's number changed.
        open(readText(QStringLiteral(QL_EZAG_FIXTURE)));
        exec(QStringLiteral(
            "INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) "
            "VALUES (10, 1, '777777', 'POST', 'LIGHT');"));
        exec(QStringLiteral(
            "UPDATE UserDebitors SET USD_ContractId=10 WHERE USD_DebitorId IN (10, 11);"));
        exec(QStringLiteral("DELETE FROM Payments WHERE PAY_Id <> 107"));
        exec(QStringLiteral("DELETE FROM SubOrders WHERE SOD_Id <> 12"));
        exec(QStringLiteral("UPDATE Banks SET BNK_ClearingNr = '%1' WHERE BNK_Id = 11")
                 .arg(clearing));
        const QString path = testDb->home().file(QStringLiteral("order10.txt"));
        {
            clsEZAGTransfer writer(db);
            writer.setShowProgress(false);
            ASSERT_TRUE(writer.Transfer(path, 10, QDateTime(), QStringLiteral("501"),
                                        QStringLiteral("\r\n"), true))
                << writer.LastErrorDescription().toStdString();
        }
        {
            // Header, the payment, the total: the number filled with zeros to six places.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> records = file.readAll().split('\n');
            ASSERT_EQ(records.size(), 4);
            ASSERT_EQ(records[1].mid(35, 2), "27");
            EXPECT_EQ(records[1].mid(72, 15),
                      "  " + QByteArray(row.clearing).leftJustified(6, '0') + "       ");
        }
        openTarget(QStringLiteral(
            "INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES "
            "(1, 'Muster AG', '', 1);"
            "INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) "
            "VALUES (10, 1, '777777', 'POST', 'LIGHT');"
            "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr, DEB_Name, "
            "DEB_CurrencyCode) VALUES (10, 1, 10, '12-3456-0', 'Käserei Muster AG', 'CHF');"));
        // The bank list read into: none of the numbers nor any of them followed by zeros, but
        // for the banks the row names.
        QStringList gone;
        for (const QString& n : numbers) {
            QString base = n;
            while (base.endsWith(u'0'))
                base.chop(1);
            for (QString c = base; c.size() <= 5; c += u'0')
                gone << u'\'' + c + u'\'';
        }
        ASSERT_TRUE(target.Execute(
            QStringLiteral("DELETE FROM Banks WHERE BNK_ClearingNr IN (%1)").arg(gone.join(u','))));
        for (const QString& n : row.present)
            ASSERT_TRUE(target.Execute(
                QStringLiteral("INSERT INTO Banks (BNK_ClearingNr, BNK_Name, BNK_ZIP, BNK_City, "
                               "BNK_Foreign, BNK_Invalid) VALUES ('%1', 'Bank %1', 8000, "
                               "'Zürich', 0, 0)")
                    .arg(n)));
        const int64_t before = maxPaymentId();

        // The user takes the number the dialog offers.
        QStringList offered;
        ShownWindows dialogs([&offered](QWidget* window) {
            auto* d = qobject_cast<FExtOrdGetBank*>(window);
            if (!d)
                return;
            offered << d->lbltxtBNK_OrgClearingNr->text();
            d->txtBNK_ClearingNr->setText(d->lbltxtBNK_OrgClearingNr->text());
            d->cmdOk->click();
            if (d->isVisible())
                d->reject();
        });
        ScopedMessageAnswers answers;
        CExternalOrders importer(&target, std::make_unique<ImportDialogResolver>(target, nullptr));
        const bool read = importer.ReadOrder(path);
        QStringList prompts;
        for (const auto& r : answers.requests())
            prompts << r.prompt;
        ASSERT_TRUE(read) << prompts.join(u'\n').toStdString();
        EXPECT_EQ(prompts, QStringList());
        EXPECT_EQ(offered, row.present.contains(clearing) ? QStringList() : QStringList{clearing});
        const QList<Row> imported =
            payments(QStringLiteral("PAY_Id>%1").arg(before), QStringLiteral("PAY_Id"));
        ASSERT_EQ(imported.size(), 1);
        EXPECT_EQ(imported[0].text("PAY_SubType"), QStringLiteral("112"));
        EXPECT_EQ(imported[0].text("BNK_ClearingNr"), clearing);
        EXPECT_EQ(imported[0].text("BNK_Name"),
                  row.present.contains(clearing) ? QStringLiteral("Bank ") + clearing
                                                 : QStringLiteral("Bank Thalwil Genossenschaft"));
    }
}
