#include "CExternalOrders.h"
#include "FifoWatchdog.h"
#include "ImportTestSupport.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class ExternalOrdersTest : public ::testing::Test {
protected:
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;

    void SetUp() override {
        ASSERT_TRUE(openImportSession(db, testDb.path()));
        for (int id : {1, 2, 3})
            ASSERT_TRUE(db.Execute(
                QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                               "USD_ContractId, USD_BankId, USD_AccountNr, USD_Right) SELECT "
                               "DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, "
                               "3 FROM Debitors WHERE DEB_Id=%1;")
                    .arg(id)));
    }
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = testDb.home().file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Row counts and a hash of every row of the tables an import may change.
    QString snapshot() const {
        sqlite3* c = testDb.openConnection();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QStringList counts;
        for (const char* table :
             {"Payments", "Orders", "SubOrders", "Creditors", "Banks", "BookingTexts"}) {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
            sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr);
            int rows = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++rows;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    hash.addData(t ? QByteArray(reinterpret_cast<const char*>(t)) : "<null>");
                    hash.addData("|");
                }
            }
            sqlite3_finalize(st);
            counts << QStringLiteral("%1=%2").arg(QString::fromLatin1(table)).arg(rows);
        }
        sqlite3_close(c);
        return counts.join(u' ') + u' ' + QString::fromLatin1(hash.result().toHex());
    }

    QStringList rows(const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs, sql, 4)) << sql.toStdString();
        QStringList out;
        for (; rs && !rs->IsEOF(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << rs->Value(i).toString();
            out << cells.join(u'|');
        }
        return out;
    }
};

// A bank payment (TA 827 to a bank account) from the CHF bank account, sequence number n.
QByteArray dtaPayment(int n, const QByteArray& amount = "150,25", const QByteArray& due = "240320",
                      const QByteArray& type = "827") {
    return dtaRecord(type, 4).put({{3, due},
                                   {9, "700"},
                                   {21, "00000"},
                                   {44, QByteArray::number(n).rightJustified(5, '0')},
                                   {70, "CH2300700110012345678"},
                                   {103, amount},
                                   {129 + 2, "MUSTER AG"},
                                   {259, "/C/CH9300762011623852957"},
                                   {289, "GARAGE ZUERICHSEE"},
                                   {313, "SEESTRASSE 5"},
                                   {361, "8800 THALWIL"},
                                   {387, "RECHNUNG 17"}});
}

// The records followed by their total record.
QByteArray dtaFile(const QByteArray& records) {
    return records + dtaTotalFor(records);
}

// An EZAG header of the postal debit account and one payment (TA 24, postal instruction).
QByteArray ezagHeader(const QByteArray& account = "800123456") {
    return RecordBytes(700).put(
        {{1, "036"}, {4, "240320"}, {10, "000001"}, {16, account}, {36, "00"}, {38, "000000"}});
}
QByteArray ezagPayment(const QByteArray& country = "CH", int sequence = 1) {
    return RecordBytes(700).put({{1, "036"},
                                 {4, "240320"},
                                 {10, "000001"},
                                 {16, "800123456"},
                                 {36, "24"},
                                 {38, QByteArray::number(sequence).rightJustified(6, '0')},
                                 {51, "CHF"},
                                 {54, "00000000045"},
                                 {65, "50"},
                                 {68, "CHF"},
                                 {71, country},
                                 {123, "Anna Weber"},
                                 {193, "Dorfstrasse 3"},
                                 {228, "8143"},
                                 {238, "Stallikon"},
                                 {263, "Anna Weber-Meier"},
                                 {368, "8143"},
                                 {378, "Uetliberg"},
                                 {403, "Rechnung 5"}});
}
QByteArray ezagFile(const QByteArray& group) {
    return group + ezagTotalFor(group);
}

} // namespace

