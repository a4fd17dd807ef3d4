/*
 * Tests the two windows for choosing a client, frmSelectClient and frmLoginClient, against a real
 * test database. Each test starts from the base data of SessionTest plus the rows in kClients,
 * sets a current client and then drives the window through its slots, signals or key events. What
 * counts at the end is the current client in modGlobal, together with the result of the window.
 * Modal runs through Execute are operated from a ShownWindows callback.
 */
#include "SessionTestSupport.h"

#include "AppError.h"
#include "ClientListModel.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "frmLoginClient.h"
#include "frmSelectClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// Clients of the installed bookkeeping: 1 Muster AG (fixture), 3 Alpha GmbH, 4 Zeta AG (no
// accounts); 5 belongs to a bookkeeping of the same name that is not installed; 2 to another
// program's bookkeeping. User 3 holds rights in clients 1 and 3.
const char* kClients = R"SQL(
INSERT INTO Bookkeepings (BKP_Id, BKP_Name, BKP_Installed) VALUES (3, 'Quillora', 0);
INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES
    (3, 'Alpha GmbH', 'Zweigstelle', 1), (4, 'Zeta AG', 'Archiv', 1), (5, 'Alt AG', 'Alt', 3);
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_AccountNr, DEB_CurrencyCode) VALUES
    (5, 3, '80-5-5', 'CHF'), (6, 3, '80-6-6', 'CHF'), (7, 5, '80-7-7', 'CHF');
INSERT INTO Authorisations (AUT_UserId, AUT_DebitorId, AUT_Right) VALUES
    (3, 5, 2), (3, 6, 1), (3, 7, 3);
)SQL";

class ClientChoiceTest : public SessionTest {
protected:
    void SetUp() override {
        // The base class must go first: it opens db and inserts the bookkeepings, users and client
        // 1 that the rows below refer to.
        SessionTest::SetUp();
        // The script is cut at every semicolon, so no text value in kClients may contain one.
        for (const QString& statement :
             QString::fromUtf8(kClients).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // The line break after the last semicolon is a part of its own, not empty for split
            // but without a statement.
            if (!statement.trimmed().isEmpty())
                execRaw(db, statement);
        }
    }
};

// Reads the names in row order, so a comparison checks content and sorting at once.
QStringList names(ClientListModel* model) {
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->clientName(row);
    return out;
}

