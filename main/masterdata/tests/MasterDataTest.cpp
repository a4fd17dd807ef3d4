// The master-data windows over real database files: the demo database with the whole bank
// list for the picker and the screenshots, the small basic fixture for the lists and editors.

#include "MasterData.h"
#include "DbResources.h"
#include "FOptionListEditor.h"
#include "FToolsDataBanks.h"
#include "FToolsDataCreditors.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MHelp.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "frmBankList.h"
#include "frmIoPrint.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

// Shared by both session types. A failed open throws, so a test stops in its constructor instead
// of running against a missing database. `Initialize` must succeed before `OpenDatabase` is tried;
// the `||` stops at the first failure.
void openSession(clsDatabase& db, const QString& path, int16_t language) {
    if (!db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false) ||
        !db.OpenDatabase(true, false, true))
        throw std::runtime_error("database not opened");
    // The reset comes before the setters so that nothing from an earlier test in the same process
    // mixes with this database, client and language. The session is handed the address of `db`,
    // which therefore has to stay alive until the session is reset again.
    modGlobal::ResetSession();
    modGlobal::SetDatabase(&db);
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    modRegistryApp::SetLanguageSetting(language);
    modResourceString::SetLanguage(language);
}

// The demo database as ql-dbinit makes it, with the whole bank list.
class DemoSession {
public:
    // The file is created first, then opened. A throw from here skips the destructor body, but the
    // members already built are still destroyed, so the temporary home goes away even when the
    // setup fails.
    explicit DemoSession(int16_t language = modResourceString::LanguageGerman) {
        QString error;
        path = home.file(QStringLiteral("Quillora.mdb"));
        if (!createDatabaseFile(path, DatabaseKind::Demo, &error))
            throw std::runtime_error(error.toStdString());
        openSession(db, path, language);
    }
    // A destructor body runs before the members are destroyed, so the session lets go of the
    // database while `db` still exists.
    ~DemoSession() { modGlobal::ResetSession(); }
    // Members are destroyed in reverse order: `db` goes first and `home` last, so the database
    // object is gone before the directory holding its file. Keep this order when adding members.
    TempHome home;
    QString path;
    clsDatabase db;
};

// The basic fixture plus two banks nothing refers to.
class FixtureSession {
public:
    // The two added names sort ahead of the other valid domestic banks, so they take rows 0 and 1
    // of a list ordered by name. One has ZIP 8001 and the other ZIP 0, which gives the location
    // column both of its forms to show.
    FixtureSession()
        : testDb(TestDatabase::basicFixture() +
                 QStringLiteral("INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, "
                                "BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, "
                                "BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES "
                                "(5, '701', '', 'Aabank', '', '', 8001, 'Zürich', '', 0, 0), "
                                "(6, '702', '', 'Abbank', '', '', 0, 'Genève', '', 0, 0);")) {
        openSession(db, testDb.path(), modResourceString::LanguageGerman);
    }
    ~FixtureSession() { modGlobal::ResetSession(); }
    // Reads the first column of the first row, so it also serves for a single value such as a
    // client id. A query that cannot be opened gives -1, which no expected count equals, so a
    // broken statement cannot pass for an empty table.
    long count(const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        if (!db.OpenRecordset(rs, sql, 4))
            return -1;
        return long(rs->Value(0).toLong());
    }
    // Declared before `db` so that it is destroyed after it.
    TestDatabase testDb;
    clsDatabase db;
};

