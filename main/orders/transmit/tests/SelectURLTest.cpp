/*
 * Drives the real dialog against an URLLIST.INI that the fixture writes, and checks the result
 * code and the address for the ways of leaving it. Execute blocks while the dialog is open, so run
 * passes each test's action into a window callback that works on the form from inside that call.
 * The pattern match is also tested alone through a table, and a last test saves a picture of the
 * dialog in four languages.
 */
#include "frmSelectURL.h"

#include "HomeFolder.h"
#include "IniFile.h"
#include "ShownWindows.h"
#include "TempHome.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The entries are built around one bank name: two begin with it, one differs in letter case and
// one has it further inside. "Private" is written before "Business", so file order and sorted
// order would preselect different rows.
class SelectURLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first setting picks the INI section, here "9URL"; the second picks the language of
        // the window texts. The two can differ, which the screenshots use.
        modRegistryApp::SetLanguageSetting(9);
        modResourceString::SetLanguage(9);
        IniFile ini(HomeFolder::file(QStringLiteral("URLLIST.INI")));
        const std::pair<const char*, const char*> entries[] = {
            {"Zürcher Kantonalbank Private", "https://zkb.example/private"},
            {"UBS Switzerland AG", "https://ubs.example"},
            {"Zürcher Kantonalbank Business", "https://zkb.example/business"},
            {"Bank [A] Online", "https://a.example"},
            {"zürcher kantonalbank lower", "https://lower.example"},
            {"Die Zürcher Kantonalbank", "https://inside.example"},
        };
        for (const auto& [key, value] : entries)
            ASSERT_TRUE(ini.writeString(QStringLiteral("9URL"), QString::fromUtf8(key),
                                        QString::fromLatin1(value)));
        ASSERT_TRUE(ini.writeString(QStringLiteral("7URL"), QStringLiteral("Nur Deutsch"),
                                    QStringLiteral("https://de.example")));
    }
    void TearDown() override { modResourceString::SetLanguage(modResourceString::LanguageGerman); }

    // Opens the window for the bank; act works on it while it is open.
    int16_t run(const QString& bank, QString& url, std::function<void(frmSelectURL&)> act) {
        frmSelectURL form;
        // Declared after form because the callback refers to it and so must be destroyed first.
        ShownWindows shown([&](QWidget* window) {
            if (window != &form)
                return;
            act(form);
            // An action that leaves the dialog open would keep Execute from returning, so it is
            // closed here.
            if (form.isVisible())
                form.close();
        });
        return form.Execute(bank, url);
    }
    // Copies the texts in row order, since the form is gone once run returns.
    static QStringList entries(const frmSelectURL& form) {
        QStringList out;
        for (int i = 0; i < form.lstURL->count(); ++i)
            out << form.lstURL->item(i)->text();
        return out;
    }

    TempHome home;
};

TEST_F(SelectURLTest, TheLastEntryBeginningWithTheBankIsChosen) {
    // The old value shows that Execute overwrites the caller's string.
    QString url = QStringLiteral("old");
    QStringList shown;
    const int16_t result =
        run(QString::fromUtf8("Zürcher Kantonalbank"), url, [&](frmSelectURL& f) {
            // The list is read before the click, while the dialog is still open.
            shown = entries(f);
            f.cmdOK->click();
        });
    EXPECT_EQ(result, 1);
    // Sorted; of the two entries that begin with the name the later one is selected; an
    // entry in other letter case or with the name further inside is not.
    EXPECT_EQ(shown.size(), 6);
    // Compares by locale, because plain character order would put every capital before the small
    // letters.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const QString& a, const QString& b) {
        return a.localeAwareCompare(b) < 0;
    }));
    // "Private" sorts after "Business" and so is the last match; unsorted, the business address
    // would come back.
    EXPECT_EQ(url, QStringLiteral("https://zkb.example/private"));
}

