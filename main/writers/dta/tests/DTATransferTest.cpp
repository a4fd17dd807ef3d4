#include "AtomicFileWriter.h"
#include "DTATestSupport.h"
#include "ImportRecord.h"
#include "JetRecordset.h"
#include "MQLFile.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "WriterRefusalCase.h"
#include "WriterTexts.h"
#include "clsDTATransfer.h"
#include "clsDatabase.h"
#include "clsPaymentDTA.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString dtaFixture() {
    QFile file(QStringLiteral(QL_DTA_GOLDEN_DIR "/../fixture_dta.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

class DTATransferTest : public ::testing::Test {
protected:
    TestDatabase testDb{TestDatabase::basicFixture() + u"\n"_qs + dtaFixture()};
    clsDatabase db;
    QString folder;
    QString path;
    ScopedMessageAnswers answers;

    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), u"admin"_qs, QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        modGlobal::SetDatabase(&db);
        folder = testDb.home().path() + u"/orders"_qs;
        ASSERT_TRUE(QDir().mkpath(folder));
        path = folder + u"/24031201.dta"_qs;
    }
    void TearDown() override {
        modGlobal::SetDatabase(nullptr);
        AtomicFileWriter::setWriteLimitForTesting(-1);
    }

    bool transfer(int32_t orderId = 10, const QDateTime& due = QDateTime(),
                  bool showProgress = false) {
        clsDTATransfer writer;
        writer.setToday(QDate(2024, 3, 12));
        writer.setShowProgress(showProgress);
        return writer.Transfer(path, u"MUSTR"_qs, u"ORD01"_qs, orderId, due);
    }
    QStringList rows(const QString& sql) { return tableRows(db, sql); }
    QStringList state() {
        return rows(u"SELECT PAY_Id, PAY_State, PAY_HostId, PAY_DueDate FROM Payments "
                    "ORDER BY PAY_Id;"_qs) +
               rows(u"SELECT ORD_Id, ORD_State, ORD_TransmitDate, ORD_FileName FROM Orders "
                    "ORDER BY ORD_Id;"_qs);
    }
    QStringList folderEntries() { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
    // Writes order 10, which must be refused with one message before anything is written or
    // marked; returns the message.
    QString refusal() {
        const QStringList before = state();
        const int shown = answers.count();
        EXPECT_FALSE(transfer());
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(folderEntries().isEmpty());
        EXPECT_EQ(answers.count(), shown + 1);
        return answers.count() == shown + 1 ? answers.last().prompt : QString();
    }
};

} // namespace

TEST_F(DTATransferTest, WritesTheOrderAndMarksItInOneGo) {
    ASSERT_TRUE(transfer()) << answers.count();
    EXPECT_EQ(answers.count(), 0);
    const QByteArray file = readFileBytes(path);
    expectWellFormedDta(file);
    EXPECT_EQ(file, goldenFile("transfer.dta"));
    EXPECT_EQ(folderEntries(), QStringList{u"24031201.dta"_qs});

    // Running numbers in file order (debit bank 230 before 700, then due date); the payment
    // of the postal debit account stays as it was.
    EXPECT_EQ(rows(u"SELECT PAY_Id, PAY_HostId, PAY_State FROM Payments WHERE PAY_Id > 100 "
                   "ORDER BY PAY_HostId, PAY_Id;"_qs),
              (QStringList{u"107||4"_qs, u"103|1|6"_qs, u"104|2|6"_qs, u"105|3|6"_qs, u"106|4|6"_qs,
                           u"102|5|6"_qs, u"101|6|6"_qs, u"108|7|6"_qs, u"109|8|6"_qs}));
    EXPECT_EQ(rows(u"SELECT ORD_State, ORD_TransmitDate, ORD_FileName FROM Orders "
                   "WHERE ORD_Id = 10;"_qs),
              QStringList{u"3|2024-03-12 00:00:00|"_qs + path});
}

// A path longer than the 255 characters the order keeps is refused in words before anything
// is written; a path just as long as that is written.
TEST_F(DTATransferTest, APathLongerThanTheOrderKeepsIsRefusedInWords) {
    // Counted in characters, as the order's column counts them, not in the bytes of the name.
    const QString deep = folder + u'/' + QString(80, u'ü') + u'/' + QString(60, u'b');
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString base = deep + u'/';
    path = base + QString(255 - base.size() - 4, u'n') + u".dta"_qs;
    ASSERT_EQ(path.size(), 255);
    ASSERT_TRUE(transfer()) << answers.count();
    EXPECT_EQ(rows(u"SELECT ORD_FileName FROM Orders WHERE ORD_Id = 10;"_qs), QStringList{path});

    path = base + QString(256 - base.size() - 4, u'n') + u".dta"_qs;
    ASSERT_EQ(path.size(), 256);
    const QStringList before = state();
    const QStringList entries = QDir(deep).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(transfer());
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(deep).entryList(QDir::Files | QDir::Hidden), entries);
    ASSERT_FALSE(answers.requests().isEmpty());
    EXPECT_TRUE(answers.last().prompt.contains(writerText(20049, "", {path})))
        << answers.last().prompt.toStdString();
}

