/*
 * Drives the login window the way a user does and checks who gets in, what is shown on refusal and
 * how long repeated failures wait. The fixture adds three users to the basic ones, so stored
 * passwords occur in empty, scrambled and hashed form. A test fills the two boxes, triggers
 * cmdConfirm_Click() and then reads Valid(), UserId() and Administrator() from the form. Message
 * boxes are caught by ScopedMessageAnswers, which has to exist before the click that raises one.
 * Text sent through type() passes the key handling and arrives in capitals, while setText() sends
 * no key events.
 */
#include "SessionTestSupport.h"

#include "PasswordHash.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "UpperCaseKeyFilter.h"
#include "clsEncryption.h"
#include "frmLogin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Gives the text to put into USR_Password for a scrambled password. The key is cut to 16 bits, so
// pass values that fit int16_t. HMU uses the default 77 and LOW uses 200, so the stored passwords
// do not share one key.
QString scrambled(const QString& plain, int key = 77) {
    clsEncryption enc;
    enc.Key(int16_t(key));
    return enc.StoredForm(plain);
}

class LoginTest : public SessionTest {
protected:
    void SetUp() override {
        // The base class opens db and selects the session database, so it has to run before the
        // first statement below.
        SessionTest::SetUp();
        // HMU: scrambled "GEHEIM"; HSH: hashed "SECRET9"; LOW: a lower-case password written
        // by another program; O'NE: an apostrophe in the short name, no password.
        setPassword(2, scrambled(QStringLiteral("GEHEIM")));
        // The ids 5 to 7 are fixed because the tests compare UserId() with them. The -1 marks HSH
        // as administrator, which the case with the administrator check relies on.
        execRaw(db,
                QStringLiteral("INSERT INTO Users (USR_Id, USR_ShortName, USR_Password, "
                               "USR_Administrator) VALUES (5, 'HSH', ?, -1)"),
                PasswordHash::HashPassword(QStringLiteral("SECRET9"), 1000));
        execRaw(db,
                QStringLiteral("INSERT INTO Users (USR_Id, USR_ShortName, USR_Password) "
                               "VALUES (6, 'LOW', ?)"),
                scrambled(QStringLiteral("geheim"), 200));
        execRaw(db, QStringLiteral("INSERT INTO Users (USR_Id, USR_ShortName, USR_Password) "
                                   "VALUES (7, 'O''NE', '')"));
    }
};

