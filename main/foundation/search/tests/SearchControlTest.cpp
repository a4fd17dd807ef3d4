/*
 * Drives the search strip in a shown window that holds a grid of creditors sorted by name, a
 * default OK button and a Cancel button. The fixture builds database, recordset, model and window
 * anew for each test and notes the names in row order. A test opens a strip through KeyPress,
 * changes its text box and compares the grid's selected row with the row expected from those
 * names. Only one strip can be open at a time, so a test that needs another unloads the first. The
 * text functions for sort field and criterion are checked at the end without window or database.
 */
#include "BoxGuard.h"
#include "FrenchTypography.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "RecordsetTableModel.h"
#include "SearchGridView.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "ctlSearch.h"
#include "modResourceString.h"
#include "modSearchControl.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using modSearchControl::ActiveSearchControl;

namespace {

// 10,000 creditors of client 1 besides the four of the basic fixture.
const char* kCreditors =
    "INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_ZIP, CRE_City, CRE_Foreign) "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
    "SELECT 100 + i, 1, CASE i % 5 WHEN 0 THEN 'Meier ' WHEN 1 THEN 'Müller ' "
    "WHEN 2 THEN 'Muster ' WHEN 3 THEN 'O''Brien ' ELSE 'Aabi ' END || printf('%05d', i), "
    "8000, 'Zürich', 0 FROM n;";

class SearchWindow : public ::testing::Test {
protected:
    // The strip's 285 twips at the screen's DPI.
    int stripPx() const { return modSystemMetrics::pixelsFromTwips(285, grid->logicalDpiY()); }
    void SetUp() override {
        // The captions are compared as German text, and the language is program-wide: a test that
        // stops early on a failed assertion could leave French set.
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        ctlSearch::setTimerInterval(ctlSearch::DefaultIntervalMs);
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        // Ordered by the field most tests search in, so the first match in recordset order is also
        // the first match in names.
        ASSERT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT * FROM Creditors WHERE "
                                                    "CRE_ClientId = 1 ORDER BY CRE_Name"),
                                     2));
        // The style SortAsc on the first column gives the strip its caption "Name" in tests that
        // pass no grid view.
        model = std::make_unique<RecordsetTableModel>(
            rs, QStringList{QStringLiteral("CRE_Name"), QStringLiteral("CRE_City")},
            QStringList{QStringLiteral("Name"), QStringLiteral("Ort")},
            QStringList{QStringLiteral("SortAsc"), QString()});
        window.resize(500, 400);
        grid = new QTableView(&window);
        grid->setModel(model.get());
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setGeometry(10, 10, 400, 300);
        ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setGeometry(10, 320, 80, 25);
        ok->setDefault(true);
        cancel = new QPushButton(QStringLiteral("Abbrechen"), &window);
        // The name is a second way to find this button, needed by the test that takes the Cancel
        // property away.
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        cancel->setGeometry(100, 320, 80, 25);
        cancel->setProperty("Cancel", true);
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancelClicks; });
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, and several tests compare
        // QApplication::focusWidget() with a widget of this one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        // Read through the model, so that an index into names is a grid row.
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->index(r, 0).data().toString();
    }
    void TearDown() override {
        // A test may end with its strip open. It is closed here, while the window, grid and
        // buttons it gives back their state still exist.
        if (ActiveSearchControl)
            ActiveSearchControl->Unload();
        // No event loop runs between tests, so deferred deletions have to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The interval is static and outlives the test: the 50 ms set by one test must not shorten
        // the strips of the next.
        ctlSearch::setTimerInterval(ctlSearch::DefaultIntervalMs);
    }

    // Opens a strip the way a list's grid does. The key is a character code, not a Qt::Key, and
    // the result is null when KeyPress refuses it.
    ctlSearch* open(int key, const QString& sort = QStringLiteral("CRE_Name"),
                    SearchGridView* view = nullptr) {
        return modSearchControl::KeyPress(key, &window, grid, rs, view, sort);
    }
    // Works out the expected row by a plain scan that ignores case, independently of the database
    // search under test; -1 when no name fits.
    int firstStartingWith(const QString& prefix) const {
        for (int r = 0; r < names.size(); ++r)
            if (names[r].startsWith(prefix, Qt::CaseInsensitive))
                return r;
        return -1;
    }
    int selectedRow() const {
        const QModelIndexList rows = grid->selectionModel()->selectedRows();
        // Anything but exactly one selected row gives a negative number that tells the count: none
        // gives -1, two give -3. It can't be mistaken for a row.
        return rows.size() == 1 ? rows.first().row() : -1 - int(rows.size());
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // window with its grid goes before the model, and the model before the recordset and the
    // database.
    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromUtf8(kCreditors)};
    clsDatabase db;
    std::shared_ptr<JetRecordset> rs;
    std::unique_ptr<RecordsetTableModel> model;
    QWidget window;
    QTableView* grid = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    int okClicks = 0;
    int cancelClicks = 0;
    QStringList names;
};

