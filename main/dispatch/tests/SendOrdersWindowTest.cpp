// The dispatch window driven as a user would on the fixture: its lists, the kept row across
// refreshes, the order commands through the message helper, and screenshots of its tabs.

#include "BankSlips.h"
#include "CExternalOrders.h"
#include "DispatchTestSupport.h"
#include "FCreateOrder.h"
#include "FPayFrame.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MDateFunctions.h"
#include "MHelp.h"
#include "MQLGlobal.h"
#include "PostalSlips.h"
#include "ScopedMessageAnswers.h"
#include "SelectedFigures.h"
#include "ShownWindows.h"
#include "UrlCatcher.h"
#include "ctlIPI.h"
#include "ctlToolBar.h"
#include "frmArchive.h"
#include "frmPaymentsList.h"
#include "frmSendOrders.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;
using modResourceString::GetResText;

namespace {

// Walks the rows in display order and reads the field through the grid's recordset. This moves the
// recordset and leaves it on the last row, so a caller that needs the current row's values must
// set the bookmark again afterwards.
QStringList keysOf(frmSendOrders& w, const char* gridName, const char* field) {
    ListGrid* g = w.grid(gridName);
    std::shared_ptr<JetRecordset> rs = g->Recordset();
    QStringList keys;
    for (int row = 0; row < g->Rows(); ++row) {
        rs->SetBookmark(g->listModel()->bookmark(row));
        keys << rs->Value(QString::fromLatin1(field)).toString();
    }
    return keys;
}

// Makes the row with that key current and the only selected row.
void pick(frmSendOrders& w, const char* gridName, const char* field, long key) {
    ListGrid* g = w.grid(gridName);
    std::shared_ptr<JetRecordset> rs = g->Recordset();
    rs->FindFirst(QStringLiteral("%1=%2").arg(QString::fromLatin1(field)).arg(key));
    // The ASSERT returns from this helper only. The calling test runs on with the previous row, so
    // a failure here can bring further ones after it.
    ASSERT_FALSE(rs->NoMatch());
    const QByteArray b = rs->Bookmark();
    // Moving comes first, then the selection is emptied and filled with this one bookmark, so
    // whatever the move itself selected does not remain.
    g->SetCurrentBookmark(b);
    g->SelBookmarksRemoveAll();
    g->SelBookmarksAdd(b);
}

// Answers the next modal window of type W with act.
template <typename W> class ModalAnswer {
public:
    // Watches the windows shown while it lives and passes the first modal one of type W to act.
    // Later ones are ignored, so a test that expects a second dialog needs a second object.
    explicit ModalAnswer(std::function<void(W&)> act)
        : m_act(std::move(act)), m_shown([this](QWidget* shown) {
              auto* window = qobject_cast<W*>(shown);
              if (!window || !window->isModal() || count > 0)
                  return;
              // Counted before act runs, because act may show further windows and the callback
              // must not answer a second time from inside the first.
              ++count;
              m_act(*window);
          }) {}
    int count = 0;

private:
    // Declared before m_shown, so the function is ready before the first callback and outlives the
    // last one.
    std::function<void(W&)> m_act;
    ShownWindows m_shown;
};

// The width a line of text takes in a box, tabs expanded as the box expands them.
qreal lineWidth(const QString& text, const QFont& font, const QTextOption& option) {
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A line width far beyond any screen keeps the text from wrapping, so naturalTextWidth gives
    // the width of the whole line.
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.naturalTextWidth();
}

// The lines of a read-only box that it does not show whole: wider than its room (a one-line
// box then scrolls its start out of view) or below its lower edge.
QStringList linesCutIn(QWidget* box) {
    QStringList cut;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // A line edit keeps two pixels of its own at either side.
        const int room = line->contentsRect().marginsRemoved(line->textMargins()).width() - 4;
        if (lineWidth(line->text(), line->font(), QTextOption()) > room)
            cut << line->text();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
        // The document margin lies inside the viewport on both sides, so it is taken off twice to
        // get the room a line really has.
        const qreal margin = text->document()->documentMargin();
        const qreal room = text->viewport()->width() - 2 * margin;
        for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next()) {
            // A block counts as cut when it is wider than the room, when its cursor reaches the
            // lower edge of the viewport, or when the box is scrolled sideways. The last condition
            // applies to the whole box and so reports every line of it.
            if (lineWidth(b.text(), text->font(), text->document()->defaultTextOption()) > room ||
                text->cursorRect(QTextCursor(b)).bottom() >= text->viewport()->height() ||
                text->horizontalScrollBar()->value() != 0)
                cut << b.text();
        }
    } else {
        // An unknown widget is reported as a cut line, so callers that compare the result with an
        // empty string fail instead of passing without a check.
        cut << QStringLiteral("not a text box: ") + box->metaObject()->className();
    }
    return cut;
}

class SendOrdersWindow : public ::testing::Test {
protected:
    // As a member of the test class it is set up before the window that a test body creates and is
    // destroyed after it, so the window has its database for its whole life.
    DispatchFixture f;
};

} // namespace

TEST_F(SendOrdersWindow, OpensOnTheReadyPaymentsWithTheOtherListsClosed) {
    frmSendOrders w;
    w.show();
    EXPECT_EQ(w.tabsORD()->currentIndex(), 0);
    EXPECT_TRUE(w.tabsORD()->isTabVisible(2));
    EXPECT_EQ(keysOf(w, "grdsREADYPayments", "PAY_Id").size(), 6);
    // The recordsets of the two order tabs do not exist yet. The tests that read those lists call
    // ShowTab first.
    EXPECT_FALSE(w.OrdersRecordset(1));
    EXPECT_FALSE(w.OrdersRecordset(2));
    EXPECT_TRUE(w.ReadyTotalText().startsWith(" 6  Zahlungen")) << w.ReadyTotalText().toStdString();
    EXPECT_NE(w.CurrentPaymentId(), 0);
    // A ready payment is current: create, diskette and print are on, the order commands off.
    EXPECT_TRUE(w.button("cmdCreateOrder")->isEnabled());
    EXPECT_TRUE(w.action("mnuEditDTAFloppy")->isEnabled());
    EXPECT_FALSE(w.action("mnuEditRemove")->isEnabled());
    EXPECT_TRUE(w.action("mnuFilePrint")->isEnabled());
    // The master-data, Internet and About entries open their windows from here too; contracts
    // only while a connector offers an institute (none in this test).
    for (const char* name : {"mnuToolsDataBanks", "mnuToolsDataCreditors", "mnuToolsDataZIP",
                             "mnuToolsDataBookingTexts", "mnuToolsDataSortcriterias",
                             "mnuToolsCommunicationInternet", "mnuToolsUpdateAccountTotals",
                             "mnuHelpAbout"})
        EXPECT_TRUE(w.action(name)->isEnabled()) << name;
    EXPECT_FALSE(w.action("mnuToolsContract")->isEnabled());
    // Post: only the postal account's payment.
    w.option("optPayPost")->click();
    // The whole key list is compared, so the check also proves that the other five ready payments
    // have left the list.
    EXPECT_EQ(keysOf(w, "grdsREADYPayments", "PAY_Id"), QStringList{"1002"});
}

