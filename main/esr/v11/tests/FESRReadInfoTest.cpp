// The read dialog offscreen: the file check before the dialog, the group grid after the
// pre-scan, Start, Close and Cancel, and its pictures in German and French.

#include "FESRReadInfo.h"
#include "V11Fixtures.h"

#include "JetDatabase.h"
#include "MLocale.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

using namespace V11Fixtures;

namespace {

// Runs the read dialog against a database file and plays the user from a callback, because Execute
// does not return while the dialog is open. run() passes the bytes in through a buffer, waits for
// the pre-scan, lets the test click and hands back the date from Execute; the rows of ESRPayments
// then show what was stored. Files that must be refused go to Execute directly, as no dialog may
// appear for them. The two updates give accounts 1 and 2 the participant numbers that the test
// files carry.
const char* kAccounts = "UPDATE ESRInfo SET ESI_ESRNr='01-162-8' WHERE ESI_DebitorId=1;\n"
                        "UPDATE ESRInfo SET ESI_ESRNr='01-200-2' WHERE ESI_DebitorId=2;\n"
                        "";
// The session's accounts of the user, filled once the database is open.
const char* kUserDebitors =
    "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
    "USD_AccountNr, USD_Description1, USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, "
    "DEB_BankId, DEB_AccountNr, DEB_Description1, 3 FROM Debitors WHERE DEB_Id IN (1, 2);";

class ReadInfoDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        execSql(db.Database()->handle(), QString::fromLatin1(kUserDebitors));
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
    }
    void TearDown() override {
        // Done before the member db is destroyed, so that no global pointer to it is left.
        modGlobal::SetDatabase(nullptr);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }
    // Runs the dialog on the bytes; act is called once the pre-scan has filled the grid.
    QDateTime run(const QByteArray& bytes, bool multi, bool& aborted,
                  const std::function<void(FESRReadInfo&)>& act) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        FESRReadInfo dialog(db);
        // Lets act run once only. It is set before act is called, so a window shown while act is
        // running cannot start it a second time.
        bool acted = false;
        ShownWindows shown([&](QWidget* window) {
            if (window != &dialog || acted)
                return;
            // qWaitFor keeps handling events while it waits, which lets the pre-scan go on. A
            // failed ASSERT leaves only this callback, not run() or the test.
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Scanned(); }));
            acted = true;
            act(dialog);
        });
        // Blocks until the dialog is closed, so act has to end with a click on Close or Cancel.
        // The 1 is the current account, whose file date is returned.
        const QDateTime date = dialog.Execute(&buffer, 1, multi, aborted);
        if (!acted && dialog.isVisible())
            ADD_FAILURE() << "dialog not acted on";
        return date;
    }
    // Counts AC rows too: a group of two credits makes three rows.
    long long rows() {
        SqliteStatement st(db.Database()->handle(),
                           QStringLiteral("SELECT COUNT(*) FROM ESRPayments"));
        return st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
    }

    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromLatin1(kAccounts)};
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