TEST_F(SearchWindow, TypingSelectsTheFirstRowStartingWithTheText) {
    ASSERT_EQ(names.size(), 10004);
    ctlSearch* search = open('m');
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(ActiveSearchControl, search);
    EXPECT_EQ(search->objectName(), QStringLiteral("ctlSearch"));
    EXPECT_EQ(search->labelText(), QStringLiteral("Suchen nach Name:"));
    EXPECT_EQ(search->text(), QStringLiteral("m"));
    // The strip takes its height from the grid's lower end, which lies at 10 + 300 = 310. At 96
    // DPI 285 twips are 19 pixels, so the grid shrinks to 281 and the strip starts at y = 291.
    EXPECT_EQ(grid->height(), 300 - stripPx());
    EXPECT_EQ(search->geometry(), QRect(10, 310 - stripPx(), 400, stripPx()));
    EXPECT_EQ(selectedRow(), firstStartingWith(QStringLiteral("m")));
    EXPECT_TRUE(search->timerActive());

    // Sent as a key event to show that real typing, and not just setText, goes on with the search;
    // the letter lands behind the "m" that opened the strip.
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Udiaeresis, Qt::NoModifier, QStringLiteral("ü"));
    QApplication::sendEvent(search->textBox(), &umlaut);
    ASSERT_EQ(search->text(), QStringLiteral("mü"));
    const int mue = firstStartingWith(QStringLiteral("Mü"));
    // Both helpers give -1 for nothing found, so without this check a missing name and an empty
    // selection would compare as equal.
    ASSERT_GE(mue, 0);
    EXPECT_EQ(selectedRow(), mue);
    EXPECT_TRUE(names[selectedRow()].startsWith(QStringLiteral("Mü")));

    // The search must tell u from ü: "mu" has to leave the Müller rows for a name that really
    // starts with "Mu".
    search->textBox()->setText(QStringLiteral("mu"));
    ASSERT_GE(selectedRow(), 0);
    EXPECT_TRUE(names[selectedRow()].startsWith(QStringLiteral("Mu")))
        << names[selectedRow()].toStdString();
    EXPECT_EQ(selectedRow(), firstStartingWith(QStringLiteral("Mu")));

    // Deleting every letter goes to the first row that has a name.
    search->textBox()->clear();
    EXPECT_EQ(selectedRow(), 0);
    // While this strip is open no second one starts.
    EXPECT_EQ(open('a'), nullptr);
}

TEST_F(SearchWindow, TypedQuotesAndPatternCharactersAreSearchedLiterally) {
    ctlSearch* search = open('o');
    ASSERT_NE(search, nullptr);
    // The quote has to be doubled in the criterion or it would end the quoted text there:
    // LikeCriterion turns o' into LIKE 'o''*'.
    search->textBox()->setText(QStringLiteral("o'"));
    const int brien = firstStartingWith(QStringLiteral("O'Brien"));
    ASSERT_GE(brien, 0);
    EXPECT_EQ(selectedRow(), brien);
    // Texts that match nothing literally leave the selection as it was ("a?" would match
    // "Aabi" as a pattern).
    for (const char* typed : {"o'b'", "a?", "a*b", "m#", "[", "o'''"}) {
        search->textBox()->setText(QString::fromLatin1(typed));
        // The row found for "o'" serves as the mark: a text that wrongly matched some other name
        // would move the selection away from it.
        EXPECT_EQ(selectedRow(), brien) << typed;
        // A search without a match is still a change of the text, so the strip goes on waiting
        // with its timer running.
        EXPECT_TRUE(search->timerActive());
    }
    // Half of a surrogate pair reaches the database as '?', a character no name starts with
    // here, and never as the wildcard that would find "Aabi".
    search->textBox()->setText(QStringLiteral("a") + QChar(char16_t(0xD800)));
    // Had the text box dropped the lone half, the search would run for a plain "a" and the next
    // check would test something else.
    ASSERT_EQ(search->text().size(), 2);
    EXPECT_EQ(selectedRow(), brien);
    EXPECT_EQ(ActiveSearchControl, search);
}

