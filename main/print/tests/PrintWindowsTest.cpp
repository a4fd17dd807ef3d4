// The print window and the list-type dialog, driven as a user would.

#include "JetRecordset.h"
#include "ListGrid.h"
#include "PdfText.h"
#include "PrintListGrid.h"
#include "PrintTestSupport.h"
#include "ShownWindows.h"
#include "clsPrintGlobal.h"
#include "frmIoPrint.h"
#include "frmIoPrintListType.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace modResourceString;

namespace {

// Creates the folder first, because saving a pixmap does not create missing folders.
QString screenshot(const QString& name) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    return QStringLiteral(QL_SCREENSHOT_DIR "/%1.png").arg(name);
}

// Runs action once, as the next modal dialog shows, from its own loop.
void whenShown(std::function<void()> action) {
    // Register the action before calling Execute: Execute returns only once the dialog is
    // answered, and the action is what answers it.
    ShownWindows::next<QWidget>([action = std::move(action)](QWidget*) { action(); }, true);
}

// Runs the dialog once in each language of the table, then shows a single dialog three times to
// check what carries over from one showing to the next.
TEST(frmIoPrintListType, AnswersAndChoiceInEveryLanguage) {
    const struct {
        int16_t language;
        const char* letter;
        const char* caption;
    } languages[] = {{LanguageGerman, "D", "Druckliste"},
                     {LanguageFrench, "F", "Liste à imprimer"},
                     {LanguageItalian, "I", "Lista di stampa"},
                     {LanguageEnglish, "E", "Print list"}};
    for (const auto& l : languages) {
        // Set before the dialog is built, since its caption is compared right after construction.
        SetLanguage(l.language);
        frmIoPrintListType dialog;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(l.caption));
        // Starts as the opposite of the expected answer, so an Execute that never wrote to it
        // would fail the check. The German part below does the same with true.
        bool shortForm = false;
        whenShown([&] {
            EXPECT_TRUE(dialog.optShortForm()->isChecked());
            EXPECT_TRUE(
                dialog.grab().save(screenshot(QStringLiteral("frmIoPrintListType") + l.letter)));
            dialog.cmdOk()->click();
        });
        EXPECT_EQ(dialog.Execute(shortForm), 1);
        EXPECT_TRUE(shortForm);
    }
    // The language is global and the loop ends in English.
    SetLanguage(LanguageGerman);

    frmIoPrintListType dialog;
    bool shortForm = true;
    whenShown([&] {
        dialog.optDetails()->setChecked(true);
        dialog.cmdOk()->click();
    });
    EXPECT_EQ(dialog.Execute(shortForm), 1);
    EXPECT_FALSE(shortForm);
    // The next showing starts with the short form again; Cancel answers 2 and keeps the
    // caller's value.
    whenShown([&] {
        EXPECT_TRUE(dialog.optShortForm()->isChecked());
        dialog.cmdCancel()->click();
    });
    // shortForm is still false from the round before while the dialog has the short form checked,
    // so a Cancel that wrote the choice back would turn it true.
    EXPECT_EQ(dialog.Execute(shortForm), 2);
    EXPECT_FALSE(shortForm);
    // The close box after an earlier OK answers 2 as well.
    whenShown([&] { dialog.close(); });
    EXPECT_EQ(dialog.Execute(shortForm), 2);
}

// Passes the staged rows on to clsPrintGlobal together with the connection. db is borrowed from
// the fixture and must be set before the window executes.
struct WindowPaymentsOwner : PrintRecordExtender {
    sqlite3* db = nullptr;
    void CopyRecordExtended(PrintTableRows& rows) override {
        clsPrintGlobal().PAY_CopyRecordExtended(rows, db);
    }
};

// Returns bookmarks in the order of the ids, not of the list: {5, 3} gives payment 5 first. It
// moves the recordset's cursor, and the ids must exist in the list.
QList<QByteArray> windowBookmarksOf(JetRecordset& rs, const QList<int>& ids) {
    QList<QByteArray> list;
    for (int id : ids) {
        rs.FindFirst(QStringLiteral("PAY_Id = %1").arg(id));
        list.append(rs.Bookmark());
    }
    return list;
}