// `data()` without a role returns the display text, so the tests compare what the user reads in
// the list and not the stored values.
QString cell(ListGrid* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// Moves the picker's recordset to the grid's current row before reading, so the call changes the
// recordset's position. It needs a loaded recordset and must not be used once the close box has
// unloaded it.
QString currentValue(frmBankList& picker, const char* field) {
    auto rs = picker.BanksRecordset();
    rs->SetBookmark(picker.grid()->Bookmark());
    return rs->Value(QString::fromLatin1(field)).toString();
}

// Runs a step once, as the next modal window shows, from its own loop; while the returned
// object lives.
[[nodiscard]] std::unique_ptr<ShownWindows> whenShown(std::function<void()> step) {
    // The flag is shared with the callback, which outlives this function inside the returned
    // object.
    auto done = std::make_shared<bool>(false);
    // Windows that are not modal are passed over and leave the flag alone, so the step waits for
    // the dialog it is meant for.
    return std::make_unique<ShownWindows>([done, step = std::move(step)](QWidget* w) {
        if (!w->isModal() || *done)
            return;
        *done = true;
        // The flag is already set at this point. A further modal window that the step itself
        // brings up does not start the step a second time.
        step();
    });
}

// `QL_SCREENSHOT_DIR` has to be a string literal, because the path is joined to "/" at compile
// time. A failed save is recorded without ending the test, so the remaining pictures are still
// taken.
void screenshot(QWidget* window, const QString& name) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    window->show();
    // Lets the pending show, layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/") + name));
}

} // namespace

// Covers the three outcomes of `Position` in turn: an exact clearing number, the first bank that
// begins with the typed digits, and row 0 when neither is found.
TEST(BankPickerTest, PositionsOnExactNumberElsePrefixElseFirstRow) {
    DemoSession s;
    frmBankList picker;
    ASSERT_TRUE(picker.IsLoaded());
    EXPECT_GT(picker.grid()->Rows(), 3000);
    // Column 1 holds the bank name. The first name is kept so that the fallback cases below can be
    // compared with the untouched list.
    const QString first = cell(picker.grid(), 0, 1);

    picker.Position(QStringLiteral("767"));
    EXPECT_EQ(currentValue(picker, "BNK_ClearingNr"), "767");
    EXPECT_EQ(currentValue(picker, "BNK_Name"), "Banque Cantonale Vaudoise");
    EXPECT_EQ(picker.grid()->SelBookmarks().size(), 1);

    // No bank has 76 itself: the first of those beginning with it, in name order.
    std::shared_ptr<JetRecordset> expected;
    // The expected name comes from the table itself, with the same filter and name order as the
    // picker, so the test does not depend on which banks the demo list holds.
    ASSERT_TRUE(s.db.OpenRecordset(
        expected,
        QStringLiteral("SELECT BNK_Name FROM Banks WHERE BNK_ClearingNr LIKE '76*' AND NOT "
                       "BNK_Foreign AND NOT BNK_Invalid ORDER BY BNK_Name, BNK_City, BNK_ZIP;"),
        4));
    // The blanks around 76 check that the typed text is trimmed before the search.
    picker.Position(QStringLiteral(" 76 "));
    EXPECT_TRUE(currentValue(picker, "BNK_ClearingNr").startsWith(QStringLiteral("76")));
    EXPECT_EQ(currentValue(picker, "BNK_Name"), expected->Value(0).toString());

    // Besides an unknown number and an empty text, these are characters with a meaning in a LIKE
    // pattern or an SQL string. Used as a pattern, "7*" would find 767; it has to count as plain
    // text that matches no bank, and a lone quote must not break the query.
    for (const char* unknown : {"12345678", "", "7*", "7?", "'", "[7"}) {
        SCOPED_TRACE(unknown);
        picker.Position(QString::fromLatin1(unknown));
        EXPECT_EQ(picker.grid()->CurrentRow(), 0);
        EXPECT_EQ(cell(picker.grid(), 0, 1), first);
    }
}