// A window whose boxes hold what order files carry searches with whatever the user pastes: a
// criterion is no stored text.
TEST_F(SearchWindow, ASearchInAWindowUnderTheBoxRuleTakesWhatIsPasted) {
    BoxGuard::Guard(&window);
    ctlSearch* search = open('o');
    ASSERT_NE(search, nullptr);
    int messages = 0;
    // Counts message requests and answers them with OK, so that a refused paste shows up as a
    // number. The previous handler is put back before the checks.
    const auto previous = MQLGlobal::setMessageHandler([&](const MQLGlobal::MessageRequest&) {
        ++messages;
        return int(MQLGlobal::vbOK);
    });
    // A quote, a soft hyphen and a tab are characters a box could be expected to refuse or drop;
    // here each must arrive unchanged.
    const QString pasted = QStringLiteral("'B") + QChar(0x00AD) + QStringLiteral("\tr");
    QGuiApplication::clipboard()->setText(pasted);
    search->textBox()->setFocus();
    QTest::keySequence(search->textBox(), QKeySequence::Paste);
    MQLGlobal::setMessageHandler(previous);
    EXPECT_EQ(messages, 0);
    // The paste goes in at the cursor, behind the "o" that opened the strip: 1 + 5 characters.
    EXPECT_EQ(search->text(), QStringLiteral("o") + pasted);
}

TEST_F(SearchWindow, AnIbanIsFoundTypedAsTheListShowsItInGroupsOfFour) {
    // The grid stays sorted by name, and only the sort text given to the strip names the account
    // field. The expected rows are therefore looked up by name.
    int garage = -1, supplier = -1;
    for (int r = 0; r < names.size(); ++r) {
        if (names[r] == QStringLiteral("Garage Zürichsee"))
            garage = r;
        if (names[r] == QStringLiteral("Lieferant GmbH"))
            supplier = r;
    }
    ASSERT_GE(garage, 0);
    ASSERT_GE(supplier, 0);
    ctlSearch* search = open('c', QStringLiteral("CRE_BankAccountNr"));
    ASSERT_NE(search, nullptr);
    const struct {
        const char* typed;
        int row;
    } cases[] = {
        {"CH93 0076 2", garage},      {"CH93 0076 2011 6238 5295 7", garage},
        {"ch93 0076", garage},        {"CH930076", garage},
        {"DE89 3704 0044", supplier}, {"de89 3704 0044 0532 0130 00", supplier},
    };
    for (const auto& c : cases) {
        // A search without a match keeps the old selection. Neighbouring cases expect the same
        // row, so without clearing, a failed search could pass on the result of the one before.
        grid->clearSelection();
        search->textBox()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(selectedRow(), c.row) << c.typed;
    }
    // A name with a blank is still searched as typed.
    search->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The field comes from the sort text given at opening, so going back to names takes a new
    // strip.
    search = open('g');
    ASSERT_NE(search, nullptr);
    search->textBox()->setText(QStringLiteral("Garage Z"));
    EXPECT_EQ(selectedRow(), garage);
}

