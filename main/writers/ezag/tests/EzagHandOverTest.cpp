// The EZAG order writer: identifying values that do not fit their fields are refused, and the
// hand-over of the file survives a kill at any instant.

#include "CaseBlindDisk.h"
#include "EzagTestSupport.h"
#include "HandOverCrashSupport.h"
#include "JetDatabase.h"
#include "ScopedMessageAnswers.h"
#include "WriterTexts.h"
#include "clsEZAGTransfer.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

class EzagRefusal : public EzagDatabase {};

// A row refused for an amount at the limit of a payment; its value is what the message holds.
constexpr int kLimit = 22168;

} // namespace

TEST_F(EzagRefusal, ValuesThatDoNotFitAreRefusedNotCut) {
    struct Case {
        const char* name;
        const char* setup;
        const char* undo;
        int field;
        const char* value;
        int width;
    };
    const Case cases[] = {
        // A bank's own number (an IBAN that long would fail its check first).
        {"bank account longer than 35",
         "UPDATE Creditors SET CRE_BankAccountNr = '0076201162385295712345678901234567890' "
         "WHERE CRE_Id = 12",
         "UPDATE Creditors SET CRE_BankAccountNr = 'CH9300762011623852957' WHERE CRE_Id = 12",
         20020, "0076201162385295712345678901234567890", 35},
        {"clearing number longer than 6",
         "UPDATE Banks SET BNK_ClearingNr = '1234567' WHERE BNK_Id = 10",
         "UPDATE Banks SET BNK_ClearingNr = '230' WHERE BNK_Id = 10", 20023, "1234567", 6},
        // Beyond the limit of a payment before it reaches its field's width: refused as the
        // import would refuse it, with the amount and its currency.
        {"amount of a hundred billion",
         "UPDATE Payments SET PAY_AmountCHF = 100000000000 WHERE PAY_Id = 101",
         "UPDATE Payments SET PAY_AmountCHF = 100 WHERE PAY_Id = 101", kLimit,
         "CHF 100000000000.00", 0},
        {"country code of three letters",
         "UPDATE Payments SET PAY_CountryCode = 'DEU' WHERE PAY_Id = 109",
         "UPDATE Payments SET PAY_CountryCode = 'DE' WHERE PAY_Id = 109", 20035, "DEU", 2},
        {"SWIFT address longer than 15",
         "UPDATE Banks SET BNK_SWIFT = 'UBSWCHZH80AXXXXXX' WHERE BNK_Id = 10",
         "UPDATE Banks SET BNK_SWIFT = 'UBSWCHZH80A' WHERE BNK_Id = 10", 20034, "UBSWCHZH80AXXXXXX",
         15},
        {"debit account with seven digits",
         "UPDATE Debitors SET DEB_AccountNr = '12-3456789-7' WHERE DEB_Id = 10",
         "UPDATE Debitors SET DEB_AccountNr = '12-3456-0' WHERE DEB_Id = 10", 20036, "12-3456789-7",
         6},
    };
    const QString file = outFile(QStringLiteral("o10.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QString::fromUtf8(c.setup));
        const QStringList before = snapshot();
        ScopedMessageAnswers answers;
        clsEZAGTransfer writer(db);
        EXPECT_FALSE(writer.Transfer(file, 10, QDateTime(), QStringLiteral("501"),
                                     QStringLiteral("\r\n"), true));
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(filesInOut().isEmpty()) << filesInOut().join(u',').toStdString();
        ASSERT_EQ(answers.count(), 1);
        const QString value = QString::fromUtf8(c.value);
        const QString expected =
            c.field == kLimit
                ? value
                : writerText(20012, "",
                             {writerText(int16_t(c.field), ""), value, QString::number(c.width)});
        EXPECT_TRUE(answers.last().prompt.contains(expected))
            << answers.last().prompt.toStdString() << "\n  expected: " << expected.toStdString();
        // The next case starts from the fixture again.
        exec(QString::fromUtf8(c.undo));
    }
}

// ---- Crash tests of the hand-over ----

namespace {

TEST(EzagHandOverChild, DISABLED_Write) {
    if (!handover_crash::isChild())
        GTEST_SKIP();
    ScopedMessageAnswers answers;
    clsDatabase db;
    if (!db.Initialize(qEnvironmentVariable("QL_HANDOVER_DB"), QString(), QStringLiteral("admin"),
                       QString(), true, false) ||
        !db.OpenDatabase(true, false, true))
        ::_exit(2);
    handover_crash::prepareChild();
    clsEZAGTransfer writer(db);
    writer.setShowProgress(false);
    const bool ok = writer.Transfer(qEnvironmentVariable("QL_HANDOVER_FILE"), 10, QDateTime(),
                                    QStringLiteral("501"), QStringLiteral("\r\n"), true);
    ::_exit(ok ? 0 : 3);
}

class EzagCrashTest : public ::testing::Test {
protected:
    TestDatabase pristine{fixtureSql()};
    QString trialDb;
    QString folder;
    QString file;
    QByteArray complete; // the file of an undisturbed write

    void SetUp() override {
        folder = pristine.home().path() + u"/out"_qs;
        trialDb = pristine.home().path() + u"/trial.mdb"_qs;
        file = folder + u"/o10.txt"_qs;
    }
    void freshTrial() { handover_crash::freshTrial(pristine.path(), trialDb, folder); }
    QString checkAfterRecovery(const char* trial) {
        clsDatabase db;
        EXPECT_TRUE(db.Initialize(trialDb, QString(), u"admin"_qs, QString(), true, false));
        EXPECT_TRUE(db.OpenDatabase(true, false, true)) << trial;
        QString problem;
        EXPECT_TRUE(OrderFileHandOver::Recover(db, &problem)) << trial << problem.toStdString();
        sqlite3* h = db.Database()->handle();
        auto one = [h](const char* sql) { return handover_crash::queryOne(h, sql); };
        EXPECT_EQ(one("PRAGMA integrity_check"), u"ok"_qs) << trial;
        const QString order = one("SELECT ORD_State FROM Orders WHERE ORD_Id = 10");
        const QString marked =
            one("SELECT COUNT(*) FROM Payments WHERE PAY_State = 6 AND PAY_SubOrderId IN "
                "(SELECT SOD_Id FROM SubOrders WHERE SOD_OrderId = 10)");
        const QString numbered =
            one("SELECT COUNT(*) FROM SubOrders WHERE SOD_OrderId = 10 AND SOD_ReferenceId IS "
                "NOT NULL");
        const QString journal = one("SELECT COUNT(*) FROM OrderFileHandOvers");
        EXPECT_TRUE(journal == u"0"_qs || journal == u"<none>"_qs) << trial;
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        db.CloseDataBase();
        if (order == u"3"_qs) {
            EXPECT_EQ(marked, u"12"_qs) << trial;
            EXPECT_EQ(numbered, u"3"_qs) << trial;
            EXPECT_EQ(entries.join(u' ').toStdString(), QFileInfo(file).fileName().toStdString())
                << trial;
            if (!complete.isEmpty()) {
                EXPECT_EQ(readAll(file), complete) << trial;
            }
            return u"written"_qs;
        }
        EXPECT_EQ(order, u"1"_qs) << trial;
        EXPECT_EQ(marked, u"0"_qs) << trial;
        // Only the sub-order that had its number before keeps one.
        EXPECT_EQ(numbered, u"1"_qs) << trial;
        EXPECT_TRUE(entries.isEmpty()) << trial << ": " << entries.join(u' ').toStdString();
        return u"unwritten"_qs;
    }
    handover_crash::ChildResult run(const char* stop, const killed_child::Instant& kill) {
        return handover_crash::runChild("EzagHandOverChild.DISABLED_Write", trialDb, file, stop,
                                        kill);
    }
};

} // namespace

TEST_F(EzagCrashTest, KilledAtEachStepOfTheHandOver) {
    freshTrial();
    ASSERT_EQ(run("", {}).exitCode, 0);
    complete = readAll(file);
    ASSERT_EQ(complete.size(), 18 * 702);
    struct Case {
        const char* stop;
        const char* outcome;
    };
    const Case cases[] = {
        {"pending", "unwritten"},
        {"committed", "written"},
        {"published", "written"},
    };
    for (const Case& c : cases) {
        freshTrial();
        const auto result = run(c.stop, {});
        EXPECT_TRUE(result.killed) << c.stop << " exit " << result.exitCode;
        EXPECT_FALSE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.stop;
        EXPECT_EQ(checkAfterRecovery(c.stop), QString::fromUtf8(c.outcome)) << c.stop;
    }
}

TEST_F(EzagCrashTest, RandomKillsLeaveAWholeOrderOrNone) {
    freshTrial();
    const auto reference = run("", {});
    ASSERT_EQ(reference.exitCode, 0);
    complete = readAll(file);
    int written = 0;
    int unwritten = 0;
    const QList<double> points = handover_crash::killPoints();
    for (int trial = 0; trial < points.size(); ++trial) {
        freshTrial();
        // Placed by the child's progress: at any load the kills fall across the whole write.
        const killed_child::Instant instant{points[trial], reference.work};
        run("", instant);
        const QString name = QStringLiteral("trial %1 (seed %2), kill at %3 % of the write")
                                 .arg(trial)
                                 .arg(handover_crash::seed())
                                 .arg(instant.at * 100, 0, 'f', 1);
        (checkAfterRecovery(name.toUtf8().constData()) == u"written"_qs ? written : unwritten)++;
        if (HasFailure())
            break;
    }
    std::printf("EZAG random kills: %d written, %d unwritten (kills by progress, write %lld us "
                "processor time)\n",
                written, unwritten, static_cast<long long>(reference.work.cpuNanos / 1000));
    RecordProperty("written", written);
    RecordProperty("unwritten", unwritten);
}

// An order file on a stick (exFAT through FUSE, as a desktop mounts one) cut off at a step of
// the hand-over, or pulled at points across the write: put back, the next run's start leaves
// the order written with its one whole file, or unwritten with nothing left once the user has
// written it again, under another name.
template <CaseBlindDisk::Kind kind> class EzagStickTestOn : public EzagCrashTest {
protected:
    QTemporaryDir place;
    CaseBlindDisk disk{place.path(), kind};
    handover_crash::StickTrial trial{
        disk,
        QString(), // the database, once set up
        [this] { freshTrial(); },
        [this] {
            clsDatabase db;
            if (!db.Initialize(trialDb, QString(), u"admin"_qs, QString(), true, false) ||
                !db.OpenDatabase(true, false, true))
                return false;
            clsEZAGTransfer writer(db);
            writer.setShowProgress(false);
            return writer.Transfer(file, 10, QDateTime(), u"501"_qs, u"\r\n"_qs, true);
        },
        [this](const killed_child::Instant& at, const std::function<void()>& pull) {
            return handover_crash::runChild("EzagHandOverChild.DISABLED_Write", trialDb, file, "",
                                            at, pull);
        },
        [this](const char* name) { return checkAfterRecovery(name); },
        [this] {
            clsDatabase db;
            if (!db.Initialize(trialDb, QString(), u"admin"_qs, QString(), true, false) ||
                !db.OpenDatabase(true, false, true))
                return true;
            clsEZAGTransfer writer(db);
            writer.setShowProgress(false);
            return writer.Transfer(pristine.home().path() + u"/o99.txt"_qs, 99, QDateTime(),
                                   u"501"_qs, u"\r\n"_qs, true);
        }};

    void SetUp() override {
        EzagCrashTest::SetUp();
        trial.database = trialDb;
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        folder = disk.folder() + u"/out"_qs;
        file = folder + u"/o10.txt"_qs;
        // The file of an undisturbed write, for the check.
        freshTrial();
        ASSERT_EQ(run("", {}).exitCode, 0);
        complete = readAll(file);
    }
};

using EzagStickTest = EzagStickTestOn<CaseBlindDisk::Kind::Exfat>;
using EzagNtfsStickTest = EzagStickTestOn<CaseBlindDisk::Kind::Ntfs>;

TEST_F(EzagStickTest, CutOffAtAStepOfTheHandOverTheOrderFileIsKeptForTheNextRun) {
    handover_crash::cutAtEachStep(trial, file);
}

TEST_F(EzagStickTest, PulledWhileTheOrderFileIsWrittenTheNextRunFinishesIt) {
    handover_crash::pullAcrossTheWrite(trial, file, folder + u"/o10b.txt"_qs, 7);
}

// The stick taken away behind a mount folder that stays, the order file in its top folder (the
// one the empty mount folder stands for once the stick is gone).
TEST_F(EzagStickTest, TakenAwayBehindAMountFolderThatStaysTheEntryWaitsForTheStick) {
    folder = disk.folder();
    file = folder + u"/o10.txt"_qs;
    handover_crash::takenAwayBehindItsMountFolder(trial, file);
}

// Another stick of the same label mounted at the folder while the order file's stick is away.
TEST_F(EzagStickTest, AnotherStickOfTheSameLabelAtItsFolderIsNotTakenForIt) {
    handover_crash::anotherStickOfTheSameLabel(trial, file);
}

// An order file over an earlier one of its name, cut after each disk write of its rename.
TEST_F(EzagStickTest, OverAnEarlierFileCutInEachWriteOfItsRenameOneWholeCopyIsLeft) {
    handover_crash::overAnEarlierFileCutInEachWriteOfItsRename(trial, file, 4);
}

// An order file over an earlier one of its name on an NTFS stick, cut once the order is
// committed, with the copy that goes over the earlier file left by a cut write: listed, and every
// read of it failing. The next starts put the new file in place, or tell each time, naming the
// order and the file; the start that meets the unreadable copy names it and asks for a disk check.
TEST_F(EzagNtfsStickTest, OverAnEarlierFileWithAnUnreadableCopyLeftIsPutInPlaceOrToldAtEachStart) {
    const QStringList faults = handover_crash::overAnEarlierFileWithAnUnreadableCopyLeft(
        trial, file, place.path() + QStringLiteral("/disk.img"), complete);
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}