TEST_F(DTATransferTest, DueDateReachesDatabaseAndFile) {
    // With the progress window, as the program runs it.
    ASSERT_TRUE(transfer(10, Variant::makeDate(2024, 5, 2).toDate(), true));
    EXPECT_EQ(
        rows(u"SELECT DISTINCT PAY_DueDate FROM Payments WHERE PAY_SubOrderId IN (10, 11);"_qs),
        QStringList{u"2024-05-02 00:00:00"_qs});
    const QByteArray file = readFileBytes(path);
    expectWellFormedDta(file);
    // First record TA 827: processing date; second TA 830: value date at 94-99.
    EXPECT_EQ(file.mid(2, 6), "240502");
    EXPECT_EQ(file.mid(4 * 128 + 2, 6), "000000");
    EXPECT_EQ(file.mid(4 * 128 + 93, 6), "240502");
}

TEST_F(DTATransferTest, FailedWriteLeavesDatabaseAndFolderAsBefore) {
    const QStringList before = state();
    // The disk fills up after about half of the records.
    AtomicFileWriter::setWriteLimitForTesting(goldenFile("transfer.dta").size() / 2);
    EXPECT_FALSE(transfer());
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u' ').toStdString();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(writerText(20004, "", {path})))
        << answers.last().prompt.toStdString();
}

TEST_F(DTATransferTest, EarlierFileSurvivesAFailedRewrite) {
    ASSERT_TRUE(transfer());
    const QByteArray first = readFileBytes(path);
    const QStringList after = state();
    // A failure while writing the total record: the whole file was almost written.
    AtomicFileWriter::setWriteLimitForTesting(first.size() - 1);
    EXPECT_FALSE(transfer());
    EXPECT_EQ(readFileBytes(path), first);
    EXPECT_EQ(state(), after);
    EXPECT_EQ(folderEntries(), QStringList{u"24031201.dta"_qs});
}

TEST_F(DTATransferTest, RewriteReplacesALongerEarlierFileWhole) {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(20000, 'X'));
    old.close();
    ASSERT_TRUE(transfer());
    EXPECT_EQ(readFileBytes(path), goldenFile("transfer.dta"));
    EXPECT_EQ(folderEntries(), QStringList{u"24031201.dta"_qs});
}

TEST_F(DTATransferTest, IpiPaymentIsRefusedNotMarked) {
    ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_Type = 8 WHERE PAY_Id = 105;"_qs));
    const QStringList before = state();
    EXPECT_FALSE(transfer());
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(folderEntries().isEmpty());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(u"IPI"_qs));
}

TEST_F(DTATransferTest, OrdersThatCannotBeWritten) {
    struct Case {
        const char* name;
        const char* setup;
        int32_t orderId;
        QString message;
    };
    const Case cases[] = {
        // Order 1 has only payments of a postal debit account. The cases build on each other:
        // the payment of unknown kind comes before the slip of the short postal account.
        {"no bank payments", "", 1, writerText(20018, "")},
        {"short postal account", "UPDATE Creditors SET CRE_PostAccountNr = '12' WHERE CRE_Id = 7;",
         10, writerText(20033, "", {u"12"_qs})},
        {"unknown kind", "UPDATE Payments SET PAY_Type = 12 WHERE PAY_Id = 106;", 10,
         writerText(20032, "", {u"12"_qs})},
    };
    for (const Case& c : cases) {
        if (*c.setup) {
            ASSERT_TRUE(db.Execute(QString::fromUtf8(c.setup))) << c.name;
        }
        const QStringList before = state();
        const int shown = answers.count();
        EXPECT_FALSE(transfer(c.orderId)) << c.name;
        EXPECT_EQ(state(), before) << c.name;
        EXPECT_TRUE(folderEntries().isEmpty()) << c.name;
        ASSERT_EQ(answers.count(), shown + 1) << c.name;
        EXPECT_FALSE(c.message.isEmpty()) << c.name;
        EXPECT_TRUE(answers.last().prompt.contains(c.message))
            << c.name << ": " << answers.last().prompt.toStdString();
    }
}