// The lists' account columns show a postal account or else the IBAN in groups, and sort by the
// two fields: the strip looks in both, and finds an IBAN in every form it is typed.
TEST_F(SearchWindow, AnAccountColumnFindsPostalAccountsAndIBANsInEveryForm) {
    // Compares whole names and gives -1 for a missing one, which the assertions stop before it is
    // used as an expected row.
    const auto rowOf = [this](const char* name) {
        return int(names.indexOf(QString::fromUtf8(name)));
    };
    const int garage = rowOf("Garage Zürichsee"), supplier = rowOf("Lieferant GmbH");
    ASSERT_GE(garage, 0);
    ASSERT_GE(supplier, 0);
    const int postal = rowOf("Elektrizitätswerk"); // postal account 01-2345-1
    ASSERT_GE(postal, 0);
    // The sort texts of the account columns of the lists.
    for (const char* sort :
         {"CRE_PostAccountNr, CRE_BankAccountNr", "CRE_PostAccountNr Asc, CRE_BankAccountNr Asc"}) {
        // The same two accounts are typed in groups, without blanks and in small letters, and one
        // part of a postal account is added. The literals with no-break spaces are split after
        // \xa0 because a hex escape takes in every hex digit that follows: \xa00076 would be read
        // as one escape.
        const struct {
            const char* typed;
            int row;
        } cases[] = {
            {"CH93 0076 2", garage},
            {"CH93 0076 2011 6238 5295 7", garage},
            {"CH9300762011623852957", garage},
            {"ch93 0076", garage},
            {"ch930076", garage},
            {"DE89 3704 0044", supplier},
            {"de89370400440532013000", supplier},
            // pasted with no-break spaces between the groups
            {"CH93\xa0"
             "0076\xa0"
             "2011",
             garage},
            {"DE89\xa0"
             "3704",
             supplier},
            {"01-", postal},
        };
        ctlSearch* search = open('c', QString::fromLatin1(sort));
        ASSERT_NE(search, nullptr);
        for (const auto& c : cases) {
            grid->clearSelection();
            // fromLatin1 turns the byte 0xA0 into U+00A0, the no-break space; as UTF-8 that lone
            // byte would be malformed.
            search->textBox()->setText(QString::fromLatin1(c.typed));
            EXPECT_EQ(selectedRow(), c.row) << sort << ": " << c.typed;
        }
        search->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SearchWindow, EscAndEnterCloseTheStripWithoutPressingTheButtons) {
    // Qt has separate codes for Return and for the Enter key of the number pad, so each gets its
    // own round.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(int(key));
        ctlSearch* search = open('m');
        ASSERT_NE(search, nullptr);
        // While the strip is open the window has no default and no cancel button, which keeps
        // Enter and Esc in the text box from pressing them. Both marks must be back after closing.
        EXPECT_FALSE(ok->isDefault());
        EXPECT_FALSE(cancel->property("Cancel").toBool());
        QTest::keyClick(search->textBox(), key);
        EXPECT_TRUE(ActiveSearchControl.isNull());
        EXPECT_EQ(grid->height(), 300);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_TRUE(cancel->property("Cancel").toBool());
        EXPECT_EQ(QApplication::focusWidget(), grid);
        // Both counters only go up, so a sum of 0 means that neither button was pressed.
        EXPECT_EQ(okClicks + cancelClicks, 0);
        EXPECT_TRUE(window.isVisible());
        // The closed strip remains a child of the window until its deferred deletion is delivered;
        // only then can the search for children come up empty.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<ctlSearch*>(), nullptr);
    }
}

TEST_F(SearchWindow, ClickingCancelClosesTheStripAndKeepsTheFocusOnTheButton) {
    ASSERT_NE(open('m'), nullptr);
    // The click takes the focus from the text box, and that closes the strip. Closing normally
    // gives the focus to the grid, but here it must stay on the button, and the click itself must
    // still arrive once.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(ActiveSearchControl.isNull());
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_TRUE(cancel->property("Cancel").toBool());
    EXPECT_EQ(grid->height(), 300);
}

TEST_F(SearchWindow, StripClosesAfterItsInterval) {
    // Set before opening, because a strip that is already open keeps the interval it started with.
    ctlSearch::setTimerInterval(50);
    ASSERT_NE(open('m'), nullptr);
    // Qt timers fire only while events are processed, and the test itself starts that with the
    // wait below, so the strip can still be seen open here.
    EXPECT_EQ(grid->height(), 300 - stripPx());
    // Its own timer closes it; the limit only ends a strip that stays.
    QTRY_VERIFY_WITH_TIMEOUT(ActiveSearchControl.isNull(), 60000);
    EXPECT_EQ(grid->height(), 300);
    EXPECT_TRUE(ok->isDefault());
}

