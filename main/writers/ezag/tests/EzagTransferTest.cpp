// The EZAG order writer on real database files and real files: golden files byte for byte,
// the marks in the database, and what is left after a failure.

#include "AtomicFileWriter.h"
#include "EzagTestSupport.h"
#include "ImportRecord.h"
#include "ScopedMessageAnswers.h"
#include "Variant.h"
#include "WriterRefusalCase.h"
#include "WriterTexts.h"
#include "clsEZAGTransfer.h"

#include <QDate>
#include <QMap>

namespace {

const QString CrLf = QStringLiteral("\r\n");

class EzagTransfer : public EzagDatabase {
protected:
    void TearDown() override {
        AtomicFileWriter::setWriteLimitForTesting(-1);
        clsEZAGTransfer::setSequenceLimitForTesting(0);
    }

    bool transfer(const QString& file, int32_t orderId,
                  const QString& fileId = QStringLiteral("501"), const QString& terminator = CrLf,
                  bool fixLength = true) {
        clsEZAGTransfer writer(db);
        const bool ok = writer.Transfer(file, orderId, QDateTime(), fileId, terminator, fixLength);
        lastError = writer.LastErrorDescription();
        return ok;
    }

    // The records of a file written with CR LF.
    static QList<QByteArray> records(const QByteArray& bytes) {
        QList<QByteArray> out = bytes.split('\n');
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    // Writes order 10 to file, which must be refused with one message before anything is
    // written or marked; returns the message.
    QString refusal(const QString& file) {
        const QStringList before = snapshot();
        ScopedMessageAnswers answers;
        EXPECT_FALSE(transfer(file, 10));
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(filesInOut().isEmpty()) << filesInOut().join(u',').toStdString();
        EXPECT_EQ(answers.count(), 1);
        return answers.count() == 1 ? answers.last().prompt : QString();
    }

    QString lastError;
};

struct GoldenCase {
    const char* golden;
    const char* fileId;
    const char* terminator;
    int recordSize;
};

TEST_F(EzagTransfer, WritesGoldenFilesByteForByte) {
    const GoldenCase cases[] = {
        {"order10_default.ezag", "501", "\r\n", 702},
        {"order10_036_noterminator.ezag", "036", "", 700},
    };
    const QStringList before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // Every case starts from the fixture's numbers, so both files are the same order.
        exec(QStringLiteral("UPDATE SubOrders SET SOD_ReferenceId = NULL WHERE SOD_Id IN (10, 12);"
                            "DELETE FROM SADArchive WHERE SAD_ContractId = 10 AND "
                            "SAD_DueDate = '2024-03-15 00:00:00';"));
        const QString file = outFile(QString::fromLatin1(c.golden));
        ScopedMessageAnswers answers;
        ASSERT_TRUE(
            transfer(file, 10, QString::fromLatin1(c.fileId), QString::fromLatin1(c.terminator)))
            << lastError.toStdString();
        EXPECT_EQ(answers.count(), 0);
        const QByteArray written = readAll(file);
        const QByteArray expected = readAll(ezagTestFile(QStringLiteral("golden/") + c.golden));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(written.size() % c.recordSize, 0);
        EXPECT_EQ(written.size() / c.recordSize, 18);
        EXPECT_EQ(written, expected);
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(filesInOut(), QStringList{QString::fromLatin1(c.golden)});
        QFile::remove(file);
    }
    EXPECT_NE(snapshot(), before);
}

TEST_F(EzagTransfer, EveryRecordIs700CharactersWithCrLf) {
    const QString file = outFile(QStringLiteral("o10.txt"));
    ASSERT_TRUE(transfer(file, 10)) << lastError.toStdString();
    const QList<QByteArray> recs = records(readAll(file));
    ASSERT_EQ(recs.size(), 18);
    QStringList types;
    for (const QByteArray& r : recs) {
        EXPECT_EQ(r.size(), 701); // 700 and the CR before the split LF
        EXPECT_TRUE(r.endsWith('\r'));
        types << QString::fromLatin1(r.mid(35, 2));
    }
    EXPECT_EQ(types.join(u','),
              QStringLiteral("00,22,28,27,97,00,24,37,97,00,22,27,27,32,34,37,28,97"));
    // The caller's file id only in the first record.
    EXPECT_TRUE(recs[0].startsWith("501"));
    for (int i = 1; i < recs.size(); ++i)
        EXPECT_TRUE(recs[i].startsWith("036")) << i;
    // Sequence numbers per sub-order: 0 for the header, then 1.., the total one more.
    EXPECT_EQ(recs[0].mid(37, 6), "000000");
    EXPECT_EQ(recs[3].mid(37, 6), "000003");
    EXPECT_EQ(recs[4].mid(37, 6), "000004");
    EXPECT_EQ(recs[4].mid(53, 6), "000003");
    // The zero date: six blanks in the head of the second sub-order.
    EXPECT_EQ(recs[5].mid(3, 6), "      ");
    // Clearing number 230 left-justified with zeros; an 11-character SWIFT code in 73-83.
    EXPECT_EQ(recs[3].mid(72, 15), "  230000       ");
    EXPECT_EQ(recs[12].mid(72, 15), "UBSWCHZH80A    ");
    // Foreign payment without PAY_AmountInCHF: the foreign amount, rounded to two decimals.
    EXPECT_EQ(recs[7].mid(50, 22), "EUR0000000123457 EURDE");
}

TEST_F(EzagTransfer, TotalRecordOfThreePayments) {
    // 100.00, 250.50 and 49.50 in the first sub-order (not the file's first record).
    exec(QStringLiteral("UPDATE Payments SET PAY_AmountCHF = 250.5 WHERE PAY_Id = 102;"
                        "UPDATE Payments SET PAY_AmountCHF = 49.5 WHERE PAY_Id = 103;"));
    const QString file = outFile(QStringLiteral("o10.txt"));
    ASSERT_TRUE(transfer(file, 10)) << lastError.toStdString();
    const QList<QByteArray> recs = records(readAll(file));
    ASSERT_GE(recs.size(), 5);
    EXPECT_EQ(recs[4].left(80),
              "03624031500000112003456012003456001970000040000000CHF000003000000004000000000000");
    EXPECT_EQ(recs[4].mid(72, 308), QByteArray(308, '0'));
    EXPECT_EQ(recs[4].mid(380, 320), QByteArray(320, ' '));
    EXPECT_EQ(recs[0].mid(37, 6), "000000");
}

TEST_F(EzagTransfer, MarksPaymentsSubOrdersAndOrder) {
    const QString file = outFile(QStringLiteral("o10.txt"));
    ASSERT_TRUE(transfer(file, 10)) << lastError.toStdString();
    const QStringList expectedPayments = {"101|6|1", "102|6|2", "103|6|3", "104|6|1",
                                          "105|6|2", "106|6|1", "107|6|2", "108|6|3",
                                          "109|6|4", "110|6|5", "111|6|6", "112|6|7"};
    for (const QString& row : expectedPayments) {
        const QStringList p = row.split(u'|');
        EXPECT_EQ(value(QStringLiteral("SELECT PAY_State || '|' || PAY_HostId FROM Payments "
                                       "WHERE PAY_Id = %1")
                            .arg(p[0])),
                  p[1] + u'|' + p[2])
            << row.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(SOD_ReferenceId) FROM (SELECT "
                                   "SOD_ReferenceId FROM SubOrders WHERE SOD_OrderId = 10 ORDER "
                                   "BY SOD_Id)")),
              QStringLiteral("1,5,2"));
    EXPECT_EQ(value(QStringLiteral("SELECT SAD_ReferenceId FROM SADArchive WHERE SAD_ContractId = "
                                   "10 AND SAD_DueDate = '2024-03-15 00:00:00'")),
              QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT ORD_State FROM Orders WHERE ORD_Id = 10")),
              QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("SELECT ORD_FileName FROM Orders WHERE ORD_Id = 10")), file);
    EXPECT_EQ(value(QStringLiteral("SELECT ORD_TransmitDate FROM Orders WHERE ORD_Id = 10")),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                  QStringLiteral(" 00:00:00"));
    // Other orders are untouched.
    EXPECT_EQ(value(QStringLiteral("SELECT PAY_State FROM Payments WHERE PAY_Id = 201")),
              QStringLiteral("5"));
}