// Gives -1 for several selected rows as well as for none, so an expected row also proves that the
// selection is single.
int selectedRow(QTableView* grid) {
    const auto rows = grid->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

// Sends the event straight to the widget. It passes the event filters at once, whether or not the
// window is active or has the focus.
void press(QWidget* w, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST_F(ClientChoiceTest, OffersTheClientsOfTheInstalledBookkeepingTheUserMayUse) {
    struct Case {
        long user;
        bool administrator;
        QStringList expected;
    } cases[] = {
        // Also clients without any authorisation of his.
        {1, true, {"Alpha GmbH", "Muster AG", "Zeta AG"}},
        {2, true, {"Alpha GmbH", "Muster AG", "Zeta AG"}},
        // Each client once, however many accounts he may use there.
        {3, false, {"Alpha GmbH", "Muster AG"}},
        {2, false, {"Muster AG"}},
        // The administrator's right on the other program's client does not bring it in.
        {1, false, {"Muster AG"}},
        {99, false, {}},
    };
    // Each case gets a new form, so nothing is carried over from the one before. The expected
    // names are in ascending order, as Load sorts by CLI_Name.
    for (const Case& c : cases) {
        frmSelectClient form;
        form.Load(c.user, c.administrator);
        EXPECT_EQ(names(form.clients()), c.expected) << c.user << " " << c.administrator;
    }
}

TEST_F(ClientChoiceTest, LoadsWithTheCurrentClientSelectedAndOnlyOk) {
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    frmSelectClient form;
    form.Load(1, true);
    form.show();
    // Alpha GmbH is row 0 and Muster AG row 1, so the current client and not merely the first row
    // is selected.
    EXPECT_EQ(selectedRow(form.grdsClients()), 1);
    EXPECT_TRUE(form.cmdOK()->isVisible());
    EXPECT_FALSE(form.cmdCancel()->isVisible());
    EXPECT_FALSE(form.cmdHelp()->isVisible());
    EXPECT_FALSE(form.chkShowAtStartup()->isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mandantenauswahl"));
    EXPECT_EQ(form.clients()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Beschreibung"));
    // The window has no close button, since the constructor sets its flags without the hint for
    // it.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    form.cmdOK_Click();
    EXPECT_EQ(form.Result(), 1);
    EXPECT_EQ(modGlobal::CurrentClientId(), 1);
}

TEST_F(ClientChoiceTest, AnOfferWithoutTheCurrentClientStartsOnTheFirstRow) {
    // Client 4 has no accounts and is thus not offered to user 3, who sees Alpha GmbH and Muster
    // AG only.
    modGlobal::SetCurrentClient(4, QStringLiteral("Zeta AG"));
    frmSelectClient form;
    form.Load(3, false);
    EXPECT_EQ(selectedRow(form.grdsClients()), 0);
    form.cmdOK_Click();
    EXPECT_EQ(form.Result(), 1);
    // OK without any choice by the user takes the preselected first row, so the current client
    // changes from 4 to 3.
    EXPECT_EQ(modGlobal::CurrentClientId(), 3);
    EXPECT_EQ(modGlobal::CurrentClientName(), QStringLiteral("Alpha GmbH"));
}

TEST_F(ClientChoiceTest, CancelKeepsTheClient) {
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    frmSelectClient form;
    form.Load(1, true);
    // Another client than the current one is selected first; otherwise a cancel that took it over
    // would go unnoticed.
    form.grdsClients()->selectRow(0);
    form.cmdCancel_Click();
    EXPECT_EQ(form.Result(), 2);
    EXPECT_EQ(modGlobal::CurrentClientId(), 1);
    EXPECT_EQ(modGlobal::CurrentClientName(), QStringLiteral("Muster AG"));
}

// Escape and the close box leave the window as Cancel does, however the user got there: the
// client chosen in the grid is not taken, the current one stays.
TEST_F(ClientChoiceTest, EscapeAndTheCloseBoxCancel) {
    const struct {
        const char* way;
        std::function<void(frmSelectClient*)> leave;
    } ways[] = {
        {"Escape in the grid", [](frmSelectClient* f) { QTest::keyClick(f->grdsClients(), Qt::Key_Escape); }},
        {"Escape on OK",
         [](frmSelectClient* f) {
             // Starts from the button because a key there does not pass through the grid's event
             // filter.
             f->cmdOK()->setFocus();
             QTest::keyClick(f->cmdOK(), Qt::Key_Escape);
         }},
        {"the close box", [](frmSelectClient* f) { f->windowHandle()->close(); }},
    };
    for (const auto& w : ways) {
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        bool left = false;
        // Has to exist before Execute, which does not return until the dialog is closed; the
        // callback does the user's part meanwhile.
        ShownWindows shown([&](QWidget* window) {
            auto* form = qobject_cast<frmSelectClient*>(window);
            if (!form)
                return;
            form->grdsClients()->selectRow(0);
            w.leave(form);
            // Noted before the fallback below, which would close the window in any case.
            left = !form->isVisible();
            // The window is left by OK when the way did nothing, so that the test goes on.
            if (form->isVisible())
                form->cmdOK_Click();
        });
        const int result = frmSelectClient::Execute(1, true);
        // Both checks are needed: the first shows that the way closed the window by itself, the
        // second that it counted as a cancel.
        EXPECT_TRUE(left) << w.way;
        EXPECT_EQ(result, 2) << w.way;
        EXPECT_EQ(modGlobal::CurrentClientId(), 1) << w.way;
        EXPECT_EQ(modGlobal::CurrentClientName(), QStringLiteral("Muster AG")) << w.way;
    }
}

TEST_F(ClientChoiceTest, HeaderClicksToggleOneDirectionAndKeepTheChosenClient) {
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    frmSelectClient form;
    form.Load(1, true);
    form.show();
    struct Step {
        int column;
        QString sort;
        QStringList order;
    } steps[] = {
        // Descriptions: Archiv (Zeta), Hauptmandant (Muster), Zweigstelle (Alpha).
        {1, "CLI_Description Desc", {"Alpha GmbH", "Muster AG", "Zeta AG"}},
        {1, "CLI_Description Asc", {"Zeta AG", "Muster AG", "Alpha GmbH"}},
        {0, "CLI_Name Desc", {"Zeta AG", "Muster AG", "Alpha GmbH"}},
        {0, "CLI_Name Asc", {"Alpha GmbH", "Muster AG", "Zeta AG"}},
    };
    for (const Step& s : steps) {
        // Emits the header's signal directly, which runs grdsClients_HeadClick without a mouse.
        // The first step starts from "CLI_Name Asc" and therefore turns to Desc, although the
        // column is a new one.
        form.grdsClients()->horizontalHeader()->sectionClicked(s.column);
        EXPECT_EQ(form.SortText(), s.sort);
        EXPECT_EQ(names(form.clients()), s.order) << s.sort.toStdString();
        const int row = selectedRow(form.grdsClients());
        ASSERT_GE(row, 0);
        // The selection follows the client and not the row number: client 1 must be found again
        // after every new sorting.
        EXPECT_EQ(form.clients()->clientId(row), 1);
        EXPECT_EQ(form.grdsClients()->horizontalHeader()->sortIndicatorSection(), s.column);
    }
}

TEST_F(ClientChoiceTest, GridKeysMoveTheSelection) {
    // Alpha GmbH is row 0 of three, the starting point for the rows expected below.
    modGlobal::SetCurrentClient(3, QStringLiteral("Alpha GmbH"));
    frmSelectClient form;
    form.Load(1, true);
    form.show();
    QTableView* grid = form.grdsClients();
    struct Step {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_End, 2},  {Qt::Key_Space, 2},    {Qt::Key_Up, 1},     {Qt::Key_Home, 0},
                 {Qt::Key_Down, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 0}, {Qt::Key_Tab, 0}};
    // The steps build on each other. Page Down from row 1 is held at the last row, 2; Page Up
    // returns to 0 if at least two rows fit into the grid, for which the form must be shown and
    // laid out. Space and Tab are swallowed and leave the row alone.
    for (const Step& s : steps) {
        press(grid, s.key);
        EXPECT_EQ(selectedRow(grid), s.row) << s.key;
    }
}

TEST_F(ClientChoiceTest, ExecuteShowsTheWindowAndReturnsAfterOk) {
    modGlobal::SetCurrentClient(4, QStringLiteral("Zeta AG"));
    ShownWindows shown([](QWidget* window) {
        auto* form = qobject_cast<frmSelectClient*>(window);
        if (!form)
            return;
        // Home moves from Zeta AG in row 2 to row 0. This is needed because the emitted double
        // click selects nothing itself, and cmdOK_Click takes the selected row.
        press(form->grdsClients(), Qt::Key_Home);
        form->grdsClients()->doubleClicked(form->clients()->index(0, 0));
    });
    EXPECT_EQ(frmSelectClient::Execute(1, true), 1);
    EXPECT_EQ(modGlobal::CurrentClientId(), 3);
    EXPECT_EQ(modGlobal::CurrentClientName(), QStringLiteral("Alpha GmbH"));
}

TEST_F(ClientChoiceTest, AnUnreadableClientTableRaisesToTheCaller) {
    // With the table renamed the SELECT fails, and the error must come through Load to the caller
    // unchanged.
    execRaw(db, QStringLiteral("ALTER TABLE Clients RENAME TO ClientsGone"));
    frmSelectClient form;
    EXPECT_THROW(form.Load(1, true), AppError);
}

// ---- combined login and client window ----

TEST_F(ClientChoiceTest, LoginClientListsEveryClientAndTakesTheChosenOneOnlyOnSuccess) {
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    frmLoginClient form;
    // An empty delay function keeps real waiting out of the test.
    form.setDelayFunction([](int) {});
    form.show();
    // Alt AG and Fremd GmbH appear here, though frmSelectClient leaves them out: this window
    // filters neither by bookkeeping nor by rights. Muster AG is therefore in row 3.
    EXPECT_EQ(names(form.clients()),
              (QStringList{"Alpha GmbH", "Alt AG", "Fremd GmbH", "Muster AG", "Zeta AG"}));
    EXPECT_EQ(selectedRow(form.grdsClients()), 3);
    form.grdsClients()->selectRow(0);

    ScopedMessageAnswers answers;
    form.txtUSR_ShortName()->setText(QStringLiteral("RBE"));
    form.txtUSR_Password()->setText(QString());
    form.setAdminCheck(true); // RBE is no administrator: refused
    form.cmdConfirm_Click();
    EXPECT_FALSE(form.Valid());
    EXPECT_EQ(answers.count(), 1);
    // Alpha GmbH was already selected, yet the refused login must not make it current.
    EXPECT_EQ(modGlobal::CurrentClientId(), 1);

    form.setAdminCheck(false);
    // The same form is confirmed again: the selection of row 0 has survived the refusal, so client
    // 3 becomes current.
    form.cmdConfirm_Click();
    EXPECT_TRUE(form.Valid());
    EXPECT_EQ(form.UserId(), 3);
    EXPECT_EQ(modGlobal::CurrentClientId(), 3);
    EXPECT_EQ(modGlobal::CurrentClientName(), QStringLiteral("Alpha GmbH"));
}

TEST_F(ClientChoiceTest, LoginClientDoubleClickLogsInWithThatClient) {
    // No client has the id 77, which forces the fallback to row 0.
    modGlobal::SetCurrentClient(77, QStringLiteral("weg"));
    frmLoginClient form;
    form.show();
    EXPECT_EQ(selectedRow(form.grdsClients()), 0); // current client not listed
    form.txtUSR_ShortName()->setText(QStringLiteral("ADMIN"));
    // Row 4 is Zeta AG with id 4. It is selected beforehand because emitting doubleClicked does
    // not move the selection.
    form.grdsClients()->selectRow(4);
    form.grdsClients()->doubleClicked(form.clients()->index(4, 0));
    EXPECT_TRUE(form.Valid());
    EXPECT_EQ(modGlobal::CurrentClientId(), 4);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(ClientChoiceTest, LoginClientWithoutClientsKeepsTheClient) {
    execRaw(db, QStringLiteral("DELETE FROM Clients"));
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    frmLoginClient form;
    EXPECT_EQ(form.clients()->rowCount(), 0);
    form.txtUSR_ShortName()->setText(QStringLiteral("ADMIN"));
    form.cmdConfirm_Click();
    EXPECT_TRUE(form.Valid());
    // Nothing can be selected in an empty list, so the login succeeds and client 1 stays current,
    // even though its row is gone.
    EXPECT_EQ(modGlobal::CurrentClientId(), 1);
}

} // namespace
