/*
 * Checks how the internet settings windows turn stored settings into controls and controls back
 * into stored settings. A test first stores a starting state, then loads a form, works its
 * controls, presses a button and reads the store again through saved(). The starting state has to
 * be in place before Form_Load, which sets up the controls from it. Loops over several cases give
 * each one its own temporary home, so no case sees what another wrote. The remaining tests cover
 * the fallback window, the browser file chooser and the enabling of frames on a tab change.
 */
#include "DialUpFixture.h"
#include "HiveStore.h"
#include "MInternetSettings.h"
#include "frmToolsCommunicationInternet.h"
#include "frmToolsCommunicationInternet2.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// What the settings hold after a dialog ran; nullopt for a missing value.
struct Saved {
    // Network and browser are kept for the machine, the entry for the user, so one dialog run can
    // touch two hives.
    std::optional<qint32> network;
    std::optional<QString> entry;
    std::optional<QString> browser;
    // A missing value differs from a stored 0 or empty text, which is how the cases tell "not
    // written" from "written as empty".
    bool operator==(const Saved&) const = default;
};

// Lets a failed comparison print readable values; a dash stands for a missing one.
std::ostream& operator<<(std::ostream& os, const Saved& s) {
    return os << "network " << (s.network ? std::to_string(*s.network) : "-") << ", entry "
              << (s.entry ? s.entry->toStdString() : "-") << ", browser "
              << (s.browser ? s.browser->toStdString() : "-");
}

// Reads back from the store rather than from the form, so it shows what was really written. If a
// key cannot be opened or a value is not there, the field stays nullopt.
Saved saved() {
    Saved s;
    clsRegistry machine;
    if (machine.RegOpen(HKEY_LOCAL_MACHINE, ProductRoot + "Options")) {
        qint32 n = 0;
        if (machine.GetLong(QStringLiteral("DialUpNetwork"), n))
            s.network = n;
        QString b;
        if (machine.GetString(QStringLiteral("Browser Directory"), b))
            s.browser = b;
    }
    clsRegistry user;
    if (user.RegOpen(HKEY_CURRENT_USER, ProductRoot + "Options")) {
        QString e;
        if (user.GetString(QStringLiteral("DialUpNetworkEntry"), e))
            s.entry = e;
    }
    return s;
}

// Makes the item current and then clicks the middle of its row. The click goes to the viewport,
// because that is the widget in which a list view receives its mouse events. Call it once the form
// is shown.
void clickItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    // In a helper, ASSERT leaves only the helper: the calling test goes on, but is marked as
    // failed.
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->setCurrentItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

class InternetSettingsTest : public DialUpFixture {
protected:
    // The base set-up comes first; the entries are added to the environment it prepares.
    void SetUp() override {
        DialUpFixture::SetUp();
        addEntry(QStringLiteral("Home"), QStringLiteral("ok"));
        addEntry(QStringLiteral("Office"), QStringLiteral("ok"));
    }
};