TEST_F(EzagTransfer, SecondWriteReusesPostalOrderNumbers) {
    const QString first = outFile(QStringLiteral("a.txt"));
    const QString second = outFile(QStringLiteral("b.txt"));
    ASSERT_TRUE(transfer(first, 10)) << lastError.toStdString();
    exec(QStringLiteral(
        "UPDATE Orders SET ORD_TransmitDate = '2000-01-01 00:00:00' WHERE ORD_Id = 10"));
    const QString archive =
        value(QStringLiteral("SELECT group_concat(SAD_ReferenceId) FROM SADArchive"));
    ASSERT_TRUE(transfer(second, 10)) << lastError.toStdString();
    EXPECT_EQ(readAll(first), readAll(second));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(SAD_ReferenceId) FROM SADArchive")),
              archive);
    EXPECT_NE(value(QStringLiteral("SELECT ORD_TransmitDate FROM Orders WHERE ORD_Id = 10")),
              QStringLiteral("2000-01-01 00:00:00"));
    EXPECT_EQ(value(QStringLiteral("SELECT ORD_FileName FROM Orders WHERE ORD_Id = 10")), second);
}

TEST_F(EzagTransfer, PostalOrderNumber98Gives99And99IsRefused) {
    const QString file = outFile(QStringLiteral("o20.txt"));
    ASSERT_TRUE(transfer(file, 20)) << lastError.toStdString();
    EXPECT_EQ(readAll(file).mid(33, 2), "99");
    EXPECT_EQ(
        value(QStringLiteral("SELECT SAD_ReferenceId FROM SADArchive WHERE SAD_ContractId = 20")),
        QStringLiteral("99"));

    // Another order of the same contract and date: no number left.
    exec(QStringLiteral(
        "UPDATE SubOrders SET SOD_ReferenceId = NULL WHERE SOD_Id = 20;"
        "UPDATE Payments SET PAY_State = 5, PAY_HostId = NULL WHERE PAY_SubOrderId = 20;"
        "UPDATE Orders SET ORD_State = 1, ORD_FileName = '' WHERE ORD_Id = 20;"));
    QFile::remove(file);
    const QStringList before = snapshot();
    ScopedMessageAnswers answers;
    EXPECT_FALSE(transfer(file, 20));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("99")))
        << answers.last().prompt.toStdString();
    EXPECT_EQ(answers.last().style & 16, 16); // critical
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(filesInOut().isEmpty()) << filesInOut().join(u',').toStdString();
}

TEST_F(EzagTransfer, FailingWriteHalfwayLeavesNothing) {
    const QString file = outFile(QStringLiteral("o10.txt"));
    const QStringList before = snapshot();
    // The disk is full after the header and half of the payments of the first sub-orders.
    AtomicFileWriter::setWriteLimitForTesting(702 * 7);
    ScopedMessageAnswers answers;
    EXPECT_FALSE(transfer(file, 10));
    EXPECT_EQ(answers.count(), 1);
    EXPECT_FALSE(lastError.isEmpty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(filesInOut().isEmpty()) << filesInOut().join(u',').toStdString();
}

TEST_F(EzagTransfer, EarlierFileSurvivesFailedRewrite) {
    const QString file = outFile(QStringLiteral("o10.txt"));
    ASSERT_TRUE(transfer(file, 10)) << lastError.toStdString();
    const QByteArray earlier = readAll(file);
    const QStringList before = snapshot();

    struct Failure {
        const char* what;
        qint64 limit;
    };
    const Failure failures[] = {
        {"first record", 0}, {"halfway", 702 * 8}, {"total record", 702 * 18 - 1}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        AtomicFileWriter::setWriteLimitForTesting(f.limit);
        ScopedMessageAnswers answers;
        EXPECT_FALSE(transfer(file, 10));
        EXPECT_EQ(readAll(file), earlier);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("o10.txt")});
    }
}