// Drives one picker through three modal runs. `Execute` answers 1 for OK and 2 for both Cancel and
// the close box; what tells the last two apart is what is left in the picker afterwards.
TEST(BankPickerTest, OkHidesAndKeepsTheRecordsetAndTheSortCloseBoxUnloads) {
    FixtureSession s;
    frmBankList picker;
    // Valid domestic banks only: not the foreign one, not the invalid one.
    EXPECT_EQ(picker.grid()->Rows(), 4);
    {
        // `Execute` blocks until the dialog ends, so the click has to be arranged beforehand. The
        // inner block ends the arrangement before the next run sets up its own.
        auto next =
            whenShown([&] { picker.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
        EXPECT_EQ(picker.Execute(QStringLiteral("230")), 1);
    }
    EXPECT_FALSE(picker.isVisible());
    ASSERT_TRUE(picker.BanksRecordset());
    // After OK the recordset stands on the chosen bank without a call to `SetBookmark`; this is
    // how a caller picks up the result.
    EXPECT_EQ(picker.BanksRecordset()->Value(QStringLiteral("BNK_Name")).toString(),
              "UBS Switzerland AG");

    // Two clicks on the name header: descending, then ascending; the current bank stays.
    picker.Position(QStringLiteral("700"));
    // The list already starts in ascending name order, so the first click on that header turns it
    // to descending.
    picker.HeaderClick(1);
    EXPECT_TRUE(picker.sortText().startsWith(QStringLiteral("BNK_Name Desc")));
    // Sorting moves the row of bank 700 but not the choice: the current row is still the same
    // bank.
    EXPECT_EQ(currentValue(picker, "BNK_ClearingNr"), "700");
    EXPECT_EQ(picker.grid()->HeaderStyle(1), "SortDesc");
    {
        auto next = whenShown(
            [&] { picker.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
        EXPECT_EQ(picker.Execute(QString()), 2);
    }
    // The sort outlives both Cancel and the new run, since the same picker object was only hidden
    // in between.
    EXPECT_TRUE(picker.sortText().startsWith(QStringLiteral("BNK_Name Desc")));
    EXPECT_EQ(cell(picker.grid(), 0, 1), "Zürcher Kantonalbank");

    {
        // Closing the window drops the recordset, so a caller has to test the pointer before it
        // reads a result.
        auto next = whenShown([&] { picker.close(); });
        EXPECT_EQ(picker.Execute(QString()), 2);
    }
    EXPECT_FALSE(picker.BanksRecordset());
}

TEST(LocationBoxTest, TypedZipIsCompletedFromTheDemoPostalCodes) {
    DemoSession s;
    std::shared_ptr<JetRecordset> places;
    ASSERT_TRUE(s.db.OpenRecordset(
        places, QStringLiteral("SELECT count(*) FROM ZIP WHERE ZIP_ZIP = '8000';"), 4));
    // The completion needs one clear match. This makes sure that the demo data has a single place
    // for 8000, so a failure further down points to the validation and not to the data.
    ASSERT_EQ(places->Value(0).toLong(), 1);
    QWidget window;
    auto* box = new QLineEdit(&window);
    // The trailing blank stands for a ZIP typed with the city still to come; the result must have
    // one blank, not two.
    box->setText(QStringLiteral("8000 "));
    EXPECT_TRUE(modCheck::ValidateZipCity(s.db, box));
    EXPECT_EQ(box->text(), "8000 Zürich");
}

// Deleting a mixed selection asks once, then handles each bank by itself. Banks 5 and 6 go, while
// banks 1 and 2 are each refused with a message and stay in the table.
TEST(BankListTest, ReferencedBanksStayOthersAreDeleted) {
    FixtureSession s;
    FToolsDataBanks window;
    ListGrid* grid = window.grid();
    ASSERT_EQ(grid->Rows(), 4); // 700, 230, 701, 702
    EXPECT_EQ(grid->HeaderStyle(1), "SortAsc");
    EXPECT_EQ(cell(grid, 0, 1), "Aabank");
    EXPECT_EQ(cell(grid, 0, 4), "8001 Zürich");
    EXPECT_EQ(cell(grid, 1, 4), "Genève"); // ZIP 0: the city alone

    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(grid->SelBookmarks().size(), 4);
    // One Yes is supplied, for the question about the four banks. The refusals that follow are
    // recorded in the same object.
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    window.DeleteSelected();
    // Stops here when no message came, because `first()` on an empty list is not allowed.
    ASSERT_GE(answers.count(), 1);
    EXPECT_TRUE(answers.requests().first().prompt.contains(QStringLiteral("4 Banken")));
    // Counts the refusals by their text, so the result does not depend on where they stand among
    // the recorded messages.
    int refused = 0;
    for (const auto& r : answers.requests())
        refused += r.prompt == modResourceString::GetResText(1776);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM Banks WHERE BNK_Id IN (5, 6);")), 0);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM Banks WHERE BNK_Id IN (1, 2);")), 2);
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_TRUE(window.deleteButton()->isEnabled());
}

TEST(BankListTest, CtrlASelectsEveryRowWhereverTheFocusIs) {
    FixtureSession s;
    FToolsDataBanks window;
    // Qt gives the focus to a widget in a visible window, so the window is shown before the loop
    // moves the focus about.
    window.show();
    ListGrid* grid = window.grid();
    ASSERT_EQ(grid->Rows(), 4);
    for (QWidget* focus : {static_cast<QWidget*>(window.kindButton(0)),
                           static_cast<QWidget*>(window.helpButton())}) {
        // Clears the selection left by the previous round; otherwise the second round would pass
        // even if its key press did nothing.
        grid->SelBookmarksRemoveAll();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(grid->SelBookmarks().size(), 4) << focus->objectName().toStdString();
    }
}

TEST(BankListTest, KindsSortAndForeignSwiftRows) {
    FixtureSession s;
    FToolsDataBanks window;
    struct Kind {
        int kind;
        int rows;
        const char* column0;
    };
    // Each kind button filters the list to its own banks. The fixture has one bank for each of
    // these three kinds, and the foreign one has no number to show in column 0.
    for (const Kind& k : {Kind{1, 1, "999"}, Kind{2, 1, "80-151-4"}, Kind{3, 1, ""}}) {
        SCOPED_TRACE(k.kind);
        window.kindButton(k.kind)->click();
        ASSERT_EQ(window.grid()->Rows(), k.rows);
        EXPECT_EQ(cell(window.grid(), 0, 0), k.column0);
    }
    // Foreign with a SWIFT code: the code in place of the name, nothing else.
    EXPECT_EQ(cell(window.grid(), 0, 1), "SWIFT: DEUTDEFF");
    EXPECT_EQ(cell(window.grid(), 0, 4), "");
    EXPECT_EQ(window.grid()->model()->headerData(0, Qt::Horizontal).toString(), "Banknummer");

    window.kindButton(0)->click();
    // The list was sorted by name, so the first click on another column starts ascending: 230
    // leads 700, 701 and 702. The second click reverses the order and puts 702 on top.
    window.HeaderClick(0);
    EXPECT_EQ(window.sortText(), "BNK_ClearingNr Asc");
    EXPECT_EQ(cell(window.grid(), 0, 0), "230");
    window.HeaderClick(0);
    EXPECT_EQ(window.sortText(), "BNK_ClearingNr Desc");
    EXPECT_EQ(cell(window.grid(), 0, 0), "702");
    window.kindButton(2)->click(); // the sort stays when the kind changes
    EXPECT_EQ(window.sortText(), "BNK_ClearingNr Desc");
}

TEST(CreditorListTest, KindsListTheRightRowsOfTheCurrentClientOnly) {
    FixtureSession s;
    FToolsDataCreditors window;
    struct Kind {
        int kind;
        QStringList names;
        const char* column0;
        bool column0Visible;
    };
    // Expected rows for each kind with client 1. The last kind has no account to show, so its
    // first column must be hidden as well as empty.
    const Kind kinds[] = {
        {0, {"Elektrizitätswerk"}, "01-2345-1", true},
        {1, {"Garage Zürichsee"}, "CH93 0076 2011 6238 5295 7", true},
        {2, {"Lieferant GmbH"}, "DE89 3704 0044 0532 0130 00", true},
        {3, {"Anna Weber"}, "", false},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        window.kindButton(k.kind)->click();
        // Gathers the names of the whole list, so a row too many, a missing row or a wrong order
        // fails the comparison.
        QStringList names;
        for (int r = 0; r < window.grid()->Rows(); ++r)
            names << cell(window.grid(), r, 1);
        EXPECT_EQ(names, k.names);
        EXPECT_EQ(cell(window.grid(), 0, 0), k.column0);
        EXPECT_EQ(window.grid()->ColumnVisible(0), k.column0Visible);
        EXPECT_TRUE(window.printButton()->isEnabled());
    }
    // The loop ended on kind 3, so the formulas read here describe that kind's list.
    EXPECT_TRUE(window.ReportFormulas().last().contains(QStringLiteral("ZA oder Checks")));

    // Another client sees only its own creditor.
    modGlobal::SetCurrentClient(2, QStringLiteral("Fremd GmbH"));
    FToolsDataCreditors other;
    ASSERT_EQ(other.grid()->Rows(), 1);
    EXPECT_EQ(other.CurrentKey(), 5);
}

TEST(CreditorListTest, PrintWritesTheListAndAReferencedCreditorStays) {
    FixtureSession s;
    FToolsDataCreditors window;
    const QString pdf = s.testDb.home().file(QStringLiteral("creditors.pdf"));
    // The printer the user picks writes a PDF here, so the printed list can be read back.
    frmIoPrint::setPrinterDialog([&](QPrinter& printer, int, bool&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    {
        ScopedMessageAnswers answers;
        window.printButton()->click();
        // Printing must finish without a single message box; an error on the way would have shown
        // one.
        EXPECT_EQ(answers.count(), 0);
    }
    // Taken out before the first ASSERT that follows, since a failing ASSERT leaves the function
    // at once and later tests would then call a lambda whose references are gone.
    frmIoPrint::setPrinterDialog({});
    QProcess pdftotext;
    // Needs the `pdftotext` program on the path; "-" sends the text to standard output. If the
    // program cannot be started, the wait returns false and the test fails there.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(modResourceString::GetResText(1345))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Elektrizitätswerk"))) << text.toStdString();

    // Creditor 1 has beneficiary lines: refused; the window stays usable.
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    window.DeleteSelected();
    // Two messages are expected: the question that names the creditor, answered with Yes, and then
    // the refusal.
    ASSERT_EQ(answers.count(), 2);
    EXPECT_TRUE(answers.requests().first().prompt.contains(QStringLiteral("Elektrizitätswerk")));
    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1776));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM Creditors WHERE CRE_Id = 1;")), 1);
}

// The editor holds its changes back until they are confirmed. Cancel drops them, but a header
// click stores what has been done so far, so a later Cancel reaches back only to that click.
TEST(OptionListEditorTest, InsertThenCancelRemovesTheRowHeaderClickKeepsIt) {
    FixtureSession s;
    const QString count =
        QStringLiteral("SELECT count(*) FROM BookingTexts WHERE BOK_Text = 'Versicherung';");
    {
        FToolsDataBookingTexts window;
        ASSERT_EQ(window.grid()->Rows(), 2); // client 1 only
        EXPECT_EQ(window.textBox()->text(), "Miete");
        EXPECT_FALSE(window.button(QStringLiteral("cmdInsert"))->isEnabled());
        // Text made up of blanks counts as empty and must not enable Insert.
        window.textBox()->setText(QStringLiteral("   "));
        EXPECT_FALSE(window.button(QStringLiteral("cmdInsert"))->isEnabled());
        window.textBox()->setText(QStringLiteral("Versicherung"));
        ASSERT_TRUE(window.button(QStringLiteral("cmdInsert"))->isEnabled());
        window.Insert();
        ASSERT_EQ(window.grid()->Rows(), 3);
        EXPECT_EQ(cell(window.grid(), 2, 0), "Versicherung"); // at the end until sorted
        EXPECT_EQ(window.grid()->CurrentRow(), 2);
        window.Cancel();
    }
    // Counted after the window is gone, so the result is what the database holds and not what the
    // editor showed.
    EXPECT_EQ(s.count(count), 0);
    {
        FToolsDataBookingTexts window;
        window.textBox()->setText(QStringLiteral("Versicherung"));
        window.Insert();
        // This click stores the new row. Sorted descending, "Versicherung" comes before "Miete"
        // and moves from the last row to row 0, and the current row moves with it.
        window.HeaderClick(0);
        EXPECT_EQ(window.sortText(), "BOK_Text Desc");
        EXPECT_EQ(cell(window.grid(), 0, 0), "Versicherung");
        EXPECT_EQ(cell(window.grid(), window.grid()->CurrentRow(), 0), "Versicherung");
        // Changes after the click are undone by Cancel.
        window.textBox()->setText(QStringLiteral("Porto"));
        window.Insert();
        window.Cancel();
    }
    EXPECT_EQ(s.count(count), 1);
    EXPECT_EQ(
        s.count(QStringLiteral("SELECT count(*) FROM BookingTexts WHERE BOK_Text = 'Porto';")), 0);
    // The new row belongs to the current client.
    EXPECT_EQ(s.count(QStringLiteral("SELECT BOK_ClientId FROM BookingTexts WHERE BOK_Text = "
                                     "'Versicherung';")),
              1);
}

// Client 2 has a single sort criterion, client 1 has two. Changing and then deleting the one row
// of client 2 must leave those two alone, which the final count of 2 confirms.
TEST(OptionListEditorTest, SortCriteriaOfOneClientModifyDeleteAndOk) {
    FixtureSession s;
    modGlobal::SetCurrentClient(2, QStringLiteral("Fremd GmbH"));
    {
        FToolsDataSortCriterias window;
        ASSERT_EQ(window.grid()->Rows(), 1);
        EXPECT_EQ(window.textBox()->maxLength(), 24);
        window.textBox()->setText(QStringLiteral("Werkstatt"));
        window.Modify();
        EXPECT_EQ(cell(window.grid(), 0, 0), "Werkstatt");
        window.Ok();
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM SortCriterias WHERE SCT_Text = "
                                     "'Werkstatt' AND SCT_ClientId = 2;")),
              1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM SortCriterias WHERE SCT_ClientId = 1;")),
              2);
    {
        FToolsDataSortCriterias window;
        ScopedMessageAnswers answers({MQLGlobal::vbYes});
        window.DeleteSelected();
        // With the last row gone, Delete and Print have nothing to work on and the text box is
        // cleared.
        EXPECT_EQ(window.grid()->Rows(), 0);
        EXPECT_FALSE(window.button(QStringLiteral("cmdDelete"))->isEnabled());
        EXPECT_FALSE(window.button(QStringLiteral("cmdPrint"))->isEnabled());
        EXPECT_TRUE(window.textBox()->text().isEmpty());
        window.Ok();
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM SortCriterias;")), 2);
}