TEST_F(SendOrdersWindow, AppliesTheLoggedInUsersRightsWhenItLoads) {
    const struct {
        long user;
        int clients;
        bool banks, creditors;
        const char* shortName;
        const char* name;
        bool clientShown;
    } cases[] = {
        // Without user management every entry is open and no user is shown.
        {0, 1, true, true, nullptr, nullptr, false},
        // Ruth Berger may neither change banks nor beneficiaries.
        {3, 2, false, false, "RBE", "Ruth Berger", true},
        {2, 1, true, true, "HMU", "Hans Müller", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // User and client count are set before the window is constructed, because the rights are
        // applied while it loads. Each case therefore builds a new window.
        modGlobal::SetCurrentUserId(c.user);
        modGlobal::SetClientCount(c.clients);
        frmSendOrders w;
        w.show();
        EXPECT_EQ(w.action("mnuToolsDataBanks")->isEnabled(), c.banks);
        EXPECT_EQ(w.action("mnuToolsDataCreditors")->isEnabled(), c.creditors);
        EXPECT_TRUE(w.action("mnuFileArchive")->isEnabled());
        // The entries the rights leave alone stay usable.
        EXPECT_TRUE(w.action("mnuToolsDataZIP")->isEnabled());
        QStatusBar* bar = w.findChild<QStatusBar*>("stbStatusBar");
        ASSERT_NE(bar, nullptr);
        auto* shortName = bar->findChild<QLabel*>("ShortName");
        auto* client = bar->findChild<QLabel*>("Client");
        ASSERT_NE(shortName, nullptr);
        ASSERT_NE(client, nullptr);
        // isVisible is true only when the parents are visible as well, so this check relies on the
        // show() above.
        EXPECT_EQ(shortName->isVisible(), c.shortName != nullptr);
        if (c.shortName) {
            EXPECT_EQ(shortName->text(), QString::fromUtf8(c.shortName));
            EXPECT_EQ(bar->findChild<QLabel*>("Name")->text(), QString::fromUtf8(c.name));
        }
        // The client's name appears only in the case with two clients. With a single client the
        // label stays hidden, even for a logged-in user.
        EXPECT_EQ(client->isVisible(), c.clientShown);
        if (c.clientShown) {
            EXPECT_EQ(client->text(), "Muster AG");
        }
        EXPECT_FALSE(w.windowIcon().isNull());
    }
    // A user whose row is gone gets no master-data entry, not every one.
    modGlobal::SetCurrentUserId(99);
    {
        frmSendOrders w;
        // This window is never shown, so the check also proves that the rights are applied during
        // construction and not at the first show.
        EXPECT_FALSE(w.action("mnuToolsDataBanks")->isEnabled());
        EXPECT_FALSE(w.action("mnuToolsDataCreditors")->isEnabled());
    }
    // User and client count are global and would carry over into the tests that run afterwards, so
    // both are set back.
    modGlobal::SetCurrentUserId(0);
    modGlobal::SetClientCount(1);
}

TEST_F(SendOrdersWindow, RefreshKeepsTheRowAndFallsBackWhenItsKeyVanished) {
    frmSendOrders w;
    w.show();
    pick(w, "grdsREADYPayments", "PAY_Id", 4);
    // Without a key the refresh keeps the current row. The return value is the key of the row the
    // list stands on afterwards.
    EXPECT_EQ(w.RefreshList(0), 4);
    EXPECT_EQ(w.CurrentPaymentId(), 4);
    // Payment 4 is no longer ready: the list stays on the row it shows.
    f.db.Execute("UPDATE Payments SET PAY_State=1 WHERE PAY_Id=4;");
    // Key 4 is asked for although the row has just left the list. The refresh must return the key
    // of the row it really stands on, neither the requested 4 nor 0 for none.
    const int32_t key = w.RefreshList(0, 4);
    EXPECT_NE(key, 4);
    EXPECT_NE(key, 0);
    EXPECT_EQ(w.CurrentPaymentId(), key);
    EXPECT_FALSE(keysOf(w, "grdsREADYPayments", "PAY_Id").contains("4"));
    // The fallback row must also be the single selected one; a leftover bookmark of payment 4
    // would raise the count.
    EXPECT_EQ(w.grid("grdsREADYPayments")->SelBookmarks().size(), 1);
}

TEST_F(SendOrdersWindow, OwnOrdersListSubOrdersAndTheirState) {
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    EXPECT_EQ(keysOf(w, "grdsOrders", "SOD_Id").size(), 8);
    pick(w, "grdsOrders", "SOD_Id", 15);
    EXPECT_EQ(w.RefreshList(1), 15);
    // The list has one row per sub-order, so row 15 belongs to order 14. Selected gives the
    // order's id and its number of sub-orders, not the key of the row.
    EXPECT_EQ(w.Selected(1).OrdId, 14);
    EXPECT_EQ(w.Selected(1).SubOrderCount, 3);
    // Accepted orders disappear with the box cleared.
    w.acceptedBox(1)->click();
    EXPECT_FALSE(keysOf(w, "grdsOrders", "SOD_Id").contains("11"));
    // The second click sets the box again, and order 11 has to come back. This also shows that the
    // first click only filtered the list.
    w.acceptedBox(1)->click();
    EXPECT_TRUE(keysOf(w, "grdsOrders", "SOD_Id").contains("11"));
    // The state column carries the state for its picture.
    ListGrid* g = w.grid("grdsOrders");
    // Making the row current gives CurrentRow its index, which both reads of column 0 below use.
    pick(w, "grdsOrders", "SOD_Id", 11);
    EXPECT_EQ(g->listModel()
                  ->data(g->listModel()->index(g->CurrentRow(), 0), ListGridModel::RawValueRole)
                  .toInt(),
              4);
    // The display text is empty while the raw value is 4, so the number is not drawn along with
    // the picture.
    EXPECT_EQ(g->listModel()->data(g->listModel()->index(g->CurrentRow(), 0)).toString(), "");
}

TEST_F(SendOrdersWindow, RowsShowDeletedPaymentsRedAndDuePaymentsBold) {
    // State 7 marks payment 132 as deleted within its order. Payment 131 of the same order stays
    // as it is and serves as the counter-check.
    f.db.Execute("UPDATE Payments SET PAY_State=7 WHERE PAY_Id=132;");
    // Due within the reminder days: payment 3 (today) bold, payment 4 (in three days) not.
    execSql(f.db.Database()->handle(), "UPDATE Payments SET PAY_DueDate = date('now', "
                                       "'localtime') || ' 00:00:00' WHERE PAY_Id=3");
    // The statement goes straight to the SQLite handle and uses SQLite's date functions, so the
    // due dates move with the day on which the test runs.
    execSql(f.db.Database()->handle(), "UPDATE Payments SET PAY_DueDate = date('now', "
                                       "'localtime', '+3 days') || ' 00:00:00' WHERE PAY_Id=4");
    modGlobal::SetRemindPaymentsEnabled(true);
    // With one reminder day a payment due today falls within the limit and one due in three days
    // does not. The window is built after this, so its rows are drawn with these settings.
    modGlobal::SetRemindPaymentDays(1);
    frmSendOrders w;
    w.show();
    auto font = [&](const char* gridName, const char* field, long key) {
        // pick makes the row current, and CurrentRow then turns the payment's key into the row
        // index that the model needs.
        pick(w, gridName, field, key);
        ListGrid* g = w.grid(gridName);
        return g->listModel()->data(g->listModel()->index(g->CurrentRow(), 1), Qt::FontRole);
    };
    EXPECT_TRUE(font("grdsREADYPayments", "PAY_Id", 3).value<QFont>().bold());
    // An invalid value means that the model sets no font of its own, so the row is drawn in the
    // grid's normal one.
    EXPECT_FALSE(font("grdsREADYPayments", "PAY_Id", 4).isValid());
    w.ShowTab(1);
    pick(w, "grdsOrders", "SOD_Id", 13);
    w.RefreshTab(1);
    ListGrid* payments = w.grid("grdsPayments");
    auto colour = [&](long key) {
        pick(w, "grdsPayments", "PAY_Id", key);
        return payments->listModel()->data(payments->listModel()->index(payments->CurrentRow(), 2),
                                           Qt::ForegroundRole);
    };
    EXPECT_EQ(colour(132).value<QColor>(), QColor(255, 0, 0));
    // The call leaves payment 131 as the current row, and the file number below is read from that
    // row.
    EXPECT_FALSE(colour(131).isValid());
    // The file number shows once the order's file is written (state 3).
    EXPECT_EQ(payments->listModel()
                  ->data(payments->listModel()->index(payments->CurrentRow(), 0))
                  .toString(),
              "1");
    modGlobal::SetRemindPaymentsEnabled(false);
}

TEST_F(SendOrdersWindow, DeletingAnOwnOrderGivesItsPaymentsBackAsErroneous) {
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    pick(w, "grdsOrders", "SOD_Id", 13);
    w.RefreshList(1);
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    w.cmdRemove_Click();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains("Mehrere Banken"));
    EXPECT_TRUE(w.isEnabled());
    // State, sub-order and host id are joined for each payment, and DISTINCT folds equal results.
    // "5:-:-" therefore proves that all six payments have state 5 and are tied to neither a
    // sub-order nor the host.
    EXPECT_EQ(
        f.column("SELECT group_concat(DISTINCT PAY_State || ':' || ifnull(PAY_SubOrderId,'-') "
                 "|| ':' || ifnull(PAY_HostId,'-')) FROM Payments WHERE PAY_Id BETWEEN 131 "
                 "AND 136"),
        "5:-:-");
    EXPECT_FALSE(keysOf(w, "grdsOrders", "ORD_Id").contains("13"));
    // State 5 is not the ready state 3, so the returned payments must not turn up in the ready
    // list.
    EXPECT_FALSE(keysOf(w, "grdsREADYPayments", "PAY_Id").contains("131"));
}

