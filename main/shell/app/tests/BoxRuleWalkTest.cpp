// Every text box of every slip and master-data window, as a user reaches them from the main
// window of the demo home, found through the windows' widget trees: a NUL, a soft hyphen, a tab,
// a line break, a C1 control, an emoji and a text longer than the box pasted into each, the box
// left, OK pressed. The program goes on; each paste is refused in words naming the box, or what
// the box took is text an order file carries, as the import reads it back (no control byte in
// the file's code page), and nothing was cut without a word.

#include "AppTestSupport.h"
#include "BankSlips.h"
#include "BoxGuard.h"
#include "FPayFrame.h"
#include "FileText.h"
#include "MQLGlobal.h"
#include "PayEntryControl.h"
#include "PostalSlips.h"
#include "ScopedMessageAnswers.h"
#include "SlipControls.h"
#include "ctlIPI.h"
#include "frmEditPayments.h"
#include "modGlobalWindows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace {

struct Paste {
    const char* what;
    QString text;
};

QList<Paste> pastes() {
    return {{"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
            {"soft hyphen", QString::fromUtf8("Garage Zürich") + QChar(0x00AD) + "see"},
            {"tab", QStringLiteral("a\tb")},
            {"CR/LF", QStringLiteral("a\r\nb")},
            {"C1 control", QStringLiteral("a") + QChar(0x0085) + QStringLiteral("b")},
            {"emoji", QString::fromUtf8("a\xF0\x9F\x98\x80")},
            {"too long", QString(300, u'7')}};
}

// The bytes an order file holds for the text, read back as the import reads them: a character
// without a code in the file's code page is damage too.
bool readBackWhole(const QString& text) {
    QByteArray bytes;
    for (QChar c : text) {
        const int code = FileText::Windows1252Code(c);
        if (code < 0)
            return false;
        bytes.append(char(code));
    }
    return FileText::FindControlByte(bytes) < 0 && FileText::FromWindows1252(bytes) == text;
}

// Shows the page of a tab widget the box is on, as the user does before typing into it.
void bringForward(QWidget* box) {
    for (QWidget* w = box; w && w->parentWidget(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            if (tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
}

struct Walk {
    ScopedMessageAnswers& answers;
    // Only the boxes the window holds to the rule: a settings window's paths, addresses and
    // passwords are no stored text of a file.
    bool onlyGuarded = false;
    QStringList faults;
    int boxes = 0;
    int refused = 0;

    // Pastes every input into every box of the window the user can reach; ok() presses the
    // window's OK (false when that closed the window). The walk goes on from step, the number
    // of pastes done before; false when the window closed before the last.
    bool window(QWidget* window, const QString& where, const std::function<bool()>& ok, int& step) {
        int at = 0;
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            if (onlyGuarded && BoxGuard::IsGuarded(box))
                bringForward(box);
            // Hidden boxes too: a block the slip shows later holds them.
            if (!box->isEnabled() || box->isReadOnly() || box->window() != window->window() ||
                (onlyGuarded && !BoxGuard::IsGuarded(box)))
                continue;
            if (at + int(pastes().size()) <= step) {
                at += int(pastes().size());
                continue;
            }
            if (at >= step)
                ++boxes;
            const QString name =
                where + "/" + box->objectName() + " (" + BoxGuard::BoxName(box) + ")";
            for (const Paste& p : pastes()) {
                if (at++ < step)
                    continue;
                ++step;
                box->setFocus();
                const QString before = box->text();
                QString expected = before;
                if (box->hasSelectedText())
                    expected.replace(box->selectionStart(), box->selectedText().size(), p.text);
                else
                    expected.insert(box->cursorPosition(), p.text);
                const int asked = answers.count();
                QGuiApplication::clipboard()->setText(p.text);
                QTest::keySequence(box, QKeySequence::Paste);
                const QString after = box->text();
                const bool inWords =
                    answers.count() > asked &&
                    answers.requests().at(asked).prompt.contains(BoxGuard::BoxName(box));
                if (inWords) {
                    ++refused;
                    if (after != before)
                        faults << name + ": " + p.what + ": refused, but the box changed";
                } else if (after == before) {
                    faults << name + ": " + p.what + ": ignored without a word";
                } else if (after != expected) {
                    faults << name + ": " + p.what + ": cut or changed without a word";
                } else if (!readBackWhole(after)) {
                    faults << name + ": " + p.what + ": taken, the import refuses it";
                }
                // Leave the box, then OK.
                QTest::keyClick(box, Qt::Key_Tab);
                if (!ok())
                    return false;
            }
        }
        return true;
    }
};

// Dialogs a box's handler opened (a picker): closed, so that the walk goes on.
class CloseOthers {
public:
    explicit CloseOthers(std::function<bool(QWidget*)> keep) : m_keep(std::move(keep)) {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && !m_keep(d))
                    d->reject();
        });
        m_timer.start();
    }

private:
    std::function<bool(QWidget*)> m_keep;
    QTimer m_timer;
};