TEST_F(DTATransferTest, EsrReferenceThatIsNoReferenceNumberIsRefusedBeforeAnythingIsWritten) {
    // Payment 101 is the ESR payment of participant 01-162-8 to the power company.
    const struct {
        const char* what;
        const char* reference;
    } cases[] = {
        {"RF reference", "RF18 5390 0754 7034"},
        {"letters", "21 00000 00003 13947 14300 0901A"},
        {"wrong check digit", "21 00000 00003 13947 14300 09018"},
        {"28 digits", "1210000000003139471430009017"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_ReferenceNr = '"_qs +
                               QString::fromLatin1(c.reference) + u"' WHERE PAY_Id = 101;"_qs));
        const QString prompt = refusal();
        EXPECT_TRUE(prompt.contains(QString::fromLatin1(c.reference))) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(u"101"_qs)) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QString::fromUtf8("Elektrizitätswerk")))
            << prompt.toStdString();
    }
    // The reference as the slip gives it, blanks and all, is written.
    ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_ReferenceNr = "
                           u"'21 00000 00003 13947 14300 09017' WHERE PAY_Id = 101;"_qs));
    EXPECT_TRUE(transfer());
}

TEST_F(DTATransferTest,
       AThirdDecimalOrAnAccountFailingItsCheckStopsTheOrderBeforeAnythingIsWritten) {
    // Records by debit bank, then due date: 103 to 105 (UBS), then 106, 102, 101, 108, 109.
    const WriterRefusalCase cases[] = {
        {"third decimal in francs", "UPDATE Payments SET PAY_AmountCHF = 10.125 WHERE PAY_Id = 103",
         "UPDATE Payments SET PAY_AmountCHF = 1234.57 WHERE PAY_Id = 103", "103", "10.125",
         "Garage Zürichsee"},
        {"fourth decimal of a foreign amount",
         "UPDATE Payments SET PAY_AmountFC = 999.9995 WHERE PAY_Id = 104",
         "UPDATE Payments SET PAY_AmountFC = 1000 WHERE PAY_Id = 104", "104", "999.9995",
         "Lieferant GmbH"},
        {"third decimal of a cheque in another currency",
         "UPDATE Payments SET PAY_AmountInCHF = 0, PAY_AmountFC = 45.505, PAY_CurrencyCode = "
         "'USD' WHERE PAY_Id = 105",
         "UPDATE Payments SET PAY_AmountInCHF = -1, PAY_AmountFC = 45.5, PAY_CurrencyCode = "
         "'CHF' WHERE PAY_Id = 105",
         "105", "45.505", "Anna Weber"},
        {"postal account with a wrong check digit",
         "UPDATE Creditors SET CRE_PostAccountNr = '80-151-5' WHERE CRE_Id = 7",
         "UPDATE Creditors SET CRE_PostAccountNr = '80-151-4' WHERE CRE_Id = 7", "102", "80-151-5",
         "Gemeinde Küsnacht"},
        {"bank's postal account with a letter O for a zero",
         "UPDATE Banks SET BNK_PostAccountNr = '80-O151-4' WHERE BNK_Id = 1",
         "UPDATE Banks SET BNK_PostAccountNr = '80-151-4' WHERE BNK_Id = 1", "109", "80-O151-4",
         "Garage Zürichsee"},
        {"bank's postal account with a wrong check digit",
         "UPDATE Banks SET BNK_PostAccountNr = '80-151-5' WHERE BNK_Id = 1",
         "UPDATE Banks SET BNK_PostAccountNr = '80-151-4' WHERE BNK_Id = 1", "109", "80-151-5",
         "Garage Zürichsee"},
        {"IBAN failing modulo 97",
         "UPDATE Creditors SET CRE_BankAccountNr = 'CH5800762011623852957' WHERE CRE_Id = 2",
         "UPDATE Creditors SET CRE_BankAccountNr = 'CH9300762011623852957' WHERE CRE_Id = 2", "103",
         "CH5800762011623852957", "Garage Zürichsee"},
        {"foreign IBAN failing modulo 97",
         "UPDATE Creditors SET CRE_BankAccountNr = 'AT611904300234573202' WHERE CRE_Id = 4",
         "UPDATE Creditors SET CRE_BankAccountNr = 'AT611904300234573201' WHERE CRE_Id = 4", "104",
         "AT611904300234573202", "Lieferant GmbH"},
        // Modulo 97 cannot see a 0 left out or doubled: the country's length does.
        {"IBAN one 0 short",
         "UPDATE Creditors SET CRE_BankAccountNr = 'CH930762011623852957' WHERE CRE_Id = 2",
         "UPDATE Creditors SET CRE_BankAccountNr = 'CH9300762011623852957' WHERE CRE_Id = 2", "103",
         "CH930762011623852957", "Garage Zürichsee"},
        {"debit IBAN one 0 more",
         "UPDATE Debitors SET DEB_AccountNr = 'CH47000230000123456789' WHERE DEB_Id = 3",
         "UPDATE Debitors SET DEB_AccountNr = 'CH4700230000123456789' WHERE DEB_Id = 3", "103",
         "CH47000230000123456789", "Garage Zürichsee"},
        {"debit IBAN failing modulo 97",
         "UPDATE Debitors SET DEB_AccountNr = 'CH1000230000123456789' WHERE DEB_Id = 3",
         "UPDATE Debitors SET DEB_AccountNr = 'CH4700230000123456789' WHERE DEB_Id = 3", "103",
         "CH1000230000123456789", "Garage Zürichsee"},
        {"debit postal account with a wrong check digit",
         "UPDATE Debitors SET DEB_AccountNr = '80-12345-5' WHERE DEB_Id = 2",
         "UPDATE Debitors SET DEB_AccountNr = 'CH2300700110012345678' WHERE DEB_Id = 2", "106",
         "80-12345-5", "Anna Weber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db.Execute(QString::fromUtf8(c.setup)));
        const QString prompt = refusal();
        for (const char* named : {c.payment, c.found, c.payee})
            EXPECT_TRUE(prompt.contains(QString::fromUtf8(named))) << prompt.toStdString();
        ASSERT_TRUE(db.Execute(QString::fromUtf8(c.undo)));
    }
    // The fixture as it was is written.
    EXPECT_TRUE(transfer());
    // A bank's own numbering carries no check the program knows: the debit account is written.
    ASSERT_TRUE(db.Execute(u"UPDATE Debitors SET DEB_AccountNr = '0230-123456.01' WHERE "
                           u"DEB_Id = 3;"_qs));
    ASSERT_TRUE(transfer());
    EXPECT_TRUE(readFileBytes(path).contains("0230-123456.01"));
}

TEST_F(DTATransferTest, MissingFolderIsReportedOnce) {
    path = folder + u"/missing/x.dta"_qs;
    const QStringList before = state();
    EXPECT_FALSE(transfer());
    EXPECT_EQ(state(), before);
    ASSERT_EQ(answers.count(), 1);
    // The message names the folder that is missing.
    EXPECT_TRUE(answers.last().prompt.startsWith(modResourceString::GetResText(1710) + u'\n'))
        << answers.last().prompt.toStdString();
    EXPECT_TRUE(answers.last().prompt.contains(folder + u"/missing"_qs))
        << answers.last().prompt.toStdString();
    EXPECT_EQ(modResourceString::GetResText(1710), u"Ungültiger Dateipfad!"_qs);
}

TEST_F(DTATransferTest, CreateFailureNamesItsCause) {
    // A folder of the file's name: the message says so, not a bare error number.
    path = folder + u"/taken.dta"_qs;
    ASSERT_TRUE(QDir().mkpath(path));
    const QStringList before = state();
    EXPECT_FALSE(transfer());
    EXPECT_EQ(state(), before);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, MQLFile::TargetRefusal(path));
    EXPECT_EQ(folderEntries(), QStringList());
}