TEST_F(SendOrdersWindow, TakingTwoOfFivePaymentsOutLowersTheOrder) {
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    pick(w, "grdsOrders", "SOD_Id", 10);
    w.RefreshTab(1);
    ListGrid* payments = w.grid("grdsPayments");
    ASSERT_EQ(payments->Rows(), 5);
    // The order row gives up its selection first. With payments selected and no order row, the
    // remove command takes out the payments and not the whole order.
    w.grid("grdsOrders")->SelBookmarksRemoveAll();
    // 104 current, 103 selected with it.
    pick(w, "grdsPayments", "PAY_Id", 104);
    {
        std::shared_ptr<JetRecordset> rs = payments->Recordset();
        // Only the selection is extended here; the current row stays on 104. The question must
        // then name two payments.
        rs->FindFirst("PAY_Id=103");
        payments->SelBookmarksAdd(rs->Bookmark());
    }
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    w.cmdRemove_Click();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains("2")) << answers.last().prompt.toStdString();
    // The order held 10, 20, 30, 40 and 0 CHF for payments 101 to 105, the last being in euros.
    // Without 103 and 104 there remain three payments and 10 + 20 + 0 = 30.00.
    EXPECT_EQ(f.column("SELECT ORD_TotPayments || ':' || printf('%.2f', ORD_TotAmountCHF) FROM "
                       "Orders WHERE ORD_Id=10"),
              "3:30.00");
    EXPECT_EQ(keysOf(w, "grdsPayments", "PAY_Id").size(), 3);
    // The removed payments go back to the ready list, unlike those of a deleted order, which come
    // back as erroneous.
    EXPECT_TRUE(keysOf(w, "grdsREADYPayments", "PAY_Id").contains("103"));
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(SendOrdersWindow, ArchivingAnAcceptedOrderAsksWithItsPaymentCount) {
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    pick(w, "grdsOrders", "SOD_Id", 11);
    w.RefreshTab(1);
    ASSERT_TRUE(w.button("cmdArchive")->isEnabled());
    // The answers are used up in this order: the first click gets No, the second Yes.
    ScopedMessageAnswers answers({MQLGlobal::vbNo, MQLGlobal::vbYes});
    w.cmdArchive_Click();
    EXPECT_EQ(f.column("SELECT count(*) FROM Archive"), "0"); // No changes nothing
    w.cmdArchive_Click();
    ASSERT_EQ(answers.count(), 2);
    EXPECT_TRUE(answers.last().prompt.contains(" 1 ")) << answers.last().prompt.toStdString();
    EXPECT_EQ(f.column("SELECT count(*) FROM Archive"), "1");
    // Archiving moves the order: its row appears in Archive and disappears from Orders, so both
    // tables are checked.
    EXPECT_EQ(f.column("SELECT count(*) FROM Orders WHERE ORD_Id=11"), "0");
    EXPECT_FALSE(keysOf(w, "grdsOrders", "SOD_Id").contains("11"));
}

TEST_F(SendOrdersWindow, AtItsFirstSizeEveryToolbarButtonAndTheAmountsAreInView) {
    // A user without a stored placement: the work windows open at the shared default size.
    const QSize first(modRegistryApp::GetWindowWidth(), modRegistryApp::GetWindowHeight());
    const struct {
        int16_t language;
        const char* letter;
    } cases[] = {{modResourceString::LanguageGerman, "D"},
                 {modResourceString::LanguageFrench, "F"},
                 {modResourceString::LanguageItalian, "I"},
                 {modResourceString::LanguageEnglish, "E"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        modResourceString::SetLanguage(c.language);
        // The payment query is rebuilt after each switch of language and before the window is
        // constructed, so the window opens its lists on the query made for that language.
        modGlobal::BuildPaymentQuery();
        frmSendOrders w;
        w.resize(first);
        w.show();
        // The layout is settled only when the pending events have run. Geometry read before that
        // could still be that of an earlier size.
        QApplication::processEvents();
        EXPECT_LE(w.width(), 600);
        auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("tolToolbar"));
        ASSERT_NE(toolbar, nullptr);
        // Nothing goes behind the overflow button.
        for (QToolButton* b : toolbar->findChildren<QToolButton*>()) {
            if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) {
                EXPECT_FALSE(b->isVisible()) << "the overflow button";
            }
        }
        for (QAction* a : toolbar->actions()) {
            // Hidden actions and separators show nothing that could be cut off, so they are left
            // out of the check.
            if (!a->isVisible() || a->isSeparator())
                continue;
            QWidget* shown = toolbar->widgetForAction(a);
            ASSERT_NE(shown, nullptr) << a->objectName().toStdString();
            EXPECT_TRUE(shown->isVisible()) << a->objectName().toStdString();
            EXPECT_TRUE(toolbar->rect().contains(shown->geometry()))
                << a->objectName().toStdString();
        }
        auto* navigation = toolbar->findChild<ctlToolBar*>(QStringLiteral("ctlToolBar"));
        ASSERT_NE(navigation, nullptr);
        EXPECT_TRUE(navigation->isVisible());
        EXPECT_TRUE(toolbar->rect().contains(navigation->geometry()));
        const QString dir = QStringLiteral(QL_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        w.grab().save(dir + "/frmSendOrders-first-size-ready-" + c.letter + ".png");

        // The amounts of the ready list and of an order's payments, whole.
        auto amountInView = [](ListGrid* g, const QString& key) {
            // The column is looked up by its name or by the field it is bound to, since its
            // position says nothing about its content. The value stays -1 when neither matches.
            int column = -1;
            const QList<ListColumn>& columns = g->listModel()->columns();
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].name == key ||
                    (columns[i].properties && columns[i].properties->FieldName() == key))
                    column = i;
            // The failed check does not leave the lambda, so the return below keeps the index -1
            // away from the geometry calls.
            EXPECT_GE(column, 0) << key.toStdString();
            if (column < 0)
                return;
            // The column's position is relative to the viewport, so position plus width is its
            // right edge there. An edge beyond the viewport's width would mean that part of the
            // amount is scrolled out of view.
            const int right = g->columnViewportPosition(column) + g->columnWidth(column);
            EXPECT_LE(right, g->viewport()->width())
                << g->objectName().toStdString() << " " << key.toStdString();
        };
        amountInView(w.grid("grdsREADYPayments"), QStringLiteral("PAY_AmountCHF"));
        // The total line shows the count at its start and the selection's total at its end.
        auto* total = w.findChild<QWidget*>(QStringLiteral("txtPAYReadyTotal"));
        ASSERT_NE(total, nullptr);
        // An empty joined list means that no line is cut. Comparing text instead of a flag puts
        // the cut lines into the failure message.
        EXPECT_EQ(linesCutIn(total).join(u'|').toStdString(), "")
            << "room " << total->contentsRect().width();
        EXPECT_TRUE(total->geometry().bottom() < total->parentWidget()->height());
        // Wide enough, both totals share one line again.
        w.resize(1100, first.height());
        QApplication::processEvents();
        EXPECT_EQ(linesCutIn(total).join(u'|').toStdString(), "");
        // The wording is compared only when the box is a plain text edit. At this width it must
        // hold the total text unchanged, without line breaks put in to make it fit.
        if (auto* text = qobject_cast<QPlainTextEdit*>(total))
            EXPECT_EQ(text->toPlainText(), w.ReadyTotalText());
        // Back to the first size, because the orders tab has to show its amounts at that width
        // too.
        w.resize(first);
        QApplication::processEvents();
        w.ShowTab(1);
        pick(w, "grdsOrders", "SOD_Id", 13);
        w.RefreshTab(1);
        QApplication::processEvents();
        amountInView(w.grid("grdsPayments"), QStringLiteral("AMOUNT"));
        w.grab().save(dir + "/frmSendOrders-first-size-orders-" + c.letter + ".png");
    }
    // Language and query are global, so they are put back to German for the tests that follow.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modGlobal::BuildPaymentQuery();
}

