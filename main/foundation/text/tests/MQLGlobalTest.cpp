/*
 * Checks how messages are shown and answered, and how windows are centred on the screen. A message
 * gets its answer from a ScopedMessageAnswers queue, from a handler set with setMessageHandler, or
 * from a real QMessageBox that the test clicks; with none of these a test gets the default button.
 * Handler and real-box switch are global, so a test that changes one sets it back before it ends.
 * Several tests depend on the event loop: queued calls, focus and window activation take effect
 * only when events are processed.
 */
#include "MQLGlobal.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace MQLGlobal;

// A title of nothing but white space is replaced, while one with text is passed on untrimmed: "
// Frage " keeps both its blanks.
TEST(ShowMessage, BlankTitleBecomesTheApplicationTitle) {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillora"));
    struct Case {
        QString title;
        QString shown;
    } cases[] = {
        {QString(), QStringLiteral("Quillora")},
        {QStringLiteral("   "), QStringLiteral("Quillora")},
        {QStringLiteral("\t "), QStringLiteral("Quillora")},
        {QStringLiteral(" Frage "), QStringLiteral(" Frage ")},
        {QStringLiteral("Fehler: 3021"), QStringLiteral("Fehler: 3021")},
    };
    ScopedMessageAnswers answers;
    for (const Case& c : cases) {
        ShowMessage(c.title, QStringLiteral("Text"), vbInformation, vbOKOnly);
        EXPECT_EQ(answers.last().title, c.shown) << c.title.toStdString();
        EXPECT_EQ(answers.last().prompt, QStringLiteral("Text"));
    }
}

// Icon and buttons are numbers of one style, so the two arguments are combined: vbExclamation (48)
// with vbYesNoCancel (3) is recorded as 51. No answers are queued here, so the results are the
// default buttons.
TEST(ShowMessage, StyleIsIconOrButtons) {
    ScopedMessageAnswers answers;
    EXPECT_EQ(ShowMessage(QStringLiteral("T"), QStringLiteral("P"), 64, 0), vbOK);
    EXPECT_EQ(answers.last().style, 64);
    // Either argument may carry the whole style.
    EXPECT_EQ(ShowMessage(QStringLiteral("T"), QStringLiteral("P"), 0, vbQuestion | vbYesNo),
              vbYes);
    EXPECT_EQ(answers.last().style, 36);
    EXPECT_EQ(ShowMessage(QStringLiteral("T"), QStringLiteral("P"), vbExclamation, vbYesNoCancel),
              vbYes);
    EXPECT_EQ(answers.last().style, 51);
    EXPECT_EQ(answers.count(), 3);
}

TEST(ShowMessage, AnswersComeFromTheQueueThenTheDefaultButton) {
    // Two queued answers serve the first two messages in order. The third finds the queue empty
    // and gets its second button, No, through vbDefaultButton2; the fourth names no default and
    // gets its first, Retry.
    ScopedMessageAnswers answers({vbNo, vbCancel});
    EXPECT_EQ(ShowMessage(QString(), QStringLiteral("1"), vbQuestion, vbYesNo), vbNo);
    EXPECT_EQ(ShowMessage(QString(), QStringLiteral("2"), vbQuestion, vbYesNoCancel), vbCancel);
    EXPECT_EQ(ShowMessage(QString(), QStringLiteral("3"), vbQuestion, vbYesNo | vbDefaultButton2),
              vbNo);
    EXPECT_EQ(ShowMessage(QString(), QStringLiteral("4"), 0, vbRetryCancel), vbRetry);
}

TEST(ShowMessage, ScopesNestAndRestore) {
    ScopedMessageAnswers outer({vbCancel});
    {
        // While the inner scope lives it takes the messages alone: the outer one neither counts
        // this message nor spends its queued vbCancel, which is still there for the message after
        // the block.
        ScopedMessageAnswers inner({vbNo});
        EXPECT_EQ(ShowMessage(QString(), QStringLiteral("in"), 0, vbYesNo), vbNo);
        EXPECT_EQ(inner.count(), 1);
    }
    EXPECT_EQ(ShowMessage(QString(), QStringLiteral("out"), 0, vbOKCancel), vbCancel);
    EXPECT_EQ(outer.count(), 1);
}