// Each case opens a new dialog. Cancel, Esc and the close box start with the UBS entry
// preselected, so their empty address shows that a selection alone hands nothing over.
TEST_F(SelectURLTest, ResultsOfTheWaysOut) {
    const struct {
        const char* name;
        QString bank;
        std::function<void(frmSelectURL&)> act;
        int16_t result;
        QString url;
    } cases[] = {
        {"OK without a match", QStringLiteral("Raiffeisen"),
         [](frmSelectURL& f) { f.cmdOK->click(); }, 1, QString()},
        {"double click", QStringLiteral("x"),
         [](frmSelectURL& f) {
             QListWidgetItem* item =
                 f.lstURL->findItems(QStringLiteral("UBS Switzerland AG"), Qt::MatchExactly)
                     .first();
             // No entry begins with "x", so the address can only come from this selection. The
             // signal is then emitted directly in place of mouse events.
             f.lstURL->setCurrentItem(item);
             emit f.lstURL->itemDoubleClicked(item);
         },
         1, QStringLiteral("https://ubs.example")},
        {"cancel", QStringLiteral("UBS"), [](frmSelectURL& f) { f.cmdCancel->click(); }, 2,
         QString()},
        {"escape", QStringLiteral("UBS"),
         [](frmSelectURL& f) { QTest::keyClick(&f, Qt::Key_Escape); }, 2, QString()},
        {"close box", QStringLiteral("UBS"), [](frmSelectURL& f) { f.close(); }, 0, QString()},
        // Characters of the name keep their pattern meaning: "[A]" matches the letter A only.
        {"pattern characters", QStringLiteral("Bank [A]"),
         [](frmSelectURL& f) { f.cmdOK->click(); }, 1, QString()},
    };
    for (const auto& c : cases) {
        QString url = QStringLiteral("old");
        EXPECT_EQ(run(c.bank, url, c.act), c.result) << c.name;
        EXPECT_EQ(url, c.url) << c.name;
    }
}

TEST_F(SelectURLTest, EachLanguageHasItsOwnList) {
    QString url;
    QStringList shown;
    // Replaces the 9 from SetUp; the dialog reads the setting at each Execute, so it has to be set
    // before run.
    modRegistryApp::SetLanguageSetting(7);
    run(QStringLiteral("Nur"), url, [&](frmSelectURL& f) {
        shown = entries(f);
        f.cmdOK->click();
    });
    // None of the six entries under "9URL" may show up here.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Nur Deutsch")});
    EXPECT_EQ(url, QStringLiteral("https://de.example"));
    // A language without a section, and a missing file, give an empty list.
    modRegistryApp::SetLanguageSetting(5);
    // OK gives 1 even on an empty list. shown and url still hold the German values from above, so
    // the checks below prove that both were replaced.
    EXPECT_EQ(run(QStringLiteral("Nur"), url,
                  [&](frmSelectURL& f) {
                      shown = entries(f);
                      f.cmdOK->click();
                  }),
              1);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(url, QString());
}

// Needs no fixture, as Like is static and reads no file. "Bank [A]" fails against "Bank [A]*"
// because the set wants the letter A where the text has a bracket.
TEST(SelectURLLikeTest, CaseSensitivePatterns) {
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Bank A", "Bank*", true},       {"bank A", "Bank*", false},
        {"Bank A", "Bank [A]*", true},   {"Bank [A]", "Bank [A]*", false},
        {"Bank 7", "Bank #", true},      {"Bank x", "Bank #", false},
        {"Bank ?", "Bank ?", true},      {"Bank b", "Bank [!a-c]", false},
        {"Bank d", "Bank [!a-c]", true}, {"", "*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmSelectURL::Like(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern)),
                  c.match)
            << c.text << " / " << c.pattern;
}

TEST_F(SelectURLTest, Screenshots) {
    const QString folder = QStringLiteral(QL_SCREENSHOT_DIR);
    // Saving an image does not create missing folders.
    QDir().mkpath(folder);
    // Only the window texts change with the language; the list stays that of "9URL".
    for (int16_t language : {7, 12, 16, 9}) {
        modRegistryApp::SetLanguageSetting(9);
        modResourceString::SetLanguage(language);
        QString url;
        run(QStringLiteral("UBS"), url, [&](frmSelectURL& f) {
            EXPECT_TRUE(
                f.grab().save(folder + QStringLiteral("/frmSelectURL-%1.png")
                                           .arg(modResourceString::LanguageLetter(language))));
            f.cmdCancel->click();
        });
    }
}

} // namespace
