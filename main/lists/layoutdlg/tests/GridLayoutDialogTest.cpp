// The layout dialog over a payments list: change levels, OK, Apply and Cancel, the writes of
// the save, the filter checks and forms, and screenshots of its three tabs.

#include "ListTestSupport.h"
#include "RecordsetComboBox.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "clsRegistry.h"
#include "frmGridView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using listtest::ListFixture;
using listtest::PaymentsWindow;

namespace {

// Every value of the layout key, as text.
QMap<QString, QString> snapshot(clsRegistry& reg) {
    QMap<QString, QString> values;
    QString name;
    // The loop ends at the first index for which the registry gives no name. Values are found by
    // enumeration, so one that a save adds or drops shows up in the comparison without being named
    // in a test.
    for (qint32 i = 0; reg.GetValueName(i, name); ++i) {
        QString text;
        qint32 number = 0;
        // The prefix keeps the type in the comparison: a string "1" becomes "sz:1" and a number 1
        // becomes "dw:1", so a value rewritten in the other type counts as a difference. A value
        // readable as neither is left out of the map.
        if (reg.GetString(name, text))
            values[name] = QStringLiteral("sz:") + text;
        else if (reg.GetLong(name, number))
            values[name] = QStringLiteral("dw:") + QString::number(number);
    }
    return values;
}

// Offers two ways into the dialog over one loaded payments window. customize() goes through the
// controller and its modal loop, for tests of the returned level and of what the grid looks like
// afterwards. loaded() gives a dialog without a modal loop, which the test drives line by line and
// whose level it reads with ChangeLevel().
class LayoutDialog : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<PaymentsWindow>();
        window->load();
        window->show();
    }
    // Opens the dialog through the controller as the list window does; `steps` runs inside it.
    int customize(std::function<void(frmGridView&)> steps) {
        // The call to Customize() blocks while the dialog is open, so the steps have to run from
        // the callback for shown windows. A failed ASSERT inside the steps leaves just that
        // lambda; the dialog is still closed here and the test goes on after customize().
        bool ran = false;
        // Inside this lambda `window` is the widget just shown and hides the fixture's member of
        // the same name. Widgets of another class are passed over by the cast.
        ShownWindows shown([&](QWidget* window) {
            auto* dialog = qobject_cast<frmGridView*>(window);
            if (!dialog || ran)
                return;
            // Set before the steps run, because a window shown during them can bring the callback
            // in again while the first call is still active.
            ran = true;
            steps(*dialog);
            // Steps that end without OK or Cancel would leave the modal loop running and
            // Customize() would not return, so the dialog is cancelled for them.
            if (dialog->isVisible())
                dialog->reject();
        });
        const int result = window->view->Customize();
        // Without this check a dialog that never appeared would let the test skip its steps
        // unnoticed.
        EXPECT_TRUE(ran);
        return result;
    }
    // Calls Load() directly, so there is no return value and the controller applies nothing
    // afterwards. The caller owns the dialog, which therefore can still be asked for its level
    // after OK has hidden it.
    std::unique_ptr<frmGridView> loaded(int filterMode = 2, int kind = 0) {
        auto dialog = std::make_unique<frmGridView>();
        dialog->Load(window->view, window->view->registry(), window->grid, filterMode, kind);
        dialog->show();
        dialog->activateWindow();
        // Keyboard focus belongs to the active window, so a check of the focus widget needs the
        // dialog active first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // The match is on the whole caption, and a missing caption gives null, not an exception.
    QListWidgetItem* item(QListWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    qint32 storedLong(const QString& name) {
        // The start value differs from the -1 and 0 that tests expect, so a value that was not
        // read is not mistaken for a stored one. storedString() does the same with "<absent>",
        // which keeps a missing value apart from an empty string.
        qint32 v = -99;
        window->view->registry()->GetLong(name, v);
        return v;
    }
    QString storedString(const QString& name) {
        QString v = QStringLiteral("<absent>");
        window->view->registry()->GetString(name, v);
        return v;
    }

    // Declared before the window because members are destroyed in reverse order: the window goes
    // first, while the fixture still exists.
    ListFixture fixture{30};
    std::unique_ptr<PaymentsWindow> window;
};

TEST_F(LayoutDialog, OkOrCancelWithoutEditsWritesNothingAndReturnsZero) {
    // Widths as the grid shows them are stored before the dialog opens.
    window->view->SetColsSize();
    const auto before = snapshot(*window->view->registry());
    // The buttons are given as pointers to members because no dialog exists yet; each customize()
    // call creates its own, and the pointer is resolved on that one.
    for (QPushButton* frmGridView::*button : {&frmGridView::cmdOK, &frmGridView::cmdCancel}) {
        const int result = customize([&](frmGridView& d) {
            EXPECT_FALSE(d.cmdTake->isEnabled());
            // Looking at every tab marks nothing.
            d.tabView->setCurrentIndex(1);
            d.tabView->setCurrentIndex(2);
            d.tabView->setCurrentIndex(0);
            EXPECT_FALSE(d.cmdTake->isEnabled());
            (d.*button)->click();
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(snapshot(*window->view->registry()), before);
    }
}

TEST_F(LayoutDialog, ApplyThenCancelReturnsZeroAndTheLayoutStaysSaved) {
    // No change level is -1, so the later check for 0 also proves that the steps ran to their last
    // line.
    int level = -1;
    const int result = customize([&](frmGridView& d) {
        d.lstVisibleCols->setCurrentItem(item(d.lstVisibleCols, QStringLiteral("Ort")));
        d.cmdRemoveCol->click();
        EXPECT_TRUE(d.cmdTake->isEnabled());
        d.cmdTake->click();
        EXPECT_FALSE(d.cmdTake->isEnabled());
        // Apply saves and disables its own button, but the level stays at 1 until the dialog is
        // closed.
        EXPECT_EQ(d.ChangeLevel(), 1);
        d.cmdCancel->click();
        // Read inside the steps, as the reference to the dialog is not meant to outlive the
        // customize() call.
        level = d.ChangeLevel();
    });
    EXPECT_EQ(level, 0);
    EXPECT_EQ(result, 0);
    // "Ort" is column 1 at position 1. Hiding it stores visibility 0 and position -1, and the
    // column behind it, number 2, closes the gap by moving from position 2 to 1.
    EXPECT_EQ(storedLong(QStringLiteral("ColVisible1")), 0);
    EXPECT_EQ(storedLong(QStringLiteral("ColPosition1")), -1);
    EXPECT_EQ(storedLong(QStringLiteral("ColPosition2")), 1);
    // The grid keeps its old columns until its layout is applied again.
    EXPECT_TRUE(window->grid->ColumnVisible(1));
    window->view->SetCols();
    EXPECT_FALSE(window->grid->ColumnVisible(1));
}

TEST_F(LayoutDialog, ApplyThenOkKeepsTheLevelAndSavesOnce) {
    window->view->SetColVisibility(1, false); // "Ort" is available
    window->view->SetCols();
    const int result = customize([&](frmGridView& d) {
        // The steps below act on this one hidden column, so they stop here if the setup did not
        // hide it.
        ASSERT_EQ(d.lstNonVisibleCols->count(), 1);
        d.lstNonVisibleCols->clearSelection();
        // In a Qt list the current row is separate from the selection and survives
        // clearSelection(), so both are cleared to leave the add button nothing to work on.
        d.lstNonVisibleCols->setCurrentRow(-1);
        d.cmdAddCol->click(); // nothing selected: no change, yet a change level
        EXPECT_EQ(d.ChangeLevel(), 1);
        d.tabView->setCurrentIndex(1);
        d.lstSortCols->setCurrentItem(item(d.lstSortCols, QStringLiteral("Fälligkeit")));
        // Setting the current item from code does not emit itemClicked; the signal is sent by hand
        // to stand for the user's mouse click.
        emit d.lstSortCols->itemClicked(d.lstSortCols->currentItem());
        d.optSortOrder[1]->click();
        d.cmdTake->click();
        d.cmdOK->click();
    });
    // The sort change alone would be level 2, yet the level 1 reached earlier by the add button
    // stays. OK straight after Apply also keeps it, where Cancel would bring it back to 0.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(storedLong(QStringLiteral("SortColumn")), 4);
    EXPECT_EQ(storedString(QStringLiteral("SortOrder")), QStringLiteral("Desc"));
    // The grid was updated on return from Customize(): the heading of column 4 carries the new
    // sort mark, and column 0, the sort column before, has lost its own.
    EXPECT_EQ(window->grid->HeaderStyle(4), QStringLiteral("SortDesc"));
    EXPECT_EQ(window->grid->HeaderStyle(0), QString());
    EXPECT_EQ(window->view->GetSortString(), QStringLiteral("PAY_DueDate Desc"));
}

TEST_F(LayoutDialog, ColumnsTabMovesAddsAndResets) {
    // A width other than the design's is stored first, so that the reset further down has
    // something to undo.
    window->grid->setColumnWidth(2, 200);
    window->view->SetColsSize();
    auto d = loaded();
    // Hidden columns without a caption are listed nowhere.
    EXPECT_EQ(d->lstNonVisibleCols->count(), 0);
    EXPECT_EQ(d->lstVisibleCols->count(), 7);
    // Loading makes the first row current, and a first row cannot move up.
    EXPECT_FALSE(d->cmdColUp->isEnabled());
    // Row 3 is "Betrag". Moving it up gives Begünstigter, Ort, Betrag, Währung, so it is found at
    // row 2 afterwards.
    d->lstVisibleCols->setCurrentRow(3);
    d->cmdColUp->click();
    EXPECT_EQ(d->lstVisibleCols->item(2)->text(), QStringLiteral("Betrag"));
    d->lstVisibleCols->setCurrentItem(item(d->lstVisibleCols, QStringLiteral("Währung")));
    d->cmdRemoveCol->click();
    EXPECT_EQ(d->lstNonVisibleCols->count(), 1);
    // A column comes back in front of the selected shown column.
    d->lstVisibleCols->setCurrentRow(1);
    // The selected shown column is "Ort" at row 1, so "Währung" is inserted at row 1 and "Ort"
    // slides to row 2. The sort tab below is checked against this order.
    d->lstNonVisibleCols->setCurrentRow(0);
    d->cmdAddCol->click();
    EXPECT_EQ(d->lstVisibleCols->item(1)->text(), QStringLiteral("Währung"));
    // Showing the sort tab lists the sortable shown columns in their new order.
    d->tabView->setCurrentIndex(1);
    QStringList sortable;
    for (int i = 0; i < d->lstSortCols->count(); ++i)
        sortable << d->lstSortCols->item(i)->text();
    EXPECT_EQ(sortable, (QStringList{QStringLiteral("Begünstigter"), QStringLiteral("Währung"),
                                     QStringLiteral("Ort"), QStringLiteral("Betrag"),
                                     QStringLiteral("Fälligkeit"), QStringLiteral("Lastkonto"),
                                     QStringLiteral("Buchungstext")}));
    d->tabView->setCurrentIndex(0);
    // The reset drops the moves made above as well: "Ort" is back at row 1, and "Betrag", column
    // 3, is stored at position 3 after OK.
    d->cmdResetCols->click();
    EXPECT_EQ(d->lstVisibleCols->item(1)->text(), QStringLiteral("Ort"));
    d->cmdOK->click();
    EXPECT_EQ(d->ChangeLevel(), 1);
    // Reset restores the first-use widths (the design width, widened to fit a heading).
    EXPECT_EQ(storedLong(QStringLiteral("ColSize2")), storedLong(QStringLiteral("DefColSize2")));
    EXPECT_GE(storedLong(QStringLiteral("ColSize2")), 950);
    EXPECT_EQ(storedLong(QStringLiteral("ColPosition3")), 3);
}

TEST_F(LayoutDialog, HidingTheSortColumnThenShowingTheSortTabClearsTheSort) {
    auto d = loaded();
    d->lstVisibleCols->setCurrentRow(0); // Begünstigter, the sort column
    d->cmdRemoveCol->click();
    // Showing the tab rebuilds the sort list from the columns shown at that moment. The removed
    // column is no longer among them, so no row becomes current, and OK then stores -1 as the sort
    // column with the order back at "Asc".
    d->tabView->setCurrentIndex(1);
    EXPECT_EQ(d->lstSortCols->currentItem(), nullptr);
    d->cmdOK->click();
    EXPECT_EQ(storedLong(QStringLiteral("SortColumn")), -1);
    EXPECT_EQ(storedString(QStringLiteral("SortOrder")), QStringLiteral("Asc"));
    EXPECT_EQ(window->view->GetSortString(), QString());
}

TEST_F(LayoutDialog, RangeChecksNameTheLabelsAndWriteNothing) {
    const auto before = snapshot(*window->view->registry());
    auto d = loaded();
    d->tabView->setCurrentIndex(2);
    QTest::keyClicks(d->txtPAY_Amount_From, QStringLiteral("200"));
    QTest::keyClicks(d->txtPAY_Amount_To, QStringLiteral("100"));
    // The typing itself pressed the filter button; the test does not touch it.
    EXPECT_TRUE(d->btnFilter->isChecked());
    // Catches the messages that would otherwise wait for a user. The count runs on over the rest
    // of the test, which is why it is expected to be 1, then 2, then 3.
    ScopedMessageAnswers answers;
    d->cmdOK->click();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, QStringLiteral("Daten sind falsch"));
    EXPECT_EQ(answers.last().prompt,
              QStringLiteral("Der Betrag im Feld \"Betrag bis\" muss grösser oder gleich wie der "
                             "Betrag im Feld \"Betrag von\" sein!"));
    // A failed check keeps the dialog open and the edits pending, so the user can correct the
    // field and press OK or Apply again.
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->cmdTake->isEnabled());
    EXPECT_EQ(snapshot(*window->view->registry()), before);

    // Amounts that differ only in the last cent are not taken for equal.
    d->txtPAY_Amount_From->setText(QStringLiteral("12345678.91"));
    d->txtPAY_Amount_To->setText(QStringLiteral("12345678.90"));
    d->cmdTake->click();
    EXPECT_EQ(answers.count(), 2);

    d->txtPAY_Amount_To->setText(QStringLiteral("12345678.91")); // equal passes
    QTest::keyClicks(d->txtPAY_DueDate_From, QStringLiteral("31.12.2024"));
    QTest::keyClicks(d->txtPAY_DueDate_To, QStringLiteral("30.12.2024"));
    // The third message is about the dates, which shows that the equal amounts got through and
    // that the date range is checked as well.
    d->cmdTake->click();
    ASSERT_EQ(answers.count(), 3);
    EXPECT_EQ(answers.last().prompt,
              QStringLiteral("Das Datum im Feld \"Fälligkeit bis\" muss grösser oder gleich wie "
                             "das Datum im Feld \"Fälligkeit von\" sein!"));
    // Once the dialog is active again after the message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == d->txtPAY_DueDate_To; }));
    // The amounts were valid on the last attempt and still were not stored: nothing is written
    // while another field fails its check.
    EXPECT_EQ(snapshot(*window->view->registry()), before);
}

TEST_F(LayoutDialog, FilterValuesAreWrittenInTheirStoredForms) {
    auto d = loaded();
    d->tabView->setCurrentIndex(2);
    QTest::keyClicks(d->txtCRE_Name, QStringLiteral("Mei"));
    QTest::keyClicks(d->txtPAY_Amount_From, QStringLiteral("1234.5"));
    QTest::keyClicks(d->txtPAY_DueDate_To, QStringLiteral("31.12.2024"));
    // The box holds the kind's text, but the stored value is its code as a string, "7" for this
    // one.
    d->cbosPAY_Type->setEditText(QStringLiteral("Banküberweisung Inland"));
    d->cbosBOK_Text->setEditText(QStringLiteral("Miete"));
    d->cmdOK->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->ChangeLevel(), 3);
    EXPECT_EQ(storedString(QStringLiteral("FilterCRE_Name")), QStringLiteral("Mei"));
    // The stored form has three decimals, a point and no grouping, whatever was typed: "1234.5"
    // becomes "1234.500". On loading it is shown again as "1'234.50".
    EXPECT_EQ(storedString(QStringLiteral("FilterPAY_Amount_From")), QStringLiteral("1234.500"));
    // Fields left blank are written too, as an empty string; a value that was not written would
    // read "<absent>".
    EXPECT_EQ(storedString(QStringLiteral("FilterPAY_Amount_To")), QString());
    // Dates keep the order of day, month and year but are stored with slashes, while the field
    // shows points.
    EXPECT_EQ(storedString(QStringLiteral("FilterPAY_DueDate_To")), QStringLiteral("31/12/2024"));
    EXPECT_EQ(storedString(QStringLiteral("FilterPAY_Type")), QStringLiteral("7"));
    EXPECT_EQ(storedString(QStringLiteral("FilterBOK_Text")), QStringLiteral("Miete"));
    // Stored status 0 goes with a filter that is on. Switching it off with the button stores 1 and
    // leaves the values in place.
    EXPECT_EQ(storedLong(QStringLiteral("FilterStatus")), 0);
    // The list now opens filtered.
    window->load();
    EXPECT_EQ(window->grid->Rows(), 0); // no payment of kind 7 names a "Mei..." beneficiary

    // Read back: the fields show what was stored; an unknown kind falls back to the first row.
    window->view->SetFilterString(QStringLiteral("FilterPAY_Type"), QStringLiteral("99"));
    auto again = loaded();
    EXPECT_EQ(again->txtPAY_Amount_From->text(), QStringLiteral("1'234.50"));
    EXPECT_EQ(again->txtPAY_DueDate_To->text(), QStringLiteral("31.12.2024"));
    EXPECT_EQ(again->cbosPAY_Type->currentText(), QStringLiteral("Blauer Einzahlungsschein (ESR)"));
    again->tabView->setCurrentIndex(2);
    again->cbosPAY_Type->setEditText(QStringLiteral("kein Eintrag"));
    // Without a change OK would store nothing, so a letter is typed to make sure that this OK
    // saves.
    QTest::keyClicks(again->txtCRE_Name, QStringLiteral("x"));
    EXPECT_TRUE(again->cmdTake->isEnabled());
    ScopedMessageAnswers answers;
    again->cmdOK->click();
    EXPECT_EQ(answers.count(), 0) << (answers.count() ? answers.last().prompt.toStdString() : "");
    EXPECT_FALSE(again->isVisible());
    // The save replaces the unknown "99" by a listed code. A text that matches no row neither
    // raises a message nor reaches the stored layout.
    EXPECT_EQ(storedString(QStringLiteral("FilterPAY_Type")), QStringLiteral("2"));
}

