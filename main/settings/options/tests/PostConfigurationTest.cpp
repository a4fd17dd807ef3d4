// The postal settings on a fixture: the contracts listed, the field test, Add and Modify with
// the duplicate test, the transaction that Apply and a sort commit and closing rolls back, a
// failed commit that undoes and says so; and the window over them.

#include "PostConfiguration.h"
#include "CommonDialog.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MDateFunctions.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "frmToolsPostConfiguration.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalSession.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Puts the SQL of the settings fixture behind the basic fixture as one script. The folder is a
// macro joined to the file name by the compiler, so it must expand to a string literal.
QString postFixture() {
    QFile file(QStringLiteral(QL_OPTIONS_TESTS_DIR "/fixture_settings.sql"));
    file.open(QIODevice::ReadOnly);
    return TestDatabase::basicFixture() + QString::fromUtf8(file.readAll());
}

// Gives the expected date text through the program's own formatter, so that the comparisons follow
// the date format in force and not a pattern written into the test.
QString shown(int year, int month, int day) {
    return MDateFunctions::FormatDate(Variant(QDateTime(QDate(year, month, day), QTime(0, 0))));
}

// GoogleTest builds a new fixture object for each test, so every test starts on its own database
// and session. The members are needed in the order they are declared, locale, file, then database
// object; they are destroyed in reverse, so the database object goes before the file it works on.
class PostConfigurationTest : public ::testing::Test {
protected:
    // The session is reset before the new database is put in, so nothing of an earlier test is
    // left in it. An ASSERT that fails here ends the set-up, and GoogleTest then skips the test
    // body.
    void SetUp() override {
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        modGlobal::ResetSession();
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  false, false));
        // The first argument false opens the database shared; the main window passes the negated
        // share switch in the same place. The tests need this because they read and write through
        // a second connection.
        ASSERT_TRUE(db.OpenDatabase(false, false, true));
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetCurrentUserId(1);
        // Comes after the database and the user are set: the session's debit accounts live in the
        // connection and are built for that user.
        ASSERT_TRUE(modGlobal::RebuildUserDebitors(1));
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the database
    // object it points to still exists.
    void TearDown() override {
        modGlobal::SetDatabase(nullptr);
        modGlobal::ResetSession();
    }
    // The stored numbers of a contract as "yyyy-MM-dd=n", read by a second connection.
    QStringList stored(int contract) {
        // A separate connection sees only what is committed. The list is therefore the state in
        // the file, without the pending changes of the object under test.
        sqlite3* other = testDb.openConnection();
        sqlite3_stmt* st = nullptr;
        // The time of day is cut off so that a row reads "2026-01-15=12", and the sort by date
        // makes the list independent of the order in which rows were inserted.
        sqlite3_prepare_v2(other,
                           "SELECT substr(SAD_DueDate,1,10), SAD_ReferenceId FROM SADArchive "
                           "WHERE SAD_ContractId=? ORDER BY SAD_DueDate",
                           -1, &st, nullptr);
        // SQLite counts parameters from 1 but result columns from 0, as the reads in the loop do.
        sqlite3_bind_int(st, 1, contract);
        QStringList rows;
        // The text SQLite returns for a column is valid only until the next step, so each row is
        // copied into a QString within its own pass.
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << QStringLiteral("%1=%2")
                        .arg(QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(st, 0))))
                        .arg(sqlite3_column_int(st, 1));
        // Finalized before the close: SQLite refuses to close a connection that still has an open
        // statement, and the lock left behind could block a later commit.
        sqlite3_finalize(st);
        sqlite3_close(other);
        return rows;
    }

    ScopedLocaleOverride locale{QLocale(QStringLiteral("de_CH"))};
    TestDatabase testDb{postFixture()};
    clsDatabase db;
};

} // namespace