TEST_F(ExternalOrdersTest, DTAFileBecomesABankOrderOfTypeEight) {
    const QString path = writeFile(QStringLiteral("auftrag.dta"), dtaFile(dtaPayment(1)));
    ScopedMessageAnswers answers;
    CExternalOrders import(&db);
    ASSERT_TRUE(import.ReadOrder(path))
        << (answers.count() ? answers.last().prompt.toStdString() : "");
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(import.Layout(), ImportLayout::LayoutDTA);
    ASSERT_EQ(import.CreatedOrders().size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT ORD_Type, ORD_OriginalFileName, ORD_TotPayments FROM "
                                  "Orders WHERE ORD_Id=%1")
                       .arg(import.CreatedOrders().first())),
              QStringList{QStringLiteral("8|") + path + QStringLiteral("|1")});
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT PAY_DebitorId, PAY_State, PAY_Type, PAY_SubType, PAY_DueDate, "
                 "PAY_CurrencyCode, PAY_AmountCHF, PAY_AmountInCHF, PAY_Communication1, "
                 "CRE_Name, CRE_BankAccountNr, CRE_City, BNK_ClearingNr FROM (Payments INNER "
                 "JOIN Creditors ON PAY_CreditorId=CRE_Id) LEFT JOIN Banks ON CRE_BankId=BNK_Id "
                 "WHERE PAY_Id>7"))
            .join(u'/')
            .toStdString(),
        // The client's creditor that holds the file's account.
        "2|4|6|212|2024-03-20 00:00:00|CHF|150.25|True|RECHNUNG 17|Garage Zürichsee|"
        "CH9300762011623852957|Thalwil|700");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE PAY_State=12")),
              QStringList{QStringLiteral("0")});
}

TEST_F(ExternalOrdersTest, EZAGFileBecomesAPostalOrderOfTypeNine) {
    const QString path = writeFile(QStringLiteral("post.txt"),
                                   ezagFile(ezagHeader() + ezagPayment() + ezagPayment("CH", 2)));
    ScopedMessageAnswers answers;
    CExternalOrders import(&db);
    ASSERT_TRUE(import.ReadOrder(path))
        << (answers.count() ? answers.last().prompt.toStdString() : "");
    EXPECT_EQ(import.RecordLength(), 700);
    EXPECT_EQ(rows(QStringLiteral("SELECT ORD_Type, ORD_TotPayments FROM Orders WHERE ORD_Id=%1")
                       .arg(import.CreatedOrders().value(0))),
              QStringList{QStringLiteral("9|2")});
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_DebitorId, PAY_Type, PAY_SubType, PAY_AmountCHF, "
                                  "PAY_CountryCode, PAY_Beneficiary1, PAY_Beneficiary2, "
                                  "PAY_Communication1 FROM Payments WHERE PAY_Id>7")),
              QStringList(2, QStringLiteral("1|3|131|45.5|CH|Anna Weber-Meier|8143 Uetliberg|"
                                            "Rechnung 5")));
    // The client's creditor with the same name, accounts and address is used, not copied.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT PAY_CreditorId FROM Payments WHERE PAY_Id>7")),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Creditors WHERE CRE_Name='Anna Weber'")),
              QStringList{QStringLiteral("1")});
}