class PrintWindow : public ::testing::Test {
protected:
    void SetUp() override { SetLanguage(LanguageGerman); }
    // The printer dialog handler is static and the tests' lambdas capture locals by reference, so
    // it must not outlive the test that set it.
    void TearDown() override { frmIoPrint::setPrinterDialog({}); }
};

// Follows a selection from the printer dialog to the text of the PDF. Payment 5 gets a beneficiary
// with a line break, and both of its lines must be printed.
TEST_F(PrintWindow, SelectionChosenPrintsTheSelectedRowsWithTheClientLines) {
    PrintFixture f(QStringLiteral(
        "UPDATE Payments SET PAY_Beneficiary1 = 'Zeile eins' || char(10) || 'Zeile zwei' "
        "WHERE PAY_Id = 5;"));
    // Must follow the fixture, whose constructor sets the count to 1 and its own client name. The
    // new name holds an apostrophe and double quotes, which have to reach the PDF unchanged.
    modGlobal::SetClientCount(2);
    modGlobal::SetCurrentClient(1, QStringLiteral("Meier's \"Bau\" AG"));
    int flagsSeen = -1;
    // Stands in for the user: selection = true picks the selected rows, and returning true accepts
    // the dialog. flagsSeen would stay -1 if the dialog were never asked for.
    frmIoPrint::setPrinterDialog([&](QPrinter&, int flags, bool& selection) {
        flagsSeen = flags;
        selection = true;
        return true;
    });
    auto list = f.payments();
    frmIoPrint window(f.db().Database());
    ASSERT_TRUE(window.SetPrintTable(QStringLiteral("PyEdPAYs")));
    clsPrintGlobal().PAY_SetReportVarsShort(window.Formulas(), PrintAccountKind::All);
    WindowPaymentsOwner owner;
    owner.db = f.handle();
    window.SetOwner(&owner);
    window.SetSrcRecordset(list);
    // The bookmarks come from the same recordset the window reads, as they are used to find its
    // rows.
    window.SetSelection(windowBookmarksOf(*list, {5, 3}));
    const QString pdf = f.testDb().home().file(QStringLiteral("selection.pdf"));
    window.SetPdfOutput(pdf);
    window.Execute();
    EXPECT_EQ(flagsSeen, frmIoPrint::kFlagSelection);
    ASSERT_EQ(window.LastOutcome(), frmIoPrint::Outcome::Printed);
    EXPECT_EQ(window.RecordsPrinted(), 2);
    EXPECT_EQ(window.Formulas().Count(), 0) << "the next print starts without formulas";
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Mandant: Meier's \"Bau\" AG"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Garage Zürichsee")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile eins")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile zwei")));
    EXPECT_FALSE(text.contains(QStringLiteral("Elektrizitätswerk")));
}