TEST(OptionListEditorTest, ZipEditorSortsByEitherColumnAndCloseBoxRollsBack) {
    FixtureSession s;
    const long before = s.count(QStringLiteral("SELECT count(*) FROM ZIP;"));
    FToolsDataZIP window;
    ASSERT_GT(window.grid()->Rows(), 1);
    EXPECT_EQ(window.sortText(), "ZIP_City Asc");
    EXPECT_EQ(window.grid()->HeaderStyle(1), "SortAsc");
    // A click on the other column starts ascending, a second click on the same column reverses it.
    // Going back to the city column starts ascending again; the earlier direction is not
    // remembered per column.
    window.HeaderClick(0);
    EXPECT_EQ(window.sortText(), "ZIP_ZIP Asc");
    window.HeaderClick(0);
    EXPECT_EQ(window.sortText(), "ZIP_ZIP Desc");
    window.HeaderClick(1);
    EXPECT_EQ(window.sortText(), "ZIP_City Asc");
    EXPECT_EQ(window.textBox(0)->maxLength(), 5);
    EXPECT_EQ(window.textBox(1)->maxLength(), 50);
    window.textBox(0)->setText(QStringLiteral("9999"));
    window.textBox(1)->setText(QStringLiteral("Testdorf"));
    window.Insert();
    window.close();
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM ZIP;")), before);
    {
        // Destroyed without OK or Cancel: rolled back as well.
        FToolsDataZIP unfinished;
        unfinished.textBox(0)->setText(QStringLiteral("9998"));
        unfinished.textBox(1)->setText(QStringLiteral("Testweiler"));
        unfinished.Insert();
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM ZIP;")), before);
}

TEST(OptionListEditorTest, ARefusedRowIsReportedInTheErrorBoxWithOurText) {
    FixtureSession s;
    const long before = s.count(QStringLiteral("SELECT count(*) FROM ZIP;"));
    // The database refuses new postal codes with a text of its own.
    sqlite3_exec(s.db.Database()->handle(),
                 "CREATE TRIGGER refuse_zip BEFORE INSERT ON ZIP BEGIN SELECT RAISE(ABORT, "
                 "'constraint of the engine'); END;",
                 nullptr, nullptr, nullptr);
    FToolsDataZIP window;
    window.textBox(0)->setText(QStringLiteral("9999"));
    window.textBox(1)->setText(QStringLiteral("Testdorf"));
    ScopedMessageAnswers answers;
    window.Insert();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().title.startsWith(modResourceString::GetResText(1070) + ": "))
        << answers.last().title.toStdString();
    // Our text (the refusal counts as a duplicate row), never the engine's.
    const QString prompt = answers.last().prompt;
    // Either of the two texts is accepted. The check for "engine" then looks for a word of the
    // trigger's message, which would show up if the database's own text were passed on.
    EXPECT_TRUE(prompt == modResourceString::GetResText(22150) ||
                prompt == modResourceString::GetResText(22151))
        << prompt.toStdString();
    EXPECT_FALSE(prompt.contains(QStringLiteral("engine")));
    window.Cancel();
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM ZIP;")), before);
}

