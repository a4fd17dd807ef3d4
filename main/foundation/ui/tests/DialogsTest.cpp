/*
 * Opens the dialogs for real, works them through their buttons, keys and close box, and checks
 * results, captions and sizes. A modal Execute returns only when its window closes, so those tests
 * first register a ShownWindows callback that acts on the window while Execute is running; the
 * modeless windows are driven directly after Execute or show. Expected sizes are given in twips
 * and converted with the form's own DPI, so they follow the screen the tests run on.
 */
#include "AppError.h"
#include "ShownWindows.h"
#include "TempHome.h"
#include "frmIoProgress.h"
#include "frmMsgBoxTimer.h"
#include "frmOptionList.h"
#include "frmProcessing.h"
#include "frmProgress.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using modSystemMetrics::pixelsX;
using modSystemMetrics::pixelsY;

namespace {

class Dialogs : public ::testing::Test {
protected:
    // The language is shared by the whole process and outlives a test, so it is set anew before
    // each one; most captions expected below are the German ones.
    void SetUp() override { modResourceString::SetLanguage(modResourceString::LanguageGerman); }
    TempHome home;
};

// The ampersand marks the shortcut letter and stays part of the button's text, so the expected
// texts carry it too.
QList<Variant> optionTexts(int count) {
    QList<Variant> options;
    for (int i = 0; i < count; ++i)
        options.append(Variant(QStringLiteral("&Option %1").arg(i)));
    return options;
}

// Runs the modal Execute; `whileOpen` acts on the open window and must close it.
int16_t runOptionList(frmOptionList& form, int16_t option, int count,
                      const std::function<void()>& whileOpen) {
    // Shows that the callback really ran. Without this check the expectations inside `whileOpen`
    // could be skipped and the test would still pass.
    bool ran = false;
    ShownWindows shown([&](QWidget* window) {
        // The callback may be told of other windows as well; only the form under test is acted on.
        if (window != &form)
            return;
        ran = true;
        whileOpen();
        // A callback that leaves the window open would keep the modal Execute from returning, so
        // this is reported as a failure and the window closed by force.
        if (form.isVisible()) {
            ADD_FAILURE() << "window still open";
            form.reject();
        }
    });
    const int16_t result = form.Execute(QStringLiteral("Gewünschte Liste wählen"), QString(),
                                        option, optionTexts(count));
    EXPECT_TRUE(ran);
    return result;
}

// sendEvent delivers the key before it returns, so callers can check the effect on the next line.
void pressEscape(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// OK is clicked without touching an option, so the result is the preselected index itself. Values
// outside the list are held at the nearest end: 7 of 3 gives 2, -1 of 3 gives 0.
TEST_F(Dialogs, OptionListPreselection) {
    struct Case {
        int16_t option;
        int count;
        int16_t expected;
    } cases[] = {{-1, 3, 0}, {7, 3, 2}, {1, 2, 1}, {0, 1, 0}, {-5, 1, 0}, {2, 3, 2}};
    for (const Case& c : cases) {
        frmOptionList form;
        const int16_t result = runOptionList(form, c.option, c.count, [&] {
            EXPECT_EQ(form.optionButtons().size(), c.count);
            form.okButton()->click();
        });
        EXPECT_EQ(result, c.expected) << "option " << c.option << " of " << c.count;
    }
}

// One option needs 1305 twips of height and each further one 255. At 96 DPI that is 87 pixels for
// one and 2070 / 15 = 138 for four, so the window, the frame and both buttons must all move by 51.
TEST_F(Dialogs, OptionListGrowsByOneOptionHeightPerFurtherOption) {
    frmOptionList one;
    QSize size1;
    QRect ok1, cancel1, frame1;
    runOptionList(one, 0, 1, [&] {
        size1 = one.size();
        ok1 = one.okButton()->geometry();
        cancel1 = one.cancelButton()->geometry();
        frame1 = one.frame()->geometry();
        one.reject();
    });
    EXPECT_EQ(size1, QSize(pixelsX(&one, 4230), pixelsY(&one, 1305)));

    frmOptionList four;
    QSize size4;
    QRect ok4, cancel4, frame4;
    QList<int> tops;
    QStringList texts;
    runOptionList(four, 0, 4, [&] {
        size4 = four.size();
        ok4 = four.okButton()->geometry();
        cancel4 = four.cancelButton()->geometry();
        frame4 = four.frame()->geometry();
        for (QRadioButton* b : four.optionButtons()) {
            tops.append(b->geometry().top());
            texts.append(b->text());
        }
        four.reject();
    });
    const int threeOptions = pixelsY(&four, 1305 + 3 * 255) - pixelsY(&four, 1305);
    // Checks that rounding the two heights first and subtracting gives the same as rounding the
    // difference. At 96 DPI it holds exactly, as 1305, 2070 and 765 are all multiples of 15; the
    // comparisons below rely on it.
    EXPECT_EQ(threeOptions, pixelsY(&four, 3 * 255));
    EXPECT_EQ(size4.height() - size1.height(), threeOptions);
    EXPECT_EQ(size4.width(), size1.width());
    EXPECT_EQ(frame4.height() - frame1.height(), threeOptions);
    EXPECT_EQ(ok4.top() - ok1.top(), threeOptions);
    EXPECT_EQ(cancel4.top() - cancel1.top(), threeOptions);
    // An ASSERT, because the loop below indexes four entries.
    ASSERT_EQ(tops.size(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(tops[i] - tops[0], pixelsY(&four, i * 255)) << i;
    EXPECT_EQ(texts, QStringList({"&Option 0", "&Option 1", "&Option 2", "&Option 3"}));
}

// Of the four ways to leave the dialog only OK gives an index; Cancel, Escape and the close box
// all give -1.
TEST_F(Dialogs, OptionListOkCancelEscAndCloseBox) {
    struct Case {
        const char* how;
        std::function<void(frmOptionList&)> act;
        int16_t expected;
    } cases[] = {
        {"ok on the second",
         [](frmOptionList& f) {
             f.optionButtons()[1]->setChecked(true);
             f.okButton()->click();
         },
         1},
        {"cancel", [](frmOptionList& f) { f.cancelButton()->click(); }, -1},
        {"escape", [](frmOptionList& f) { pressEscape(&f); }, -1},
        {"close box", [](frmOptionList& f) { f.close(); }, -1},
    };
    for (const Case& c : cases) {
        // A new form for each case, so no result or selection carries over from the one before.
        frmOptionList form;
        QString title, ok, cancel;
        const int16_t result = runOptionList(form, 0, 2, [&] {
            title = form.windowTitle();
            ok = form.okButton()->text();
            cancel = form.cancelButton()->text();
            c.act(form);
        });
        EXPECT_EQ(result, c.expected) << c.how;
        // Result() must still give the value after the window has closed, the same one Execute
        // returned.
        EXPECT_EQ(form.Result(), c.expected) << c.how;
        EXPECT_EQ(title, QStringLiteral("Gewünschte Liste wählen"));
        EXPECT_EQ(ok, QStringLiteral("&Ok"));
        EXPECT_EQ(cancel, QStringLiteral("&Abbrechen"));
    }
}

// The second run must drop the buttons of the first and shrink the window again, to 1305 + 255 =
// 1560 twips. Option 5 of 2 is held at index 1.
TEST_F(Dialogs, OptionListReusedWithFewerOptions) {
    frmOptionList form;
    runOptionList(form, 0, 4, [&] { form.reject(); });
    const int16_t result = runOptionList(form, 5, 2, [&] {
        EXPECT_EQ(form.optionButtons().size(), 2);
        EXPECT_EQ(form.height(), pixelsY(&form, 1305 + 255));
        form.okButton()->click();
    });
    EXPECT_EQ(result, 1);
}

// With nothing to choose, even OK gives -1. Counting one option height down from the one-option
// design would give 1305 - 255 = 1050 twips; the height is expected to stop at 1305.
TEST_F(Dialogs, OptionListWithoutOptionsGivesMinusOne) {
    frmOptionList form;
    const int16_t result = runOptionList(form, 0, 0, [&] {
        EXPECT_TRUE(form.optionButtons().isEmpty());
        EXPECT_EQ(form.height(), pixelsY(&form, 1305)); // never shorter than the design
        form.okButton()->click();
    });
    EXPECT_EQ(result, -1);
}

TEST_F(Dialogs, CaptionsFollowTheLanguage) {
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    frmOptionList form;
    QString ok, cancel;
    runOptionList(form, 0, 1, [&] {
        ok = form.okButton()->text();
        cancel = form.cancelButton()->text();
        form.reject();
    });
    EXPECT_EQ(ok, QStringLiteral("&OK"));
    EXPECT_EQ(cancel, QStringLiteral("&Cancel"));
    EXPECT_EQ(modResourceString::GetResText(1677), QStringLiteral("Select list"));
    frmIoProgress backup;
    backup.show();
    // This title is expected in German although the language is English; only the button follows
    // the setting.
    EXPECT_EQ(backup.windowTitle(), QStringLiteral("Sicherungskopie erstellen..."));
    EXPECT_EQ(backup.cancelButton()->text(), QStringLiteral("&Cancel"));
    backup.close();
    // Put back for tests outside this fixture, which do not run its SetUp.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// Cancel only raises Aborted: the window stays until the caller closes it, and the flag can still
// be read after that. The next Execute clears it.
TEST_F(Dialogs, ProgressWithAndWithoutCancel) {
    frmProgress form;
    form.Execute(QStringLiteral("DTA-Datei erstellen"), true);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("DTA-Datei erstellen"));
    EXPECT_EQ(form.cancelButton()->text(), QStringLiteral("&Abbrechen"));
    EXPECT_TRUE(form.cancelButton()->isVisible());
    const int fullHeight = form.height();
    EXPECT_EQ(form.size(), QSize(pixelsX(&form, 6405), pixelsY(&form, 1305)));

    form.cancelButton()->click();
    EXPECT_TRUE(form.Aborted());
    EXPECT_TRUE(form.isVisible()); // Cancel does not close it
    pressEscape(&form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Aborted());
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Aborted()); // until the next Execute

    form.Execute(QStringLiteral("Sicherung"), false);
    EXPECT_FALSE(form.Aborted());
    EXPECT_FALSE(form.cancelButton()->isVisible());
    // The expected difference is taken between two rounded heights because the window is sized
    // from the whole height: 1305 and 930 twips are 87 and 62 pixels at 96 DPI, so 25.
    EXPECT_EQ(fullHeight - form.height(), pixelsY(&form, 1305) - pixelsY(&form, 1305 - 375));
    pressEscape(&form); // no Cancel offered: Esc does nothing
    EXPECT_FALSE(form.Aborted());
    EXPECT_TRUE(form.isVisible());
    form.close();
}

TEST_F(Dialogs, ProgressCountsUp) {
    frmProgress form;
    form.Execute(QStringLiteral("EZAG"), false);
    form.SetMin(0);
    form.SetMax(3);
    for (int i = 0; i < 3; ++i)
        form.SetValue(form.Value() + 1);
    EXPECT_EQ(form.Value(), 3);
    EXPECT_EQ(form.progressBar()->value(), 3);
    // QProgressBar ignores a value outside its range, so SetValue has to bound it first; 4 of 3
    // gives 3 and -1 gives 0.
    form.SetValue(4); // one step too many stays at the end
    EXPECT_EQ(form.Value(), 3);
    form.SetValue(-1);
    EXPECT_EQ(form.Value(), 0);
    form.SetMax(100);
    form.SetValue(57);
    EXPECT_EQ(form.Value(), 57);
    // A range that leaves the position outside moves it to the nearest end.
    form.SetMin(60);
    EXPECT_EQ(form.Value(), 60);
    // Qt pulls the minimum down to the new maximum, so the range becomes 10 to 10 and the position
    // 60 is bounded to 10.
    form.SetMax(10); // below the minimum: both ends meet
    EXPECT_EQ(form.Value(), 10);
    form.close();

    frmProgress fresh; // a new bar counts up from 0
    fresh.Execute(QStringLiteral("Sicherung"), false);
    // A new QProgressBar reports -1 until it is given a value. Setting the maximum also brings the
    // position into the range, to 0, so the first step gives 1 and not 0.
    fresh.SetMax(2);
    fresh.SetValue(fresh.Value() + 1);
    EXPECT_EQ(fresh.Value(), 1);
    fresh.close();
}

// Here showing the window clears Aborted, with no Execute involved; closing it leaves the next
// show to do so.
TEST_F(Dialogs, IoProgressClearsAbortedWhenShown) {
    frmIoProgress form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Sicherungskopie erstellen..."));
    form.show();
    EXPECT_EQ(form.cancelButton()->text(), QStringLiteral("&Abbrechen"));
    EXPECT_FALSE(form.Aborted());
    form.cancelButton()->click();
    EXPECT_TRUE(form.Aborted());
    EXPECT_TRUE(form.isVisible());
    form.progressBar()->setValue(40);
    form.close();
    EXPECT_FALSE(form.isVisible());
    form.show();
    EXPECT_FALSE(form.Aborted());
    form.close();
}

// A missing argument and -1 both mean the default of 5000, while 0 is kept as 0. Fractions are
// rounded half to even (250.5 to 250, 251.5 to 252), and text is accepted when it is a number.
TEST_F(Dialogs, MsgBoxTimerInterval) {
    struct Case {
        Variant argument;
        int interval;
    } cases[] = {{Variant(), 5000},      {Variant(-1), 5000},   {Variant(0), 0},
                 {Variant(250), 250},    {Variant(250.5), 250}, {Variant(251.5), 252},
                 {Variant("1200"), 1200}};
    for (const Case& c : cases)
        EXPECT_EQ(frmMsgBoxTimer::intervalOf(c.argument), c.interval)
            << c.argument.toString().toStdString();
    try {
        frmMsgBoxTimer::intervalOf(Variant("soon"));
        // Reached only when no error was raised.
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 13);
    }
}

TEST_F(Dialogs, MsgBoxTimerClosesItselfAfterItsInterval) {
    frmMsgBoxTimer form;
    QString prompt;
    bool iconShown = false;
    int interval = -1;
    ShownWindows shown([&](QWidget* window) {
        if (window != &form)
            return;
        prompt = form.promptLabel()->text();
        iconShown = !form.iconBox()->pixmap().isNull();
        interval = form.Interval();
        EXPECT_TRUE(form.timerActive());
    });
    // A box that never closes must not hang the test; a busy machine is given a minute.
    QTimer guard;
    // Started before Execute, which blocks until the box closes. If the guard has to click OK,
    // `guardClosed` tells that apart from the box closing by its own timer.
    guard.setSingleShot(true);
    bool guardClosed = false;
    QObject::connect(&guard, &QTimer::timeout, &form, [&] {
        guardClosed = true;
        form.okButton()->click();
    });
    guard.start(60000);
    QElapsedTimer clock;
    clock.start();
    form.Execute(QStringLiteral("Hinweis"), QStringLiteral("Müller & Co"), Variant(80));
    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(guardClosed) << "did not close itself";
    EXPECT_EQ(interval, 80); // its own timer, set to the given interval, closed it
    // Slightly below 80 because Qt timers of the default kind may fire up to 5 % early. There is
    // no upper limit, as a busy machine may be late.
    EXPECT_GE(elapsed, 70);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.timerActive());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Hinweis"));
    EXPECT_EQ(prompt, QStringLiteral("Müller & Co"));
    EXPECT_EQ(form.okButton()->text(), QStringLiteral("OK"));
    (void)iconShown; // the style may give no icon offscreen
}

// One callback serves both runs: `escape` chooses whether it clicks OK or presses Escape.
TEST_F(Dialogs, MsgBoxTimerOkBeforeTheIntervalClosesAtOnce) {
    frmMsgBoxTimer form;
    int interval = -1;
    bool closedByTheClick = false;
    bool escape = false;
    ShownWindows shown([&](QWidget* window) {
        if (window != &form)
            return;
        if (escape) {
            pressEscape(&form);
            return;
        }
        interval = form.Interval();
        form.okButton()->click();
        // Read inside the callback, straight after the click, so the 5000 ms timer cannot be what
        // closed the box.
        closedByTheClick = !form.isVisible() && !form.timerActive();
    });
    form.Execute(QStringLiteral("Hinweis"), QStringLiteral("Text"));
    EXPECT_TRUE(closedByTheClick); // at once, not by its timer
    EXPECT_EQ(interval, 5000);
    EXPECT_FALSE(form.timerActive());
    EXPECT_FALSE(form.isVisible());
    // Escape closes it as OK does.
    escape = true;
    form.Execute(QStringLiteral("Hinweis"), QStringLiteral("Text"), Variant(-1));
    EXPECT_FALSE(form.timerActive());
}

// The height is the number of lines times the font's height plus 200 twips, and the width that of
// the longest line plus 200 twips (13 pixels at 96 DPI). A carriage return with line feed must
// count as one break, or the second message would be three lines high.
TEST_F(Dialogs, ProcessingFitsItsMessage) {
    frmProcessing form;
    const QString one = modResourceString::GetResText(1396);
    EXPECT_EQ(one, QStringLiteral("Reorganisiere Datenbank. Bitte warten..."));
    form.Execute(one);
    EXPECT_TRUE(form.isVisible());
    const QFontMetrics fm(form.font());
    EXPECT_EQ(form.height(), fm.height() + pixelsY(&form, 200));
    EXPECT_EQ(form.width(), fm.horizontalAdvance(one) + pixelsX(&form, 200));
    const int oneLine = form.height();

    form.Execute(QStringLiteral("Erste Zeile\r\nZweite, längere Zeile"));
    EXPECT_EQ(form.height(), 2 * fm.height() + pixelsY(&form, 200));
    EXPECT_EQ(form.height() - oneLine, fm.height());
    EXPECT_EQ(form.width(),
              fm.horizontalAdvance(QStringLiteral("Zweite, längere Zeile")) + pixelsX(&form, 200));
    // Splitting into lines is for measuring only; the message is kept as given, line break
    // included.
    EXPECT_EQ(form.Message(), QStringLiteral("Erste Zeile\r\nZweite, längere Zeile"));
    form.CloseForm();
    EXPECT_FALSE(form.isVisible());
}

} // namespace