// A postal account with only the private placeholder contract, as a new postal account gets
// it: its EZAG file is refused with the account, the contract it lacks and the menu that gives
// it one, in the user's language; nothing is kept.
TEST_F(ExternalOrdersTest, AnAccountWithoutAPostalContractIsToldWhereToGetOne) {
    ASSERT_TRUE(db.Execute(
        QStringLiteral("UPDATE Contracts SET CON_ContractNr='CALVENSTROM_LIGHT' WHERE CON_Id=1;")));
    const QByteArray file = ezagFile(ezagHeader() + ezagPayment());
    const struct {
        int16_t language;
        const char* account;
        const char* menu;
    } cases[] = {
        {modResourceString::LanguageGerman,
         "Das Postkonto 80-12345-6 ist noch keinem "
         "Citronia-Vertrag zugeordnet.",
         "Extras | Verträge"},
        {modResourceString::LanguageFrench,
         "Le compte postal de débit 80-12345-6 n'est pas "
         "encore attribué à un contrat Citronia.",
         "Outils | Contrats"},
        {modResourceString::LanguageItalian,
         "Il conto postale di addebito 80-12345-6 non è "
         "ancora assegnato a un contratto Citronia.",
         "Strumenti | Contratti"},
        {modResourceString::LanguageEnglish,
         "The postal debit account 80-12345-6 is not yet assigned to a Citronia contract.",
         "Tools | Contracts"},
    };
    const QString before = snapshot();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        modResourceString::SetLanguage(c.language);
        ScopedMessageAnswers answers;
        CExternalOrders import(&db);
        EXPECT_FALSE(import.ReadOrder(writeFile(QStringLiteral("post%1.txt").arg(++n), file)));
        ASSERT_EQ(answers.count(), 1);
        const QString prompt = answers.last().prompt;
        EXPECT_TRUE(prompt.startsWith(QString::fromUtf8(c.account))) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QString::fromUtf8(c.menu))) << prompt.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ExternalOrdersTest, AFailingFileLeavesTheDatabaseUnchanged) {
    const QString field = modResourceString::GetResText(22180).left(6);
    struct Case {
        const char* what;
        QByteArray file;
        QString messageStart;
    } cases[] = {
        {"amount 0,00", dtaFile(dtaPayment(1) + dtaPayment(2, "0,00")), field},
        {"amount without comma", dtaFile(dtaPayment(1) + dtaPayment(2, "150")), field},
        {"impossible due date", dtaFile(dtaPayment(1) + dtaPayment(2, "1,00", "241301")), field},
        {"TA 836", dtaFile(dtaPayment(1) + dtaPayment(2, "1,00", "240320", "836")),
         QStringLiteral("Record 2 of the file: the field \"Transaction type\" holds \"836\"")},
        // Nothing to import: the user is told so.
        {"only a total record", dtaFile(QByteArray()),
         QStringLiteral("The file holds no payments")},
        {"cut off", dtaPayment(1) + dtaFile(dtaPayment(1)).right(128).left(100),
         QStringLiteral("The file ends")},
        {"unknown debit account",
         dtaFile(dtaPayment(1) +
                 QByteArray(dtaPayment(2)).replace(69, 21, "CH9999999999999999999")),
         QStringLiteral("The debit account CH9999999999999999999 has")},
        {"postal debit account in a bank file",
         dtaFile(QByteArray(dtaPayment(1)).replace(69, 21, "80-12345-6           ")),
         QStringLiteral("The payments of the debit account 80-12345-6")},
        {"EZAG without header", ezagFile(ezagPayment() + ezagHeader()),
         QStringLiteral("Record 1 of the file has the transaction type \"24\"; expected was a "
                        "header record")},
        {"EZAG unknown country", ezagFile(ezagHeader() + ezagPayment() + ezagPayment("XQ", 2)),
         field},
        {"EZAG header of an unknown account", ezagFile(ezagHeader("300987655") + ezagPayment()),
         QStringLiteral("The debit account 30-98765-5 has")},
        {"EZAG trailing fragment", ezagHeader() + ezagPayment() + QByteArray("x\r\n"),
         QStringLiteral("The file ends")},
        {"no layout", QByteArray("hello world, this is no payment file"),
         QStringLiteral("The external payment order")},
    };
    const QString before = snapshot();
    for (const Case& c : cases) {
        const QString path = writeFile(QStringLiteral("bad.dat"), c.file);
        ScopedMessageAnswers answers;
        CExternalOrders import(&db);
        EXPECT_FALSE(import.ReadOrder(path)) << c.what;
        if (c.messageStart.isEmpty()) {
            EXPECT_EQ(answers.count(), 0) << c.what;
            EXPECT_EQ(snapshot(), before) << c.what;
            continue;
        }
        ASSERT_EQ(answers.count(), 1)
            << c.what << ": " << (answers.count() ? answers.last().prompt.toStdString() : "");
        EXPECT_TRUE(answers.last().prompt.startsWith(c.messageStart))
            << c.what << ": " << answers.last().prompt.toStdString();
        EXPECT_EQ(snapshot(), before) << c.what;
    }
    // A missing file, a pipe, which would hold the import until something writes to it, and a
    // folder: each refused saying why.
    const QString fifo = testDb.home().file(QStringLiteral("pipe.dta"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = testDb.home().file(QStringLiteral("folder.dta"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Each told as what it is.
    const QString aPipe = QStringLiteral(
        " is a pipe (FIFO), not an ordinary file. Quillora neither reads nor writes it; nothing "
        "has been changed.");
    const QString aFolder = QStringLiteral(
        " is a folder, not a file. Quillora neither reads nor writes it as a file; nothing has "
        "been changed.");
    const QString missing = testDb.home().file(QStringLiteral("missing.dta"));
    const std::pair<QString, QString> paths[] = {
        {missing, QStringLiteral("The file ") + missing +
                      QStringLiteral(" does not exist. Nothing was changed.")},
        {fifo, fifo + aPipe},
        {folder, folder + aFolder},
    };
    for (const auto& [path, message] : paths) {
        SCOPED_TRACE(path.toStdString());
        FifoWatchdog watchdog(fifo);
        ScopedMessageAnswers answers;
        CExternalOrders import(&db);
        EXPECT_FALSE(import.ReadOrder(path));
        EXPECT_FALSE(watchdog.stop()) << "the import waited on the pipe";
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, message);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ExternalOrdersTest, ASecondImportOfTheSamePathAsks) {
    // An apostrophe in the path is compared as it is.
    const QString path = writeFile(QStringLiteral("d'auftrag.dta"), dtaFile(dtaPayment(1)));
    CExternalOrders import(&db);
    {
        ScopedMessageAnswers answers;
        ASSERT_TRUE(import.ReadOrder(path));
        EXPECT_EQ(answers.count(), 0);
    }
    const QString after = snapshot();
    {
        ScopedMessageAnswers answers({MQLGlobal::vbCancel});
        EXPECT_FALSE(import.ReadOrder(path));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.startsWith(
            QStringLiteral("An order has already been created from the file ") + path));
        EXPECT_EQ(snapshot(), after);
    }
    {
        ScopedMessageAnswers answers({MQLGlobal::vbOK});
        EXPECT_TRUE(import.ReadOrder(path));
        EXPECT_EQ(answers.count(), 1);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE ORD_Type=8")),
              QStringList{QStringLiteral("2")});
}

// Payment n of the EUR bank account (bank 2).
QByteArray dtaPaymentFromBank2(int n) {
    return QByteArray(dtaPayment(n)).replace(69, 21, "CH4700230000123456789");
}

TEST_F(ExternalOrdersTest, AFileFromTwoBanksBecomesAnOrderPerBankWithItsPaymentsAsRead) {
    const QString path =
        writeFile(QStringLiteral("zwei.dta"), dtaFile(dtaPaymentFromBank2(1) + dtaPayment(2) +
                                                      dtaPaymentFromBank2(3) + dtaPayment(4)));
    ScopedMessageAnswers answers;
    CExternalOrders import(&db);
    ASSERT_TRUE(import.ReadOrder(path));
    EXPECT_EQ(answers.count(), 0);
    // An order per debit bank, in the order of the banks; the payments keep the file's order.
    ASSERT_EQ(import.CreatedOrders().size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT SOD_OrderId, PAY_DebitorId, PAY_State FROM Payments "
                                  "INNER JOIN SubOrders ON PAY_SubOrderId=SOD_Id WHERE "
                                  "SOD_OrderId IN (%1, %2) ORDER BY PAY_Id")
                       .arg(import.CreatedOrders()[0])
                       .arg(import.CreatedOrders()[1])),
              (QStringList{QStringLiteral("%1|3|4").arg(import.CreatedOrders()[1]),
                           QStringLiteral("%1|2|4").arg(import.CreatedOrders()[0]),
                           QStringLiteral("%1|3|4").arg(import.CreatedOrders()[1]),
                           QStringLiteral("%1|2|4").arg(import.CreatedOrders()[0])}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ORD_TotPayments, ORD_Type FROM Orders WHERE ORD_Id IN "
                                  "(%1, %2) ORDER BY ORD_Id")
                       .arg(import.CreatedOrders()[0])
                       .arg(import.CreatedOrders()[1])),
              (QStringList{QStringLiteral("2|8"), QStringLiteral("2|8")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE PAY_State=12")),
              QStringList{QStringLiteral("0")});
}

TEST_F(ExternalOrdersTest, AnAccountTheUserMayNotPayFromInItsBankRefusesTheWholeFile) {
    // The user's row of the EUR account names no bank: he may not pay from it there.
    ASSERT_TRUE(db.Execute(
        QStringLiteral("UPDATE UserDebitors SET USD_BankId=NULL WHERE USD_DebitorId=3;")));
    const QString before = snapshot();
    const QString path =
        writeFile(QStringLiteral("zwei.dta"), dtaFile(dtaPayment(1) + dtaPaymentFromBank2(2)));
    ScopedMessageAnswers answers;
    CExternalOrders import(&db);
    EXPECT_FALSE(import.ReadOrder(path));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.startsWith(QStringLiteral(
        "One or more payments will be debited from an account (CH4700230000123456789)")))
        << answers.last().prompt.toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ExternalOrdersTest, APaymentLeftStagedBeforeIsNotPaidWithTheImport) {
    // Payment 3 of the same bank account, as an import that never ended left it.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Payments SET PAY_State=12 WHERE PAY_Id=3;")));
    const QString path = writeFile(QStringLiteral("auftrag.dta"), dtaFile(dtaPayment(1)));
    ScopedMessageAnswers answers;
    CExternalOrders import(&db);
    ASSERT_TRUE(import.ReadOrder(path));
    EXPECT_EQ(rows(QStringLiteral("SELECT ORD_TotPayments FROM Orders WHERE ORD_Id=%1")
                       .arg(import.CreatedOrders().value(0))),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_State, PAY_SubOrderId FROM Payments WHERE PAY_Id=3")),
              QStringList{QStringLiteral("12|")});
}

TEST_F(ExternalOrdersTest, LineEndsBetweenSegmentsAreRead) {
    QByteArray withLines;
    const QByteArray data = dtaFile(dtaPayment(1));
    for (qsizetype at = 0; at < data.size(); at += 128)
        withLines += data.mid(at, 128) + "\r\n";
    const QString path = writeFile(QStringLiteral("lines.dta"), withLines + "\x1a");
    ScopedMessageAnswers answers;
    CExternalOrders import(&db);
    ASSERT_TRUE(import.ReadOrder(path))
        << (answers.count() ? answers.last().prompt.toStdString() : "");
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_AmountCHF, PAY_Communication1 FROM Payments WHERE "
                                  "PAY_Id>7")),
              QStringList{QStringLiteral("150.25|RECHNUNG 17")});
}