TEST(MasterDataMenuTest, EveryEntryOpensItsWindowAndHelpPagesExist) {
    FixtureSession s;
    for (const QString& entry : masterdata::MenuEntries()) {
        SCOPED_TRACE(entry.toStdString());
        // Each entry opens a modal window that blocks `ExecuteMenuEntry`. The step closes it from
        // within its own loop, so the call can return true and the next entry can follow.
        auto next = whenShown([] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        EXPECT_TRUE(masterdata::ExecuteMenuEntry(entry, nullptr));
    }
    // An entry that does not belong to the master data is answered with false, which lets the
    // caller tell it from a handled one.
    EXPECT_FALSE(masterdata::ExecuteMenuEntry(QStringLiteral("mnuToolsOptions"), nullptr));
    for (const char* file : {"Q9D.HLP", "Q9F.HLP", "Q9I.HLP", "Q9E.HLP"})
        for (long context : {1021L, 1022L}) {
            // The help file name and the context number lead to one HTML page; context 1021 must
            // end in "/1021.html". The page is then opened to show that it exists.
            const QString page =
                MHelp::HelpPagePath(s.testDb.home().file(QLatin1String(file)), context);
            EXPECT_TRUE(page.endsWith(QStringLiteral("/%1.html").arg(context))) << file;
            QFile text(page);
            ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << file;
            EXPECT_TRUE(text.readAll().contains("Ctrl+A")) << file; // the page tells the window
        }
}

TEST(MasterDataScreenshotTest, BankAndCreditorListsOverTheDemoData) {
    for (const auto& [language, letter] : {std::pair{modResourceString::LanguageGerman, "D"},
                                           std::pair{modResourceString::LanguageFrench, "F"}}) {
        // A fresh session for each language, because the language is set when the session opens
        // and the windows below are built after that. Each window has its own block and is gone
        // before the next one is pictured.
        DemoSession s(language);
        {
            FToolsDataBanks banks;
            screenshot(&banks, QStringLiteral("FToolsDataBanks_%1.png").arg(letter));
        }
        {
            FToolsDataCreditors creditors;
            creditors.kindButton(1)->click();
            screenshot(&creditors, QStringLiteral("FToolsDataCreditors_%1.png").arg(letter));
        }
        {
            frmBankList picker;
            picker.Position(QStringLiteral("767"));
            screenshot(&picker, QStringLiteral("frmBankList_%1.png").arg(letter));
        }
        {
            FToolsDataBookingTexts texts;
            screenshot(&texts, QStringLiteral("FToolsDataBookingTexts_%1.png").arg(letter));
        }
        {
            FToolsDataZIP zip;
            screenshot(&zip, QStringLiteral("FToolsDataZIP_%1.png").arg(letter));
        }
    }
}