TEST(DTATransferFormats, AccountNumbers) {
    const std::pair<QString, QString> postal[] = {
        {u"80-2345-6"_qs, u"80-002345-6"_qs},
        {u"80-123456-7"_qs, u"80-123456-7"_qs},
        {u"01-1-9"_qs, u"01-000001-9"_qs},
    };
    for (const auto& [in, out] : postal) {
        EXPECT_EQ(clsDTATransfer::FormatPostAccount(in), out);
    }
    const std::pair<QString, QString> esr[] = {
        {u"01-12345-6"_qs, u"010123456"_qs},
        {u"12345"_qs, u"000012345"_qs},
        {u"01-002345-1"_qs, u"010023451"_qs},
    };
    for (const auto& [in, out] : esr) {
        EXPECT_EQ(clsDTATransfer::FormatESRParticipant(in), out);
    }
    EXPECT_EQ(clsDTATransfer::GetCreditorClearing(u"700"_qs, u"000000000000000000123456786"_qs),
              u"070070057"_qs);
    // A wrong check digit, a wrong length or a letter keep the clearing number.
    for (const QString& account :
         {u"000000000000000000123456787"_qs, u"00000000000000000012345678"_qs,
          u"00000000000000000012345678A"_qs}) {
        EXPECT_EQ(clsDTATransfer::GetCreditorClearing(u"700"_qs, account), u"700"_qs);
    }
}