TEST_F(PostConfigurationTest, ListsTheUsersPostalContractsPrivateFirst) {
    PostConfiguration config;
    config.Load(1);
    ASSERT_EQ(config.Contracts().size(), 2);
    // Videotex, a contract no account refers to and the other client's are left out.
    EXPECT_EQ(config.Contracts()[0].id, 10);
    EXPECT_EQ(config.Contracts()[0].text, QStringLiteral("1111111 (Citronia private)"));
    EXPECT_EQ(config.Contracts()[1].id, 11);
    EXPECT_EQ(config.Contracts()[1].text, QStringLiteral("2222222 (Citronia business)"));
    // Rows and HasRows take the place in the contract list, not the contract's id: 0 stands for
    // contract 10 and 1 for contract 11.
    EXPECT_TRUE(config.HasRows(0));
    EXPECT_EQ(config.Rows(0)->RecordCount(), 2);
    // Two contracts make 2 the first place past the end. It gives a null pointer, not an error.
    EXPECT_EQ(config.Rows(2), nullptr);

    modResourceString::SetLanguage(modResourceString::LanguageFrench);
    PostConfiguration french;
    french.Load(1);
    ASSERT_EQ(french.Contracts().size(), 2);
    EXPECT_EQ(french.Contracts()[0].text,
              QStringLiteral("1111111 (") + modResourceString::GetResText(1432) + ')');

    PostConfiguration none;
    // A load that finds no contract leaves an empty list behind and does not fail.
    none.Load(3);
    EXPECT_TRUE(none.Contracts().isEmpty());
}

// Each row of the table is one input with the text number expected for it; 0 means accepted. A
// blank date counts as missing (1690), and 31.4.2026 as no date (1692) because April has 30 days.
// Numbers pass from 0 to 99: -1 and 100 are out of range (1693), while "1,5" is no whole number
// (1694).
TEST_F(PostConfigurationTest, FieldTestTable) {
    const struct {
        const char* date;
        const char* number;
        int text;
        PostConfiguration::Field field;
    } cases[] = {
        {"", "5", 1690, PostConfiguration::Field::DueDate},
        {"  ", "5", 1690, PostConfiguration::Field::DueDate},
        {"morgen", "5", 1692, PostConfiguration::Field::DueDate},
        {"31.4.2026", "5", 1692, PostConfiguration::Field::DueDate},
        {"5.3.2026", "", 1695, PostConfiguration::Field::ReferenceId},
        {"5.3.2026", "x", 1694, PostConfiguration::Field::ReferenceId},
        {"5.3.2026", "1,5", 1694, PostConfiguration::Field::ReferenceId},
        {"5.3.2026", "-1", 1693, PostConfiguration::Field::ReferenceId},
        {"5.3.2026", "100", 1693, PostConfiguration::Field::ReferenceId},
        {"5.3.2026", "99999", 1693, PostConfiguration::Field::ReferenceId},
        {"5.3.2026", "0", 0, PostConfiguration::Field::DueDate},
        {"5.3.2026", "99", 0, PostConfiguration::Field::DueDate},
        {"5.3.2026", "05", 0, PostConfiguration::Field::DueDate},
    };
    for (const auto& c : cases) {
        // FieldTest rewrites the date it is given, so each case gets a string of its own that can
        // be changed.
        QString date = QString::fromUtf8(c.date);
        const auto check = PostConfiguration::FieldTest(date, QString::fromUtf8(c.number));
        // The input is added to the message because a failure inside the loop would not tell which
        // case it belongs to.
        EXPECT_EQ(check.text, c.text) << c.date << " " << c.number;
        // An accepted input has no field at fault; the field column of the rows with 0 only fills
        // the table.
        if (c.text != 0) {
            EXPECT_EQ(check.field, c.field) << c.date << " " << c.number;
        }
    }
    // A two-digit year below 80 is this century's; the field then shows four digits.
    QString date = QStringLiteral("5.3.03");
    EXPECT_TRUE(PostConfiguration::FieldTest(date, QStringLiteral("1")));
    EXPECT_EQ(date, shown(2003, 3, 5));
}