// The records of a file with a line end after each of its pieces (segments or records).
QByteArray withLineEnds(const QByteArray& bytes, int piece, const QByteArray& lineEnd) {
    QByteArray out;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        out += bytes.mid(at, piece) + lineEnd;
    return out;
}

TEST_F(ExternalOrdersTest, RepeatsAreKnownByWhatTheFileSaysAndNotByTheCaseOfTheirName) {
    // What the reader does not read (line ends between records, filler after the last one)
    // makes no other file: each form of a file imported before asks, naming that file.
    const QByteArray dta = dtaFile(dtaPayment(1));
    const QByteArray ezag = ezagFile(ezagHeader() + ezagPayment());
    const QByteArray dtaLines = withLineEnds(dta, 128, "\r\n");
    const struct {
        const char* what;
        QByteArray first;
        QByteArray again;
    } cases[] = {
        {"DTA, the same bytes", dta, dta},
        {"DTA, CR LF added at the end", dta, dta + "\r\n"},
        {"DTA, end-of-file byte added", dta, dta + "\x1a"},
        {"DTA, blanks and an end-of-file byte after the last record", dta, dta + "   \r\n\x1a"},
        {"DTA, CR LF after every segment", dta, dtaLines},
        {"DTA, LF after every segment", dta, withLineEnds(dta, 128, "\n")},
        {"DTA with CR LF, the last one removed", dtaLines, dtaLines.chopped(2)},
        {"DTA with CR LF, LF only", dtaLines, withLineEnds(dta, 128, "\n")},
        {"EZAG of 700, the same as records of 702", ezag, withLineEnds(ezag, 700, "\r\n")},
        {"EZAG of 702, the last line end removed", withLineEnds(ezag, 700, "\r\n"),
         withLineEnds(ezag, 700, "\r\n").chopped(2)},
        {"EZAG, end-of-file byte added", ezag, ezag + "\x1a"},
        {"EZAG of 702, the last line end an end-of-file byte", withLineEnds(ezag, 700, "\r\n"),
         withLineEnds(ezag, 700, "\r\n").chopped(2) + "\x1a"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = writeFile(QStringLiteral("auftrag%1.dat").arg(++n), c.first);
        {
            ScopedMessageAnswers answers;
            CExternalOrders import(&db);
            ASSERT_TRUE(import.ReadOrder(first))
                << (answers.count() ? answers.last().prompt.toStdString() : "");
            EXPECT_EQ(answers.count(), 0);
        }
        const QString after = snapshot();
        const QString copy = writeFile(QStringLiteral("kopie von auftrag%1.dat").arg(n), c.again);
        ScopedMessageAnswers answers({MQLGlobal::vbCancel});
        CExternalOrders import(&db);
        EXPECT_FALSE(import.ReadOrder(copy));
        EXPECT_EQ(answers.count(), 1);
        EXPECT_TRUE(
            answers.count() &&
            answers.last().prompt.startsWith(
                QStringLiteral("An order has already been created from the file ") + first + u'!'))
            << (answers.count() ? answers.last().prompt.toStdString() : "");
        EXPECT_EQ(snapshot(), after);
        // The next case's file is new again.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Orders SET ORD_FileDigest=NULL, "
                                              "ORD_OriginalFileName='imported before'")));
    }
    // Another file whose name differs only in case is no repeat.
    const QString first = writeFile(QStringLiteral("auftrag.dta"), dta);
    {
        ScopedMessageAnswers answers;
        CExternalOrders import(&db);
        ASSERT_TRUE(import.ReadOrder(first));
    }
    const QString other = writeFile(QStringLiteral("AUFTRAG.dta"), dtaFile(dtaPayment(1, "99,00")));
    ScopedMessageAnswers answers;
    CExternalOrders import(&db);
    EXPECT_TRUE(import.ReadOrder(other));
    EXPECT_EQ(answers.count(), 0) << answers.last().prompt.toStdString();
}