// A payment by the bank's address (241) names a bank with a code of its own by that code, its
// name, address lines and place ("D"); a bank the list knows by its BIC alone, without a code,
// by the layout's option for a BIC ("A"), the BIC on the bank's first line, as any other
// payment abroad names it, and the bank's name, address and place on the lines after it.
TEST_F(DTATransferTest, ForeignPaymentNamesTheBankByAddressForSubKind241) {
    ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_SubType = 241 WHERE PAY_Id = 104;"_qs));
    const struct {
        const char* what;
        const char* clearing; // the bank's code; NULL: none
        QByteArray segment;   // segment 03 of the foreign payment
    } cases[] = {
        {"a bank with a code of its own", "'50070010'",
         "03D/C/" + QByteArray("50070010").leftJustified(21, ' ') + "DEUTSCHE BANK AG        " +
             "TAUNUSANLAGE 12         " + QByteArray(24, ' ') + "FRANKFURT AM MAIN       " +
             QByteArray(5, ' ')},
        {"a bank known by its BIC alone", "''",
         "03A/C/" + QByteArray(21, ' ') + QByteArray("DEUTDEFF").leftJustified(24, ' ') +
             "DEUTSCHE BANK AG        " + "TAUNUSANLAGE 12         " + "FRANKFURT AM MAIN       " +
             QByteArray(5, ' ')},
        {"a bank known by its BIC alone, its code Null", "NULL",
         "03A/C/" + QByteArray(21, ' ') + QByteArray("DEUTDEFF").leftJustified(24, ' ') +
             "DEUTSCHE BANK AG        " + "TAUNUSANLAGE 12         " + "FRANKFURT AM MAIN       " +
             QByteArray(5, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(
            db.Execute(QStringLiteral("UPDATE Banks SET BNK_ClearingNr = %1 WHERE BNK_Id = 3;")
                           .arg(QLatin1String(c.clearing))));
        ASSERT_TRUE(transfer());
        const QByteArray file = readFileBytes(path);
        expectWellFormedDta(file);
        // Segment 03 of the second record (the foreign payment): the option, "/C/", the bank's
        // code, then its four lines of 24 characters.
        EXPECT_EQ(file.mid(6 * 128, 128), c.segment);
        ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_State = 4 WHERE PAY_Id > 100;"_qs));
        ASSERT_TRUE(db.Execute(u"UPDATE Orders SET ORD_State = 1 WHERE ORD_Id = 10;"_qs));
    }
}

// A BIC cut short, as an earlier version could store it, names no bank: the order stops before
// anything is written, in words that name the payment, its amount, its payee and the code, for
// a payment by SWIFT and for one by the bank's address to a bank known by its BIC alone.
TEST_F(DTATransferTest, ABICCutShortStopsTheOrderInWordsThatNameThePayment) {
    for (const char* subType : {"242", "241"}) {
        SCOPED_TRACE(subType);
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Payments SET PAY_SubType = %1 WHERE "
                                              "PAY_Id = 104;")
                                   .arg(QLatin1String(subType))));
        ASSERT_TRUE(db.Execute(u"UPDATE Banks SET BNK_SWIFT = 'DEUTDEFFXX' WHERE BNK_Id = 3;"_qs));
        const QString prompt = refusal();
        EXPECT_TRUE(prompt.contains(u"104"_qs)) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(
            writerText(20065, "", {u"DEUTDEFFXX"_qs, u"EUR 1000.00"_qs, u"Lieferant GmbH"_qs})))
            << prompt.toStdString();
        // The whole BIC again: the order is written.
        ASSERT_TRUE(db.Execute(u"UPDATE Banks SET BNK_SWIFT = 'DEUTDEFF' WHERE BNK_Id = 3;"_qs));
        ASSERT_TRUE(transfer());
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_State = 4 WHERE PAY_Id > 100;"_qs));
        ASSERT_TRUE(db.Execute(u"UPDATE Orders SET ORD_State = 1 WHERE ORD_Id = 10;"_qs));
    }
}

namespace {

// The segments of the file's payment abroad (TA 830), from its "01" to the next record.
QByteArray foreignRecord(const QByteArray& file) {
    QByteArray record;
    for (qsizetype at = 0; at + 128 <= file.size(); at += 128) {
        const QByteArray segment = file.mid(at, 128);
        if (segment.startsWith("01")) {
            if (!record.isEmpty())
                break;
            if (segment.mid(48, 3) == "830")
                record = segment;
        } else if (!record.isEmpty()) {
            record += segment;
        }
    }
    return record;
}

} // namespace