TEST_F(ReadInfoDialog, StartStoresAndReturnsTheDateOfTheCurrentAccount) {
    ScopedMessageAnswers answers;
    // Starts as true, so the false expected below must have been written by Execute.
    bool aborted = true;
    const QByteArray bytes = notesVector() + file({credit("002", "010002002", "9", 500),
                                                   total("010002002", 500, 1, "240305")});
    const QDateTime date = run(bytes, false, aborted, [](FESRReadInfo& d) {
        QTableWidget* g = d.grdsESR();
        EXPECT_EQ(g->rowCount(), 2);
        EXPECT_EQ(g->item(0, FESRReadInfo::ColDate)->text(), QStringLiteral("04.03.2024"));
        // The scan alone stores nothing; this column changes to 2 only after the click on Start.
        EXPECT_EQ(g->item(0, FESRReadInfo::ColTaken)->text(), QStringLiteral("0"));
        EXPECT_EQ(g->item(0, FESRReadInfo::ColAmount)->text(), QStringLiteral("113.45"));
        EXPECT_FALSE(d.cmdCancel()->isVisible());
        EXPECT_TRUE(d.cmdStart()->isEnabled());
        d.cmdStart()->click();
        EXPECT_FALSE(d.cmdStart()->isEnabled());
        EXPECT_EQ(g->item(0, FESRReadInfo::ColTaken)->text(), QStringLiteral("2"));
        EXPECT_EQ(g->item(1, FESRReadInfo::ColTaken)->text(), QStringLiteral("1"));
        // The account's IBAN in groups of four, as the credits window lists it.
        EXPECT_EQ(g->item(1, FESRReadInfo::ColAccount)->text(),
                  QStringLiteral("CH23 0070 0110 0123 4567 8"));
        d.cmdClose()->click();
    });
    EXPECT_FALSE(aborted);
    // The group of account 2 is dated the 5th and comes later in the file, but the date of account
    // 1 is returned because that is the current account.
    EXPECT_EQ(date.date(), QDate(2024, 3, 4));
    // Three rows for the group of account 1 and two for that of account 2, each with its AC row.
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(answers.last().prompt, QStringLiteral("3 payments were read."));
}

TEST_F(ReadInfoDialog, CloseWithoutStartAndCancelOfASeries) {
    ScopedMessageAnswers answers;
    bool aborted = true;
    QDateTime date =
        run(notesVector(), false, aborted, [](FESRReadInfo& d) { d.cmdClose()->click(); });
    EXPECT_EQ(date, Variant::zeroDate());
    EXPECT_FALSE(aborted);
    // The first run left aborted at false, so the true checked below comes from Cancel. The button
    // is there only when the file is one of a series, the third argument of run().
    date = run(notesVector(), true, aborted, [](FESRReadInfo& d) {
        EXPECT_TRUE(d.cmdCancel()->isVisible());
        d.cmdCancel()->click();
    });
    EXPECT_TRUE(aborted);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(answers.count(), 0);
}

// Damaged files as a copy, a download or a disk leaves them: each is refused before the
// dialog with a message naming the record, and nothing of it is stored, not even its sound
// groups (records 1-3 are the notes' group of account 1, 4-5 a group of account 2).
TEST_F(ReadInfoDialog, RefusedFilesShowNoDialog) {
    const QByteArray c = credit("002", "010002002", "1", 100);
    const QByteArray t = total("010002002", 200, 2, "240305");
    // An index is the position less one: the amount in positions 40-49 sits at 39-48, so index 45
    // is the digit just before the 1 of 0000000100. Changing a copy leaves c as it was.
    QByteArray changedAmount = c;
    changedAmount[45] = '1'; // 1.00 becomes 11.00
    QByteArray letterInReference = c;
    // Position 39, the last digit of the reference. The NUL bytes below go to positions 56 and 87,
    // inside the transmit reference and on the reject code.
    letterInReference[38] = 'l';
    QByteArray nulInTransmitReference = c;
    nulInTransmitReference[55] = '\0';
    QByteArray nulInRejectCode = c;
    nulInRejectCode[86] = '\0';
    // The damage always comes after the three sound records of the notes, except in the first
    // case, so record numbers start at 4. Each total is otherwise right: with the credit of
    // another participant, for instance, count 2 and sum 2.00 still match.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"short file", file({credit("002", "010001628", "1", 100)}), "This is not a PSR file!"},
        {"bad record", notesVector() + "12345\r\n", "Record 4 of this file"},
        {"cut at a record boundary", notesVector() + file({c, c}),
         "Record 4 of this file is a payment after the last total record: the file is "
         "incomplete (2 payments"},
        {"wrong total", notesVector() + file({c, c, total("010002002", 201, 2, "240305")}),
         "Total record 6 of this file (PSR N° 01-200-2) gives the amount 2.01, but its payments "
         "add up to 2.00."},
        {"one byte changed inside an amount", notesVector() + file({c, changedAmount, t}),
         "Total record 6 of this file (PSR N° 01-200-2) gives the amount 2.00, but its payments "
         "add up to 12.00."},
        {"wrong count", notesVector() + file({c, c, total("010002002", 200, 1, "240305")}),
         "Total record 6 of this file (PSR N° 01-200-2) counts 1 payment, but 2 stand before it."},
        {"bad byte in a reference", notesVector() + file({c, letterInReference, t}),
         "Record 5 of this file is not a valid PSR record."},
        {"NUL in a transmission reference", notesVector() + file({c, nulInTransmitReference, t}),
         "Record 5 of this file is not a valid PSR record."},
        {"NUL in a reject code", notesVector() + file({nulInRejectCode, c, t}),
         "Record 4 of this file is not a valid PSR record."},
        {"credit of another participant",
         notesVector() + file({c, credit("002", "010001628", "1", 100), t}),
         "Record 5 of this file carries the PSR N° 01-162-8, its total record (record 6) the PSR "
         "N° 01-200-2."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ScopedMessageAnswers answers;
        QBuffer buffer;
        buffer.setData(k.bytes);
        buffer.open(QIODevice::ReadOnly);
        FESRReadInfo dialog(db);
        // A file taken for sound would show the dialog: closed again as a failure.
        ShownWindows shown([&dialog](QWidget* window) {
            if (window == &dialog) {
                ADD_FAILURE() << "the dialog was shown";
                // Ends Execute, which would otherwise wait for a user and hang the test.
                dialog.reject();
            }
        });
        bool aborted = true;
        EXPECT_EQ(dialog.Execute(&buffer, 1, true, aborted), Variant::zeroDate());
        // The file belongs to a series here, but a refusal is not reported as a cancel: only the
        // zero date comes back.
        EXPECT_FALSE(aborted);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.startsWith(QString::fromUtf8(k.message)))
            << answers.last().prompt.toStdString();
        EXPECT_EQ(rows(), 0);
    }
}