TEST_F(ExternalOrdersTest, AFailedOrCancelledImportKeepsWhatOtherWorkStaged) {
    // Payment 5 (postal account) staged by other work, as an import in another window left it.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Payments SET PAY_State=12 WHERE PAY_Id=5;")));
    const QString before = snapshot();
    const QByteArray ezag = ezagFile(ezagHeader() + ezagPayment());
    const QString path = writeFile(QStringLiteral("post.txt"), ezag);
    {
        // Refused on the postal path by a value (a country the program does not know).
        ScopedMessageAnswers answers;
        CExternalOrders import(&db);
        EXPECT_FALSE(import.ReadOrder(
            writeFile(QStringLiteral("bad.txt"), ezagFile(ezagHeader() + ezagPayment("XQ")))));
        EXPECT_EQ(answers.count(), 1);
        EXPECT_EQ(snapshot(), before);
    }
    {
        ScopedMessageAnswers answers;
        CExternalOrders import(&db);
        ASSERT_TRUE(import.ReadOrder(path));
    }
    const QString imported = snapshot();
    ScopedMessageAnswers answers({MQLGlobal::vbCancel});
    CExternalOrders import(&db);
    EXPECT_FALSE(import.ReadOrder(path));
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(snapshot(), imported);
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_State FROM Payments WHERE PAY_Id=5")),
              QStringList{QStringLiteral("12")});
}