// A bank row the last version stored with a BIC in another spelling (its word before it, small
// letters, blanks) names the bank of a payment abroad by the plain BIC after option "A", by SWIFT
// (244) and by the bank's address to a bank known by its BIC alone (241), whether the BIC stands
// in the bank's SWIFT column or as its code; the record reads back with that BIC.
TEST_F(DTATransferTest, ABICStoredInAnEarlierSpellingIsWrittenAsThePlainBIC) {
    const struct {
        const char* stored;
        const char* bic;
    } spellings[] = {
        {"BIC-COBADEFF", "COBADEFF"},     {"BIC.COBADEFF", "COBADEFF"},
        {"bkau atww", "BKAUATWW"},        {"cobadeff xxx", "COBADEFFXXX"},
        {"BKAU ATWW XXX", "BKAUATWWXXX"},
    };
    for (const char* subType : {"244", "241"})
        for (const bool asCode : {false, true})
            for (const auto& s : spellings) {
                SCOPED_TRACE(std::string(subType) + (asCode ? " code " : " SWIFT ") + s.stored);
                ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Payments SET PAY_SubType = %1 WHERE "
                                                      "PAY_Id = 104;")
                                           .arg(QLatin1String(subType))));
                ASSERT_TRUE(db.Execute(
                    QStringLiteral("UPDATE Banks SET BNK_ClearingNr = '%1', BNK_SWIFT = '%2' "
                                   "WHERE BNK_Id = 3;")
                        .arg(QLatin1String(asCode ? s.stored : ""),
                             QLatin1String(asCode ? "" : s.stored))));
                const int shown = answers.count();
                const bool written = transfer();
                EXPECT_TRUE(written)
                    << (answers.count() > shown ? answers.last().prompt.toStdString() : "");
                if (!written)
                    continue;
                const QByteArray file = readFileBytes(path);
                expectWellFormedDta(file);
                const QByteArray record = foreignRecord(file);
                ASSERT_GE(record.size(), 4 * 128);
                // Segment 03: the option, "/C/", the bank's code (21), its first line (24).
                EXPECT_EQ(record.mid(2 * 128, 51).toStdString(),
                          ("03A/C/" + QByteArray(asCode ? s.bic : "").leftJustified(21, ' ') +
                           QByteArray(s.bic).leftJustified(24, ' '))
                              .toStdString());
                const ImportRecord readBack(ImportLayout::LayoutDTA, record);
                EXPECT_TRUE(readBack.IsBankBySWIFT());
                EXPECT_EQ(readBack.GetBankSWIFT(), QLatin1String(s.bic));
                ASSERT_TRUE(
                    db.Execute(u"UPDATE Payments SET PAY_State = 4 WHERE PAY_Id > 100;"_qs));
                ASSERT_TRUE(db.Execute(u"UPDATE Orders SET ORD_State = 1 WHERE ORD_Id = 10;"_qs));
            }
}

// A payment by the bank's address (241) to a bank with a code of its own names the bank by that
// code and its address ("D"): the record has no field for the bank's SWIFT code, and a BIC cut
// short there stops nothing. A payment by SWIFT (244) writes that code, and is refused for it.
TEST_F(DTATransferTest, ASWIFTCodeTheRecordDoesNotWriteStopsNothing) {
    ASSERT_TRUE(db.Execute(u"UPDATE Banks SET BNK_ClearingNr = '50070010', BNK_SWIFT = "
                           "'DEUTDEFFXX' WHERE BNK_Id = 3;"_qs));
    ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_SubType = 241 WHERE PAY_Id = 104;"_qs));
    ASSERT_TRUE(transfer()) << (answers.count() ? answers.last().prompt.toStdString() : "");
    const QByteArray file = readFileBytes(path);
    expectWellFormedDta(file);
    EXPECT_EQ(foreignRecord(file).mid(2 * 128, 128).toStdString(),
              ("03D/C/" + QByteArray("50070010").leftJustified(21, ' ') +
               "DEUTSCHE BANK AG        " + "TAUNUSANLAGE 12         " + QByteArray(24, ' ') +
               "FRANKFURT AM MAIN       " + QByteArray(5, ' '))
                  .toStdString());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_State = 4 WHERE PAY_Id > 100;"_qs));
    ASSERT_TRUE(db.Execute(u"UPDATE Orders SET ORD_State = 1 WHERE ORD_Id = 10;"_qs));
    ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_SubType = 244 WHERE PAY_Id = 104;"_qs));
    const QString prompt = refusal();
    EXPECT_TRUE(prompt.contains(
        writerText(20065, "", {u"DEUTDEFFXX"_qs, u"EUR 1000.00"_qs, u"Lieferant GmbH"_qs})))
        << prompt.toStdString();
}