TEST_F(LayoutDialog, TheAccountFilterListsAnIbanGroupedAndKeepsItAsStored) {
    // The stored number is split into groups of four characters, with the one left over at the
    // end.
    const QString grouped = QStringLiteral("CH23 0070 0110 0123 4567 8");
    auto d = loaded();
    d->tabView->setCurrentIndex(2);
    RecordsetComboBox* accounts = d->cbosUSD_AccountNr;
    const int row = accounts->RowOfText(grouped);
    ASSERT_GE(row, 0);
    // An account number that is no IBAN is listed as it is, without grouping.
    EXPECT_GE(accounts->RowOfText(QStringLiteral("80-12345-6")), 0);
    // The user picks the line: its text lands in the box.
    accounts->setCurrentIndex(row);
    EXPECT_EQ(accounts->currentText(), grouped);
    // Qt emits textActivated for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand.
    emit accounts->textActivated(accounts->currentText());
    d->cmdOK->click();
    EXPECT_FALSE(d->isVisible());
    // The spaces exist just for display. The filter is compared with account numbers stored
    // without them, so the grouped text must not be saved.
    EXPECT_EQ(storedString(QStringLiteral("FilterUSD_AccountNr")),
              QStringLiteral("CH2300700110012345678"));
    // The list opens with the payments of that account only.
    window->load();
    // An empty list would let the loop below pass without checking anything, hence the stop here.
    ASSERT_GT(window->grid->Rows(), 0);
    for (int r = 0; r < window->grid->Rows(); ++r) {
        // Called for its effect on the recordset, not for the id: it moves to the record of grid
        // row r, which Value() then reads.
        window->payIdAt(r);
        EXPECT_EQ(window->recordset->Value(QStringLiteral("USD_AccountNr")).toString(),
                  QStringLiteral("CH2300700110012345678"));
    }
    // Opened again, the box shows the stored account in its grouped line.
    auto again = loaded();
    EXPECT_EQ(again->cbosUSD_AccountNr->currentText(), grouped);
}