namespace {

// An IBAN as a client's creditor holds it and as a file writes it.
struct IbanForm {
    const char* stored; // creditor 2's account before the database is opened
    const char* inFile; // the account after "/C/"
    bool known;         // the file's account is creditor 2's
};

void PrintTo(const IbanForm& c, std::ostream* os) {
    *os << '"' << c.stored << "\" / \"" << c.inFile << '"';
}

class ImportedIbanFormTest : public ExternalOrdersTest,
                             public ::testing::WithParamInterface<IbanForm> {
protected:
    void SetUp() override {
        // Stored the way an earlier version of the program stored it, by the database's
        // revision before the one that gives every IBAN one form.
        sqlite3* c = testDb.openConnection();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(c, "UPDATE Creditors SET CRE_BankAccountNr = ?1 WHERE CRE_Id = 2", -1,
                           &st, nullptr);
        sqlite3_bind_text(st, 1, GetParam().stored, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        ASSERT_EQ(sqlite3_exec(c, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(c);
        ExternalOrdersTest::SetUp();
    }
};

} // namespace

TEST_P(ImportedIbanFormTest, AnImportedIbanFindsItsCreditorInWhateverFormEitherWasWritten) {
    const IbanForm& c = GetParam();
    QByteArray record = dtaPayment(1);
    record.replace(258, 30, (QByteArray("/C/") + c.inFile).leftJustified(30, ' '));
    const QString path = writeFile(QStringLiteral("iban.dta"), dtaFile(record));
    const QStringList creditors = rows(QStringLiteral("SELECT COUNT(*) FROM Creditors"));
    ScopedMessageAnswers answers;
    CExternalOrders import(&db);
    ASSERT_TRUE(import.ReadOrder(path))
        << (answers.count() ? answers.last().prompt.toStdString() : "");
    const QStringList found = rows(QStringLiteral(
        "SELECT PAY_CreditorId, CRE_BankAccountNr FROM Payments INNER JOIN Creditors ON "
        "PAY_CreditorId=CRE_Id WHERE PAY_Id>7"));
    ASSERT_EQ(found.size(), 1);
    const QString plain = QString::fromLatin1(c.inFile).remove(u' ').toUpper();
    if (c.known) {
        EXPECT_EQ(found.first(), QStringLiteral("2|") + plain);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Creditors")), creditors);
    } else {
        EXPECT_NE(found.first(), QStringLiteral("2|") + plain);
        EXPECT_TRUE(found.first().endsWith(u'|' + plain)) << found.first().toStdString();
    }
    // Creditor 2 holds its account in the one form, whatever the file said.
    EXPECT_EQ(rows(QStringLiteral("SELECT CRE_BankAccountNr FROM Creditors WHERE CRE_Id=2")),
              QStringList{QStringLiteral("CH9300762011623852957")});
}

INSTANTIATE_TEST_SUITE_P(
    IbanForms, ImportedIbanFormTest,
    ::testing::Values(IbanForm{"CH9300762011623852957", "CH93 0076 2011 6238 5295 7", true},
                      IbanForm{"CH9300762011623852957", "ch9300762011623852957", true},
                      IbanForm{"CH93 0076 2011 6238 5295 7", "CH9300762011623852957", true},
                      IbanForm{"ch93 0076 2011 6238 5295 7", "CH93 0076 2011 6238 5295 7", true},
                      IbanForm{"CH9300762011623852957", "CH44 3199 9123 0008 8901 2", false}));