TEST_F(DTATransferTest, DebitorPlaceLineJoinsAFourDigitZipAndTheCity) {
    struct Case {
        const char* zip;
        const char* city;
        const char* line;
    };
    const Case cases[] = {
        {"8000", "Zürich", "8000 ZUERICH"},
        {"8000", "  Zürich  ", "8000 ZUERICH"},
        {"1000", "Lausanne", "1000 LAUSANNE"},
        {"9999", "", "9999"},
        {"999", "Bern", "BERN"},
        {"10000", "Bern", "BERN"},
        {"-8000", "Thun", "THUN"},
        {"NULL", " Genf", "GENF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.city);
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Debitors SET DEB_ZIP = %1, DEB_City = '%2' "
                                              "WHERE DEB_Id = 3;")
                                   .arg(QString::fromUtf8(c.zip), QString::fromUtf8(c.city))));
        ASSERT_TRUE(transfer());
        const QByteArray file = readFileBytes(path);
        expectWellFormedDta(file);
        // The first record is payment 103 of debitor 3: its place is the fourth line of
        // segment 02.
        EXPECT_EQ(file.mid(128 + 2 + 3 * 24, 24), QByteArray(c.line).leftJustified(24, ' '));
        // Written again next time round.
        ASSERT_TRUE(db.Execute(u"UPDATE Payments SET PAY_State = 4 WHERE PAY_Id > 100;"_qs));
        ASSERT_TRUE(db.Execute(u"UPDATE Orders SET ORD_State = 1 WHERE ORD_Id = 10;"_qs));
    }
}