// Runs act on the entry dialog once it shows (while it loads, it runs events of its own).
void whenEntryShown(frmEditPayments* w, std::function<void(FPayFrame*)> act, int tries = 750) {
    QTimer::singleShot(20, w, [w, act, tries] {
        FPayFrame* f = w->PayFrame();
        if (f && f->isVisible())
            act(f);
        else if (tries > 0)
            whenEntryShown(w, act, tries - 1);
    });
}

class BoxRuleWalk : public ::testing::Test {
protected:
    void SetUp() override {
        registerCtlIPI();
        BankSlips::RegisterBankSlips();
        PostalSlips::RegisterPostalSlips();
    }
    void TearDown() override {
        modMain::Shutdown();
        for (const SlipControls::SlipKind& kind : SlipControls::Kinds())
            SlipControls::UnregisterSlipControl(kind.ProgId);
    }
};

} // namespace

TEST_F(BoxRuleWalk, EverySlipBoxRefusesOrCarriesWhatIsPasted) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
    auto* w =
        qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex));
    ASSERT_NE(w, nullptr);
    ScopedMessageAnswers answers;
    Walk walk{answers};
    QStringList kindsWalked;
    // Every kind the dialog offers, with the first debit account that takes it. A slip that OK
    // stored (the dialog closes) is opened again, and the walk goes on where it was.
    for (const SlipControls::SlipKind& kind : SlipControls::Kinds()) {
        int step = 0;
        bool finished = false;
        for (int opened = 0; !finished && opened < 200; ++opened) {
            whenEntryShown(w, [&](FPayFrame* f) {
                CloseOthers others([f](QWidget* d) { return d == f; });
                bool shown = false;
                for (int i = 0; i < f->cbosUSDAccountNr()->count() && !shown; ++i) {
                    f->cbosUSDAccountNr()->setCurrentIndex(i);
                    f->SelectDebitAccount(f->cbosUSDAccountNrText());
                    shown = f->SetPayType(kind.Tag) && f->PayEntry();
                }
                if (!shown) {
                    finished = true;
                } else {
                    if (step == 0)
                        kindsWalked << kind.Tag;
                    finished = walk.window(
                        f, kind.Tag,
                        [f] {
                            f->cmdOk()->click();
                            return f->isVisible();
                        },
                        step);
                }
                if (f->isVisible()) {
                    // What the walk left in the boxes is no entry to keep.
                    f->SetDataEntered(false);
                    f->cmdCancel()->click();
                }
            });
            // The dialog opens with the red slip, whose showing runs no events of its own (the
            // foreign slip's does, and the walk must not change the kind in the middle of it).
            modRegistryApp::SetRegString(QStringLiteral("Options\\FPayFrame"),
                                         QStringLiteral("LastPayType"), QStringLiteral("ES"));
            w->cmdAdd()->click();
        }
        EXPECT_TRUE(finished) << kind.Tag.toStdString();
    }
    EXPECT_EQ(kindsWalked.size(), SlipControls::Kinds().size())
        << kindsWalked.join(' ').toStdString();
    EXPECT_GT(walk.boxes, 60);
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join('\n').toStdString();
}