TEST_F(PostConfigurationTest, AddAndModifyRefuseADateTheContractHasAndCancelDropsThem) {
    {
        // The inner block destroys the object before the last reads, so these also cover what its
        // end does to the database.
        PostConfiguration config;
        config.Load(1);
        QString date = QStringLiteral("5.3.2026");
        // Contract 10 has that date; contract 11 too; a new date is fine in both.
        EXPECT_EQ(config.Add(0, date, QStringLiteral("7")).text, 1691);
        date = QStringLiteral("6.3.26");
        // "6.3.26" comes back with four year digits, and "05" is stored as the number 5, as the
        // checks below show.
        const auto added = config.Add(0, date, QStringLiteral("05"));
        ASSERT_TRUE(added) << config.LastErrorDescription().toStdString();
        EXPECT_EQ(date, shown(2026, 3, 6));
        // The new row is current and stands last.
        EXPECT_EQ(config.Rows(0)->Value(QStringLiteral("SAD_ReferenceId")).toLong(), 5);
        EXPECT_EQ(config.Rows(0)->RecordCount(), 3);
        date = QStringLiteral("6.3.2026");
        // The duplicate test looks at one contract at a time: 6.3.2026 was just added to contract
        // 10 and is still free in contract 11.
        EXPECT_TRUE(config.Add(1, date, QStringLiteral("1")));
        // Modify: the row's own date passes, another row's date is refused.
        auto rows = config.Rows(0);
        // The rows stand by ascending date, so the first one is 15.1.2026. Its bookmark tells
        // Modify which row is meant, whichever row is current.
        rows->MoveFirst();
        const QByteArray first = rows->Bookmark();
        date = shown(2026, 1, 15);
        EXPECT_TRUE(config.Modify(0, first, date, QStringLiteral("13")));
        date = QStringLiteral("5.3.2026");
        EXPECT_EQ(config.Modify(0, first, date, QStringLiteral("13")).text, 1691);
        // A refused change does not end the transaction; the changes accepted before it are still
        // pending.
        EXPECT_TRUE(config.InTransaction());
        // Nothing is committed yet: another connection sees the stored state.
        EXPECT_EQ(stored(10), (QStringList{"2026-01-15=12", "2026-03-05=4"}));
        // One transaction covers all contracts, so a single rollback drops the rows added to 10
        // and 11 and the change from 12 to 13.
        config.Rollback();
    }
    EXPECT_EQ(stored(10), (QStringList{"2026-01-15=12", "2026-03-05=4"}));
    EXPECT_EQ(stored(11), (QStringList{"2026-03-05=99"}));
}

