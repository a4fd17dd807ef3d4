// Boxes whose check refuses what they hold and takes the focus back, two at a time, each holding
// a wrong value, and the focus moved between them as users move it: a click, Tab, Shift+Tab, OK,
// "Neu" answered with Cancel, a stored payment opened. Each move brings at most one message, the
// focus stays in one of the two boxes, and the user then corrects them and goes on without
// another word. Driven through the editing window, the entry dialog and the layout dialog as the
// user opens them; messages are answered through the message helper.

#include "DemoEntry.h"
#include "MQLGlobal.h"
#include "frmGridView.h"

#include <QDate>
#include <QTabWidget>

namespace checkpairs {

using demoentry::withCheckDigit;

const QString GoodParticipant = QStringLiteral("01-162-8");
const QString WrongParticipant = QStringLiteral("01-162-5");
const QString GoodReference = withCheckDigit(QStringLiteral("00000000000000000001234567"));
const QString WrongReference = GoodReference.left(26) + QStringLiteral("0");
const QString GoodPostAccount = QStringLiteral("80-3456-1");
const QString WrongPostAccount = QStringLiteral("80-3456-2");
const QString PassedDate = QStringLiteral("01.01.2020");
QString laterDate() {
    return QDate::currentDate().addDays(40).toString(QStringLiteral("dd.MM.yyyy"));
}

// Counts the messages of one move and answers them (queued answers first, else the default
// button). A move that brings more than a few has the two checks answering each other: the
// boxes then get good values, which ends the exchange so that the row can fail in words.
class MessageCount {
public:
    explicit MessageCount(std::function<void()> breakLoop) : m_breakLoop(std::move(breakLoop)) {
        m_previous = MQLGlobal::setMessageHandler([this](const MQLGlobal::MessageRequest& r) {
            ++m_count;
            m_prompts << r.prompt;
            if (m_count == 6 && m_breakLoop)
                m_breakLoop();
            // A queued answer goes to the first message that offers it (the question).
            if (!m_answers.isEmpty() &&
                MQLGlobal::buttonsOfStyle(r.style).contains(m_answers.first()))
                return m_answers.takeFirst();
            return MQLGlobal::defaultButtonOfStyle(r.style);
        });
    }
    ~MessageCount() { MQLGlobal::setMessageHandler(m_previous); }
    void start() {
        m_count = 0;
        m_prompts.clear();
    }
    void answer(int code) { m_answers << code; }
    int count() const { return m_count; }
    std::string prompts() const { return m_prompts.join(QStringLiteral(" | ")).toStdString(); }

private:
    std::function<void()> m_breakLoop;
    MQLGlobal::MessageHandler m_previous;
    QList<int> m_answers;
    QStringList m_prompts;
    int m_count = 0;
};

enum class Move { ClickIntoSecond, ClickIntoFirst, Tab, ShiftTab, OkButton, ClearAnsweredCancel };

const char* nameOf(Move m) {
    switch (m) {
    case Move::ClickIntoSecond:
        return "click into the second box";
    case Move::ClickIntoFirst:
        return "click back into the first box";
    case Move::Tab:
        return "Tab from the first box";
    case Move::ShiftTab:
        return "Shift+Tab from the second box";
    case Move::OkButton:
        return "OK with the focus in the second box";
    case Move::ClearAnsweredCancel:
        return "Neu answered with Cancel, then a click from the first box into the second";
    }
    return "";
}

// One box of a pair: its wrong and its good value.
struct Checked {
    QPointer<QLineEdit> box;
    QString wrong;
    QString good;
};

// The window a pair lies in: what parks the focus where no check runs, and its buttons.
struct PairWindow {
    QPointer<QWidget> neutral;
    QPointer<QAbstractButton> ok;
    QPointer<QAbstractButton> clear;
};

// Drives every move over the pair and returns the faults in words.
QStringList walkPair(const char* row, PairWindow w, Checked a, Checked b,
                     const QList<Move>& moves) {
    QStringList faults;
    const auto fault = [&](Move m, const QString& what) {
        faults << QStringLiteral("%1, %2: %3").arg(QLatin1String(row), QLatin1String(nameOf(m)),
                                                    what);
    };
    if (!a.box || !b.box || !w.neutral) {
        faults << QStringLiteral("%1: a box is missing").arg(QLatin1String(row));
        return faults;
    }
    MessageCount messages([&] {
        a.box->setText(a.good);
        b.box->setText(b.good);
    });
    const auto focusIn = [](QWidget* widget, Qt::FocusReason reason) {
        widget->setFocus(reason);
        QApplication::processEvents();
    };
    for (Move m : moves) {
        // Both boxes wrong, the focus where the move starts, put there with nothing checked.
        a.box->setText(a.good);
        b.box->setText(b.good);
        focusIn(w.neutral, Qt::OtherFocusReason);
        // Typed, as a user's typos are.
        for (const Checked& c : {a, b}) {
            c.box->clear();
            QTest::keyClicks(c.box, c.wrong);
        }
        QLineEdit* from = m == Move::ClickIntoFirst || m == Move::ShiftTab || m == Move::OkButton
                              ? b.box.data()
                              : a.box.data();
        focusIn(from, Qt::OtherFocusReason);
        if (QApplication::focusWidget() != from) {
            fault(m, QStringLiteral("the box did not take the focus"));
            continue;
        }
        if (m == Move::ClearAnsweredCancel) {
            messages.start();
            messages.answer(MQLGlobal::vbCancel);
            QTest::mouseClick(w.clear, Qt::LeftButton);
            QApplication::processEvents();
            // The box left may say its word; then Neu asks once.
            const bool asked = messages.prompts().find("?") != std::string::npos;
            if (messages.count() > 2 || !asked)
                fault(m, QStringLiteral("Neu: %1 messages: %2")
                             .arg(messages.count())
                             .arg(QString::fromStdString(messages.prompts())));
            focusIn(a.box, Qt::MouseFocusReason);
        }
        messages.start();
        switch (m) {
        case Move::ClickIntoSecond:
        case Move::ClearAnsweredCancel:
            focusIn(b.box, Qt::MouseFocusReason);
            break;
        case Move::ClickIntoFirst:
            focusIn(a.box, Qt::MouseFocusReason);
            break;
        case Move::Tab:
            QTest::keyClick(from, Qt::Key_Tab);
            break;
        case Move::ShiftTab:
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Move::OkButton:
            w.ok->click();
            break;
        }
        QApplication::processEvents();
        // The box left is checked: it says its word, once (Tab may lead to the box's own
        // calendar button, which checks nothing).
        if (messages.count() == 0 && m != Move::Tab && m != Move::ShiftTab)
            fault(m, QStringLiteral("no check spoke"));
        if (messages.count() > 1)
            fault(m, QStringLiteral("%1 messages: %2")
                         .arg(messages.count())
                         .arg(QString::fromStdString(messages.prompts())));
        QWidget* at = QApplication::focusWidget();
        if (messages.count() > 0 && at != a.box && at != b.box)
            fault(m, QStringLiteral("after the message the focus is in %1")
                         .arg(at ? at->objectName() : QStringLiteral("nothing")));
        // The user corrects the box the focus is in, goes to the other, corrects it and leaves.
        if (messages.count() > 5)
            continue; // the boxes were set right to end the exchange
        const bool inSecond = at == b.box;
        Checked first = inSecond ? b : a;
        Checked second = inSecond ? a : b;
        messages.start();
        first.box->setText(first.good);
        focusIn(second.box, Qt::MouseFocusReason);
        second.box->setText(second.good);
        focusIn(first.box, Qt::MouseFocusReason);
        if (messages.count() != 0)
            fault(m, QStringLiteral("correcting both brought %1 messages: %2")
                         .arg(messages.count())
                         .arg(QString::fromStdString(messages.prompts())));
    }
    return faults;
}

class CheckedBoxPairs : public ::testing::Test, protected DemoEntry {
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }

    // Runs the steps in the entry dialog opened by Add... with a slip of the kind, the dialog
    // active as the user works in it; the dialog is cancelled afterwards.
    void inSlip(const char* tag, const std::function<void(FPayFrame&, QWidget*)>& steps) {
        bool ran = false;
        inDialog([&](FPayFrame& f) {
            chooseAccount(f, demoentry::PostAccount);
            ASSERT_TRUE(f.SetPayType(QLatin1String(tag)));
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            QApplication::processEvents();
            ran = true;
            steps(f, f.PayEntry());
            f.SetDataEntered(false);
            f.cmdCancel()->click();
        });
        window->cmdAdd()->click();
        EXPECT_TRUE(ran) << tag;
    }
};

const QList<Move> EveryMove = {Move::ClickIntoSecond, Move::ClickIntoFirst,
                               Move::Tab,             Move::ShiftTab,
                               Move::OkButton,        Move::ClearAnsweredCancel};


TEST_F(CheckedBoxPairs, EveryPairOfCheckedBoxesInTheEntryDialogGivesOneMessageAndOnePlace) {
    const auto box = [](QWidget* slip, const char* name) {
        return QPointer<QLineEdit>(slip->findChild<QLineEdit*>(QLatin1String(name)));
    };
    struct Row {
        const char* name;
        const char* tag;
        const char* first;
        QString firstWrong, firstGood;
        const char* second;
        QString secondWrong, secondGood;
    };
    const QList<Row> rows = {
        {"blue slip participant / reference", "ESR", "txtCRE_PostAccountNr", WrongParticipant,
         GoodParticipant, "txtPAY_ReferenceNr", WrongReference, GoodReference},
        {"blue slip participant / due date", "ESR", "txtCRE_PostAccountNr", WrongParticipant,
         GoodParticipant, "txtPAYDueDate", PassedDate, laterDate()},
        {"blue slip reference / due date", "ESR", "txtPAY_ReferenceNr", WrongReference,
         GoodReference, "txtPAYDueDate", PassedDate, laterDate()},
        {"red slip postal account / due date", "ES", "txtCRE_PostAccountNr", WrongPostAccount,
         GoodPostAccount, "txtPAYDueDate", PassedDate, laterDate()},
    };
    QStringList faults;
    for (const Row& r : rows) {
        inSlip(r.tag, [&](FPayFrame& f, QWidget* slip) {
            // Names filled, so that a check that passes does not send the focus to them.
            for (const char* name : {"txtCRE_Name", "txtPAY_Beneficiary1", "txtBNK_Name"})
                if (QLineEdit* b = slip->findChild<QLineEdit*>(QLatin1String(name)))
                    b->setText(QStringLiteral("Muster Energie AG"));
            const auto find = [&](const char* name) {
                QPointer<QLineEdit> b = box(slip, name);
                return b ? b : box(&f, name);
            };
            // The reference box shows once there is a participant; an amount, so that OK
            // comes to the numbers.
            if (QLineEdit* p = find("txtCRE_PostAccountNr"))
                p->setText(r.tag == QLatin1String("ES") ? GoodPostAccount : GoodParticipant);
            for (const char* name : {"txtPAY_AmountCHF", "txtPAY_Amount", "txtAmount"})
                if (QLineEdit* b = slip->findChild<QLineEdit*>(QLatin1String(name)))
                    b->setText(QStringLiteral("25"));
            for (const char* name : {"txtCRE_Location", "txtPAY_Beneficiary2"})
                if (QLineEdit* b = slip->findChild<QLineEdit*>(QLatin1String(name)))
                    b->setText(QStringLiteral("8001 Zürich"));
            faults << walkPair(r.name, {f.cbosSortText(), f.cmdOk(), f.cmdClear()},
                               {find(r.first), r.firstWrong, r.firstGood},
                               {find(r.second), r.secondWrong, r.secondGood}, EveryMove);
        });
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CheckedBoxPairs, AStoredPaymentHoldingTwoWrongNumbersIsCorrectedInTheDialog) {
    const long id = add("ESR", demoentry::PostAccount, [](FPayFrame&, QWidget* slip) {
        demoentry::type(slip, "txtCRE_PostAccountNr", GoodParticipant);
        demoentry::type(slip, "txtCRE_Name", QStringLiteral("Muster Energie AG"));
        demoentry::type(slip, "txtCRE_Location", QStringLiteral("8001 Zürich"));
        QTest::keyClicks(slip->findChild<QLineEdit*>(QStringLiteral("txtPAY_ReferenceNr")),
                         GoodReference);
        demoentry::type(slip, "txtPAY_AmountCHF", QStringLiteral("25"));
        demoentry::type(slip, "txtPAY_Beneficiary1", QStringLiteral("Hans Muster"));
        demoentry::type(slip, "txtPAY_Beneficiary2", QStringLiteral("8001 Zürich"));
    });
    ASSERT_NE(id, 0);
    // Both numbers wrong in the stored rows, as a typo in an older version or a converted
    // database leaves them.
    exec(QStringLiteral("UPDATE Payments SET PAY_ReferenceNr = '%1' WHERE PAY_Id = %2")
             .arg(WrongReference)
             .arg(id));
    exec(QStringLiteral("UPDATE Creditors SET CRE_PostAccountNr = "
                        "substr(CRE_PostAccountNr, 1, length(CRE_PostAccountNr) - 1) || '5' "
                        "WHERE CRE_Id = (SELECT PAY_CreditorID FROM Payments WHERE PAY_Id = %1)")
             .arg(id));
    window->RefreshPayments(true);
    window->SetCommandState(window->RowCount(0));
    ListGrid* grid = window->grid(0);
    auto& rs = window->recordset(0);
    for (int r = 0; r < grid->Rows(); ++r) {
        grid->SetCurrentRow(r);
        rs->SetBookmark(grid->Bookmark());
        if (rs->Value(QStringLiteral("PAY_Id")).toLong() == id) {
            grid->SelBookmarksRemoveAll();
            grid->SelBookmarksAdd(grid->Bookmark());
            break;
        }
    }
    QStringList faults;
    bool opened = false;
    inDialog([&](FPayFrame& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QApplication::processEvents();
        QWidget* slip = f.PayEntry();
        auto* participant = slip->findChild<QLineEdit*>(QStringLiteral("txtCRE_PostAccountNr"));
        auto* reference = slip->findChild<QLineEdit*>(QStringLiteral("txtPAY_ReferenceNr"));
        ASSERT_NE(participant, nullptr);
        ASSERT_NE(reference, nullptr);
        opened = f.PayMode() == 1;
        // As stored: the wrong digits are what the dialog shows.
        EXPECT_TRUE(participant->text().endsWith(u'5')) << participant->text().toStdString();
        EXPECT_EQ(reference->text().remove(u' '), WrongReference);
        faults << walkPair("stored payment participant / reference",
                           {f.cbosSortText(), f.cmdOk(), f.cmdClear()},
                           {participant, participant->text(), GoodParticipant},
                           {reference, reference->text(), GoodReference},
                           {Move::ClickIntoSecond, Move::ClickIntoFirst, Move::OkButton});
        f.SetDataEntered(false);
        f.cmdCancel()->click();
    });
    window->cmdModify()->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CheckedBoxPairs, TheLayoutDialogsDueDatesGiveOneMessageAndOnePlace) {
    QStringList faults;
    bool ran = false;
    ShownWindows::next<frmGridView>(
        [&](frmGridView* d) {
            ran = true;
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            for (int i = 0; i < d->tabView->count(); ++i)
                if (d->tabView->widget(i)->isAncestorOf(d->txtPAY_DueDate_From))
                    d->tabView->setCurrentIndex(i);
            QApplication::processEvents();
            faults << walkPair("layout dialog due from / due to",
                               {d->txtCRE_Name, d->cmdTake, nullptr},
                               {d->txtPAY_DueDate_From, QStringLiteral("45.45.2020"),
                                QStringLiteral("01.02.2027")},
                               {d->txtPAY_DueDate_To, QStringLiteral("32.13.2021"),
                                QStringLiteral("28.02.2027")},
                               {Move::ClickIntoSecond, Move::ClickIntoFirst, Move::Tab,
                                Move::ShiftTab, Move::OkButton});
            d->cmdCancel->click();
        },
        false, window.get());
    window->cmdView()->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace checkpairs