TEST_F(LayoutDialog, BlankingAFieldIsNoChangeAndTheFilterButtonSwitches) {
    window->view->SetFilterString(QStringLiteral("FilterCRE_Name"), QStringLiteral("Meier"));
    auto d = loaded();
    EXPECT_TRUE(d->btnFilter->isChecked());
    d->tabView->setCurrentIndex(2);
    d->txtCRE_Name->selectAll();
    QTest::keyClick(d->txtCRE_Name, Qt::Key_Delete);
    // Emptying the last filled field does not count as an edit, so OK has nothing to save and
    // "Meier" stays stored. The way to clear the values is the reset button.
    EXPECT_FALSE(d->cmdTake->isEnabled());
    d->cmdOK->click();
    EXPECT_EQ(storedString(QStringLiteral("FilterCRE_Name")), QStringLiteral("Meier"));

    auto e = loaded();
    e->tabView->setCurrentIndex(2);
    e->btnFilter->trigger(); // raised: the fields are disabled, the filter goes off
    EXPECT_FALSE(e->txtCRE_Name->isEnabled());
    e->cmdOK->click();
    // The value survives beside the status, so the same filter can be switched on again without
    // typing it anew.
    EXPECT_EQ(storedLong(QStringLiteral("FilterStatus")), 1);
    EXPECT_EQ(storedString(QStringLiteral("FilterCRE_Name")), QStringLiteral("Meier"));

    // Reset then OK writes every value empty; the status then says "no filter".
    auto f = loaded();
    f->tabView->setCurrentIndex(2);
    f->cmdResetFilter->click();
    // With every field empty there is nothing to switch on or off, so the button is disabled.
    EXPECT_FALSE(f->btnFilter->isEnabled());
    f->cmdOK->click();
    for (const QString& name : clsGridView::FilterValueNames())
        EXPECT_EQ(storedString(name), QString()) << name.toStdString();
    EXPECT_EQ(window->view->GetFilterStatus(), 2);
}