TEST_F(ReadInfoDialog, SecondReadingDisablesStart) {
    ScopedMessageAnswers answers;
    bool aborted = false;
    run(notesVector(), false, aborted, [](FESRReadInfo& d) {
        d.cmdStart()->click();
        d.cmdClose()->click();
    });
    // The first run has already shown messages, so the second is measured by the one it adds.
    const int before = answers.count();
    run(notesVector(), false, aborted, [](FESRReadInfo& d) {
        EXPECT_FALSE(d.cmdStart()->isEnabled());
        // With nothing left to store, the Enter key closes the dialog instead of starting.
        EXPECT_TRUE(d.cmdClose()->isDefault());
        EXPECT_EQ(d.grdsESR()->item(0, FESRReadInfo::ColExistant)->text(), QStringLiteral("2"));
        d.cmdClose()->click();
    });
    ASSERT_EQ(answers.count(), before + 1);
    EXPECT_TRUE(answers.last().prompt.startsWith(QStringLiteral("No payments were read")));
    EXPECT_EQ(rows(), 3);
}

TEST_F(ReadInfoDialog, Screenshots) {
    // Saving a picture does not create missing folders.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (auto [language, tag] : {std::pair{modResourceString::LanguageGerman, "de"},
                                 std::pair{modResourceString::LanguageFrench, "fr"}}) {
        // Set before run() builds the dialog. Start is never clicked, so nothing is stored and
        // both languages show the same two new groups.
        modResourceString::SetLanguage(language);
        ScopedMessageAnswers answers;
        bool aborted = false;
        const QByteArray bytes = notesVector() + file({credit("002", "010002002", "9", 500),
                                                       total("010002002", 500, 1, "240305")});
        run(bytes, true, aborted, [tag](FESRReadInfo& d) {
            d.LoadCaptions();
            EXPECT_TRUE(d.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/FESRReadInfo_%1.png")
                                          .arg(QString::fromLatin1(tag))));
            d.cmdClose()->click();
        });
    }
}

} // namespace