TEST_F(EzagTransfer, KindWithoutLayoutIsRefusedNotMarked) {
    const QString file = outFile(QStringLiteral("o30.txt"));
    const QStringList before = snapshot();
    ScopedMessageAnswers answers;
    EXPECT_FALSE(transfer(file, 30));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("302")))
        << answers.last().prompt.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(filesInOut().isEmpty());

    // A foreign payment of a subtype without layout is refused the same way.
    exec(QStringLiteral("UPDATE Payments SET PAY_Type = 4, PAY_SubType = 145 WHERE PAY_Id = 302"));
    EXPECT_FALSE(transfer(file, 30));
    EXPECT_TRUE(filesInOut().isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT PAY_State FROM Payments WHERE PAY_Id = 301")),
              QStringLiteral("5"));
}

TEST_F(EzagTransfer, OrderWithoutPaymentsTouchesNoFile) {
    const QString file = outFile(QStringLiteral("o40.txt"));
    writeFile(file, "earlier");
    ScopedMessageAnswers answers;
    EXPECT_FALSE(transfer(file, 40));
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(readAll(file), "earlier");
    EXPECT_EQ(value(QStringLiteral("SELECT ORD_State FROM Orders WHERE ORD_Id = 40")),
              QStringLiteral("1"));
    EXPECT_FALSE(transfer(outFile(QStringLiteral("none.txt")), 999));
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("o40.txt")});
}

TEST_F(EzagTransfer, AccountWithoutContractIsRefusedByName) {
    exec(QStringLiteral("UPDATE Debitors SET DEB_ContractId = NULL"));
    const QString file = outFile(QStringLiteral("o10.txt"));
    writeFile(file, "earlier");
    const QStringList before = snapshot();
    ScopedMessageAnswers answers;
    EXPECT_FALSE(transfer(file, 10));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("has no postal contract")))
        << answers.last().prompt.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(readAll(file), "earlier");
}

TEST_F(EzagTransfer, EsrReferenceThatIsNoReferenceNumberIsRefusedBeforeAnythingIsWritten) {
    // Payment 102 is the ESR payment of participant 01-12345-3 to "Müller & Söhne".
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
        exec(QStringLiteral("UPDATE Payments SET PAY_ReferenceNr = '%1' WHERE PAY_Id = 102")
                 .arg(QString::fromLatin1(c.reference)));
        const QString file = outFile(QStringLiteral("o10.txt"));
        const QString prompt = refusal(file);
        EXPECT_TRUE(prompt.contains(QString::fromLatin1(c.reference))) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QStringLiteral("102"))) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QString::fromUtf8("Müller & Söhne"))) << prompt.toStdString();
        // No error number stands in front of the reason.
        EXPECT_FALSE(prompt.contains(QStringLiteral(": 0 "))) << prompt.toStdString();
    }
}

