// The login window in the talvex variant, with the connector's own texts: the checks, what it
// hands back, the remembered identifications with their completion, and where ESR files go.
#include "CUserData.h"
#include "CorvexaBase.h"
#include "FOrvexa.h"
#include "MQLFile.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "StringTableData.h"
#include "TempHome.h"
#include "clsRegistry.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

extern const StringTableData talvexStringTable;

namespace {

struct Texts {
    explicit Texts(qint16 language = 9)
        : base({QStringLiteral("ovx_talvex"), 320, &talvexStringTable, {63, 64, 65, 66, 67}}) {
        base.setLanguageId(language);
    }
    // The function captures this object by pointer, so a Texts has to outlive the windows that use
    // it.
    FOrvexa::TextFunction function() {
        return [this](int16_t n) { return base.GetResText(n); };
    }
    CorvexaBase base;
};

// Runs `act` once the window is up (the window is modal, so this comes from the event loop);
// whatever is still open afterwards is cancelled.
void whileOpen(FOrvexa& w, std::function<void()> act) {
    // The callback runs later, inside Execute, so it keeps its own copy of act, while the window
    // is held by reference and must still exist then.
    ShownWindows::next<FOrvexa>(
        [&w, act](FOrvexa* shown) {
            EXPECT_EQ(shown, &w);
            act();
            // A refused check leaves the window open. Without this click the modal Execute would
            // not return and the test would hang.
            if (w.isVisible())
                w.cmdCancel->click();
        },
        false, &w);
}

struct Out {
    QString fileName, userId, password, addition;
    QDate date;
    // Starts as true so that a window clearing the flag, which it does not show, would be noticed.
    bool keep = true;
};

// Returns 1 when OK was accepted and 2 when the window was cancelled. A refused input also ends in
// 2, because whileOpen then cancels the window.
qint32 execute(FOrvexa& w, qint16 mode, Out& out, const CUserData* data = nullptr,
               const QString& error = QString(), qint32 bank = 3) {
    return w.Execute(mode, out.fileName, out.date, out.userId, data, out.password, out.addition,
                     out.keep, bank, error, 0);
}

// Sets whole texts without sending keys; the completion test types key by key instead.
void fill(FOrvexa& w, const QString& user, const QString& password, const QString& addition) {
    w.cboUserId->setEditText(user);
    w.txtPassword->setText(password);
    w.txtSupplementPassword->setText(addition);
}

// GoogleTest builds a new fixture for each test, so the tests share neither this home object nor
// the texts.
class FOrvexaTalvexTest : public ::testing::Test {
protected:
    QString folder(const QString& name) {
        const QString path = home.file(name);
        // mkpath also creates missing parents and accepts a folder that exists.
        QDir().mkpath(path);
        return path;
    }
    TempHome home;
    Texts texts;
};

} // namespace

TEST_F(FOrvexaTalvexTest, ChecksRefuseWhatTheBankWouldRefuse) {
    struct Case {
        const char* user;
        const char* password;
        const char* addition;
        qint32 result;
        const char* message; // empty: none
    };
    // The cases stand on both sides of each minimum: 5 characters are refused and 6 accepted for
    // the user and the password, 3 refused and 4 accepted for the addition. Surrounding blanks do
    // not count, so " 12345 " is too short although it has 7 characters, while "  123456  "
    // passes.
    const Case cases[] = {
        {"12345", "secret", "1234", 2,
         "The user's identification is missing or the length is not valid."},
        {"  123456  ", "secret", "1234", 1, ""},
        {"muster1", " 12345 ", "1234", 2, "The password is missing or the length is not valid."},
        {"muster1", "secret", "123", 2, "Additional password not valid"},
        {"muster1", "secret", "", 2, "Additional password not valid"},
        {"muster1", "secret", " 12 ", 2, "Additional password not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + std::string("/") + c.password + "/" + c.addition);
        FOrvexa w(FOrvexa::Variant::Talvex, texts.function(), home.path());
        Out out;
        // Set beforehand so that the accepted case can show that the window leaves the file name
        // alone.
        out.fileName = QStringLiteral("/data/order.dta");
        ScopedMessageAnswers boxes;
        whileOpen(w, [&] {
            fill(w, QString::fromLatin1(c.user), QString::fromLatin1(c.password),
                 QString::fromLatin1(c.addition));
            w.cmdOK->click();
        });
        EXPECT_EQ(execute(w, 0, out), c.result);
        if (*c.message) {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().prompt, QString::fromLatin1(c.message));
            // The mask keeps bits 4 to 7 of the style, so the other bits do not matter here; the
            // error text further down has 16 in the same place.
            EXPECT_EQ(boxes.last().style & 0xF0, 64);
            EXPECT_TRUE(out.userId.isEmpty()); // nothing handed back
        } else {
            EXPECT_EQ(boxes.count(), 0);
            // Handed back exactly as typed, the file and the hidden flag unchanged.
            EXPECT_EQ(out.userId, QString::fromLatin1(c.user));
            EXPECT_EQ(out.password, QString::fromLatin1(c.password));
            EXPECT_EQ(out.addition, QString::fromLatin1(c.addition));
            EXPECT_EQ(out.fileName, QStringLiteral("/data/order.dta"));
            EXPECT_TRUE(out.keep);
        }
    }
}