TEST_F(SearchWindow, KeysThatStartNoSearch) {
    // 0x263A passes the 16-bit limit in startsSearch but lies in none of its ranges; 27 is the
    // control character Esc.
    for (int key : {int('!'), int('*'), int('\''), 0x263A, 27})
        EXPECT_EQ(open(key), nullptr) << key;
    // Upper-casing turns é (0xE9) into É (0xC9), which lies between 0xC0 and 0xDD.
    EXPECT_NE(open(0xE9 /* é */), nullptr);
    ActiveSearchControl->Unload();

    std::shared_ptr<JetRecordset> empty;
    ASSERT_TRUE(
        db.OpenRecordset(empty, QStringLiteral("SELECT * FROM Creditors WHERE CRE_Id = 0"), 2));
    // The letter would be accepted; the refusal comes from the recordset, which is at BOF and EOF
    // at once when it has no rows.
    EXPECT_EQ(modSearchControl::KeyPress('m', &window, grid, empty, nullptr, "CRE_Name"), nullptr);
}

TEST_F(SearchWindow, FieldNamedByItsSourceColumnOrMissing) {
    // The list shows the name under another field name: found through its source column.
    std::shared_ptr<JetRecordset> aliased;
    // Selects the same clients' rows in the same order as rs, so a position in this recordset is
    // still the grid's row although the grid keeps its model.
    ASSERT_TRUE(db.OpenRecordset(aliased,
                                 QStringLiteral("SELECT CRE_Name AS Beneficiary, CRE_City FROM "
                                                "Creditors WHERE CRE_ClientId = 1 ORDER BY "
                                                "CRE_Name"),
                                 2));
    ctlSearch* search =
        modSearchControl::KeyPress('o', &window, grid, aliased, nullptr, "Creditors.CRE_Name Asc");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->searchField(), QStringLiteral("Beneficiary"));
    EXPECT_EQ(selectedRow(), firstStartingWith(QStringLiteral("O")));
    search->Unload();

    // Removes the row selected by the search before, so that the -1 below speaks for the unknown
    // field alone.
    grid->clearSelection();
    search = open('m', QStringLiteral("NoSuchField"));
    // KeyPress checks the character and the rows but not the field, so the strip opens even though
    // it can't search.
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(selectedRow(), -1); // nothing selected
    // A strip that can't search starts no timer and so doesn't close by itself after the interval.
    EXPECT_FALSE(search->timerActive());
    search->Unload();

    // No sort text: the strip stays open without a search or timer, the key not passed on.
    search = open('m', QStringLiteral("  "));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), QString());
    EXPECT_FALSE(search->timerActive());
}

// A grid view whose answers the test sets. By default it names column 0, an empty sort text and no
// field.
struct FixedGridView : SearchGridView {
    long column = 0;
    QString sort;
    std::optional<QString> field;
    long GetSortColumn() const override { return column; }
    QString GetSortString() const override { return sort; }
    std::optional<QString> ColumnFieldName(long) const override { return field; }
};

TEST_F(SearchWindow, GridViewNamesTheColumnAndField) {
    FixedGridView view;
    // Columns count from 0, so 1 is "Ort", while the field is the creditor's name. The two
    // disagree on purpose: the caption must follow the column and the search must follow the
    // field.
    view.column = 1;
    view.field = QStringLiteral("CRE_Name");
    ctlSearch* search = open('m', QString(), &view);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->labelText(), QStringLiteral("Suchen nach Ort:"));
    EXPECT_EQ(selectedRow(), firstStartingWith(QStringLiteral("m")));
    search->Unload();

    FixedGridView bySort;
    // The view names no field here and the sort text passed to open is empty, so the field has to
    // come from the view's sort string, from its first item without table and direction.
    bySort.sort = QStringLiteral("Creditors.CRE_Name Asc, CRE_City Asc");
    search = open('o', QString(), &bySort);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->searchField(), QStringLiteral("CRE_Name"));
    EXPECT_EQ(selectedRow(), firstStartingWith(QStringLiteral("o")));
}