TEST_F(InternetSettingsTest, WhatEachChoiceWrites) {
    using Form = frmToolsCommunicationInternet;
    struct Case {
        const char* name;
        Saved before;
        // Runs on the loaded and visible form, just before the button is pressed.
        std::function<void(Form&)> act;
        bool pressOk; // else Cancel
        // Whether the window is gone after the button; false is the case where OK is refused.
        bool closed;
        Saved after;
    };
    // Serves as the starting state of several cases and, for Cancel, as the expected end state
    // too.
    const Saved homeDialUp{1, QStringLiteral("Home"), QStringLiteral("/usr/bin/old")};
    // Once something has changed, OK writes the browser as well: in the first case it goes from
    // missing to empty text. With no change nothing is written, so a missing network value stays
    // missing. The browser path keeps its blanks, as in "  /opt/web browser/run ".
    const Case cases[] = {
        {"dial-up with another entry",
         {0, QStringLiteral("Home"), {}},
         [](Form& f) {
             // Dial-up is chosen before the entry, because the list is enabled only with that
             // option.
             f.optDialUpNetwork->click();
             clickItem(f.lstDialUpNetwork, QStringLiteral("Office"));
         },
         true,
         true,
         {1, QStringLiteral("Office"), QString()}},
        {"network keeps the entry",
         homeDialUp,
         [](Form& f) { f.optNetwork->click(); },
         true,
         true,
         {0, QStringLiteral("Home"), QStringLiteral("/usr/bin/old")}},
        {"dial-up without an entry saves nothing and stays open",
         {0, {}, {}},
         [](Form& f) {
             f.optDialUpNetwork->click();
             // Moves off the first tab so that the return to it after the refused OK can be seen.
             // The new browser path must not be saved either: a refusal holds back everything.
             f.tabsCommunicationInternet->setCurrentIndex(1);
             f.txtBrowser->setText(QStringLiteral("/usr/bin/new"));
         },
         true,
         false,
         {0, {}, {}}},
        {"browser path as typed",
         homeDialUp,
         [](Form& f) { f.txtBrowser->setText(QStringLiteral("  /opt/web browser/run ")); },
         true,
         true,
         {1, QStringLiteral("Home"), QStringLiteral("  /opt/web browser/run ")}},
        {"empty browser path",
         homeDialUp,
         [](Form& f) { f.txtBrowser->clear(); },
         true,
         true,
         {1, QStringLiteral("Home"), QString()}},
        {"OK without a change writes nothing",
         {std::nullopt, QStringLiteral("Home"), {}},
         [](Form&) {},
         true,
         true,
         {std::nullopt, QStringLiteral("Home"), {}}},
        {"Cancel writes nothing", homeDialUp, [](Form& f) { f.optNetwork->click(); }, false, true,
         homeDialUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the case an empty store of its own, which is why both entries are added again
        // here.
        TempHome caseHome;
        addEntry(QStringLiteral("Home"), QStringLiteral("ok"));
        addEntry(QStringLiteral("Office"), QStringLiteral("ok"));
        setDialUpNetwork(c.before.network);
        // Nothing is stored for a nullopt, so a case can start from a missing value and not merely
        // an empty one.
        if (c.before.entry)
            setEntry(*c.before.entry);
        if (c.before.browser) {
            clsRegistry machine;
            ASSERT_TRUE(machine.Initialize(HKEY_LOCAL_MACHINE, ProductRoot + "Options"));
            machine.SetString(QStringLiteral("Browser Directory"), *c.before.browser);
        }
        Form form;
        form.Form_Load();
        // Loading fills the controls, but must not count as a change by the user.
        EXPECT_FALSE(form.cmdTake->isEnabled());
        form.show();
        c.act(form);
        (c.pressOk ? form.cmdOK : form.cmdCancel)->click();
        EXPECT_EQ(!form.isVisible(), c.closed);
        EXPECT_EQ(saved(), c.after);
        if (!c.closed) {
            // After the refused OK the window is back on the tab with the entries, the change is
            // still pending and the result remains 2.
            EXPECT_EQ(form.tabsCommunicationInternet->currentIndex(), 0);
            EXPECT_TRUE(form.cmdTake->isEnabled());
            EXPECT_EQ(form.Result(), 2);
        }
    }
}

// Covers the loading side. With no network setting the form opens as dial-up, as it would for 1.
// An entry that is no longer listed selects nothing, yet EntryName() still returns "Gone", so the
// stored name is not lost by merely opening the form.
TEST_F(InternetSettingsTest, OpensWithTheSavedState) {
    struct Case {
        const char* name;
        std::optional<qint32> network;
        QString entry;
        bool dialUp;
        QString selected; // empty: none
    };
    const Case cases[] = {
        {"missing setting: dial-up", std::nullopt, QStringLiteral("Office"), true,
         QStringLiteral("Office")},
        {"dial-up with an entry no longer listed", 1, QStringLiteral("Gone"), true, QString()},
        {"network", 0, QStringLiteral("Office"), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        addEntry(QStringLiteral("Home"), QStringLiteral("ok"));
        addEntry(QStringLiteral("Office"), QStringLiteral("ok"));
        setDialUpNetwork(c.network);
        setEntry(c.entry);
        frmToolsCommunicationInternet form;
        form.Form_Load();
        EXPECT_EQ(form.optDialUpNetwork->isChecked(), c.dialUp);
        EXPECT_EQ(form.optNetwork->isChecked(), !c.dialUp);
        EXPECT_EQ(form.lstDialUpNetwork->isEnabled(), c.dialUp);
        EXPECT_EQ(form.lstDialUpNetwork->count(), 2);
        // There is no current item when nothing is selected, so the null pointer is mapped to an
        // empty text before the comparison.
        QListWidgetItem* current = form.lstDialUpNetwork->currentItem();
        EXPECT_EQ(current ? current->text() : QString(), c.selected);
        EXPECT_EQ(form.EntryName(), c.entry);
        EXPECT_FALSE(form.cmdTake->isEnabled());
    }
}

// Uses the base fixture on purpose: the derived one would add two entries. The stored 1 cannot be
// honoured without entries, so the form opens on network and saves 0.
TEST_F(DialUpFixture, MachineWithoutEntriesOffersOnlyTheNetwork) {
    setDialUpNetwork(1);
    frmToolsCommunicationInternet form;
    form.Form_Load();
    EXPECT_FALSE(form.optDialUpNetwork->isEnabled());
    EXPECT_TRUE(form.optNetwork->isChecked());
    EXPECT_FALSE(form.lstDialUpNetwork->isEnabled());
    form.show();
    // The edit is what enables the Take button; click() on a disabled button does nothing.
    form.txtBrowser->setText(QStringLiteral("/usr/bin/firefox"));
    form.cmdTake->click();
    EXPECT_EQ(saved().network, 0);
    // Once saved there is no change pending, so the button goes back to disabled.
    EXPECT_FALSE(form.cmdTake->isEnabled());
}

TEST_F(DialUpFixture, FallbackDialogAlwaysWritesNetwork) {
    // Starts from dial-up, network and a missing value; all three must end as 0, while the entry
    // "Office" is left as it was.
    for (std::optional<qint32> before :
         {std::optional<qint32>(1), std::optional<qint32>(0), std::optional<qint32>()}) {
        TempHome caseHome;
        setDialUpNetwork(before);
        setEntry(QStringLiteral("Office"));
        frmToolsCommunicationInternet2 form;
        form.Form_Load();
        EXPECT_TRUE(form.optNetwork->isChecked());
        EXPECT_FALSE(form.optDialUpNetwork->isEnabled());
        EXPECT_FALSE(form.lstDialUpNetwork->isEnabled());
        // Stops here on a wrong count, because item(0) on an empty list is null and is
        // dereferenced next.
        ASSERT_EQ(form.lstDialUpNetwork->count(), 1);
        EXPECT_TRUE(form.lstDialUpNetwork->item(0)->text().startsWith(u'{'));
        form.show();
        form.txtBrowser->setText(QStringLiteral("/usr/bin/firefox"));
        form.cmdOK->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(saved(),
                  (Saved{0, QStringLiteral("Office"), QStringLiteral("/usr/bin/firefox")}));
    }
}

TEST_F(DialUpFixture, UnreadableEntriesOpenTheFallbackDialog) {
    // Stored first, while the settings file can still be parsed.
    setDialUpNetwork(1);
    // A machine settings file that cannot be parsed: the entries cannot be listed.
    const QString path = HiveStore::forHive(HKEY_LOCAL_MACHINE)->path();
    QFile hive(path);
    // Appending keeps the existing settings and adds one line that spoils the parsing.
    ASSERT_TRUE(hive.open(QIODevice::Append));
    hive.write("this is no settings line\n");
    // Closing flushes the line to disk before the store is asked about the file again.
    hive.close();
    // Makes sure the store noticed the damage; otherwise the test would say nothing about the
    // fallback.
    ASSERT_FALSE(HiveStore::forHive(HKEY_LOCAL_MACHINE)->loadError().isEmpty());
    // Rejects whatever dialog appears, so that the modal call below can return.
    ModalDriver driver([](QWidget* w, int) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    MInternetSettings::ShowInternetSettings();
    // A single name in the list also shows that the regular settings window was not opened
    // beforehand.
    EXPECT_EQ(driver.seen, QStringList{QStringLiteral("frmToolsCommunicationInternet2")});
}

TEST_F(DialUpFixture, BrowseProposesTheRegisteredBrowserAndTakesTheChoice) {
    const QString appPaths =
        QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");
    auto registerBrowser = [&](const QString& name, const QString& path) {
        clsRegistry key;
        ASSERT_TRUE(key.Initialize(HKEY_LOCAL_MACHINE, appPaths + name));
        key.SetString(QString(), path);
    };
    QStringList asked;
    // What the replaced chooser returns; nullopt plays a cancelled choice. The lambda holds it by
    // reference, so a later assignment affects the next click.
    std::optional<QString> answer;
    // The chooser is shared by the settings windows and the lambda refers to local variables, so
    // the previous one is kept and put back before they go out of scope.
    const auto previous = frmInternetSettingsBase::setFileChooser(
        [&](QWidget*, const QString& title, const QString& folder, const QString& file,
            const QString& filter) {
            // Joins the proposal into one text, which lets a single list comparison check all four
            // clicks and their order.
            asked << title + u'|' + folder + u'|' + file + u'|' + filter;
            return answer;
        });
    frmToolsCommunicationInternet2 form;
    form.Form_Load();
    // nothing registered: nothing proposed
    form.cmdBrowse->click();
    // A registered path is split for the chooser: "/opt/ie/iexplore" becomes folder "/opt/ie" and
    // file "iexplore".
    registerBrowser(QStringLiteral("IEXPLORE.EXE"), QStringLiteral("/opt/ie/iexplore"));
    form.cmdBrowse->click();
    // With both browsers registered, this one is proposed in place of the first.
    registerBrowser(QStringLiteral("Netscape.exe"), QStringLiteral("/opt/ns/netscape"));
    form.cmdBrowse->click();
    EXPECT_FALSE(form.cmdTake->isEnabled()) << "a cancelled choice changes nothing";
    // A path in the text box goes before the registered browsers, so the last proposal is
    // "/usr/local/bin" and "web".
    form.txtBrowser->setText(QStringLiteral("/usr/local/bin/web"));
    answer = QStringLiteral("/usr/bin/firefox");
    form.cmdBrowse->click();
    EXPECT_EQ(form.txtBrowser->text(), QStringLiteral("/usr/bin/firefox"));
    EXPECT_TRUE(form.cmdTake->isEnabled());
    const QString head = QStringLiteral("Searching internet browser...|");
    EXPECT_EQ(asked, (QStringList{head + "||Programs (*)", head + "/opt/ie|iexplore|Programs (*)",
                                  head + "/opt/ns|netscape|Programs (*)",
                                  head + "/usr/local/bin|web|Programs (*)"}));
    frmInternetSettingsBase::setFileChooser(previous);
}

// The first tab holds the network and dial-up frames, the second the browser frame. Switching
// there and back shows that the frames of the hidden tab are disabled and are enabled again on
// return.
TEST_F(InternetSettingsTest, TabChangeEnablesOnlyTheShownFrames) {
    frmToolsCommunicationInternet form;
    form.Form_Load();
    form.tabsCommunicationInternet->setCurrentIndex(1);
    EXPECT_FALSE(form.fraNetwork->isEnabled());
    EXPECT_FALSE(form.fraDialUpNetwork->isEnabled());
    EXPECT_TRUE(form.fraBrowser->isEnabled());
    EXPECT_EQ(form.lblBrowserText->focusPolicy(), Qt::NoFocus);
    form.tabsCommunicationInternet->setCurrentIndex(0);
    EXPECT_TRUE(form.fraNetwork->isEnabled());
    EXPECT_TRUE(form.fraDialUpNetwork->isEnabled());
    EXPECT_FALSE(form.fraBrowser->isEnabled());
}

} // namespace