TEST_F(LayoutDialog, ListsOfTheFilterTabByModeAndAccountKind) {
    struct Case {
        int mode;
        int kind;
        int types;
        int accounts;
        bool accountEnabled;
        bool filterTab;
    };
    // Kinds 1 and 2 list 2 and 1 of the 3 accounts that kind 0 lists, and kind 2 offers two
    // payment types fewer. Mode 1 locks the account box but leaves the tab usable; mode 0 disables
    // the whole tab.
    for (const Case& c : QList<Case>{{2, 0, 8, 3, true, true},
                                     {2, 1, 8, 2, true, true},
                                     {2, 2, 6, 1, true, true},
                                     {1, 0, 8, 3, false, true},
                                     {0, 0, 8, 3, true, false}}) {
        // Names the failing row, since the checks below are the same lines for each case.
        SCOPED_TRACE(QStringLiteral("mode %1 kind %2").arg(c.mode).arg(c.kind).toStdString());
        auto d = loaded(c.mode, c.kind);
        EXPECT_EQ(d->cbosPAY_Type->Rows(), c.types);
        EXPECT_EQ(d->cbosUSD_AccountNr->Rows(), c.accounts);
        EXPECT_EQ(d->tabView->isTabEnabled(2), c.filterTab);
        d->tabView->setCurrentIndex(2);
        // accountEnabled speaks for the box alone. In the last row it is true, but the tab is
        // disabled, so the box is expected to be disabled too.
        EXPECT_EQ(d->cbosUSD_AccountNr->isEnabled(), c.accountEnabled && c.filterTab);
        if (c.kind == 2) {
            EXPECT_FALSE(d->cbosPAY_Type->IsListed(QStringLiteral("Bankencheck")));
        }
        d->cmdCancel->click();
    }
}