TEST_F(PostConfigurationTest, ApplyAndSortCommitWhatWasChanged) {
    // The postal addresses are kept in a section per language, so the language setting is fixed
    // before Apply writes them and GetURLPost reads them back.
    modRegistryApp::SetLanguageSetting(modResourceString::LanguageEnglish);
    {
        PostConfiguration config;
        config.Load(1);
        QString date = QStringLiteral("1.4.2026");
        ASSERT_TRUE(config.Add(0, date, QStringLiteral("3")));
        EXPECT_EQ(config.SortText(), QStringLiteral("SAD_DueDate Asc"));
        auto rows = config.Rows(0);
        // Add left the new row current, so this is the bookmark of 1.4.2026.
        QByteArray current = rows->Bookmark();
        // Sorting by the date column again turns ascending into descending and commits. The
        // bookmark goes in as that of the old rows and comes back as that of the re-opened ones,
        // so a copy made earlier must not be used afterwards.
        ASSERT_TRUE(config.Sort(0, current));
        ASSERT_FALSE(current.isEmpty());
        EXPECT_EQ(config.SortText(), QStringLiteral("SAD_DueDate Desc"));
        EXPECT_FALSE(config.InTransaction());
        // The re-opened rows stand in the new order; the added row is found again.
        rows = config.Rows(0);
        rows->SetBookmark(current);
        EXPECT_EQ(rows->Value(QStringLiteral("SAD_ReferenceId")).toLong(), 3);
        // In descending order 1.4.2026 is the newest date, so the added row with number 3 now
        // stands first.
        rows->MoveFirst();
        EXPECT_EQ(rows->Value(QStringLiteral("SAD_ReferenceId")).toLong(), 3);
        // This change comes after the commit of the sort and belongs to a new transaction, which
        // the end of the block drops. That is why 2.4.2026 is absent from the stored rows.
        date = QStringLiteral("2.4.2026");
        ASSERT_TRUE(config.Add(0, date, QStringLiteral("4")));
        // Closing without Apply drops only what came after the sort.
    }
    EXPECT_EQ(stored(10), (QStringList{"2026-01-15=12", "2026-03-05=4", "2026-04-01=3"}));

    PostConfiguration config;
    config.Load(1);
    config.EZAGDirectory = QStringLiteral("/srv/ezag");
    config.Address[0] = QStringLiteral("https://light.example");
    config.Address[1] = QStringLiteral("https://pro.example");
    QString date = QStringLiteral("2.4.2026");
    ASSERT_TRUE(config.Add(1, date, QStringLiteral("0")));
    ASSERT_TRUE(config.Apply());
    // A rollback after a successful Apply finds nothing to undo; the row and the addresses must
    // still be there.
    config.Rollback();
    EXPECT_EQ(stored(11), (QStringList{"2026-03-05=99", "2026-04-02=0"}));
    // Address 0 is stored under LIGHT and address 1 under PROFESSIONAL.
    EXPECT_EQ(modGlobal::GetURLPost(QStringLiteral("LIGHT")),
              QStringLiteral("https://light.example"));
    EXPECT_EQ(modGlobal::GetURLPost(QStringLiteral("PROFESSIONAL")),
              QStringLiteral("https://pro.example"));
    // A new object has to read the values from where they were stored, so this does not just see
    // what the first one still holds in memory.
    PostConfiguration again;
    again.Load(1);
    EXPECT_EQ(again.EZAGDirectory, QStringLiteral("/srv/ezag"));
    EXPECT_EQ(again.Address[1], QStringLiteral("https://pro.example"));
}