TEST_F(FOrvexaTalvexTest, RememberedIdentificationsAreOfferedAndCompleted) {
    CUserData data;
    data.Initialize(home.file(QStringLiteral("ids.data")), {QStringLiteral("UserId")});
    data.Add({QStringLiteral("schmid22")});
    // Added last, so this one is expected in the box when the window opens, with the focus already
    // on the password.
    data.Add({QStringLiteral("muster1")}); // the most recent
    FOrvexa w(FOrvexa::Variant::Talvex, texts.function(), home.path());
    Out out;
    QStringList seen;
    whileOpen(w, [&] {
        seen << w.cboUserId->currentText();
        seen << (w.focusWidget() == w.txtPassword ? QStringLiteral("password")
                                                  : QStringLiteral("?"));
        QLineEdit* edit = w.cboUserId->lineEdit();
        // The box still holds the offered identification and the focus is elsewhere, so both are
        // put right before typing.
        edit->clear();
        edit->setFocus();
        // "SC" finds "schmid22" regardless of case. The typed letters stay as they are and the
        // rest is added as a selection, which gives "SChmid22" with "hmid22" selected, so that
        // further typing would replace it.
        QTest::keyClicks(edit, QStringLiteral("SC"));
        seen << edit->text() << edit->selectedText();
        QTest::keyClick(edit, Qt::Key_Backspace); // removes the completed part, no new completion
        seen << edit->text();
    });
    // The result is 2 because nobody presses OK; whileOpen cancels the window.
    EXPECT_EQ(execute(w, 0, out, &data), 2);
    EXPECT_EQ(seen, QStringList({"muster1", "password", "SChmid22", "hmid22", "SC"}));
}