TEST_F(EzagTransfer, AThirdDecimalOrAnAccountFailingItsCheckStopsTheOrderBeforeAnythingIsWritten) {
    const WriterRefusalCase cases[] = {
        {"third decimal in francs", "UPDATE Payments SET PAY_AmountCHF = 10.125 WHERE PAY_Id = 101",
         "UPDATE Payments SET PAY_AmountCHF = 100 WHERE PAY_Id = 101", "101", "10.125",
         "Elektrizitätswerk der Stadt Zürich-Oerlikon"},
        {"fourth decimal of a foreign amount",
         "UPDATE Payments SET PAY_AmountFC = 1234.5678 WHERE PAY_Id = 105",
         "UPDATE Payments SET PAY_AmountFC = 1234.57 WHERE PAY_Id = 105", "105", "1234.5678",
         "Lieferant GmbH"},
        {"third decimal of an amount in francs of a foreign payment",
         "UPDATE Payments SET PAY_AmountCHF = 500.001 WHERE PAY_Id = 109",
         "UPDATE Payments SET PAY_AmountCHF = 500 WHERE PAY_Id = 109", "109", "500.001",
         "Lieferant GmbH"},
        {"postal account with a wrong check digit",
         "UPDATE Creditors SET CRE_PostAccountNr = '80-2-5' WHERE CRE_Id = 10",
         "UPDATE Creditors SET CRE_PostAccountNr = '80-2-2' WHERE CRE_Id = 10", "101", "80-2-5",
         "Elektrizitätswerk der Stadt Zürich-Oerlikon"},
        // A check digit is computed over digits only: a letter where a zero stood is no 0.
        {"postal account with a letter for a zero",
         "UPDATE Creditors SET CRE_PostAccountNr = '80-A002-2' WHERE CRE_Id = 10",
         "UPDATE Creditors SET CRE_PostAccountNr = '80-2-2' WHERE CRE_Id = 10", "101", "80-A002-2",
         "Elektrizitätswerk der Stadt Zürich-Oerlikon"},
        {"ESR participant with a letter for a zero",
         "UPDATE Creditors SET CRE_PostAccountNr = '01-O12345-3' WHERE CRE_Id = 11",
         "UPDATE Creditors SET CRE_PostAccountNr = '01-12345-3' WHERE CRE_Id = 11", "102",
         "01-O12345-3", "Müller & Söhne"},
        // A postal account stored in another form is never packed into the nine digits as
        // something else ("80--2-2  - " gave "80-2-2   ").
        {"postal account stored garbled",
         "UPDATE Creditors SET CRE_PostAccountNr = '80--2-2  - ' WHERE CRE_Id = 10",
         "UPDATE Creditors SET CRE_PostAccountNr = '80-2-2' WHERE CRE_Id = 10", "101",
         "80--2-2  - ", "Elektrizitätswerk der Stadt Zürich-Oerlikon"},
        {"bank's postal account stored garbled",
         "UPDATE Banks SET BNK_PostAccountNr = '80--2-2  - ' WHERE BNK_Id = 10",
         "UPDATE Banks SET BNK_PostAccountNr = '80-2-2' WHERE BNK_Id = 10", "106", "80--2-2  - ",
         "Garage Zürichsee"},
        {"IBAN one 0 short",
         "UPDATE Creditors SET CRE_BankAccountNr = 'CH930762011623852957' WHERE CRE_Id = 12",
         "UPDATE Creditors SET CRE_BankAccountNr = 'CH9300762011623852957' WHERE CRE_Id = 12",
         "103", "CH930762011623852957", "Garage Zürichsee"},
        {"bank's postal account with a wrong check digit",
         "UPDATE Banks SET BNK_PostAccountNr = '80-2-5' WHERE BNK_Id = 10",
         "UPDATE Banks SET BNK_PostAccountNr = '80-2-2' WHERE BNK_Id = 10", "106", "80-2-5",
         "Garage Zürichsee"},
        {"ESR participant with a wrong check digit",
         "UPDATE Creditors SET CRE_PostAccountNr = '01-12345-6' WHERE CRE_Id = 11",
         "UPDATE Creditors SET CRE_PostAccountNr = '01-12345-3' WHERE CRE_Id = 11", "102",
         "01-12345-6", "Müller & Söhne"},
        {"five-digit ESR participant with a wrong check digit",
         "UPDATE Creditors SET CRE_PostAccountNr = '12345' WHERE CRE_Id = 17",
         "UPDATE Creditors SET CRE_PostAccountNr = '12347' WHERE CRE_Id = 17", "112", "12345",
         "Ignored"},
        {"IBAN failing modulo 97",
         "UPDATE Creditors SET CRE_BankAccountNr = 'CH5800762011623852957' WHERE CRE_Id = 12",
         "UPDATE Creditors SET CRE_BankAccountNr = 'CH9300762011623852957' WHERE CRE_Id = 12",
         "103", "CH5800762011623852957", "Garage Zürichsee"},
        {"foreign IBAN failing modulo 97",
         "UPDATE Creditors SET CRE_BankAccountNr = 'FR7630006000011234567890188' WHERE CRE_Id = 16",
         "UPDATE Creditors SET CRE_BankAccountNr = 'FR7630006000011234567890189' WHERE "
         "CRE_Id = 16",
         "111", "FR7630006000011234567890188", "Société Générale des Eaux de la Région Parisienne"},
        {"debit postal account with a wrong check digit",
         "UPDATE Debitors SET DEB_AccountNr = '12-3456-7' WHERE DEB_Id = 10",
         "UPDATE Debitors SET DEB_AccountNr = '12-3456-0' WHERE DEB_Id = 10", "101", "12-3456-7",
         "Elektrizitätswerk der Stadt Zürich-Oerlikon"},
        {"debit IBAN failing modulo 97",
         "UPDATE Debitors SET DEB_AccountNr = 'CH1000230000123456789' WHERE DEB_Id = 11",
         "UPDATE Debitors SET DEB_AccountNr = '30-98-9' WHERE DEB_Id = 11", "104",
         "CH1000230000123456789", "Anna Weber-Meier"},
    };
    const QString file = outFile(QStringLiteral("o10.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QString::fromUtf8(c.setup));
        const QString prompt = refusal(file);
        for (const char* named : {c.payment, c.found, c.payee})
            EXPECT_TRUE(prompt.contains(QString::fromUtf8(named))) << prompt.toStdString();
        exec(QString::fromUtf8(c.undo));
    }
    // The fixture as it was is written.
    ScopedMessageAnswers answers;
    EXPECT_TRUE(transfer(file, 10)) << lastError.toStdString();
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(EzagTransfer, RefusalsNameTheFileKindAndTheOrderAsTheUserKnowsThem) {
    exec(QStringLiteral("UPDATE Debitors SET DEB_ContractId = NULL"));
    ScopedMessageAnswers answers;
    EXPECT_FALSE(transfer(outFile(QStringLiteral("o10.txt")), 10));
    ASSERT_EQ(answers.count(), 1);
    const QString prompt = answers.last().prompt;
    const QString description = value(QStringLiteral("SELECT ORD_Description FROM Orders WHERE "
                                                     "ORD_Id = 10"));
    EXPECT_TRUE(prompt.contains(description)) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains(QStringLiteral("EPOR"))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("EZAG"))) << prompt.toStdString();
}

TEST_F(EzagTransfer, AnAmountTooLargeForItsFieldIsShownWithItsPoint) {
    exec(QStringLiteral("UPDATE Payments SET PAY_AmountCHF = 12345678901234.5 WHERE PAY_Id = 101"));
    ScopedMessageAnswers answers;
    EXPECT_FALSE(transfer(outFile(QStringLiteral("o10.txt")), 10));
    ASSERT_EQ(answers.count(), 1);
    const QString prompt = answers.last().prompt;
    EXPECT_TRUE(prompt.contains(QStringLiteral(".50"))) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains(QStringLiteral("1234567890123450"))) << prompt.toStdString();
    EXPECT_TRUE(filesInOut().isEmpty());
}