namespace {

// The menu of the main window whose entry has that name.
QMenu* menuNamed(frmMain* main, const char* name) {
    for (QMenu* m : main->findChildren<QMenu*>())
        if (m->menuAction()->objectName() == QLatin1String(name))
            return m;
    return nullptr;
}

// Walks the window every entry of the menu opens (submenus aside), as the user opens it. A
// window that OK closes is opened again and the walk goes on where it was. An entry that opens
// no window is passed by. Returns the names of the windows walked.
QStringList walkMenu(QMenu* menu, Walk& walk) {
    QStringList windowsWalked;
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator() || entry->menu() || !entry->isEnabled() || !entry->isVisible())
            continue;
        int step = 0;
        bool finished = false;
        for (int opened = 0; !finished && opened < 200; ++opened) {
            QSet<QWidget*> before;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    before.insert(top);
            bool done = false;
            // A dialog, or a window of its own with its own loop (the ESR manager).
            const auto shownWindow = [&]() -> QWidget* {
                QWidget* window = nullptr;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if ((qobject_cast<QDialog*>(top) || qobject_cast<QMainWindow*>(top)) &&
                        top->isVisible() && !before.contains(top) && top != modMain::MainWindow())
                        window = top;
                return window;
            };
            const auto closeWindow = [](QWidget* window) {
                if (auto* d = qobject_cast<QDialog*>(window))
                    d->reject();
                else
                    window->close();
            };
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (done)
                    return;
                QWidget* window = shownWindow();
                if (!window)
                    return;
                done = true;
                poll.stop();
                if (step == 0)
                    windowsWalked << window->objectName();
                CloseOthers others([window](QWidget* d) { return d == window; });
                QPushButton* ok = nullptr;
                for (const char* name : {"cmdModify", "cmdOK", "cmdOk"})
                    if (!ok)
                        ok = window->findChild<QPushButton*>(QLatin1String(name));
                finished = walk.window(
                    window, window->objectName(),
                    [window, ok] {
                        if (ok && ok->isVisible() && ok->isEnabled())
                            ok->click();
                        return window->isVisible();
                    },
                    step);
                if (window->isVisible())
                    closeWindow(window);
            });
            poll.start();
            entry->trigger();
            // A window in a loop of its own has been walked when trigger returns; one without
            // shows now, or the entry opens none.
            if (!done && shownWindow())
                QTest::qWaitFor([&] { return done; }, 20000);
            if (!done) {
                finished = true;
                continue;
            }
            modGlobal::ShowWorkWindow(modGlobal::MainWindowIndex);
            QApplication::processEvents();
        }
        EXPECT_TRUE(finished) << entry->objectName().toStdString();
    }
    return windowsWalked;
}

} // namespace

TEST_F(BoxRuleWalk, EveryMasterDataBoxRefusesOrCarriesWhatIsPasted) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    QMenu* data = menuNamed(main, "mnuToolsData");
    ASSERT_NE(data, nullptr);
    ScopedMessageAnswers answers;
    Walk walk{answers};
    const QStringList windowsWalked = walkMenu(data, walk);
    EXPECT_GE(windowsWalked.size(), 6) << windowsWalked.join(' ').toStdString();
    EXPECT_GT(walk.boxes, 10);
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join('\n').toStdString();
}

// The windows of the Tools menu, as the user opens them: every box a window holds to the rule
// (what reaches an order file: the DTA identifications, a bank's account totals) refuses or
// carries what is pasted; paths, addresses and passwords are the windows' own business.
TEST_F(BoxRuleWalk, EveryGuardedBoxOfTheToolsWindowsRefusesOrCarriesWhatIsPasted) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    QMenu* tools = menuNamed(main, "mnuTools");
    ASSERT_NE(tools, nullptr);
    ScopedMessageAnswers answers;
    Walk walk{answers};
    walk.onlyGuarded = true;
    const QStringList windowsWalked = walkMenu(tools, walk);
    EXPECT_TRUE(windowsWalked.contains(QStringLiteral("frmToolsBankConfiguration")))
        << windowsWalked.join(' ').toStdString();
    EXPECT_GE(walk.boxes, 2) << windowsWalked.join(' ').toStdString();
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join('\n').toStdString();
}

