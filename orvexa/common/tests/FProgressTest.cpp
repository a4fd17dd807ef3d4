/*
 * Drives the progress window without a transfer: the tests show it with Display(true), step the
 * animation by calling timAnimation_Timer() instead of waiting for the timer, and then read the
 * child widgets. visibleFrame turns the four status images into one number to compare. The last
 * test draws the window with texts in four languages and saves each picture in QL_SCREENSHOT_DIR.
 */
#include "FProgress.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Gives the index of the one image shown, -1 for none and -2 for more than one, so a frame left
// visible by a step fails the comparison instead of passing as the first one found.
int visibleFrame(const FProgress& w) {
    int shown = -1;
    // isVisibleTo asks whether the image would show if the window did, so the frame can be told
    // even while the window is hidden.
    for (int i = 0; i < 4; ++i)
        if (w.imgStatus[i]->isVisibleTo(const_cast<FProgress*>(&w))) {
            if (shown >= 0)
                return -2; // two at once
            shown = i;
        }
    return shown;
}

} // namespace

TEST(FProgressTest, AnimationRunsBackAndForthAndRestartsAtFrameZero) {
    FProgress w([] { return QStringLiteral("&Abort"); });
    EXPECT_EQ(w.cmdAbort->text(), QStringLiteral("&Abort"));
    w.Display(true);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.timAnimation->isActive());
    EXPECT_EQ(w.timAnimation->interval(), 750);
    // The first frame is taken before a step, so seven steps give eight entries; at the ends, 0
    // and 3 are shown once and not twice.
    QList<int> frames{visibleFrame(w)};
    for (int i = 0; i < 7; ++i) {
        w.timAnimation_Timer();
        frames.append(visibleFrame(w));
    }
    EXPECT_EQ(frames, (QList<int>{0, 1, 2, 3, 2, 1, 0, 1}));
    w.timAnimation_Timer(); // now at frame 2
    // Display(true) on a window already shown starts over: from frame 2 back to 0, then on to 1.
    w.Display(true);
    EXPECT_EQ(visibleFrame(w), 0);
    w.timAnimation_Timer();
    EXPECT_EQ(visibleFrame(w), 1);
    w.Display(false);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.timAnimation->isActive());
}

TEST(FProgressTest, AbortStaysSetAndEscapePressesIt) {
    FProgress w([] { return QStringLiteral("&Abort"); });
    w.Display(true);
    EXPECT_FALSE(w.Abort());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.Abort());
    EXPECT_TRUE(w.isVisible()); // the window does not close itself
    // Neither Reset nor hiding and showing the window clears the abort flag.
    w.Reset();
    w.Display(false);
    w.Display(true);
    EXPECT_TRUE(w.Abort());
}

TEST(FProgressTest, LinesAndTheMessageColour) {
    FProgress w({});
    w.Status(QStringLiteral("Connecting"));
    w.Message(QStringLiteral("Login refused"), 0x0000FF, true); // red as a Windows colour
    EXPECT_EQ(w.lblStatus->text(), QStringLiteral("Connecting"));
    EXPECT_EQ(w.lblMessage->text(), QStringLiteral("Login refused"));
    EXPECT_TRUE(w.lblMessage->font().bold());
    // The lowest byte is red in a Windows colour, so 0x0000FF must arrive as (255, 0, 0); read as
    // RGB it would be blue.
    EXPECT_EQ(w.lblMessage->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    w.Reset();
    EXPECT_TRUE(w.lblStatus->text().isEmpty());
    EXPECT_TRUE(w.lblMessage->text().isEmpty());
    EXPECT_FALSE(w.lblMessage->font().bold());
}

TEST(FProgressTest, Screenshots) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    // The session gives the texts in the user's language.
    struct Language {
        const char* code;
        QString abort;
        QString status;
    };
    const Language languages[] = {
        {"de", QStringLiteral("&Abbrechen"),
         QStringLiteral("Verbindung zum Server der Bank wird aufgebaut...")},
        {"fr", QStringLiteral("&Interrompre"),
         QStringLiteral("Connexion au serveur de la banque en cours...")},
        {"it", QStringLiteral("&Interrompi"),
         QStringLiteral("Connessione al server della banca in corso...")},
        {"en", QStringLiteral("&Abort"), QStringLiteral("Connecting to the bank's server...")}};
    for (const Language& l : languages) {
        const char* language = l.code;
        const QString abort = l.abort;
        FProgress w([abort] { return abort; });
        w.Display(true);
        w.Status(l.status);
        w.Message(QStringLiteral("Login"), 0x008000, true);
        w.timAnimation_Timer();
        const QImage image = w.grab().toImage();
        EXPECT_FALSE(image.isNull());
        // The button and the lines lie inside the window.
        for (QWidget* child :
             {static_cast<QWidget*>(w.cmdAbort), static_cast<QWidget*>(w.lblStatus),
              static_cast<QWidget*>(w.lblMessage)})
            EXPECT_TRUE(w.rect().contains(child->geometry())) << language;
        EXPECT_TRUE(image.save(
            QStringLiteral(QL_SCREENSHOT_DIR "/FProgress_%1.png").arg(QLatin1String(language))));
    }
}