TEST_F(FOrvexaTalvexTest, AnErrorTextIsShownOnceBeforeTheUserTypes) {
    FOrvexa w(FOrvexa::Variant::Talvex, texts.function(), home.path());
    Out out;
    ScopedMessageAnswers boxes;
    // Stays -1 if the window never comes up, which the check for 1 below would reveal.
    int shownBefore = -1;
    // Counted before any input, so the box must have come with the opening; the count after
    // closing shows that it did not come again.
    whileOpen(w, [&] { shownBefore = boxes.count(); });
    EXPECT_EQ(execute(w, 0, out, nullptr, QStringLiteral("Wrong authorisation")), 2);
    EXPECT_EQ(shownBefore, 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Wrong authorisation"));
    EXPECT_EQ(boxes.last().style & 0xF0, 16);
}

TEST_F(FOrvexaTalvexTest, TheESRFileIsCheckedAndItsFolderRemembered) {
    const QString esr = folder(QStringLiteral("esr"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // An empty file is enough, as only its existence leads to the question about overwriting.
    QFile existing(esr + QStringLiteral("/old.v11"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // A folder where today's file is there already, and one where it is a folder.
    const QString full = folder(QStringLiteral("full"));
    const QString fullToday = full + u'/' + today + QStringLiteral(".v11");
    QFile old(fullToday);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    const QString nested = folder(QStringLiteral("nested"));
    // Creates a folder named like today's file, so the name derived from "nested" points to a
    // folder and cannot be written as a file.
    const QString nestedToday = folder(QStringLiteral("nested/") + today + QStringLiteral(".v11"));
    struct Case {
        QString name;
        QString date;
        // The replies to the message boxes: in the cases below 1 goes on and overwrites, 2 goes
        // back and leaves the window open.
        QList<int> answers;
        qint32 result;
        QString message;
        QString textAfter; // the file box after the attempt
    };
    const QString missing = QStringLiteral("The path for saving the PSR file does not exist, is "
                                           "invalid or not allowed!");
    // Where a folder is given, textAfter is the completed file name, also when the attempt is
    // refused. An empty date stands for today, "1.2.2024" is accepted without leading zeros, and
    // 31 February is refused although its form is right. An empty file name is refused and not
    // replaced by a default.
    std::vector<Case> cases = {
        {esr + QStringLiteral("/new.v11"),
         QStringLiteral("1.2.2024"),
         {},
         1,
         QString(),
         esr + QStringLiteral("/new.v11")},
        {esr + QStringLiteral("/old.v11"),
         QString(),
         {2},
         2,
         QStringLiteral("The file %1/old.v11 exists and will be overwritten, if you continue!")
             .arg(esr),
         esr + QStringLiteral("/old.v11")},
        {esr + QStringLiteral("/old.v11"),
         QString(),
         {1},
         1,
         QStringLiteral("The file %1/old.v11 exists and will be overwritten, if you continue!")
             .arg(esr),
         esr + QStringLiteral("/old.v11")},
        {home.file(QStringLiteral("nowhere/x.v11")),
         QString(),
         {},
         2,
         MQLFile::TargetRefusal(home.file(QStringLiteral("nowhere/x.v11"))),
         home.file(QStringLiteral("nowhere/x.v11"))},
        // A folder takes today's file, checked like a typed name.
        {esr, QString(), {}, 1, QString(), esr + u'/' + today + QStringLiteral(".v11")},
        {esr + u'/', QString(), {}, 1, QString(), esr + u'/' + today + QStringLiteral(".v11")},
        {full,
         QString(),
         {2},
         2,
         QStringLiteral("The file %1 exists and will be overwritten, if you continue!")
             .arg(fullToday),
         fullToday},
        {nested, QString(), {}, 2, MQLFile::TargetRefusal(nestedToday), nestedToday},
        {QString(), QString(), {}, 2, missing, QString()},
        {esr + QStringLiteral("/new.v11"),
         QStringLiteral("31.02.2024"),
         {},
         2,
         QStringLiteral("The date is not valid."),
         esr + QStringLiteral("/new.v11")},
    };
    // A folder that takes no file is refused naming it (root writes anywhere).
    const QString locked = folder(QStringLiteral("locked"));
    // Read and search permission without write permission lets the folder be entered but no file
    // be created in it. The case is left out for root, whom permissions do not stop, and where
    // they cannot be set.
    if (::geteuid() != 0 && QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner))
        cases.push_back(
            {locked,
             QString(),
             {},
             2,
             modResourceString::GetResTextArgs(22118, {{QStringLiteral("%1"), Variant(locked)}}),
             locked + u'/' + today + QStringLiteral(".v11")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.date.toStdString());
        FOrvexa w(FOrvexa::Variant::Talvex, texts.function(), home.path());
        Out out;
        ScopedMessageAnswers boxes(c.answers);
        QString after;
        QString start;
        whileOpen(w, [&] {
            // Read before the case's own name replaces it: the window has to propose today's file
            // by itself.
            start = w.txtFilename->text();
            // A valid identification, so that only the file or the date can be the reason for a
            // refusal.
            fill(w, QStringLiteral("muster1"), QStringLiteral("secret"), QStringLiteral("1234"));
            w.txtFilename->setText(c.name);
            w.txtDate->setText(c.date);
            w.cmdOK->click();
            // Read while the window is still in the callback, before whileOpen cancels a refused
            // attempt.
            after = w.txtFilename->text();
        });
        EXPECT_EQ(execute(w, 1, out), c.result);
        EXPECT_TRUE(start.endsWith(today + QStringLiteral(".v11"))) << start.toStdString();
        // Each case expects at most one box, so a second message after the first refusal would
        // fail here.
        EXPECT_EQ(boxes.count(), c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty())
            EXPECT_EQ(boxes.last().prompt, c.message);
        EXPECT_EQ(after, c.textAfter);
        // All accepted cases save into the esr folder, so one expected folder serves them all, and
        // the only one of them with a date has 1 February 2024.
        if (c.result == 1) {
            EXPECT_EQ(out.fileName, c.textAfter);
            EXPECT_EQ(out.date, c.date.isEmpty() ? QDate::currentDate() : QDate(2024, 2, 1));
            // The next window of either connector starts in this folder.
            EXPECT_EQ(FOrvexa::GetESRFolder(home.path()), esr + u'/');
        }
    }
}

TEST_F(FOrvexaTalvexTest, TheCalendarPutsThePickedDayIntoTheDateBox) {
    FOrvexa w(FOrvexa::Variant::Talvex, texts.function(), home.path());
    Out out;
    QString picked;
    bool calendarShown = false;
    whileOpen(w, [&] {
        calendarShown = w.cmdCalendar->isVisible();
        // Day and month differ and both could be a month, so a swapped order would show: this has
        // to be 3 April, not 4 March.
        w.txtDate->setText(QStringLiteral("3.4.2024"));
        w.cmdCalendar->click();
        auto* calendar = w.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
        // A failed ASSERT leaves only this callback; whileOpen still cancels the window, so the
        // test ends.
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), QDate(2024, 4, 3));
        calendar->setSelectedDate(QDate(2024, 4, 12));
        // Selecting a date from code does not emit activated, which Qt sends for a double click or
        // the Enter key, so the signal is emitted by hand.
        emit calendar->activated(QDate(2024, 4, 12));
        picked = w.txtDate->text();
    });
    // The result is of no interest here. The picked day is expected with two digits each,
    // "12.04.2024", unlike the typed "3.4.2024".
    execute(w, 1, out);
    EXPECT_TRUE(calendarShown);
    EXPECT_EQ(picked, QStringLiteral("12.04.2024"));
}

TEST_F(FOrvexaTalvexTest, F1OnTheFileBoxOpensThePageOfTheOperation) {
    // Indexed by the mode, so mode 1 expects page 296. The pages must stay in the order of the
    // modes.
    const int pages[] = {291, 296, 295};
    for (qint16 mode : {qint16(0), qint16(1), qint16(2)}) {
        FOrvexa w(FOrvexa::Variant::Talvex, texts.function(), home.path());
        Out out;
        out.fileName = QStringLiteral("/home/muster/Quillora/Data/apr2024.dta");
        int page = 0;
        // Reads the help number set on the box instead of pressing F1, so no help viewer is
        // needed; 0 remains if the window never opened.
        whileOpen(w, [&] { page = w.txtFilename->property("HelpContextID").toInt(); });
        execute(w, mode, out);
        EXPECT_EQ(page, pages[mode]) << mode;
    }
}

TEST_F(FOrvexaTalvexTest, PicturesInGermanAndFrench) {
    // Saving an image does not create missing folders, so the target has to exist first.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (qint16 language : {qint16(7), qint16(12)}) {
        // Declared outside the inner loop and before the windows, which call back into it for
        // their texts.
        Texts local(language);
        for (qint16 mode : {qint16(0), qint16(1)}) {
            FOrvexa w(FOrvexa::Variant::Talvex, local.function(), home.path());
            Out out;
            out.fileName = QStringLiteral("/home/muster/Quillora/Data/apr2024.dta");
            bool saved = false;
            whileOpen(w, [&] {
                fill(w, QStringLiteral("muster1"), QStringLiteral("secret"),
                     QStringLiteral("1234"));
                // Writes one picture for each language and mode, such as
                // FOrvexa_talvex_mode1_fr.png. Their content is not compared; the test checks only
                // that they were saved and how the title begins.
                saved = w.grab().toImage().save(
                    QStringLiteral(QL_SCREENSHOT_DIR "/FOrvexa_talvex_mode%1_%2.png")
                        .arg(mode)
                        .arg(language == 7 ? QStringLiteral("de") : QStringLiteral("fr")));
            });
            execute(w, mode, out, nullptr, QString(), mode == 0 ? 3 : 8);
            EXPECT_TRUE(saved);
            EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("orvexa - ")));
        }
    }
}