// The road a user takes, on the screen: the demo home in German and in French, a red slip opened
// from the payments window, a soft hyphen pasted into its name box and a letter into the bank
// slip's clearing box. The message boxes the user gets are written to PNG files: each names the
// box in the program's language, leaves no placeholder and shows its whole text.
TEST_F(BoxRuleWalk, RefusalsOnTheScreenNameTheBoxInTheUsersLanguage) {
    const QString folder = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    struct Language {
        int16_t code;
        const char* letter;
        const char* nameBox; // how the box is named in the language
        const char* clearingBox;
        const char* invisible; // a character no one sees is said to be one
    };
    const Language languages[] = {{7, "de", "Name", "Clearing", "unsichtbar"},
                                  {12, "fr", "nom", "clearing", "invisible"}};
    for (const Language& l : languages) {
        SCOPED_TRACE(l.letter);
        AppHome home;
        AppHome::setUser(QStringLiteral("Language"), l.code);
        ASSERT_TRUE(AppHome::start());
        ASSERT_EQ(modResourceString::GetLanguage(), l.code);
        MQLGlobal::setRealMessageBoxesInTests(true);
        ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
        auto* w =
            qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex));
        ASSERT_NE(w, nullptr);
        // Every message box that shows: its words, a picture, and whether it shows them whole.
        QStringList shown;
        QStringList clipped;
        QTimer boxes;
        boxes.setInterval(20);
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (!box || !box->isVisible())
                    continue;
                const QString name = QStringLiteral("refusal-%1-%2.png")
                                         .arg(QLatin1String(l.letter))
                                         .arg(shown.size() + 1);
                shown << box->windowTitle() + QStringLiteral(" | ") + box->text();
                EXPECT_TRUE(box->grab().save(folder + u'/' + name)) << name.toStdString();
                for (QLabel* label : box->findChildren<QLabel*>())
                    if (!label->text().isEmpty() &&
                        (label->width() < label->minimumSizeHint().width() ||
                         label->height() < label->heightForWidth(label->width())))
                        clipped << name + QStringLiteral(": ") + label->text();
                if (box->width() < box->minimumSizeHint().width())
                    clipped << name;
                box->defaultButton()->click();
            }
        });
        boxes.start();
        bool walked = false;
        whenEntryShown(w, [&](FPayFrame* f) {
            CloseOthers others([f](QWidget* d) { return d == f; });
            ASSERT_TRUE(f->SetPayType(QStringLiteral("ES")) && f->PayEntry());
            auto* name = f->PayEntry()->findChild<QLineEdit*>(QStringLiteral("txtCRE_Name"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QGuiApplication::clipboard()->setText(QString::fromUtf8("Garage Zürich") +
                                                  QChar(0x00AD) + QStringLiteral("see"));
            QTest::keySequence(name, QKeySequence::Paste);
            EXPECT_EQ(name->text(), QString());
            // The bank slip, with the first debit account that takes it.
            bool bank = false;
            for (int i = 0; i < f->cbosUSDAccountNr()->count() && !bank; ++i) {
                f->cbosUSDAccountNr()->setCurrentIndex(i);
                f->SelectDebitAccount(f->cbosUSDAccountNrText());
                bank = f->SetPayType(QStringLiteral("BANK")) && f->PayEntry();
            }
            ASSERT_TRUE(bank);
            auto* clearing =
                f->PayEntry()->findChild<QLineEdit*>(QStringLiteral("txtBNK_ClearingNr"));
            ASSERT_NE(clearing, nullptr);
            clearing->setFocus();
            QGuiApplication::clipboard()->setText(QStringLiteral("47I1"));
            QTest::keySequence(clearing, QKeySequence::Paste);
            EXPECT_EQ(clearing->text(), QString());
            walked = true;
            f->SetDataEntered(false);
            f->cmdCancel()->click();
        });
        modRegistryApp::SetRegString(QStringLiteral("Options\\FPayFrame"),
                                     QStringLiteral("LastPayType"), QStringLiteral("ES"));
        w->cmdAdd()->click();
        MQLGlobal::setRealMessageBoxesInTests(false);
        EXPECT_TRUE(walked);
        ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown.at(0).contains(QLatin1String(l.nameBox))) << shown.at(0).toStdString();
        EXPECT_TRUE(shown.at(0).contains(QLatin1String(l.invisible))) << shown.at(0).toStdString();
        EXPECT_TRUE(shown.at(1).contains(QLatin1String(l.clearingBox), Qt::CaseInsensitive))
            << shown.at(1).toStdString();
        for (const QString& words : shown)
            EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("%\\d"))))
                << words.toStdString();
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
        modMain::Shutdown();
    }
}