// The default flag picks a button by its place in the list: vbDefaultButton3 with Abort, Retry,
// Ignore gives Ignore. A place the style does not have, such as the second of a lone OK, falls
// back to OK.
TEST(ShowMessage, ButtonsOfEveryStyle) {
    struct Case {
        int style;
        QList<int> buttons;
        int defaultButton;
    } cases[] = {
        {vbOKOnly, {vbOK}, vbOK},
        {vbOKCancel, {vbOK, vbCancel}, vbOK},
        {vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}, vbAbort},
        {vbAbortRetryIgnore | vbDefaultButton3, {vbAbort, vbRetry, vbIgnore}, vbIgnore},
        {vbYesNoCancel | vbCritical, {vbYes, vbNo, vbCancel}, vbYes},
        {vbYesNo | vbDefaultButton2, {vbYes, vbNo}, vbNo},
        {vbRetryCancel, {vbRetry, vbCancel}, vbRetry},
        {vbOKOnly | vbDefaultButton2, {vbOK}, vbOK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buttonsOfStyle(c.style), c.buttons) << c.style;
        EXPECT_EQ(defaultButtonOfStyle(c.style), c.defaultButton) << c.style;
    }
}

namespace {

// Acts on the message box as it opens.
void whenBoxOpens(std::function<void(QMessageBox*)> act) {
    ShownWindows::next<QMessageBox>(std::move(act));
}

} // namespace