// Clicks rows out of list order and expects the staging table to hold them in click order. Rows
// clicked as 4, 1, 3 must not come out as 1, 3, 4.
TEST_F(PrintWindow, AListPrintsItsSelectionInTheOrderItWasSelected) {
    PrintFixture f;
    frmIoPrint::setPrinterDialog([&](QPrinter&, int flags, bool& selection) {
        EXPECT_TRUE(flags & frmIoPrint::kFlagSelection) << "several rows selected";
        selection = true;
        return true;
    });
    ListGrid grid;
    grid.setColumns({ListColumn::sorted(QStringLiteral("PAY_Id"), QStringLiteral("Nr"), 900),
                     ListColumn::sorted(QStringLiteral("PAY_BeneficiaryName"),
                                        QStringLiteral("Begünstigter"), 3000)});
    grid.resize(400, 300);
    grid.show();
    // The clicks below are aimed at row rectangles in the viewport, so the grid has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto list = f.payments();
    grid.SetRecordset(list);
    // The user clicks rows 4, 1 and 3 (Ctrl for the second and third).
    const auto click = [&](int row, Qt::KeyboardModifiers mods) {
        const QRect r = grid.visualRect(grid.listModel()->index(row, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, r.center());
    };
    click(4, {});
    click(1, Qt::ControlModifier);
    click(3, Qt::ControlModifier);
    QStringList expected;
    // Turns the grid's bookmarks into payment ids by moving the cursor of the list the grid shows.
    for (const QByteArray& bookmark : grid.SelBookmarks()) {
        list->SetBookmark(bookmark);
        expected << list->Value(QStringLiteral("PAY_Id")).toString();
    }
    ASSERT_EQ(expected.size(), 3);
    // The expected ids come from the grid itself, so this checks them against the model: row 4,
    // counted from 0, was clicked first and must lead. Sorted by position, row 1 would.
    list->SetBookmark(grid.listModel()->bookmark(4));
    EXPECT_EQ(expected.first(), list->Value(QStringLiteral("PAY_Id")).toString())
        << "the first row clicked comes first";

    frmIoPrint window(f.db().Database());
    ASSERT_TRUE(window.SetPrintTable(QStringLiteral("PyEdPAYs")));
    clsPrintGlobal().PAY_SetReportVarsShort(window.Formulas(), PrintAccountKind::All);
    WindowPaymentsOwner owner;
    owner.db = f.handle();
    window.SetOwner(&owner);
    // Takes the place of the SetSrcRecordset and SetSelection calls of the test before: the window
    // gets its rows and selection from the grid.
    PrintListGrid::SetSource(window, grid);
    window.SetPdfOutput(f.testDb().home().file(QStringLiteral("list.pdf")));
    window.Execute();
    ASSERT_EQ(window.LastOutcome(), frmIoPrint::Outcome::Printed);
    EXPECT_EQ(window.RecordsPrinted(), 3);
    // column reads by rowid, so equal lists mean the rows were staged in click order as well.
    EXPECT_EQ(f.column("PyEdPAYs", "PAY_Id"), expected);
}

TEST_F(PrintWindow, ACancelledPrinterDialogLeavesTheTableAsItWas) {
    PrintFixture f;
    // A marker row: emptying or filling the table before the dialog is answered would change what
    // column returns at the end.
    f.exec(QStringLiteral("INSERT INTO print.PyEdPAYs (PAY_Id) VALUES (42)"));
    int flagsSeen = -1;
    frmIoPrint::setPrinterDialog([&](QPrinter&, int flags, bool&) {
        flagsSeen = flags;
        // False stands for Cancel in the printer dialog, and selection is left untouched.
        return false;
    });
    frmIoPrint window(f.db().Database());
    window.SetPrintTable(QStringLiteral("PyEdPAYs"));
    window.SetSrcRecordset(f.payments());
    window.Execute(frmIoPrint::kFlagNoSelection);
    EXPECT_EQ(flagsSeen, frmIoPrint::kFlagNoSelection);
    EXPECT_EQ(window.LastOutcome(), frmIoPrint::Outcome::PrinterCancelled);
    EXPECT_EQ(f.column("PyEdPAYs", "PAY_Id"), QStringList{"42"});
}

// Clicks Cancel from inside the fill, when the progress bar reaches 3, and checks that the run
// stops there without writing a PDF.
TEST_F(PrintWindow, CancelWhileFillingPrintsNothing) {
    PrintFixture f;
    frmIoPrint::setPrinterDialog([](QPrinter&, int, bool&) { return true; });
    frmIoPrint window(f.db().Database());
    window.SetPrintTable(QStringLiteral("PyEdPAYs"));
    window.SetSrcRecordset(f.payments());
    const QString pdf = f.testDb().home().file(QStringLiteral("cancelled.pdf"));
    window.SetPdfOutput(pdf);
    bool clicked = false;
    QObject::connect(window.prbProgress(), &QProgressBar::valueChanged, &window, [&](int value) {
        // The flag keeps the click to a single one, should the bar report 3 again.
        if (value == 3 && !clicked) {
            clicked = true;
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.grab().save(screenshot(QStringLiteral("frmIoPrintD"))));
            // The click arrives through the event loop, as a real one would.
            QMetaObject::invokeMethod(window.cmdCancel(), "click", Qt::QueuedConnection);
        }
    });
    window.Execute();
    EXPECT_TRUE(window.Aborted());
    EXPECT_EQ(window.LastOutcome(), frmIoPrint::Outcome::FillCancelled);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(QFile::exists(pdf));
    // The click queued at progress 3 takes effect before a fourth row is staged. The three rows
    // already copied stay in the table; cancelling does not empty it.
    EXPECT_EQ(f.column("PyEdPAYs", "PAY_Id").size(), 3);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Druck vorbereiten"));
    EXPECT_EQ(window.cmdCancel()->text(), QStringLiteral("&Abbrechen"));
}

} // namespace