TEST_F(PostConfigurationTest, OpeningHoldsNoLockAndAFailedCommitUndoesAndSaysSo) {
    PostConfiguration config;
    config.Load(1);
    // The window is open without a change: another program writes at once.
    sqlite3* other = testDb.openConnection();
    // The write succeeds at once only if Load left no transaction open that holds a lock.
    ASSERT_EQ(sqlite3_exec(other, "UPDATE Telekurs SET DTA_OrderIdentification='X1'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    QString date = QStringLiteral("1.4.2026");
    ASSERT_TRUE(config.Add(0, date, QStringLiteral("3")));
    // The other program now reads (and keeps reading): the commit cannot finish.
    sqlite3_busy_timeout(other, 0);
    sqlite3_stmt* reading = nullptr;
    // BEGIN alone takes no lock in SQLite; the first step of the SELECT does, and the open
    // transaction keeps it until COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_prepare_v2(other, "SELECT * FROM SADArchive", -1, &reading, nullptr);
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
    // The result is only kept here. The reader has to be closed whatever the outcome, or its lock
    // would disturb the checks that follow.
    const bool committed = config.Apply();
    sqlite3_finalize(reading);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // With write-ahead logging a reader does not hold up a commit, so this failure cannot be
    // brought about and the rest would test nothing.
    if (committed)
        GTEST_SKIP() << "the database's journal lets a commit pass beside a reader";
    EXPECT_FALSE(config.LastErrorDescription().isEmpty());
    // A failed commit must not leave the transaction hanging: the added row is gone and the count
    // is back from 3 to the 2 stored rows.
    EXPECT_FALSE(config.InTransaction());
    EXPECT_EQ(config.Rows(0)->RecordCount(), 2);
    EXPECT_EQ(stored(10), (QStringList{"2026-01-15=12", "2026-03-05=4"}));
}

namespace {

// Reads the grid through its model, so the tests compare the rows as displayed, in displayed
// order, each as "date=number".
QStringList gridTexts(frmToolsPostConfiguration& window) {
    QStringList rows;
    auto* model = window.grdsSAD()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + '=' +
                    model->index(row, 1).data().toString();
    return rows;
}

} // namespace

TEST_F(PostConfigurationTest, WindowWithoutAContractKeepsPageTwoShut) {
    // The fixture holds no postal contract to show for client 2, so the page of the contract
    // numbers stays shut and the contract shown is -1.
    modGlobal::SetCurrentClient(2, QStringLiteral("Fremd GmbH"));
    frmToolsPostConfiguration window;
    window.Load();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Post configuration"));
    EXPECT_FALSE(window.tabsPostConfiguration()->isTabEnabled(2));
    EXPECT_EQ(window.ContractShown(), -1);
    EXPECT_EQ(window.grdsSAD()->model()->rowCount(), 0);
    EXPECT_EQ(window.txtEZAGPath()->text(), modGlobal::GetEZAGDirectory());
    EXPECT_FALSE(window.cmdTake()->isEnabled());
    // Pages 0 and 1 work as usual.
    window.txtEZAGPath()->setText(QStringLiteral("D:\\Out 9.0\\Files"));
    // Setting the text from code does not take the focus out of the field, so the check on leaving
    // it is called directly. It cuts off the last folder and must keep the space and dot of "Out
    // 9.0".
    window.txtEZAGPath_Validate();
    EXPECT_EQ(window.txtEZAGPath()->text(), QStringLiteral("D:\\Out 9.0"));
    // Entry 1 of the list is the business contract type, so the address typed next belongs to
    // PROFESSIONAL and LIGHT stays empty.
    window.cboContractList(1)->setCurrentIndex(1);
    window.cboContractList_Click(1);
    window.txtURL()->setText(QStringLiteral("https://business.example"));
    EXPECT_TRUE(window.cmdTake()->isEnabled());
    window.cmdOK_Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(modGlobal::GetURLPost(QStringLiteral("PROFESSIONAL")),
              QStringLiteral("https://business.example"));
    EXPECT_EQ(modGlobal::GetURLPost(QStringLiteral("LIGHT")), QString());
    PostConfiguration stored;
    stored.Load(2);
    EXPECT_EQ(stored.EZAGDirectory, QStringLiteral("D:\\Out 9.0"));
}

TEST_F(PostConfigurationTest, WindowAddsChangesAndDeletesAndCancelDropsWhatNoSortCommitted) {
    {
        frmToolsPostConfiguration window;
        window.Load();
        window.show();
        window.tabsPostConfiguration()->setCurrentIndex(2);
        ASSERT_EQ(window.cboContractList(2)->count(), 2);
        EXPECT_EQ(gridTexts(window),
                  (QStringList{shown(2026, 1, 15) + "=12", shown(2026, 3, 5) + "=4"}));
        EXPECT_EQ(window.txtSAD_DueDate()->text(), shown(2026, 1, 15));
        EXPECT_EQ(window.txtSAD_ReferenceId()->text(), QStringLiteral("12"));
        EXPECT_TRUE(window.cmdSADDelete()->isEnabled());
        // Insert stays off while the fields only repeat the current row; a changed number turns it
        // on.
        EXPECT_FALSE(window.cmdSADInsert()->isEnabled());
        // Only digits and the comma reach the number field.
        window.txtSAD_ReferenceId()->clear();
        // Key clicks pass through the field's key handling, which setText would go round; "a" and
        // "-" are dropped and only the 7 arrives.
        QTest::keyClicks(window.txtSAD_ReferenceId(), QStringLiteral("a-7"));
        EXPECT_EQ(window.txtSAD_ReferenceId()->text(), QStringLiteral("7"));
        EXPECT_TRUE(window.cmdSADInsert()->isEnabled());
        EXPECT_TRUE(window.cmdSADModify()->isEnabled());
        {
            // The date is taken.
            ScopedMessageAnswers answers;
            window.txtSAD_DueDate()->setText(QStringLiteral("5.3.26"));
            window.cmdSADInsert_Click();
            // The message is recorded by the answers object and not shown, so the test goes on
            // without a user.
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().title, QStringLiteral("Data is not complete"));
            EXPECT_EQ(answers.last().prompt,
                      QStringLiteral("This date already exists. Please enter another date."));
            EXPECT_EQ(window.txtSAD_DueDate()->text(), shown(2026, 3, 5));
        }
        window.txtSAD_DueDate()->setText(QStringLiteral("9.4.26"));
        window.cmdSADInsert_Click();
        EXPECT_EQ(gridTexts(window).size(), 3);
        // The new row is the third one and becomes current at index 2, so the change of the number
        // further down applies to it.
        EXPECT_EQ(window.grdsSAD()->CurrentRow(), 2);
        EXPECT_TRUE(window.cmdTake()->isEnabled());
        EXPECT_FALSE(window.cmdSADInsert()->isEnabled());
        // Modify the new row, then delete the first one (answer Yes).
        window.txtSAD_ReferenceId()->setText(QStringLiteral("8"));
        window.cmdSADModify_Click();
        EXPECT_EQ(gridTexts(window)[2], shown(2026, 4, 9) + "=8");
        window.grdsSAD()->SetCurrentRow(0);
        // The selection is separate from the current row. Both are set to the first row, so that
        // the deletion has just one possible target.
        window.grdsSAD()->SelBookmarksRemoveAll();
        window.grdsSAD()->SelBookmarksAdd(window.grdsSAD()->Bookmark());
        {
            // No must leave all three rows in place; the same click is then answered with Yes.
            ScopedMessageAnswers answers({MQLGlobal::vbNo});
            window.cmdSADDelete_Click();
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().title, QStringLiteral("Confirm deletion"));
            EXPECT_TRUE(answers.last().prompt.contains("'" + shown(2026, 1, 15) + "'"))
                << answers.last().prompt.toStdString();
        }
        EXPECT_EQ(gridTexts(window).size(), 3);
        {
            ScopedMessageAnswers answers({MQLGlobal::vbYes});
            window.cmdSADDelete_Click();
        }
        EXPECT_EQ(gridTexts(window),
                  (QStringList{shown(2026, 3, 5) + "=4", shown(2026, 4, 9) + "=8"}));
        // Another program still sees the stored rows; Cancel drops every change.
        EXPECT_EQ(stored(10), (QStringList{"2026-01-15=12", "2026-03-05=4"}));
        window.cmdCancel_Click();
    }
    EXPECT_EQ(stored(10), (QStringList{"2026-01-15=12", "2026-03-05=4"}));

    // Add, then sort: the sort commits, so Cancel keeps the row.
    frmToolsPostConfiguration window;
    window.Load();
    window.show();
    window.tabsPostConfiguration()->setCurrentIndex(2);
    window.txtSAD_DueDate()->setText(QStringLiteral("1.2.2026"));
    window.txtSAD_ReferenceId()->setText(QStringLiteral("0"));
    window.cmdSADInsert_Click();
    window.grdsSAD_HeadClick(1);
    // The click on the number column leaves the date column marked as ascending; only the click on
    // the date column itself turns the order round.
    EXPECT_EQ(window.grdsSAD()->HeaderStyle(0), QStringLiteral("SortAsc"));
    window.grdsSAD_HeadClick(0);
    EXPECT_EQ(window.grdsSAD()->HeaderStyle(0), QStringLiteral("SortDesc"));
    // The added 1.2.2026 lies between the two stored dates and stands in the middle in either
    // direction, hence current row 1.
    EXPECT_EQ(gridTexts(window), (QStringList{shown(2026, 3, 5) + "=4", shown(2026, 2, 1) + "=0",
                                              shown(2026, 1, 15) + "=12"}));
    // The added row stays the current one.
    EXPECT_EQ(window.grdsSAD()->CurrentRow(), 1);
    window.cmdCancel_Click();
    EXPECT_EQ(stored(10), (QStringList{"2026-01-15=12", "2026-02-01=0", "2026-03-05=4"}));
}