TEST(ShowMessage, RealMessageBox) {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillora"));
    setRealMessageBoxesInTests(true);
    struct Case {
        int style;
        QMessageBox::StandardButton press; // NoButton: close with Escape
        QMessageBox::Icon icon;
        int result;
    } cases[] = {
        {vbInformation, QMessageBox::Ok, QMessageBox::Information, vbOK},
        {vbQuestion | vbYesNo, QMessageBox::No, QMessageBox::Question, vbNo},
        {vbCritical | vbAbortRetryIgnore, QMessageBox::Retry, QMessageBox::Critical, vbRetry},
        {vbExclamation | vbOKCancel, QMessageBox::NoButton, QMessageBox::Warning, vbCancel},
    };
    for (const Case& c : cases) {
        QString title;
        // Both start values differ from what is expected below, so a callback that did not run
        // shows up as a failure.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenBoxOpens([&](QMessageBox* box) {
            title = box->windowTitle();
            icon = box->icon();
            // NoButton has no button to click; reject() is what Escape triggers, and with OK and
            // Cancel it must come back as vbCancel.
            if (c.press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(ShowMessage(QStringLiteral(" "), QStringLiteral("Prompt"), c.style, 0), c.result)
            << c.style;
        EXPECT_EQ(title, QStringLiteral("Quillora"));
        EXPECT_EQ(icon, c.icon);
    }
    // The checks above are EXPECTs, so this is reached even after one has failed and later tests
    // do not meet real boxes.
    setRealMessageBoxesInTests(false);
}

TEST(ShowMessage, TheBoxIsWideEnoughForItsTitle) {
    setRealMessageBoxesInTests(true);
    // The prompt is only two letters long, so it cannot be what makes the box wide enough; the
    // width has to come from the title.
    const QString title = QStringLiteral("Le statut du paiement sera réinitialisé");
    int width = 0;
    whenBoxOpens([&](QMessageBox* box) {
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessage(title, QStringLiteral("OK"), vbInformation, vbOKOnly);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(title) + 100);
    setRealMessageBoxesInTests(false);
}

TEST(ShowMessage, UnansweredBoxInATestIsAnsweredWithItsDefaultButton) {
    // would block forever if a modal box were left open
    EXPECT_EQ(ShowMessage(QString(), QStringLiteral("P"), 0, vbYesNo | vbDefaultButton2), vbNo);
}

// What runs while a real message is open runs while a test's answer is given: the box's own
// loop runs what was queued before it and its timers, the box holds the focus when it is
// answered, and afterwards the window it was shown over is active again, with the focus where
// the caller put it.
TEST(ShowMessage, AnAnswerComesFromInsideTheBoxsOwnLoop) {
    struct Case {
        const char* what;
        bool handler; // answered by the helper, else by the default of a test
    } cases[] = {{"message helper", true}, {"unanswered in a test", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new QPushButton(QStringLiteral("1"), &window);
        auto* second = new QPushButton(QStringLiteral("2"), &window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        // Focus is reported only inside an active window, so without activation the rest would
        // prove nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        bool queuedRan = false;
        bool timerRan = false;
        // Neither this call nor the timer below can run before an event loop turns. If both flags
        // are set by the time of the answer, the message ran a loop of its own.
        QMetaObject::invokeMethod(
            &window, [&] { queuedRan = true; }, Qt::QueuedConnection);
        QTimer::singleShot(0, &window, [&] { timerRan = true; });
        QString seen;
        MessageHandler previous;
        if (c.handler)
            previous = setMessageHandler([&](const MessageRequest&) {
                QWidget* active = QApplication::activeWindow();
                seen = QStringLiteral("%1 %2 %3 %4")
                           .arg(queuedRan)
                           .arg(timerRan)
                           .arg(QLatin1String(active ? active->metaObject()->className() : "-"))
                           .arg(MessageOpen());
                return vbNo;
            });
        // Yes is the default button and the handler answers No, so the result tells which of the
        // two gave the answer.
        const int answer = ShowMessage(QString(), QStringLiteral("P"), vbQuestion, vbYesNo);
        if (c.handler) {
            setMessageHandler(previous);
            EXPECT_EQ(answer, vbNo);
            EXPECT_EQ(seen, QStringLiteral("1 1 QMessageBox 1"));
        } else {
            EXPECT_EQ(answer, vbYes);
            EXPECT_TRUE(queuedRan && timerRan);
        }
        EXPECT_FALSE(MessageOpen());
        // The caller gives the focus back; the window becomes active again after it.
        second->setFocus();
        // Reactivation arrives through the event loop. It must not hand the focus back to the
        // first button, which had it before the message.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}

// What waits for the messages runs once the last has closed, after the caller's next steps;
// at once (queued) when none is open; not at all when its context went meanwhile.
TEST(ShowMessage, WhatWaitsForTheMessagesRunsAfterTheLastHasClosed) {
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QStringList steps;
    AfterMessages(&window, [&] { steps << QStringLiteral("no message open"); });
    // Even with no message open the step is queued, not run inside the call.
    EXPECT_TRUE(steps.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, QStringList{QStringLiteral("no message open")});
    steps.clear();
    auto* gone = new QObject;
    // Serves both messages: the outer one opens the inner from within its own answer, and the
    // inner passes straight to vbOK.
    MessageHandler previous = setMessageHandler([&](const MessageRequest& r) {
        if (r.prompt == QLatin1String("outer")) {
            AfterMessages(&window, [&] { steps << QStringLiteral("after the messages"); });
            AfterMessages(gone, [&] { steps << QStringLiteral("context gone"); });
            delete gone;
            // Closing the inner message must not release the waiting step, because the outer one
            // is still open.
            ShowMessage(QString(), QStringLiteral("inner"), 0, vbOKOnly);
            steps << QStringLiteral("inner closed");
        }
        return vbOK;
    });
    ShowMessage(QString(), QStringLiteral("outer"), 0, vbOKOnly);
    setMessageHandler(previous);
    // The outer message has closed by now, but the waiting step is only queued, so this entry
    // comes before it in the list.
    steps << QStringLiteral("caller's next step");
    QCoreApplication::processEvents();
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("inner closed"), QStringLiteral("caller's next step"),
                           QStringLiteral("after the messages")}));
}

// A window larger than the screen is centred as well and not pushed back to the edge: 400 wider
// and 300 higher than the area puts its corner 200 to the left of the area and 150 above it.
TEST(CenterForm, CentresOnTheScreenKeepingTheSize) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QSize size;
    } cases[] = {{QSize(200, 100)}, {QSize(area.width() + 400, area.height() + 300)}};
    for (const Case& c : cases) {
        QWidget w;
        w.resize(c.size);
        CenterForm(&w);
        EXPECT_EQ(w.size(), c.size);
        EXPECT_EQ(w.pos(), QPoint(area.x() + (area.width() - c.size.width()) / 2,
                                  area.y() + (area.height() - c.size.height()) / 2));
    }
    QWidget big;
    big.resize(area.width() + 400, area.height() + 300);
    CenterForm(&big);
    EXPECT_LT(big.x(), 0);
    EXPECT_LT(big.y(), 0);
    CenterForm(nullptr); // nothing to move
}

TEST(CenterForm, AWindowNotYetShownIsCentredBySizeItHasWhenShown) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        bool growsAfter; // its texts are set after it was centred, as windows' captions are
        bool movedAfter; // the caller puts it elsewhere before showing it
    } cases[] = {{"laid out", false, false}, {"grows", true, false}, {"moved", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* content = new QWidget(&w);
        content->setMinimumSize(360, 240);
        layout->addWidget(content);
        // Centred while still hidden and perhaps not at its final size. Growing the content from
        // 360 by 240 to 600 by 300 would leave a position worked out now about 120 pixels off
        // sideways and 30 downwards, so it has to be settled when the window is shown.
        CenterForm(&w);
        if (c.growsAfter)
            content->setMinimumSize(600, 300);
        if (c.movedAfter)
            w.move(area.topLeft() + QPoint(10, 20));
        w.show();
        QCoreApplication::processEvents();
        // A position the caller sets after centring wins; showing the window must not centre it
        // again.
        if (c.movedAfter) {
            EXPECT_EQ(w.pos(), area.topLeft() + QPoint(10, 20));
            continue;
        }
        const QPoint middle = w.geometry().center();
        // Two pixels of tolerance leave room for halves lost in whole-number division.
        EXPECT_LE(std::abs(middle.x() - area.center().x()), 2) << middle.x();
        EXPECT_LE(std::abs(middle.y() - area.center().y()), 2) << middle.y();
    }
}