TEST_F(EzagTransfer, MissingFolderFailsCleanly) {
    const QStringList before = snapshot();
    ScopedMessageAnswers answers;
    EXPECT_FALSE(transfer(outFile(QStringLiteral("no/such/folder.txt")), 10));
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(EzagTransfer, AbandonedWritesLeaveNothing) {
    struct Case {
        const char* what;
        const char* sql; // makes the fixture fail
        int32_t sequenceLimit;
        const char* message; // part of the message shown
    };
    const Case cases[] = {
        // The bank of a payment to a bank's postal account has none: its record fails.
        {"record fails", "UPDATE Banks SET BNK_PostAccountNr = NULL WHERE BNK_Id = 10", 0,
         "Payment 106"},
        {"debit account too short", "UPDATE Debitors SET DEB_AccountNr = '1-2' WHERE DEB_Id = 11",
         0, "1-2"},
        // A sub-order reaching the limit of records: the second payment gives sequence 3.
        {"sequence limit", "SELECT 1", 3, "transactions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase local{fixtureSql()};
        clsDatabase localDb;
        ASSERT_TRUE(localDb.Initialize(local.path(), QString(), QStringLiteral("admin"), QString(),
                                       true, false));
        ASSERT_TRUE(localDb.OpenDatabase(true, false, true));
        ASSERT_TRUE(localDb.Execute(QString::fromLatin1(c.sql)) ||
                    QString::fromLatin1(c.sql).startsWith(QStringLiteral("SELECT")));
        clsEZAGTransfer::setSequenceLimitForTesting(c.sequenceLimit);
        const QString file = outFile(QStringLiteral("o10.txt"));
        ScopedMessageAnswers answers;
        clsEZAGTransfer writer(localDb);
        EXPECT_FALSE(writer.Transfer(file, 10, QDateTime(), QStringLiteral("501"), CrLf, true));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.contains(QString::fromLatin1(c.message)))
            << answers.last().prompt.toStdString();
        EXPECT_TRUE(filesInOut().isEmpty()) << filesInOut().join(u',').toStdString();
        sqlite3* conn = local.openConnection();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(conn,
                           "SELECT count(*) FROM Payments WHERE PAY_State = 6 OR PAY_HostId IS "
                           "NOT NULL UNION ALL SELECT count(*) FROM SADArchive WHERE "
                           "SAD_ContractId = 10 UNION ALL SELECT ORD_State FROM Orders WHERE "
                           "ORD_Id = 10",
                           -1, &st, nullptr);
        QList<int> counts;
        while (sqlite3_step(st) == SQLITE_ROW)
            counts << sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(conn);
        EXPECT_EQ(counts, (QList<int>{0, 1, 1}));
        clsEZAGTransfer::setSequenceLimitForTesting(0);
    }
}

// The debtor's address block of each record comes from that payment's own debtor row, also
// where a payment's debtor differs from the one of the record before in one value only.
TEST_F(EzagTransfer, DebtorBlockFollowsEachPaymentsDebtor) {
    struct Variant {
        int payment;
        int debtor; // the debtor copied, that of the record before
        const char* column;
        const char* value;
        const char* shown;
    };
    const Variant variants[] = {
        {103, 10, "DEB_Address1", "'Dorfstrasse 2'", "Dorfstrasse 2"},
        {105, 11, "DEB_Address2", "'Postfach 9'", "Postfach 9"},
        {107, 10, "DEB_Name", "'Käserei Muster GmbH'", "Käserei Muster GmbH"},
        {109, 10, "DEB_ZIP", "3001", "3001"},
        {111, 10, "DEB_City", "'Bern 1'", "Bern 1"},
    };
    QString sql;
    int id = 30;
    for (const Variant& v : variants) {
        sql += QStringLiteral("INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, "
                              "DEB_AccountNr, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, "
                              "DEB_City, DEB_CurrencyCode) SELECT %1, DEB_ClientId, "
                              "DEB_ContractId, DEB_AccountNr, DEB_Name, DEB_Address1, "
                              "DEB_Address2, DEB_ZIP, DEB_City, DEB_CurrencyCode FROM Debitors "
                              "WHERE DEB_Id = %5; UPDATE Debitors SET %2 = %3 WHERE DEB_Id = %1; "
                              "UPDATE Payments SET PAY_DebitorId = %1 WHERE PAY_Id = %4;")
                   .arg(id++)
                   .arg(QString::fromLatin1(v.column), QString::fromUtf8(v.value))
                   .arg(v.payment)
                   .arg(v.debtor);
    }
    exec(sql);
    const QString file = outFile(QStringLiteral("o10.txt"));
    ASSERT_TRUE(transfer(file, 10)) << lastError.toStdString();
    const QList<QByteArray> recs = records(readAll(file));
    ASSERT_EQ(recs.size(), 18);
    // The block: four lines of 35 characters, before the last 14 blanks of the record.
    const auto block = [&](int payment) {
        // The records of the payments with a debtor block, in the order of the file.
        const QMap<int, int> recordOf = {{101, 1},  {103, 3},  {104, 6},  {105, 7},  {106, 10},
                                         {107, 11}, {108, 12}, {109, 13}, {110, 14}, {111, 15}};
        return recs[recordOf.value(payment)].mid(546, 140);
    };
    for (int payment : {106, 108, 110})
        EXPECT_EQ(block(payment), block(101)) << payment;
    for (const Variant& v : variants) {
        const QByteArray shown = block(v.payment);
        EXPECT_NE(shown, block(v.payment - 1 == 102 ? 101 : v.payment - 1)) << v.column;
        EXPECT_TRUE(shown.contains(QString::fromUtf8(v.shown).toLatin1())) << v.column;
    }
}

struct TotalCase {
    const char* amount;
    bool written;
};

TEST_F(EzagTransfer, SubOrderTotalLimit) {
    // A payment stays below the limit of its own, so the total reaches it with a second one.
    const TotalCase cases[] = {{"999999999.98", true}, {"999999999.99", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        exec(QStringLiteral("UPDATE Payments SET PAY_AmountCHF = %1, PAY_State = 5, "
                            "PAY_HostId = NULL WHERE PAY_Id = 201;"
                            "UPDATE Payments SET PAY_AmountCHF = 0.01 WHERE PAY_Id = 202;"
                            "UPDATE Orders SET ORD_State = 1 WHERE ORD_Id = 20;")
                 .arg(QString::fromLatin1(c.amount)));
        const QString file = outFile(QStringLiteral("o20.txt"));
        QFile::remove(file);
        ScopedMessageAnswers answers;
        EXPECT_EQ(transfer(file, 20), c.written) << lastError.toStdString();
        EXPECT_EQ(QFile::exists(file), c.written);
        if (c.written) {
            const QList<QByteArray> recs = records(readAll(file));
            ASSERT_EQ(recs.size(), 4);
            EXPECT_EQ(recs[3].mid(59, 13), "0099999999999");
        } else {
            ASSERT_EQ(answers.count(), 1);
            EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("amount")))
                << answers.last().prompt.toStdString();
            EXPECT_EQ(value(QStringLiteral("SELECT ORD_State FROM Orders WHERE ORD_Id = 20")),
                      QStringLiteral("1"));
        }
    }
}

} // namespace