// Types into a box key by key, as a user would.
void type(QLineEdit* box, const QString& text) {
    // Events go straight to the box with sendEvent(), which returns after they are handled, so the
    // text can be read as soon as this function ends. The key code stays Key_unknown because the
    // character travels in the event's text.
    box->setFocus();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Runs one fresh form per case, so nothing typed or decided in one case reaches the next.
TEST_F(LoginTest, LoginAcceptsExactlyTheRightUsers) {
    // userId is not simply 0 for a refusal. HMU with GEHEIM and adminCheck set expects valid false
    // but id 2, because the password matched and only the administrator right was lacking. A wrong
    // password or an unknown short name expects 0.
    struct Case {
        const char* shortName;
        const char* password; // typed
        bool adminCheck;
        bool valid;
        long userId;
        bool administrator;
    } cases[] = {
        {"ADMIN", "", false, true, 1, true},
        {"ADMIN", "WHATEVER", true, true, 1, true}, // empty stored password: anything goes
        {"RBE", "", false, true, 3, false},
        {"HMU", "GEHEIM", false, true, 2, false},   // scrambled form
        {"HMU", "GEHEIM2", false, false, 0, false}, // wrong password
        {"HMU", "", false, false, 0, false},
        {"HMU", "GEHEIM", true, false, 2, false}, // right password, no administrator
        {"HSH", "SECRET9", true, true, 5, true},  // hashed form
        {"HSH", "SECRET", false, false, 0, false},
        {"XYZ", "", false, false, 0, false},       // nobody has this short name
        {"O'NE", "", false, true, 7, false},       // apostrophe doubled in the query
        {"LOW", "geheim", false, false, 0, false}, // typed in capitals: never matches
        {"LOW", "GEHEIM", false, false, 0, false},
        {"'; DELETE FROM Users;--", "", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shortName) + " / " + c.password);
        frmLogin form;
        // Has to be set before the confirm click, which evaluates it together with the name and
        // password.
        form.setAdminCheck(c.adminCheck);
        ScopedMessageAnswers answers;
        form.show();
        type(form.txtUSR_ShortName(), QString::fromUtf8(c.shortName));
        type(form.txtUSR_Password(), QString::fromUtf8(c.password));
        // The boxes are limited to 6 and 24 characters, as typed.
        const QString typedName = form.txtUSR_ShortName()->text();
        // The long name of the last case is cut while typing: "'; DELETE FROM Users;--" arrives as
        // "'; DEL", which is exactly 6 characters.
        ASSERT_LE(typedName.size(), 6);
        // Called directly, so the check, the message and the change of focus are finished when it
        // returns.
        form.cmdConfirm_Click();
        EXPECT_EQ(form.Valid(), c.valid);
        EXPECT_EQ(form.UserId(), c.userId);
        EXPECT_EQ(form.Administrator(), c.administrator);
        if (c.valid) {
            EXPECT_EQ(answers.count(), 0);
            EXPECT_EQ(form.result(), QDialog::Accepted);
        } else {
            // An ASSERT, because last() below needs a recorded message.
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().title, QStringLiteral("Authentizierung fehlgeschlagen"));
            EXPECT_EQ(answers.last().prompt, QStringLiteral("Kürzel oder Password falsch!"));
            // The mask 0x70 keeps the icon bits of the message box style and drops the button
            // bits, so the comparison does not depend on which buttons are shown.
            EXPECT_EQ(answers.last().style & 0x70, int(MQLGlobal::vbExclamation));
            EXPECT_TRUE(form.isVisible()); // the window stays open
            // The short name stays for the next try; the password is typed again.
            EXPECT_EQ(form.txtUSR_ShortName()->text(), typedName.trimmed());
            EXPECT_TRUE(form.txtUSR_Password()->text().isEmpty());
            EXPECT_EQ(form.focusWidget(), form.txtUSR_Password());
        }
    }
    // Users untouched by the odd short name.
    std::shared_ptr<JetRecordset> rs;
    // Three users come from the basic fixture and three from SetUp(), which makes 6. Had any of
    // the typed names altered the query, this count could differ.
    ASSERT_TRUE(db.OpenRecordset(rs, QStringLiteral("SELECT Count(*) AS n FROM Users"),
                                 Jet::dbOpenSnapshot));
    EXPECT_EQ(rs->Value(0).toLong(), 6);
}

TEST_F(LoginTest, TypedLettersArriveInCapitalsAndFieldsAreTrimmed) {
    frmLogin form;
    form.show();
    type(form.txtUSR_ShortName(), QStringLiteral("hmü"));
    EXPECT_EQ(form.txtUSR_ShortName()->text(), QStringLiteral("HMÜ"));
    type(form.txtUSR_Password(), QStringLiteral("geheim"));
    EXPECT_EQ(form.txtUSR_Password()->text(), QStringLiteral("GEHEIM"));
    EXPECT_EQ(form.txtUSR_Password()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.txtUSR_Password()->maxLength(), 24);
    // ß has no capital in the stored passwords' code page and stays; digits stay.
    EXPECT_EQ(UpperCaseKeyFilter::upperTyped(QStringLiteral("aß1ÿ")), QStringLiteral("Aß1Ÿ"));

    // setText() also respects the length limit. " HMU  " is exactly 6 characters with its spaces,
    // so it goes in whole, and the confirm click then trims it to "HMU" before the user is looked
    // up.
    form.txtUSR_ShortName()->setText(QStringLiteral(" HMU  "));
    form.txtUSR_Password()->setText(QStringLiteral("  GEHEIM "));
    form.cmdConfirm_Click();
    EXPECT_TRUE(form.Valid());
    EXPECT_EQ(form.txtUSR_ShortName()->text(), QStringLiteral("HMU"));
    EXPECT_EQ(form.txtUSR_Password()->text(), QStringLiteral("GEHEIM"));
}