TEST_F(PostConfigurationTest, WindowFieldTestReportsAndPutsTheFocusOnTheField) {
    frmToolsPostConfiguration window;
    window.Load();
    window.show();
    window.activateWindow();
    // A field reports the focus only in an active window, so the focus checks would mean nothing
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.tabsPostConfiguration()->setCurrentIndex(2);
    window.cboContractList(2)->setCurrentIndex(1);
    window.cboContractList_Click(2);
    EXPECT_EQ(gridTexts(window), (QStringList{shown(2026, 3, 5) + "=99"}));
    // The same object records both messages, so its count goes from 1 to 2 over the two refused
    // inserts.
    ScopedMessageAnswers answers;
    window.txtSAD_DueDate()->setText(QStringLiteral("1.5.2026"));
    window.txtSAD_ReferenceId()->setText(QString());
    window.cmdSADInsert_Click();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, QStringLiteral("SA number mandatory"));
    // Once the window is active again after the message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.txtSAD_ReferenceId()->hasFocus(); }));
    window.txtSAD_DueDate()->setText(QStringLiteral("32.5.2026"));
    window.txtSAD_ReferenceId()->setText(QStringLiteral("1"));
    window.cmdSADInsert_Click();
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().prompt, QStringLiteral("Invalid Date."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.txtSAD_DueDate()->hasFocus(); }));
    // Neither refused insert may have changed anything: one row is left and there is nothing to
    // take over.
    EXPECT_EQ(gridTexts(window).size(), 1);
    EXPECT_FALSE(window.cmdTake()->isEnabled());
    // Ctrl+A in a field of the page selects every row.
    window.cboContractList(2)->setCurrentIndex(0);
    window.cboContractList_Click(2);
    // Emptied first, so that the two selected rows can only come from the key. Ctrl+A would
    // otherwise select the text of the field that has the focus.
    window.grdsSAD()->SelBookmarksRemoveAll();
    QTest::keyClick(window.txtSAD_DueDate(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.grdsSAD()->SelBookmarks().size(), 2);
    window.reject();
}

// Saves each of the three pages in each of the four languages, twelve pictures in all, and fails
// if one cannot be written.
TEST_F(PostConfigurationTest, Screenshots) {
    modRegistryApp::SetLanguageSetting(modResourceString::LanguageEnglish);
    modGlobal::SetURLPost(QStringLiteral("LIGHT"),
                          QStringLiteral("https://ebanking.post.example/light"));
    const QString folder = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        modResourceString::SetLanguage(language);
        frmToolsPostConfiguration window;
        window.Load();
        window.show();
        // Only the first place is filled here, with the language letter; the second stays open and
        // takes the page number inside the loop.
        const QString name = folder + QStringLiteral("/frmToolsPostConfiguration-%1-%2.png")
                                          .arg(modResourceString::LanguageLetter(language));
        for (int tab = 0; tab < 3; ++tab) {
            window.tabsPostConfiguration()->setCurrentIndex(tab);
            // Lets the event loop run for a moment so that the page is laid out and painted before
            // it is grabbed.
            QTest::qWait(20);
            EXPECT_TRUE(window.grab().save(name.arg(tab)));
        }
        window.cmdCancel_Click();
    }
}