// What the program's own import refuses, the writer does not write: an amount that reaches the
// limit of its currency, zero, below zero; and a sub-order whose total reaches the file's limit
// names the payment that reached it.
TEST_F(EzagTransfer, AnAmountTheImportWouldRefuseStopsTheOrderBeforeAnythingIsWritten) {
    const WriterRefusalCase cases[] = {
        {"francs at the limit", "UPDATE Payments SET PAY_AmountCHF = 1000000000 WHERE PAY_Id = 101",
         "UPDATE Payments SET PAY_AmountCHF = 100 WHERE PAY_Id = 101", "101", "1000000000",
         "Elektrizitätswerk der Stadt Zürich-Oerlikon"},
        {"francs far beyond the limit",
         "UPDATE Payments SET PAY_AmountCHF = 5000000000 WHERE PAY_Id = 104",
         "UPDATE Payments SET PAY_AmountCHF = 45.5 WHERE PAY_Id = 104", "104", "5000000000",
         "Anna Weber-Meier"},
        {"zero francs", "UPDATE Payments SET PAY_AmountCHF = 0 WHERE PAY_Id = 103",
         "UPDATE Payments SET PAY_AmountCHF = 49.01 WHERE PAY_Id = 103", "103", "0.00",
         "Garage Zürichsee"},
        {"francs below zero", "UPDATE Payments SET PAY_AmountCHF = -50 WHERE PAY_Id = 101",
         "UPDATE Payments SET PAY_AmountCHF = 100 WHERE PAY_Id = 101", "101", "-50.00",
         "Elektrizitätswerk der Stadt Zürich-Oerlikon"},
        {"foreign amount at its limit",
         "UPDATE Payments SET PAY_AmountFC = 100000000000 WHERE PAY_Id = 105",
         "UPDATE Payments SET PAY_AmountFC = 1234.57 WHERE PAY_Id = 105", "105", "100000000000",
         "Lieferant GmbH"},
        {"foreign amount below zero", "UPDATE Payments SET PAY_AmountFC = -1 WHERE PAY_Id = 105",
         "UPDATE Payments SET PAY_AmountFC = 1234.57 WHERE PAY_Id = 105", "105", "-1.00",
         "Lieferant GmbH"},
        {"a sub-order's total reaching the file's limit",
         "UPDATE Payments SET PAY_AmountCHF = 600000000 WHERE PAY_Id IN (101, 102)",
         "UPDATE Payments SET PAY_AmountCHF = CASE PAY_Id WHEN 101 THEN 100 ELSE 250.50 END "
         "WHERE PAY_Id IN (101, 102)",
         "102", "", "Müller & Söhne"},
    };
    const QString file = outFile(QStringLiteral("o10.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QString::fromUtf8(c.setup));
        const QString prompt = refusal(file);
        for (const char* named : {c.payment, c.found, c.payee})
            EXPECT_TRUE(prompt.contains(QString::fromUtf8(named))) << prompt.toStdString();
        exec(QString::fromUtf8(c.undo));
    }
    ScopedMessageAnswers answers;
    EXPECT_TRUE(transfer(file, 10)) << lastError.toStdString();
    EXPECT_EQ(answers.count(), 0);
}

// A BIC cut short, as an earlier version could store it (in the bank's SWIFT code, or as the
// code of a foreign bank), names no bank: it stops the order before anything is written, in
// words that name the payment (its number, amount and payee) and the code, never written as
// blanks or refused naming the field alone.
TEST_F(EzagTransfer, ABICCutShortStopsTheOrderInWordsThatNameThePayment) {
    const struct {
        const char* what;
        const char* setup;
        const char* undo;
        const char* payment;
        const char* code;
        const char* amount;
        const char* payee;
    } cases[] = {
        {"a payment abroad by SWIFT (144)",
         "UPDATE Banks SET BNK_SWIFT = 'BNPAFRPPXX' WHERE BNK_Id = 13",
         "UPDATE Banks SET BNK_SWIFT = 'BNPAFRPPXXX' WHERE BNK_Id = 13", "111", "BNPAFRPPXX",
         "CHF 999999.99", "Société Générale des Eaux de la Région Parisienne"},
        {"a payment at home by SWIFT (172)",
         "UPDATE Banks SET BNK_SWIFT = 'UBSWCHZH8' WHERE BNK_Id = 10",
         "UPDATE Banks SET BNK_SWIFT = 'UBSWCHZH80A' WHERE BNK_Id = 10", "108", "UBSWCHZH8",
         "CHF 0.05", "Garage Zürichsee"},
        {"a payment abroad to a bank known by its BIC alone (141)",
         "UPDATE Banks SET BNK_SWIFT = 'DEUTDEFFXX' WHERE BNK_Id = 12",
         "UPDATE Banks SET BNK_SWIFT = 'DEUTDEFFXXX' WHERE BNK_Id = 12", "105", "DEUTDEFFXX",
         "EUR 1234.57", "Lieferant GmbH"},
        {"a payment abroad by SWIFT whose SWIFT code is a name, no BIC (144)",
         "UPDATE Banks SET BNK_SWIFT = 'Unicredit' WHERE BNK_Id = 13",
         "UPDATE Banks SET BNK_SWIFT = 'BNPAFRPPXXX' WHERE BNK_Id = 13", "111", "Unicredit",
         "CHF 999999.99", "Société Générale des Eaux de la Région Parisienne"},
        {"a payment abroad whose bank's code is a BIC cut short (141)",
         "UPDATE Banks SET BNK_ClearingNr = 'DEUTDEFF5' WHERE BNK_Id = 12",
         "UPDATE Banks SET BNK_ClearingNr = NULL WHERE BNK_Id = 12", "105", "DEUTDEFF5",
         "EUR 1234.57", "Lieferant GmbH"},
    };
    const QString file = outFile(QStringLiteral("o10.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QString::fromUtf8(c.setup));
        const QString prompt = refusal(file);
        EXPECT_TRUE(prompt.contains(QString::fromUtf8(c.payment))) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(writerText(
            20065, "",
            {QString::fromUtf8(c.code), QString::fromUtf8(c.amount), QString::fromUtf8(c.payee)})))
            << prompt.toStdString();
        exec(QString::fromUtf8(c.undo));
    }
    ScopedMessageAnswers answers;
    EXPECT_TRUE(transfer(file, 10)) << lastError.toStdString();
    EXPECT_EQ(answers.count(), 0);
}

// A bank row the last version stored with a BIC in another spelling (its word before it, small
// letters, blanks) names the bank by the plain BIC at 73 to 87 wherever the record names it so: a
// payment abroad to a bank whose code is that BIC or that is known by it alone (141), abroad by
// SWIFT (144) and at home by SWIFT (172); each reads back with the BIC. A bank's name stored as its
// code, which the rule reads as no BIC, is the bank's code as written.
TEST_F(EzagTransfer, ABICStoredInAnEarlierSpellingIsWrittenAsThePlainBIC) {
    const struct {
        const char* what;
        const char* column;
        int bank;
        const char* before; // the column as the fixture holds it
        int record;         // of order 10's file: 105 (141), 108 (172), 111 (144)
    } places[] = {
        {"141, the bank's code", "BNK_ClearingNr", 12, "NULL", 7},
        {"141, a bank known by its BIC alone", "BNK_SWIFT", 12, "'DEUTDEFFXXX'", 7},
        {"144", "BNK_SWIFT", 13, "'BNPAFRPPXXX'", 15},
        {"172", "BNK_SWIFT", 10, "'UBSWCHZH80A'", 12},
    };
    const struct {
        const char* stored;
        const char* written;
        bool bic;
    } codes[] = {
        {"BIC-COBADEFF", "COBADEFF", true},     {"BIC.COBADEFF", "COBADEFF", true},
        {"bkau atww", "BKAUATWW", true},        {"cobadeff xxx", "COBADEFFXXX", true},
        {"BKAU ATWW XXX", "BKAUATWWXXX", true}, {"Volksbank", "Volksbank", false},
        {"Unicredit", "Unicredit", false},      {"Danske Bank", "Danske Bank", false},
    };
    const QString file = outFile(QStringLiteral("o10.txt"));
    for (const auto& p : places)
        for (const auto& c : codes) {
            // A name is a code only in the code's column.
            if (!c.bic && QLatin1String(p.column) != QLatin1String("BNK_ClearingNr"))
                continue;
            SCOPED_TRACE(std::string(p.what) + " " + c.stored);
            exec(QStringLiteral("UPDATE SubOrders SET SOD_ReferenceId = NULL WHERE SOD_Id IN "
                                "(10, 12);"
                                "DELETE FROM SADArchive WHERE SAD_ContractId = 10 AND "
                                "SAD_DueDate = '2024-03-15 00:00:00';"
                                "UPDATE Banks SET %1 = '%2' WHERE BNK_Id = %3;")
                     .arg(QLatin1String(p.column), QString::fromUtf8(c.stored))
                     .arg(p.bank));
            ScopedMessageAnswers answers;
            const bool written = transfer(file, 10);
            EXPECT_TRUE(written) << lastError.toStdString();
            EXPECT_EQ(answers.count(), 0);
            exec(QStringLiteral("UPDATE Banks SET %1 = %2 WHERE BNK_Id = %3;")
                     .arg(QLatin1String(p.column), QLatin1String(p.before))
                     .arg(p.bank));
            if (!written)
                continue;
            const QList<QByteArray> recs = records(readAll(file));
            QFile::remove(file);
            ASSERT_GT(recs.size(), p.record);
            const QByteArray payment = recs[p.record].left(700);
            EXPECT_EQ(payment.mid(72, 15).toStdString(),
                      QByteArray(c.written).leftJustified(15, ' ').toStdString());
            const ImportRecord readBack(ImportLayout::LayoutEZAG, payment);
            EXPECT_EQ(readBack.IsBankBySWIFT(), c.bic);
            EXPECT_EQ(readBack.GetBankClearingNr().value_or(QString()),
                      QString::fromUtf8(c.written));
        }
}

// A Swiss bank's clearing number is three to five digits: one stored otherwise (a letter O, a
// full-width number, a sign) is refused in words before anything is written, not written as the
// file's import would refuse it or as another number.
TEST_F(EzagTransfer, ABankClearingNumberThatIsNoDigitsStopsTheOrderBeforeAnythingIsWritten) {
    const QString file = outFile(QStringLiteral("o10.txt"));
    // Payment 107 (bank slip, EZAG 27) to the joinery at bank 11.
    for (const char* clearing : {"7O0", "７００", "-700", "83", "839000"}) {
        SCOPED_TRACE(clearing);
        exec(QStringLiteral("UPDATE Banks SET BNK_ClearingNr = '%1' WHERE BNK_Id = 11")
                 .arg(QString::fromUtf8(clearing)));
        const QString prompt = refusal(file);
        for (const char* named : {"107", clearing, "Schreinerei Brändli", "three to five digits"})
            EXPECT_TRUE(prompt.contains(QString::fromUtf8(named))) << prompt.toStdString();
    }
    exec(QStringLiteral("UPDATE Banks SET BNK_ClearingNr = '8390' WHERE BNK_Id = 11"));
    ScopedMessageAnswers answers;
    EXPECT_TRUE(transfer(file, 10)) << lastError.toStdString();
}

// Order 20 with every text in plain ASCII but the beneficiary's name: the file's bytes above
// 0x7F are that name's alone. A name whose Windows-1252 bytes UTF-8 reads as no letter is
// written as it is ("CAFFÈ–BAR" holds C8 96); one whose bytes UTF-8 reads as European letters
// (Ŗ, ą, Ġ) would make the program's import refuse the whole file, and the writer refuses it
// first, naming the payment and the text.
TEST_F(EzagTransfer, ANameIsWrittenAsItIsOrRefusedWhereTheImportWouldTakeTheFileForUTF8) {
    exec(QStringLiteral("UPDATE Debitors SET DEB_City = 'Zurich' WHERE DEB_Id = 20;"
                        "UPDATE Creditors SET CRE_City = 'Zurich' WHERE CRE_Id = 10;"));
    const QString file = outFile(QStringLiteral("o20.txt"));
    const struct {
        const char* name;
        QByteArray bytes;   // as the file holds it
        const char* word;   // the word the refusal names, and as UTF-8 reads it
        const char* readAs; // nullptr: written
    } cases[] = {
        {"CAFFÈ–BAR CENTRALE",
         "CAFF\xc8\x96"
         "BAR CENTRALE",
         "", nullptr},
        {"PERÒ–SA", "PER\xd2\x96SA", "", nullptr},
        {"FUNDACIÓ”", "FUNDACI\xd3\x94", "", nullptr},
        {"ŠKODA AUTO", "\x8aKODA AUTO", "", nullptr},
        {"PÅ–TORGET", "P\xc5\x96TORGET", "PÅ–TORGET", "PŖTORGET"},
        // Capital accented letters before a sign: UTF-8 reads a letter no language writes,
        // a small letter between, after or before capitals, or a Cyrillic letter among Latin
        // ones.
        {"GRÄ… AG", "GR\xc4\x85 AG", "", nullptr},
        {"CAFFÈ®", "CAFF\xc8\xae", "", nullptr},
        {"CAFFÈ» BAR", "CAFF\xc8\xbb BAR", "", nullptr},
        {"VOCÊ”", "VOC\xca\x94", "", nullptr},
        {"BEBÊ”", "BEB\xca\x94", "", nullptr},
        {"ZÉ™", "Z\xc9\x99", "", nullptr},
        {"Ç’EST BON", "\xc7\x92"
                      "EST BON",
         "", nullptr},
        {"KOÇ®", "KO\xc7\xae", "", nullptr},
        {"FRANÇ™", "FRAN\xc7\x99", "", nullptr},
        {"ESPAÑ– SA", "ESPA\xd1\x96 SA", "", nullptr},
        {"BRÅ“", "BR\xc5\x93", "", nullptr},
        // Names of languages Windows-1252 writes.
        {"Søren Ærø", "S\xf8ren \xc6r\xf8", "", nullptr},
        {"Þórður Guðmundsson", "\xde\xf3r\xf0ur Gu\xf0mundsson", "", nullptr},
        {"Öztürk Çelik", "\xd6zt\xfcrk \xc7""elik", "", nullptr},
        {"Niccolò Mazzà", "Niccol\xf2 Mazz\xe0", "", nullptr},
        {"MÄ\u00a0AG",
         "M\xc4\xa0"
         "AG",
         "MÄ\u00a0AG", "MĠAG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each name on the order as it was before any write.
        QFile::remove(file);
        exec(QStringLiteral("UPDATE Payments SET PAY_State = 5, PAY_HostId = NULL WHERE "
                            "PAY_SubOrderId = 20; UPDATE Orders SET ORD_State = 1, "
                            "ORD_FileName = '' WHERE ORD_Id = 20;"));
        exec(QStringLiteral("UPDATE Creditors SET CRE_Name = '%1' WHERE CRE_Id = 10")
                 .arg(QString::fromUtf8(c.name)));
        if (!c.readAs) {
            ScopedMessageAnswers answers;
            EXPECT_TRUE(transfer(file, 20)) << lastError.toStdString();
            EXPECT_EQ(answers.count(), 0);
            EXPECT_TRUE(readAll(file).contains(c.bytes.leftJustified(35)));
            continue;
        }
        const QStringList before = snapshot();
        ScopedMessageAnswers answers;
        EXPECT_FALSE(transfer(file, 20));
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(filesInOut().isEmpty()) << filesInOut().join(u',').toStdString();
        EXPECT_EQ(answers.count(), 1);
        if (answers.count() != 1)
            continue;
        const QString prompt = answers.last().prompt;
        for (const QString& named : {QStringLiteral("201"), QString::fromUtf8(c.word),
                                     QString::fromUtf8(c.readAs), QStringLiteral("UTF-8")})
            EXPECT_TRUE(prompt.contains(named)) << prompt.toStdString();
    }
}