TEST_F(LayoutDialog, ScreenshotsOfTheThreeTabs) {
    const QString dir = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // Filled before the loop so that the pictures of the filter tab show values, among them a
    // grouped IBAN, in place of blank fields.
    window->view->SetFilterString(QStringLiteral("FilterCRE_Name"), QStringLiteral("Müller"));
    window->view->SetFilterString(QStringLiteral("FilterPAY_Amount_From"), QStringLiteral("100"));
    window->view->SetFilterString(QStringLiteral("FilterUSD_AccountNr"),
                                  QStringLiteral("CH2300700110012345678"));
    // Two languages and three tabs give six pictures; the letter ends the file name and keeps the
    // second language from overwriting the first.
    for (auto [language, letter] : {std::pair{modResourceString::LanguageGerman, "D"},
                                    std::pair{modResourceString::LanguageFrench, "F"}}) {
        // The language has to be set before loaded() creates the dialog, so that its captions come
        // out in that language.
        modResourceString::SetLanguage(language);
        // The list window puts its column captions in the user's language.
        const QStringList captions =
            language == modResourceString::LanguageFrench
                ? QStringList{QStringLiteral("Bénéficiaire"),   QStringLiteral("Lieu"),
                              QStringLiteral("Monnaie"),        QStringLiteral("Montant"),
                              QStringLiteral("Échéance"),       QStringLiteral("Compte de débit"),
                              QStringLiteral("Texte comptable")}
                : QStringList{QStringLiteral("Begünstigter"), QStringLiteral("Ort"),
                              QStringLiteral("Währung"),      QStringLiteral("Betrag"),
                              QStringLiteral("Fälligkeit"),   QStringLiteral("Lastkonto"),
                              QStringLiteral("Buchungstext")};
        // The dialog takes its column captions from the grid, so the headings are replaced there
        // before it is loaded.
        for (int c = 0; c < captions.size(); ++c)
            window->grid->listModel()->setHeaderData(c, Qt::Horizontal, captions.at(c));
        auto d = loaded();
        d->lstVisibleCols->setCurrentRow(1);
        for (int tab = 0; tab < 3; ++tab) {
            d->tabView->setCurrentIndex(tab);
            // Lets the pending layout and paint events of the tab change run before the picture is
            // taken.
            QApplication::processEvents();
            const QString file =
                dir +
                QStringLiteral("/frmGridView_tab%1_%2.png").arg(tab).arg(QLatin1String(letter));
            ASSERT_TRUE(d->grab().save(file)) << file.toStdString();
        }
        d->cmdCancel->click();
    }
    // The language is not part of the fixture and would carry over, while other tests look up
    // columns and messages by their German text.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

} // namespace