TEST(SearchText, FieldFromSortAndLiteralCriterion) {
    // The table name goes only when something stands before the dot, so ".Odd" stays whole. An
    // underscore separates nothing, and a comma ends the first item with or without a blank behind
    // it.
    struct SortCase {
        const char* sort;
        const char* field;
    } sorts[] = {
        {"Payments.PAY_DueDate Asc", "PAY_DueDate"},
        {"  CRE_Name  ", "CRE_Name"},
        {"CRE_Name Desc, CRE_City Asc", "CRE_Name"},
        {"ZIP_City", "ZIP_City"},
        {".Odd", ".Odd"},
        // a list of fields without directions, as the lists' sort texts are written
        {"CRE_PostAccountNr, CRE_BankAccountNr", "CRE_PostAccountNr"},
        {"Banks.BNK_Name,Banks.BNK_Address1", "BNK_Name"},
    };
    for (const auto& c : sorts)
        EXPECT_EQ(ctlSearch::SearchFieldFromSort(QString::fromLatin1(c.sort)),
                  QString::fromLatin1(c.field));

    // Brackets make a pattern character literal, a quote is doubled, and the star at the end means
    // "starts with". A closing bracket needs no escape of its own. An empty text leaves just the
    // star, which fits any name.
    struct LikeCase {
        const char* typed;
        const char* criterion;
    } likes[] = {
        {"mü", "CRE_Name LIKE 'mü*'"},
        {"O'B", "CRE_Name LIKE 'O''B*'"},
        {"a*b?c#d[e]", "CRE_Name LIKE 'a[*]b[?]c[#]d[[]e]*'"},
        {"", "CRE_Name LIKE '*'"},
    };
    for (const auto& c : likes)
        EXPECT_EQ(ctlSearch::LikeCriterion(QStringLiteral("CRE_Name"), QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.criterion));

    // Half of a surrogate pair has no UTF-8 form; the '?' it becomes on the way to the database
    // is escaped like a typed one.
    for (const char16_t half : {char16_t(0xD800), char16_t(0xDFFF)}) {
        // The two halves tried are the ends of the surrogate range, the first high one and the
        // last low one.
        const QString typed = QStringLiteral("a") + QChar(half) + QStringLiteral("b");
        const QString criterion = ctlSearch::LikeCriterion(QStringLiteral("CRE_Name"), typed);
        // Compared as UTF-8 because toUtf8 is what turns the lone half into '?'. The brackets must
        // already stand around it by then, or the '?' would act as a wildcard.
        EXPECT_EQ(criterion.toUtf8(), QByteArray("CRE_Name LIKE 'a[?]b*'"));
    }
    // A whole pair stays the character it is.
    EXPECT_EQ(ctlSearch::LikeCriterion(QStringLiteral("CRE_Name"), QString::fromUtf8("x😀?")),
              QString::fromUtf8("CRE_Name LIKE 'x😀[?]*'"));
}

} // namespace

namespace {

// A list that marks its sort with the header's sort indicator and has a plain "cmdCancel"
// button, as the users-of-an-account window does.
TEST_F(SearchWindow, CaptionFromTheSortIndicatorAndTheWindowsOwnCancelButton) {
    // Given without header styles, so the column for the caption can only be found through the
    // sort indicator.
    model = std::make_unique<RecordsetTableModel>(
        rs, QStringList{QStringLiteral("CRE_Name"), QStringLiteral("CRE_City")},
        QStringList{QStringLiteral("Name"), QStringLiteral("Ort")});
    grid->setModel(model.get());
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // Setting an invalid QVariant removes a dynamic property, which leaves the name cmdCancel as
    // the only mark of the button.
    cancel->setProperty("Cancel", QVariant());
    ctlSearch* search = open('m');
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->labelText(), QStringLiteral("Suchen nach Name:"));
    EXPECT_EQ(search->height(), stripPx());
    EXPECT_FALSE(ok->isDefault());
    search->Unload();
    EXPECT_TRUE(ok->isDefault());
    // In French the caption's colon has its space.
    modResourceString::SetLanguage(modResourceString::LanguageFrench);
    search = open('m');
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->labelText().endsWith(QStringLiteral(" Name :")))
        << search->labelText().toStdString();
    EXPECT_TRUE(frenchtypography::Faults(search->labelText()).isEmpty());
    search->Unload();
    // The language is program-wide, so it is set back for whatever runs next.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    // The plain button gains no property it did not have.
    EXPECT_FALSE(cancel->property("Cancel").isValid());
}

} // namespace