// What the program's own import refuses, the writer does not write: an amount that reaches the
// limit of its currency, zero, below zero.
TEST_F(DTATransferTest, AnAmountTheImportWouldRefuseStopsTheOrderBeforeAnythingIsWritten) {
    const WriterRefusalCase cases[] = {
        {"francs at the limit", "UPDATE Payments SET PAY_AmountCHF = 1000000000 WHERE PAY_Id = 103",
         "UPDATE Payments SET PAY_AmountCHF = 1234.57 WHERE PAY_Id = 103", "103", "1000000000",
         "Garage Zürichsee"},
        {"francs far beyond the limit",
         "UPDATE Payments SET PAY_AmountCHF = 5000000000 WHERE PAY_Id = 106",
         "UPDATE Payments SET PAY_AmountCHF = 60 WHERE PAY_Id = 106", "106", "5000000000",
         "Anna Weber"},
        {"zero francs", "UPDATE Payments SET PAY_AmountCHF = 0 WHERE PAY_Id = 103",
         "UPDATE Payments SET PAY_AmountCHF = 1234.57 WHERE PAY_Id = 103", "103", "0.00",
         "Garage Zürichsee"},
        {"francs below zero", "UPDATE Payments SET PAY_AmountCHF = -50 WHERE PAY_Id = 103",
         "UPDATE Payments SET PAY_AmountCHF = 1234.57 WHERE PAY_Id = 103", "103", "-50.00",
         "Garage Zürichsee"},
        {"foreign amount at its limit",
         "UPDATE Payments SET PAY_AmountFC = 100000000000 WHERE PAY_Id = 104",
         "UPDATE Payments SET PAY_AmountFC = 1000 WHERE PAY_Id = 104", "104", "100000000000",
         "Lieferant GmbH"},
        {"foreign amount of zero", "UPDATE Payments SET PAY_AmountFC = 0 WHERE PAY_Id = 104",
         "UPDATE Payments SET PAY_AmountFC = 1000 WHERE PAY_Id = 104", "104", "0.00",
         "Lieferant GmbH"},
        {"francs of a foreign cheque at the limit",
         "UPDATE Payments SET PAY_AmountCHF = 99999999999.99 WHERE PAY_Id = 105",
         "UPDATE Payments SET PAY_AmountCHF = 45.5 WHERE PAY_Id = 105", "105", "99999999999.99",
         "Anna Weber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db.Execute(QString::fromUtf8(c.setup)));
        const QString prompt = refusal();
        for (const char* named : {c.payment, c.found, c.payee})
            EXPECT_TRUE(prompt.contains(QString::fromUtf8(named))) << prompt.toStdString();
        ASSERT_TRUE(db.Execute(QString::fromUtf8(c.undo)));
    }
    // Just below the limits is written.
    ASSERT_TRUE(
        db.Execute(u"UPDATE Payments SET PAY_AmountCHF = 999999999.95 WHERE PAY_Id = 103"_qs));
    ASSERT_TRUE(
        db.Execute(u"UPDATE Payments SET PAY_AmountFC = 99999999999.99 WHERE PAY_Id = 104"_qs));
    EXPECT_TRUE(transfer());
    const QByteArray file = readFileBytes(path);
    EXPECT_TRUE(file.contains("999999999,95")) << file.toStdString();
    EXPECT_TRUE(file.contains("99999999999,99")) << file.toStdString();
}

// A Swiss bank's clearing number is three to five digits, as the import reads the header's
// clearing fields: one stored otherwise (a letter O, a full-width number that the character set
// would blank, a sign, a digit too few or too many) is refused in words naming it, before
// anything is written; the debit bank's as much as the beneficiary's bank's.
TEST_F(DTATransferTest, ABankClearingNumberThatIsNoDigitsStopsTheOrderBeforeAnythingIsWritten) {
    // Payment 103 (bank transfer) is written first: from bank 2 (230) to creditor 2, here at a
    // bank of its own.
    ASSERT_TRUE(db.Execute(
        u"INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Foreign, "
        "BNK_Invalid) VALUES (5, '700', '80-151-4', 'Zürcher Kantonalbank Filiale', 0, 0);"_qs));
    ASSERT_TRUE(db.Execute(u"UPDATE Creditors SET CRE_BankId = 5 WHERE CRE_Id = 2;"_qs));
    for (const char* clearing : {"7O0", "７００", "-700", "23", "230000"}) {
        for (const int bank : {2, 5}) {
            SCOPED_TRACE(std::string(clearing) + (bank == 2 ? " (debit bank)" : " (creditor's)"));
            const QString original = bank == 2 ? u"230"_qs : u"700"_qs;
            ASSERT_TRUE(db.Execute(u"UPDATE Banks SET BNK_ClearingNr = '%1' WHERE BNK_Id = %2"_qs
                                       .arg(QString::fromUtf8(clearing))
                                       .arg(bank)));
            const QString prompt = refusal();
            for (const char* named : {"103", clearing, "Garage Zürichsee"})
                EXPECT_TRUE(prompt.contains(QString::fromUtf8(named))) << prompt.toStdString();
            EXPECT_TRUE(prompt.contains(
                writerText(20060, "", {QString::fromUtf8(clearing), u"Garage Zürichsee"_qs})))
                << prompt.toStdString();
            ASSERT_TRUE(db.Execute(
                u"UPDATE Banks SET BNK_ClearingNr = '%1' WHERE BNK_Id = %2"_qs.arg(original).arg(
                    bank)));
        }
    }
    EXPECT_TRUE(transfer());
}

// Records are numbered with five digits: an order of more payments than a file holds is refused
// in words naming both numbers before anything is written, not written with its numbers wrapped.
TEST_F(DTATransferTest, AnOrderOfMorePaymentsThanAFileHoldsIsRefusedInWords) {
    // Order 10 holds 8 payments of bank accounts; 99,991 copies of payment 106 make 99,999.
    sqlite3* c = testDb.openConnection();
    char* error = nullptr;
    EXPECT_EQ(
        sqlite3_exec(c,
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                     "i < 99991) INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, "
                     "PAY_SubOrderId, PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, "
                     "PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_Salary) "
                     "SELECT 1000 + i, 2, 3, 10, 'CHF', 3, 103, 4, '2024-03-13 00:00:00', 1, "
                     "0, -1, 0 FROM n;",
                     nullptr, nullptr, &error),
        SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(c);
    const QString marked =
        u"SELECT COUNT(*) FROM Payments WHERE PAY_State = 6 OR PAY_HostId > 0;"_qs;
    const QStringList before = rows(marked);
    EXPECT_FALSE(transfer());
    EXPECT_TRUE(folderEntries().isEmpty());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(clsPaymentDTA::MaxPaymentsText(99999)))
        << answers.last().prompt.toStdString();
    EXPECT_TRUE(answers.last().prompt.contains(u"99998"_qs));
    EXPECT_EQ(rows(marked), before);
    EXPECT_EQ(rows(u"SELECT ORD_State FROM Orders WHERE ORD_Id = 10;"_qs), QStringList{u"1"_qs});
}