TEST_F(LoginTest, StartsInvalidAndCancelLeavesItInvalid) {
    frmLogin form;
    EXPECT_FALSE(form.Valid());
    EXPECT_FALSE(form.AdminCheck());
    EXPECT_FALSE(form.Administrator());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Identifikation"));
    // The default button is what the Return key presses, and the modal test below depends on it.
    EXPECT_TRUE(form.cmdConfirm()->isDefault());
    form.show();
    form.cmdCancel_Click();
    EXPECT_FALSE(form.Valid());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(LoginTest, ShownModallyTheCallerReadsTheResultAfterwards) {
    auto form = std::make_unique<frmLogin>();
    form->setAdminCheck(true);
    // exec() blocks until the window closes, so the input has to come from a callback registered
    // beforehand. Other windows are ignored by the pointer comparison.
    ShownWindows shown([&](QWidget* window) {
        if (window != form.get())
            return;
        form->txtUSR_ShortName()->setText(QStringLiteral("ADMIN"));
        // The password box is left empty, which suffices for ADMIN because the stored password is
        // empty. Return presses the default button, the login succeeds and exec() ends.
        QTest::keyClick(form->txtUSR_Password(), Qt::Key_Return);
    });
    form->exec();
    // The form object outlives exec(), which lets a caller read the outcome after the window has
    // closed.
    EXPECT_TRUE(form->Valid());
    EXPECT_EQ(form->UserId(), 1);
    EXPECT_TRUE(form->Administrator());
}

TEST_F(LoginTest, RepeatedFailuresWaitLongerAndLonger) {
    frmLogin form;
    QList<int> waits;
    // Replaces the real waiting, so the test records 7 seconds of delay without spending them. The
    // function is called from within cmdConfirm_Click(), while the window is disabled.
    form.setDelayFunction([&](int ms) {
        EXPECT_FALSE(form.isEnabled()); // no second attempt while waiting
        waits.append(ms);
    });
    ScopedMessageAnswers answers;
    form.show();
    // The password is entered again on each round because a failed login empties the box.
    for (int i = 0; i < 6; ++i) {
        form.txtUSR_ShortName()->setText(QStringLiteral("HMU"));
        form.txtUSR_Password()->setText(QStringLiteral("FALSCH"));
        form.cmdConfirm_Click();
    }
    // Failures 1 to 3 cost nothing; the 4th, 5th and 6th wait 1000, 2000 and 4000 ms. Each of the
    // six still shows its message.
    EXPECT_EQ(waits, (QList<int>{1000, 2000, 4000}));
    EXPECT_EQ(answers.count(), 6);
    // The right password still gets in, at once.
    form.txtUSR_Password()->setText(QStringLiteral("GEHEIM"));
    // The short name HMU is still in its box from the last failure. A success adds no wait, so the
    // list keeps its 3 entries.
    form.cmdConfirm_Click();
    EXPECT_TRUE(form.Valid());
    EXPECT_EQ(waits.size(), 3);

    // From the 4th failure on the delay is 1000 ms doubled per further failure: the 9th gives 1000
    // * 2^5 = 32000. That is also the ceiling, so 40 failures must give 32000 and not an
    // overflowed product.
    const std::pair<int, int> table[] = {{1, 0},    {3, 0},     {4, 1000},  {5, 2000},
                                         {6, 4000}, {9, 32000}, {40, 32000}};
    for (auto [failures, ms] : table)
        EXPECT_EQ(LoginThrottle::delayAfter(failures), ms) << failures;
}

TEST_F(LoginTest, AnUnreadableUserTableIsReportedAsSuch) {
    // Makes the query for the user fail, which is a different matter from a query that finds
    // nobody.
    execRaw(db, QStringLiteral("ALTER TABLE Users RENAME TO UsersGone"));
    frmLogin form;
    form.setDelayFunction([](int) {});
    ScopedMessageAnswers answers;
    form.txtUSR_ShortName()->setText(QStringLiteral("ADMIN"));
    form.cmdConfirm_Click();
    EXPECT_FALSE(form.Valid());
    ASSERT_EQ(answers.count(), 1);
    // The title has to differ from "Authentizierung fehlgeschlagen", so that a database error is
    // not mistaken for a mistyped password.
    EXPECT_TRUE(answers.last().title.startsWith(QStringLiteral("Fehler: ")));
}

} // namespace