// Ready payments in many currencies: the list's total alone is wider than the window at its
// first size. It shows whole, over as many lines as it takes, in every language, and nothing of
// it is lost on the way.
TEST_F(SendOrdersWindow, ATotalWiderThanTheWindowShowsWhole) {
    // Copies of the ready payment abroad (6), each in another currency, with large amounts.
    const struct {
        int id;
        const char* currency;
        const char* amount;
    } copies[] = {{2001, "USD", "8765432.10"}, {2002, "GBP", "7654321.05"},
                  {2003, "SEK", "6543210.95"}, {2004, "NOK", "5432109.85"},
                  {2005, "DKK", "4321098.75"}, {2006, "EUR", "9876543.25"}};
    // Each pass copies payment 6 with a new id and currency. The id also goes into the UUID, so
    // the first copy becomes 'WIDE-2001' with USD 8765432.10. The CHF amount is 0, which leaves
    // the foreign amounts alone to widen the total.
    for (const auto& copy : copies)
        ASSERT_TRUE(f.db.Execute(
            QStringLiteral(
                "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
                "PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, "
                "PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, "
                "PAY_Communication1, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, "
                "PAY_PersonalDelivery, PAY_UUID, PAY_IsBookable) SELECT %1, PAY_DebitorId, "
                "PAY_CreditorId, PAY_CountryCode, '%2', '%2', PAY_Type, PAY_SubType, PAY_State, "
                "PAY_DueDate, 0, %3, 0, PAY_ReferenceNr, PAY_Communication1, PAY_Beneficiary1, "
                "PAY_Beneficiary2, 0, 0, 'WIDE-%1', 0 FROM Payments WHERE PAY_Id = 6;")
                .arg(copy.id)
                .arg(QLatin1String(copy.currency), QLatin1String(copy.amount))));
    const QSize first(modRegistryApp::GetWindowWidth(), modRegistryApp::GetWindowHeight());
    const struct {
        int16_t language;
        const char* letter;
    } cases[] = {{modResourceString::LanguageGerman, "D"},
                 {modResourceString::LanguageFrench, "F"},
                 {modResourceString::LanguageItalian, "I"},
                 {modResourceString::LanguageEnglish, "E"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        modResourceString::SetLanguage(c.language);
        modGlobal::BuildPaymentQuery();
        frmSendOrders w;
        w.resize(first);
        w.show();
        QApplication::processEvents();
        // With everything selected, the selection's total lists the same currencies as the list's
        // total, which makes the text as long as it can get.
        w.mnuEditSelectAll_Click();
        QApplication::processEvents();
        auto* total = w.findChild<QPlainTextEdit*>(QStringLiteral("txtPAYReadyTotal"));
        ASSERT_NE(total, nullptr);
        const QString dir = QStringLiteral(QL_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        w.grab().save(dir + "/frmSendOrders-wide-total-" + c.letter + ".png");
        const QString line = w.ReadyTotalText();
        // Each currency must occur exactly twice, once in the total of the list and once in that
        // of the selection. One occurrence would mean that an amount had been dropped, three that
        // a currency had not been summed up.
        for (const char* currency : {"EUR", "USD", "GBP", "SEK", "NOK", "DKK"})
            EXPECT_EQ(line.count(QLatin1String(currency)), 2) << line.toStdString();
        EXPECT_EQ(linesCutIn(total).join(u'|').toStdString(), "")
            << "room " << total->viewport()->width();
        EXPECT_LT(total->geometry().bottom(), total->parentWidget()->height());
        // What the box shows is the whole line, broken only where it had blanks or its tab.
        QString shown = total->toPlainText();
        // The box may put line breaks where the line has blanks or a tab. With all white space
        // removed from both, only lost, added or changed characters can still make a difference.
        QString whole = line;
        shown.remove(QRegularExpression(QStringLiteral("\\s")));
        whole.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_EQ(shown.toStdString(), whole.toStdString());
        // Wide enough, the list's total is one line again.
        w.resize(1600, first.height());
        QApplication::processEvents();
        EXPECT_EQ(linesCutIn(total).join(u'|').toStdString(), "");
        // At 1600 pixels the list's total no longer needs breaking, and the selection's total
        // follows on a line of its own. That leaves exactly one line break.
        EXPECT_EQ(total->toPlainText().count(u'\n'), 1) << total->toPlainText().toStdString();
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modGlobal::BuildPaymentQuery();
}

TEST_F(SendOrdersWindow, ScreenshotsOfTheTabsInGermanAndFrench) {
    // Order 10 as order creation leaves a bank order: its sub-order carries only the order.
    f.db.Execute("UPDATE SubOrders SET SOD_DueDate=NULL, SOD_CurrencyCode=NULL, "
                 "SOD_DebitorId=NULL, SOD_TaxAccountNr=NULL WHERE SOD_Id=10;");
    modGlobal::SetRemindPaymentsEnabled(true);
    modGlobal::SetRemindPaymentDays(400);
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench}) {
        modResourceString::SetLanguage(language);
        modGlobal::BuildPaymentQuery();
        frmSendOrders w;
        w.resize(1100, 640);
        w.show();
        const QString letter = language == modResourceString::LanguageGerman ? "D" : "F";
        QDir().mkpath(QL_SCREENSHOT_DIR);
        QApplication::processEvents();
        w.grab().save(QString(QL_SCREENSHOT_DIR) + "/frmSendOrders-ready-" + letter + ".png");
        w.ShowTab(1);
        pick(w, "grdsOrders", "SOD_Id", 13);
        w.RefreshTab(1);
        QApplication::processEvents();
        w.grab().save(QString(QL_SCREENSHOT_DIR) + "/frmSendOrders-orders-" + letter + ".png");
        // grab draws the menu into a picture without opening it, so no popup loop has to be ended.
        w.menuBar()->findChild<QMenu*>("mnuEdit")->grab().save(
            QString(QL_SCREENSHOT_DIR) + "/frmSendOrders-edit-" + letter + ".png");
        EXPECT_EQ(w.windowTitle().isEmpty(), false);
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST_F(SendOrdersWindow, ScreenshotsOfAnImportedOrderInGermanAndFrench) {
    // Another program's DTA file of two bank transfers from the CHF bank account.
    auto segment = [](int number, std::initializer_list<std::pair<int, QByteArray>> fields) {
        // A segment is 128 blanks with its two-digit number at the front. Field positions count
        // from 1, as in a record description, so {3, "250303"} overwrites the bytes with index 2
        // to 7.
        QByteArray s(128, ' ');
        s.replace(0, 2, QByteArray::number(number).rightJustified(2, '0'));
        for (const auto& [position, text] : fields)
            s.replace(position - 1, text.size(), text);
        return s;
    };
    QByteArray data;
    int sequence = 0;
    // Each amount gives one transfer of four segments, 512 bytes in all. The sequence number is
    // raised for each transfer and becomes "00001" and "00002".
    for (const QByteArray& amount : {QByteArray("310,40"), QByteArray("1200,00")})
        data += segment(1, {{3, "250303"},
                            {9, "700"},
                            {21, "00000"},
                            {44, QByteArray::number(++sequence).rightJustified(5, '0')},
                            {49, "827"},
                            {70, "CH2300700110012345678"},
                            {103, amount}}) +
                segment(2, {{3, "MUSTER AG"}}) +
                segment(3, {{3, "/C/CH9300762011623852957"}, {33, "GARAGE ZUERICHSEE"},
                            {105, "8800 THALWIL"}}) +
                segment(4, {{3, "RECHNUNG 2025-117"}});
    // The closing record continues the sequence with 3 and carries the sum of the two transfers:
    // 310,40 + 1200,00 = 1510,40, written with three decimals.
    data += segment(1, {{21, "00000"}, {44, "00003"}, {49, "890"}, {54, "1510,400"}});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("buchhaltung.dta"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Closing writes the buffered bytes to disk. ReadOrder opens the file by its path and could
    // otherwise find it incomplete.
    file.close();
    // In place before the import, so that a message is caught instead of waiting for a user, and
    // its wording can be printed if ReadOrder fails.
    ScopedMessageAnswers answers;
    CExternalOrders import;
    ASSERT_TRUE(import.ReadOrder(path))
        << (answers.count() ? answers.last().prompt.toStdString() : "");
    // The import runs once, before the loop. Both windows are built afterwards and therefore find
    // the order already in the database.
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench}) {
        modResourceString::SetLanguage(language);
        modGlobal::BuildPaymentQuery();
        frmSendOrders w;
        w.resize(1100, 640);
        w.show();
        w.ShowTab(2);
        QApplication::processEvents();
        // value(0) yields 0 when the import created no order. No row has that key, so the check
        // fails instead of reading past the end of the list.
        EXPECT_TRUE(keysOf(w, "grdsEXTOrders", "ORD_Id")
                        .contains(QString::number(import.CreatedOrders().value(0))));
        EXPECT_TRUE(w.button("cmdRead")->isVisible());
        const QString letter = language == modResourceString::LanguageGerman ? "D" : "F";
        QDir().mkpath(QL_SCREENSHOT_DIR);
        w.grab().save(QString(QL_SCREENSHOT_DIR) + "/frmSendOrders-imported-" + letter + ".png");
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST_F(SendOrdersWindow, CreatesAnOrderFromThreeReadyPayments) {
    // The generated payment 1001 is a postal instruction paid from the bank account.
    f.db.Execute("UPDATE Payments SET PAY_SubType=203 WHERE PAY_Id=1001;");
    frmSendOrders w;
    w.show();
    ASSERT_TRUE(w.button("cmdCreateOrder")->isEnabled());
    pick(w, "grdsREADYPayments", "PAY_Id", 3);
    ListGrid* ready = w.grid("grdsREADYPayments");
    // The two payments join payment 3 in the selection, which stays the current row. The order
    // must be made from all three selected rows and not just from the current one.
    for (long id : {4, 1001}) {
        std::shared_ptr<JetRecordset> rs = ready->Recordset();
        rs->FindFirst(QStringLiteral("PAY_Id=%1").arg(id));
        ready->SelBookmarksAdd(rs->Bookmark());
    }
    // The dialog is modal, so the click on the create button returns only after it has closed. Its
    // answer therefore has to be prepared beforehand.
    ModalAnswer<FCreateOrder> dialog([](FCreateOrder& d) { d.cmdOK->click(); });
    ScopedMessageAnswers answers;
    w.button("cmdCreateOrder")->click();
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(dialog.count, 1);
    EXPECT_TRUE(w.isEnabled());
    const QString order = f.column("SELECT max(ORD_Id) FROM Orders");
    // "1:0:3" stands for a created order in state 1, of type 0 and with three payments. It is not
    // written yet, which would be state 3.
    EXPECT_EQ(f.column("SELECT ORD_State || ':' || ORD_Type || ':' || ORD_TotPayments FROM Orders "
                       "WHERE ORD_Id=" +
                       order),
              "1:0:3");
    // The inner query sorts the ids as numbers before they are joined, so the expected text is
    // fixed: "3,4,1001".
    EXPECT_EQ(f.column("SELECT group_concat(PAY_Id) FROM (SELECT PAY_Id FROM Payments JOIN "
                       "SubOrders ON PAY_SubOrderId=SOD_Id WHERE PAY_State=4 AND SOD_OrderId=" +
                       order + " ORDER BY 1)"),
              "3,4,1001");
    QStringList readyIds = keysOf(w, "grdsREADYPayments", "PAY_Id");
    // The keys are sorted as text, which puts "1002" and "1003" before "6". Sorting makes the
    // comparison independent of the order in the list.
    readyIds.sort();
    EXPECT_EQ(readyIds, QStringList({"1002", "1003", "6"}));
    EXPECT_TRUE(keysOf(w, "grdsOrders", "ORD_Id").contains(order));

    // On the orders tab the new order is the current row, ready to be transmitted.
    w.ShowTab(1);
    ListGrid* orders = w.grid("grdsOrders");
    ASSERT_GE(orders->CurrentRow(), 0);
    // keysOf above has left the recordset on the last row. It is put on the grid's current row
    // before the order's id is read.
    orders->Recordset()->SetBookmark(orders->Bookmark());
    EXPECT_EQ(orders->Recordset()->Value(QStringLiteral("ORD_Id")).toString(), order);
    EXPECT_TRUE(w.button("cmdTransmit")->isEnabled());
    EXPECT_EQ(w.Selected(1).OrdState, 1);
    // Its one sub-order carries no due date, currency or account; the row shows its payments'.
    const QString sod = f.column("SELECT SOD_Id FROM SubOrders WHERE SOD_OrderId=" + order);
    // Both columns must be null in the database. The values the row shows are therefore worked out
    // from the payments and not read from the sub-order.
    EXPECT_EQ(f.column("SELECT ifnull(SOD_DueDate,'-') || ifnull(SOD_CurrencyCode,'-') FROM "
                       "SubOrders WHERE SOD_Id=" + sod),
              "--");
    const QStringList dates =
        f.column("SELECT DISTINCT date(PAY_DueDate) FROM Payments WHERE PAY_SubOrderId=" + sod +
                 " ORDER BY 1")
            .split(u',');
    // ISO dates sorted as text are in order of time, so the first entry is the earliest due date.
    // It is formatted with the function the program itself provides.
    const QString firstDue = MDateFunctions::FormatDate(
        Variant(QDateTime(QDate::fromString(dates.first(), Qt::ISODate), QTime())));
    auto cell = [orders](int column) {
        return orders->listModel()->data(orders->listModel()->index(orders->CurrentRow(), column))
            .toString();
    };
    // With payments due on several days the cell shows the earliest date followed by an ellipsis.
    // With a single day it shows the date alone.
    EXPECT_EQ(cell(3), dates.size() > 1 ? firstDue + QStringLiteral(" …") : firstDue);
    // column joins several rows with a comma. The list shows the currencies with a comma and a
    // blank, hence the replacement.
    EXPECT_EQ(cell(4), f.column("SELECT DISTINCT PAY_CurrencyCode FROM Payments WHERE "
                                "PAY_SubOrderId=" + sod + " ORDER BY 1")
                           .replace(u',', QStringLiteral(", ")));
    // The accounts the payments share, an IBAN in groups of four.
    QStringList accounts = f.column("SELECT DISTINCT USD_AccountNr FROM Payments JOIN UserDebitors "
                                    "ON PAY_DebitorId=USD_DebitorId WHERE PAY_SubOrderId=" +
                                    sod + " ORDER BY 1")
                               .split(u',');
    for (QString& account : accounts)
        account = modCheck::FormatIBAN(account);
    EXPECT_EQ(cell(5), accounts.join(QStringLiteral(", ")));
    // An empty account list on both sides would make the comparison above succeed too, so the cell
    // must also hold some text.
    EXPECT_FALSE(cell(5).isEmpty());
}

TEST_F(SendOrdersWindow, AddingPaymentsOfAnotherClearingNumberAsksAndMakesAnOrderForSeveralBanks) {
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    pick(w, "grdsOrders", "SOD_Id", 10);
    w.RefreshTab(1);
    // The starting point matters: the order has type 0 here, and the change to 2 is checked after
    // the second attempt.
    ASSERT_EQ(w.Selected(1).OrdType, 0);
    // Payment 6 is on the EUR account of another bank (clearing 230, the order's is 700).
    ModalAnswer<frmPaymentsList> picker([](frmPaymentsList& p) {
        ListGrid* g = p.grdsPayments();
        std::shared_ptr<JetRecordset> rs = p.mdsPayments();
        rs->FindFirst("PAY_Id=6");
        g->SelBookmarksRemoveAll();
        g->SetCurrentBookmark(rs->Bookmark());
        g->SelBookmarksAdd(rs->Bookmark());
        p.cmdOK()->click();
    });
    // Only one answer is queued for the first attempt. The Yes follows later through queue, so the
    // unchanged state after No can be checked in between.
    ScopedMessageAnswers answers({MQLGlobal::vbNo});
    w.cmdAdd_Click();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains("Clearing")) << answers.last().prompt.toStdString();
    EXPECT_EQ(f.column("SELECT PAY_State FROM Payments WHERE PAY_Id=6"), "3"); // No: unchanged

    // The first helper has already answered its one dialog and ignores all others, so the second
    // attempt needs a helper of its own.
    ModalAnswer<frmPaymentsList> again([](frmPaymentsList& p) {
        std::shared_ptr<JetRecordset> rs = p.mdsPayments();
        rs->FindFirst("PAY_Id=6");
        p.grdsPayments()->SelBookmarksRemoveAll();
        p.grdsPayments()->SelBookmarksAdd(rs->Bookmark());
        p.cmdOK()->click();
    });
    answers.queue(MQLGlobal::vbYes);
    w.cmdAdd_Click();
    // The type goes from 0 to 2 and the count from five to six. The CHF total remains 10 + 20 + 30
    // + 40 = 100.00.
    EXPECT_EQ(f.column("SELECT ORD_Type || ':' || ORD_TotPayments || ':' || printf('%.2f', "
                       "ORD_TotAmountCHF) FROM Orders WHERE ORD_Id=10"),
              "2:6:100.00"); // the foreign payment is not in the CHF total
    // The payment goes from state 3, ready, to 4 and now belongs to sub-order 10.
    EXPECT_EQ(f.column("SELECT PAY_State || ':' || PAY_SubOrderId FROM Payments WHERE PAY_Id=6"),
              "4:10");
    EXPECT_EQ(w.Selected(1).OrdType, 2);
    EXPECT_FALSE(keysOf(w, "grdsREADYPayments", "PAY_Id").contains("6"));
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(SendOrdersWindow, MarkingAcceptedTogglesTheWholeOrderBetweenWrittenAndAccepted) {
    f.db.Execute(QStringLiteral("UPDATE Orders SET ORD_State=3 WHERE ORD_Id=14;"));
    // The states are noted before the order is marked, so the comparison below does not rely on
    // fixed numbers of the fixture.
    const QString paymentStates =
        f.column("SELECT group_concat(PAY_State) FROM Payments WHERE PAY_Id BETWEEN 141 AND 143");
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    // With the box cleared, an accepted order disappears from the list. It has to be set so that
    // sub-order 15 can be found again after the marking.
    w.acceptedBox(1)->setChecked(true);
    // One sub-order of the postal order picked: the whole order changes.
    pick(w, "grdsOrders", "SOD_Id", 15);
    w.RefreshTab(1, 15);
    QAction* mark = w.action("mnuEditMarkAsAccepted");
    ASSERT_TRUE(mark->isEnabled());
    EXPECT_EQ(mark->text(), GetResText(991));
    mark->trigger();
    EXPECT_EQ(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=14"), "4");
    // Only the order's state changes.
    EXPECT_EQ(f.column("SELECT group_concat(PAY_State) FROM Payments WHERE PAY_Id BETWEEN 141 "
                       "AND 143"),
              paymentStates);
    // Picked and refreshed once more after the change, so that the entry's text follows from the
    // order's new state: text 991 offers to accept, 992 to take that back.
    pick(w, "grdsOrders", "SOD_Id", 15);
    w.RefreshTab(1, 15);
    EXPECT_EQ(mark->text(), GetResText(992));
    mark->trigger();
    EXPECT_EQ(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=14"), "3");
    // A created order is neither.
    pick(w, "grdsOrders", "SOD_Id", 10);
    w.RefreshTab(1, 10);
    EXPECT_FALSE(mark->isEnabled());
}

TEST_F(SendOrdersWindow, ALanguageChangeKeepsTheMarkEntryOfTheAcceptedOrder) {
    // Order 11 is accepted: the entry offers to take that back, in every language.
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    // Order 11 is accepted and is listed only while this box is set, so the list is refreshed
    // before its row is picked.
    w.acceptedBox(1)->setChecked(true);
    w.RefreshTab(1);
    pick(w, "grdsOrders", "SOD_Id", 11);
    w.RefreshTab(1, 11);
    QAction* mark = w.action("mnuEditMarkAsAccepted");
    ASSERT_TRUE(mark->isEnabled());
    EXPECT_EQ(mark->text().toStdString(), "Als 'nicht angenommen' mar&kieren");
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    // LoadCaptions sets the texts in the new language. For this entry it has to choose between two
    // texts by the order's state; a fixed caption would offer to accept an order that is accepted
    // already.
    w.LoadCaptions();
    EXPECT_EQ(mark->text().toStdString(), "Mark as '&not accepted'");
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST_F(SendOrdersWindow, LanguageSwitchesKeepOneOptionPerTabAndTheListOnIt) {
    // Each tab's options pressed by their mnemonics between switches of the language: after
    // each, one option per tab is checked, none stays drawn down, and the list shows what the
    // checked option chooses.
    frmSendOrders w;
    w.resize(1100, 640);
    w.show();
    w.activateWindow();
    // Qt delivers shortcuts only to the active window, so the key presses below would have no
    // effect before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const char* const names[3][3] = {{"optPayAll", "optPayBank", "optPayPost"},
                                     {"optORDAll", "optORDBank", "optORDPost"},
                                     {"optEXTAll", "optExtBank", "optExtPost"}};
    const char* const grids[3] = {"grdsREADYPayments", "grdsOrders", "grdsEXTOrders"};
    const char* const keys[3] = {"PAY_Id", "SOD_Id", "SOD_Id"};
    // Checks all three tabs, not just the shown one, because a new mnemonic could also press an
    // option on a hidden tab. The where text names the language and the key in a failure.
    auto holds = [&](const std::string& where) {
        for (int tab = 0; tab < 3; ++tab) {
            int checked = 0;
            for (const char* name : names[tab]) {
                QRadioButton* o = w.option(QString::fromLatin1(name));
                checked += o->isChecked() ? 1 : 0;
                EXPECT_FALSE(o->isDown()) << where << " " << name;
            }
            EXPECT_EQ(checked, 1) << where << " tab " << tab;
        }
        // The shown list is what a fresh reading under the checked option gives.
        const int tab = w.VisibleTab();
        // The keys are read before the refresh. Read after it, a list left over from another
        // option would already have been corrected and would go unnoticed.
        const QStringList shown = keysOf(w, grids[tab], keys[tab]);
        w.RefreshTab(tab);
        EXPECT_EQ(shown, keysOf(w, grids[tab], keys[tab])) << where;
    };
    const int16_t languages[] = {modResourceString::LanguageItalian,
                                 modResourceString::LanguageFrench,
                                 modResourceString::LanguageEnglish,
                                 modResourceString::LanguageGerman,
                                 modResourceString::LanguageItalian};
    int round = 0;
    // Italian comes first and last, so the final round returns to texts the window has shown
    // before.
    for (int16_t language : languages) {
        modResourceString::SetLanguage(language);
        w.LoadCaptions();
        modGlobal::BuildPaymentQuery();
        QApplication::processEvents();
        holds("after switch to " + std::to_string(language));
        for (int tab : {0, 1, 2, 0}) {
            w.tabsORD()->setCurrentIndex(tab);
            QApplication::processEvents();
            // Bank, post, all, and one more so each round ends elsewhere.
            for (int kind : {1, 2, 0, (round + tab) % 3}) {
                // The fourth press uses (round + tab) % 3. On tab 1 this is index 1, bank, in the
                // first round, 2, post, in the second and 0, all, in the third, so the next switch
                // of language meets a different option.
                QRadioButton* o = w.option(QString::fromLatin1(names[tab][kind]));
                const QString text = o->text();
                // The letter after the ampersand is the mnemonic in the current language. It is
                // read from the caption, so the test needs no table of letters.
                const qsizetype amp = text.indexOf(u'&');
                ASSERT_GE(amp, 0) << text.toStdString();
                const QChar letter = text.at(amp + 1).toUpper();
                const std::string where = std::to_string(language) + " " + names[tab][kind] +
                                          " Alt+" + QString(letter).toStdString();
                QTest::keyClick(&w, Qt::Key(letter.unicode()), Qt::AltModifier);
                // The shortcut presses its button at once and lets it go by a timer of its own.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        // Every button in the window is examined, not just the expected one, since
                        // another with the same letter could have been pressed. The wait ends as
                        // soon as none is down; the minute is only the upper limit.
                        for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
                            if (b->isDown())
                                return false;
                        return true;
                    },
                    60000))
                    << where;
                EXPECT_TRUE(o->isChecked()) << where;
                holds(where);
            }
        }
        ++round;
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modGlobal::BuildPaymentQuery();
}

TEST_F(SendOrdersWindow, ReuseCopiesTheSubOrderOrTheSelectedPaymentsAfterTheQuestion) {
    // Copies get ids above this one, so the highest id before the first copy separates them from
    // the payments of the fixture.
    const QString maxId = f.column("SELECT max(PAY_Id) FROM Payments");
    // Each copy is written as its CHF amount and its sub-order, with a dash for none. The copies
    // are sorted by id, so they appear in the order in which they were made.
    const QString copies =
        QStringLiteral("SELECT group_concat(PAY_AmountCHF || ':' || ifnull(PAY_SubOrderId,'-')) "
                       "FROM (SELECT * FROM Payments WHERE PAY_Id > %1 ORDER BY PAY_Id)")
            .arg(maxId);
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    pick(w, "grdsOrders", "SOD_Id", 10);
    w.RefreshTab(1, 10);
    // The refresh may change the selection, so the order row is picked again. A selected order row
    // is what makes the command copy the whole sub-order.
    pick(w, "grdsOrders", "SOD_Id", 10);
    ASSERT_EQ(w.grid("grdsPayments")->Rows(), 5);
    QAction* reuse = w.action("mnuEditReUsePayments");
    ASSERT_TRUE(reuse->isVisible());
    // The cases build on each other because the copies stay in the database. The expected text of
    // the last one holds the five copies of the second case followed by two new ones, 20 and 40.
    // Without any copy, group_concat gives null, which column returns as "NULL".
    struct Case {
        bool orderRow;
        int answer;
        QString question;
        QString after;
    } cases[] = {
        // Cancel changes nothing.
        {true, MQLGlobal::vbCancel, GetResText(1681), "NULL"},
        // The order row: every payment of the sub-order.
        {true, MQLGlobal::vbOK, GetResText(1681), "10:-,20:-,30:-,40:-,0:-"},
        // No order row: the two selected payments only.
        {false, MQLGlobal::vbOK, GetResText(1680), "10:-,20:-,30:-,40:-,0:-,20:-,40:-"},
    };
    for (const Case& c : cases) {
        if (!c.orderRow) {
            // Without a selected order row the command works on the selected payments, here 102
            // with 20 CHF and 104 with 40 CHF.
            w.grid("grdsOrders")->SelBookmarksRemoveAll();
            pick(w, "grdsPayments", "PAY_Id", 102);
            std::shared_ptr<JetRecordset> rs = w.grid("grdsPayments")->Recordset();
            rs->FindFirst("PAY_Id=104");
            w.grid("grdsPayments")->SelBookmarksAdd(rs->Bookmark());
        }
        // The second answer is for the reminder, which appears only after copying. After Cancel it
        // stays unused.
        ScopedMessageAnswers answers({c.answer, MQLGlobal::vbOK});
        w.ReusePayments();
        ASSERT_GE(answers.count(), 1);
        EXPECT_EQ(answers.requests().first().prompt, c.question);
        // After copying, the reminder to change the copies.
        EXPECT_EQ(answers.count(), c.answer == MQLGlobal::vbOK ? 2 : 1);
        EXPECT_EQ(f.column(copies), c.after);
        EXPECT_TRUE(w.isEnabled());
    }
    // The payment in euros keeps its amount and currency (the CHF amount above is 0).
    EXPECT_EQ(f.column(QStringLiteral("SELECT PAY_AmountFC || PAY_CurrencyCode FROM Payments WHERE "
                                      "PAY_Id > %1 AND PAY_AmountFC <> 0")
                           .arg(maxId)),
              f.column("SELECT PAY_AmountFC || PAY_CurrencyCode FROM Payments WHERE PAY_Id=105"));
    // The payments copied stay in their order.
    EXPECT_EQ(f.column("SELECT count(*) FROM Payments WHERE PAY_SubOrderId=10"), "5");
}

TEST_F(SendOrdersWindow, DetailShowsTheCurrentPaymentReadOnlyInTheEntryDialog) {
    // The slips, as the program registers them at start.
    registerCtlIPI();
    BankSlips::RegisterBankSlips();
    PostalSlips::RegisterPostalSlips();
    // The expected type is read from the database, so the check compares the dialog with the
    // payment itself and not with a number written here.
    const int type = f.column("SELECT PAY_Type FROM Payments WHERE PAY_Id=1002").toInt();
    frmSendOrders w;
    w.show();
    pick(w, "grdsREADYPayments", "PAY_Id", 1002);
    ASSERT_TRUE(w.action("mnuViewDetail")->isEnabled());
    bool windowDisabled = false;
    // Asking for QDialog instead of FPayFrame lets a modal dialog of any class get here, so a
    // wrong one is named in the failure. The window's state is noted here because it is disabled
    // only while the dialog is open.
    ModalAnswer<QDialog> close([&](QDialog& d) {
        windowDisabled = !w.isEnabled();
        auto* entry = qobject_cast<FPayFrame*>(&d);
        ASSERT_NE(entry, nullptr) << d.metaObject()->className();
        EXPECT_EQ(entry->PayTypeNumber(), type);
        d.reject();
    });
    w.action("mnuViewDetail")->trigger();
    EXPECT_EQ(close.count, 1);
    EXPECT_TRUE(windowDisabled);
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(SendOrdersWindow, FileArchiveListsTheOrdersOfTheShownTabsKind) {
    frmSendOrders w;
    w.show();
    // The archive window shows the imported orders' original file only for all or imported
    // orders: five columns for the own orders.
    for (const auto& [tab, columns] : {std::pair{0, 6}, std::pair{1, 5}, std::pair{2, 6}}) {
        SCOPED_TRACE(tab);
        w.ShowTab(tab);
        // Starts at -1, a count no grid can have, so an archive window that never opened cannot be
        // taken for one with the right columns.
        int shown = -1;
        ModalAnswer<frmArchive> archive([&](frmArchive& a) {
            shown = a.grdsOrders()->Cols();
            a.cmdClose()->click();
        });
        // The trigger returns only when the callback has closed the modal archive window, so shown
        // is filled in by the next line.
        w.action("mnuFileArchive")->trigger();
        EXPECT_EQ(archive.count, 1);
        EXPECT_EQ(shown, columns);
        EXPECT_EQ(w.VisibleTab(), tab);
    }
}

TEST_F(SendOrdersWindow, HelpOpensTheWindowsOwnPageAndTheHelpEntriesTheirs) {
    // The help files as the program sets them at start.
    MHelp::InstallF1Help();
    MHelp::SetHelpFile(MHelp::GetHelpFile(modResourceString::LanguageGerman, QString(), 0, false));
    MHelp::SetApplicationHelpFile(
        MHelp::GetHelpFile(modResourceString::LanguageGerman, QString(), 0, true));
    // Takes the pages the window would hand to the desktop, so that none is really opened. It has
    // to exist before the first help call.
    UrlCatcher catcher;
    frmSendOrders w;
    w.show();
    const QString own = MHelp::HelpPagePath(QStringLiteral("Q9D.HLP"), frmSendOrders::HelpContext);
    ASSERT_TRUE(own.endsWith(QStringLiteral("de/21410.html"))) << own.toStdString();
    // Help, and F1 wherever the focus is in the window.
    w.button("cmdHelp")->click();
    w.grid("grdsREADYPayments")->setFocus();
    QTest::keyClick(w.grid("grdsREADYPayments"), Qt::Key_F1);
    const struct {
        const char* entry;
        QString page;
    } entries[] = {
        {"mnuHelpTopics", MHelp::HelpPagePath(QStringLiteral("Q9D.HLP"), 0)},
        {"mnuHelpTopicsorvexa", MHelp::HelpPagePath(QStringLiteral("Q9OVD.HLP"), 0)},
        {"mnuHelpHints", MHelp::HelpPagePath(QStringLiteral("Q9D.HLP"), MHelp::HintsContext)},
        {"mnuHelpFirstStep",
         MHelp::HelpPagePath(QStringLiteral("Q9D.HLP"), MHelp::FirstStepsContext)},
    };
    for (const auto& e : entries)
        w.action(e.entry)->trigger();
    const QStringList pages = catcher.files();
    // The help button and F1 give one page each and the four menu entries one each, six in all.
    // The number must be right before the entries are read by index.
    ASSERT_EQ(pages.size(), 6) << pages.join(u' ').toStdString();
    EXPECT_EQ(QFileInfo(pages[0]).canonicalFilePath(), QFileInfo(own).canonicalFilePath());
    EXPECT_EQ(QFileInfo(pages[1]).canonicalFilePath(), QFileInfo(own).canonicalFilePath());
    // The first two pages are those of the button and F1, so the page of menu entry i is at 2 + i.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QFileInfo(pages[2 + i]).canonicalFilePath(),
                  QFileInfo(entries[i].page).canonicalFilePath())
            << entries[i].entry;
    // The help files are global settings and are cleared for the tests that follow.
    MHelp::SetHelpFile(QString());
    MHelp::SetApplicationHelpFile(QString());
}

TEST_F(SendOrdersWindow, DisconnectIsHiddenAndStaysOff) {
    frmSendOrders w;
    w.show();
    QAction* disconnectEntry = w.action("mnuToolsDisconnect");
    EXPECT_FALSE(disconnectEntry->isVisible());
    // The general switch for the online commands must not turn this entry back on, nor the Online
    // action of the toolbar.
    w.EnableOnline(true);
    EXPECT_FALSE(disconnectEntry->isEnabled());
    EXPECT_FALSE(w.action("Online")->isEnabled());
}

// The ready payments' total follows the selection, whatever changed it.
TEST_F(SendOrdersWindow, TheReadyPaymentsSelectionTotalFollowsWhatTheGridSelects) {
    frmSendOrders w;
    w.resize(1000, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ListGrid* grid = w.grid("grdsREADYPayments");
    ASSERT_GE(grid->Rows(), 4);
    const auto click = [grid](int row, Qt::KeyboardModifiers mods = {}) {
        // Columns can be moved, so the display position is translated into the model's column. The
        // click then hits the leftmost column shown, at the middle of its cell.
        const QModelIndex at = grid->model()->index(row, grid->ColumnAtDisplayPosition(0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, grid->visualRect(at).center());
    };
    const auto key = [grid](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        grid->setFocus();
        QTest::keyClick(grid, k, mods);
    };
    // What the grid highlights, summed from the rows' own fields.
    const auto highlighted = [grid] {
        // An independent sum to compare with the shown text: the count covers every highlighted
        // row, the cents only those whose amount is in CHF.
        SelectedFigures f{0, 0};
        std::shared_ptr<JetRecordset> rs = grid->Recordset();
        for (const QModelIndex& row : grid->selectionModel()->selectedRows()) {
            rs->SetBookmark(grid->listModel()->bookmark(row.row()));
            // The raw currency value counts ten-thousandths, so dividing by 100 gives cents: 10.00
            // has the raw value 100000 and becomes 1000.
            if (rs->Value(QStringLiteral("PAY_AmountInCHF")).toBool())
                f.cents += rs->Value(QStringLiteral("PAY_AmountCHF")).toCurrency().raw() / 100;
            ++f.count;
        }
        return f;
    };
    // Each step starts from the selection the previous one left, so their order matters.
    // Ctrl+click adds the first row to the third and gives 2; Shift+click extends from the first
    // row to the third and gives 3; Shift+Down extends the row reached by Down to 2.
    const struct {
        const char* action;
        std::function<void()> run;
        long selected;
    } steps[] = {
        {"click on the second row", [&] { click(1); }, 1},
        {"click on the third row", [&] { click(2); }, 1},
        {"Ctrl+click on the first row", [&] { click(0, Qt::ControlModifier); }, 2},
        {"click on the first row", [&] { click(0); }, 1},
        {"Shift+click on the third row", [&] { click(2, Qt::ShiftModifier); }, 3},
        {"Home", [&] { key(Qt::Key_Home); }, 1},
        {"Down", [&] { key(Qt::Key_Down); }, 1},
        {"Shift+Down", [&] { key(Qt::Key_Down, Qt::ShiftModifier); }, 2},
        {"click on the second column's header",
         [&] {
             QHeaderView* header = grid->horizontalHeader();
             const int column = grid->ColumnAtDisplayPosition(1);
             // The click lands five pixels inside the section and not on its edge, where dragging
             // would change the column's width.
             QTest::mouseClick(
                 header->viewport(), Qt::LeftButton, {},
                 QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
         },
         1},
        {"Ctrl+A", [&] { key(Qt::Key_A, Qt::ControlModifier); }, grid->Rows()},
    };
    for (const auto& step : steps) {
        step.run();
        // Lets pending events run before the total is read, so updates that wait in the event
        // queue are included.
        QApplication::processEvents();
        // The grid's own selection is checked first, against the expected count. A difference in
        // the text below can then be told apart from a click that selected something else.
        const SelectedFigures inGrid = highlighted();
        EXPECT_EQ(inGrid.count, step.selected) << step.action;
        EXPECT_EQ(shownSelection(w.ReadyTotalText()), inGrid)
            << step.action << ": " << w.ReadyTotalText().toStdString();
    }
}

TEST_F(SendOrdersWindow, CtrlASelectsTheShownTabsPaymentsWhereverTheFocusIs) {
    frmSendOrders w;
    w.show();
    ListGrid* ready = w.grid("grdsREADYPayments");
    const int readyRows = ready->Rows();
    ASSERT_GT(readyRows, 1);
    // Tab 0, the focus in the detail text: every ready payment, and create is on.
    auto* detail = w.findChild<QPlainTextEdit*>("txtPAYReadyDetail");
    ASSERT_NE(detail, nullptr);
    detail->setFocus();
    QTest::keyClick(detail, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ready->SelBookmarks().size(), readyRows);
    EXPECT_TRUE(w.button("cmdCreateOrder")->isEnabled());
    // A text box normally handles Ctrl+A itself and selects its own text. An empty selection here
    // shows that the window got the key first.
    EXPECT_TRUE(detail->textCursor().selectedText().isEmpty()) << "the window took the key";

    // Tab 1: the payments of the current sub-order, whichever list has the focus; the order
    // row gives up its selection and the payment commands follow.
    w.ShowTab(1);
    pick(w, "grdsOrders", "SOD_Id", 10);
    w.RefreshTab(1, 10);
    // Selected again after the refresh, so the test surely starts with the order row chosen and no
    // payment row.
    pick(w, "grdsOrders", "SOD_Id", 10);
    ListGrid* payments = w.grid("grdsPayments");
    ASSERT_EQ(payments->Rows(), 5);
    // Without payment rows chosen the command is off and the key selects nothing.
    EXPECT_FALSE(w.action("mnuEditSelectAll")->isEnabled());
    w.grid("grdsOrders")->setFocus();
    QTest::keyClick(w.grid("grdsOrders"), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(payments->SelBookmarks().isEmpty());
    EXPECT_EQ(w.grid("grdsOrders")->SelBookmarks().size(), 1);
    // One payment chosen, then Ctrl+A with the focus on an option button.
    payments->setFocus();
    pick(w, "grdsPayments", "PAY_Id", 102);
    // The rows were chosen in code, so the commands are brought up to date explicitly before the
    // shortcut is tried.
    w.SetPaymentsCommandState(1);
    ASSERT_TRUE(w.action("mnuEditSelectAll")->isEnabled());
    w.option("optORDAll")->setFocus();
    QTest::keyClick(w.option("optORDAll"), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(payments->SelBookmarks().size(), 5);
    EXPECT_TRUE(w.grid("grdsOrders")->SelBookmarks().isEmpty());
    EXPECT_TRUE(w.action("mnuEditRemovePayment")->isEnabled());
    // Selecting the payments took the selection from the order row, so the commands for a whole
    // order go off while those for payments come on.
    EXPECT_FALSE(w.button("cmdTransmit")->isEnabled());
}

TEST_F(SendOrdersWindow, CtrlDSelectsTheDuePaymentsWhileTheReminderIsOn) {
    execSql(f.db.Database()->handle(),
            "UPDATE Payments SET PAY_DueDate = date('now', "
            "'localtime', '+200 days') || ' 00:00:00' WHERE PAY_State=3");
    // Runs after the statement that moves all ready payments 200 days ahead, because that one
    // covers 3 and 4 as well. Exactly these two are then due within one day.
    execSql(f.db.Database()->handle(), "UPDATE Payments SET PAY_DueDate = date('now', "
                                       "'localtime') || ' 00:00:00' WHERE PAY_Id IN (3, 4)");
    for (bool reminder : {false, true}) {
        SCOPED_TRACE(reminder);
        modGlobal::SetRemindPaymentsEnabled(reminder);
        modGlobal::SetRemindPaymentDays(1);
        // Built anew in each pass, after the reminder has been set, since the entry's visibility
        // is checked right after opening.
        frmSendOrders w;
        w.show();
        EXPECT_EQ(w.action("mnuEditSelectAllDuedPayments")->isVisible(), reminder);
        ListGrid* ready = w.grid("grdsREADYPayments");
        // The window opens with a row selected. Clearing it leaves only what the shortcut itself
        // selects.
        ready->SelBookmarksRemoveAll();
        w.option("optPayAll")->setFocus();
        QTest::keyClick(w.option("optPayAll"), Qt::Key_D, Qt::ControlModifier);
        QStringList picked;
        for (const QByteArray& b : ready->SelBookmarks()) {
            // A bookmark does not show its payment, so the recordset is moved to it to read the
            // key.
            w.ReadyRecordset()->SetBookmark(b);
            picked << w.ReadyRecordset()->Value("PAY_Id").toString();
        }
        picked.sort();
        // With the reminder off the shortcut must select nothing at all, although payments 3 and 4
        // are due just the same.
        EXPECT_EQ(picked, reminder ? QStringList({"3", "4"}) : QStringList());
    }
    modGlobal::SetRemindPaymentsEnabled(false);
}

