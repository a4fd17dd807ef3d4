// Every text box of every slip and master-data window, as a user reaches them from the main
// window of the demo home, found through the windows' widget trees: a NUL, a soft hyphen, a tab,
// a line break, a C1 control, an emoji and a text longer than the box pasted into each, the box
// left, OK pressed. The program goes on; each paste is refused in words naming the box, or what
// the box took is text an order file carries, as the import reads it back (no control byte in
// the file's code page), and nothing was cut without a word. What users legitimately type and
// paste is taken as they mean it: keys typed past a box's length, IBANs and references grouped
// as documents group them, a cell copied from a spreadsheet.

#include "AppTestSupport.h"
#include "BankSlips.h"
#include "BoxGuard.h"
#include "FPayFrame.h"
#include "FileText.h"
#include "MQLGlobal.h"
#include "PayEntryControl.h"
#include "PostalSlips.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SlipControls.h"
#include "clsDatabase.h"
#include "ctlAUS.h"
#include "ctlIPI.h"
#include "frmEditPayments.h"
#include "modCheck.h"
#include "modGlobalWindows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace {

struct Paste {
    const char* what;
    QString text;
    // What a user means and a text box takes, as the box takes it: refused only for its length.
    bool meant = false;
};

QList<Paste> pastes() {
    return {{"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
            {"soft hyphen", QString::fromUtf8("Garage Zürich") + QChar(0x00AD) + "see"},
            {"tab", QStringLiteral("a\tb")},
            {"CR/LF", QStringLiteral("a\r\nb")},
            {"C1 control", QStringLiteral("a") + QChar(0x0085) + QStringLiteral("b")},
            {"emoji", QString::fromUtf8("a\xF0\x9F\x98\x80")},
            {"too long", QString(300, u'7')},
            // Names as French documents and word processors set them.
            {"narrow blanks", QString::fromUtf8("«\u202FMoulin\u202F»"), true},
            {"figure space", QString::fromUtf8("Rue\u20071"), true}};
}

// A text as a text box takes it: a narrow or a figure space is the no-break space the order
// files' code page carries.
QString withCarriedBlanks(QString text) {
    return text.replace(QChar(0x202F), QChar(0x00A0)).replace(QChar(0x2007), QChar(0x00A0));
}

// A BIC as its box takes it: the blanks it is copied with left out, its letters a to z in
// capitals.
QString withoutBlanks(QString text) {
    for (const QChar blank : {QChar(u' '), QChar(0x00A0), QChar(0x202F), QChar(0x2007)})
        text.remove(blank);
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

// An account or a reference as stored: the blanks between its groups plain.
QString asStored(QString text) {
    for (const QChar blank : {QChar(0x00A0), QChar(0x202F), QChar(0x2007)})
        text.replace(blank, QChar(u' '));
    return text;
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

int composedAsTyped(QWidget* window, const QString& where, ScopedMessageAnswers& answers,
                    QStringList& faults);

struct Walk {
    ScopedMessageAnswers& answers;
    // Only the boxes the window holds to the rule: a settings window's paths, addresses and
    // passwords are no stored text of a file.
    bool onlyGuarded = false;
    // Composes characters into every box instead of pasting (composedAsTyped).
    bool composing = false;
    QStringList faults;
    int boxes = 0;
    int refused = 0;

    // Pastes every input into every box of the window the user can reach; ok() presses the
    // window's OK (false when that closed the window). The walk goes on from step, the number
    // of pastes done before; false when the window closed before the last.
    bool window(QWidget* window, const QString& where, const std::function<bool()>& ok, int& step) {
        if (composing) {
            boxes += composedAsTyped(window, where, answers, faults);
            return true;
        }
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
                // A text box takes a document's blanks as the blanks the file carries.
                const BoxRule::Spec spec = BoxGuard::SpecOf(box);
                const bool text = spec.kind == BoxRule::Kind::Text;
                const QString inserted = text ? withCarriedBlanks(p.text)
                                         : spec.kind == BoxRule::Kind::Code ? withoutBlanks(p.text)
                                                                            : p.text;
                QString expected = before;
                // A box holding only its default ("0.00") takes a paste whole.
                const QVariant byDefault = box->property(BoxGuard::DefaultProperty);
                if (byDefault.isValid() && !box->isModified() && before == byDefault.toString())
                    expected = inserted;
                else if (box->hasSelectedText())
                    expected.replace(box->selectionStart(), box->selectedText().size(), inserted);
                else
                    expected.insert(box->cursorPosition(), inserted);
                const int room = std::min(spec.boxLength > 0 ? spec.boxLength : 32767,
                                          spec.columnWidth > 0 ? spec.columnWidth : 32767);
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
                    if (p.meant && text && expected.size() <= room)
                        faults << name + ": " + p.what +
                                      ": refused: " + answers.requests().at(asked).prompt;
                } else if (after == before) {
                    faults << name + ": " + p.what + ": ignored without a word";
                } else if (after != expected) {
                    faults << name + ": " + p.what + ": cut or changed without a word";
                } else if (!readBackWhole(text ? after : asStored(after))) {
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

// A message box a test lets show is answered as a user answers it: Enter. The window it came
// from is then active again, as a window manager makes it (the offscreen platform has none), and
// its box gets the focus back.
void pressEnter(QMessageBox* box) {
    const QPointer<QWidget> from = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    QTest::keyClick(box, Qt::Key_Return);
    if (from)
        from->activateWindow();
}

// Opens the entry dialog from the payments window, as the user does, and runs act on it once it
// shows, from the dialog's own loop; the dialog is cancelled after act unless act closed it. A
// dialog a box's handler opens meanwhile (a picker) is closed as it opens, so that the walk goes
// on; a real message box is handed to onMessage. False when no entry dialog showed.
bool withEntryDialog(frmEditPayments* w, const std::function<void(FPayFrame*)>& act,
                     const std::function<void(QMessageBox*)>& onMessage = pressEnter) {
    FPayFrame* entry = nullptr;
    ShownWindows shown([&](QWidget* window) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            onMessage(box);
        } else if (auto* f = qobject_cast<FPayFrame*>(window); f && !entry) {
            entry = f;
            // The user works in the dialog: it is the active window, its boxes get the focus.
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            act(f);
            if (f->isVisible()) {
                // What the walk left in the boxes is no entry to keep.
                f->SetDataEntered(false);
                f->cmdCancel()->click();
            }
        } else if (auto* d = qobject_cast<QDialog*>(window); d && d != entry) {
            d->reject();
        }
    });
    // The dialog opens with the red slip; the walk chooses the kind.
    modRegistryApp::SetRegString(QStringLiteral("Options\\FPayFrame"),
                                 QStringLiteral("LastPayType"), QStringLiteral("ES"));
    w->cmdAdd()->click();
    return entry != nullptr;
}

// Shows the slip of the kind in the dialog, with the first debit account that takes it.
bool showKind(FPayFrame* f, const QString& tag) {
    for (int i = 0; i < f->cbosUSDAccountNr()->count(); ++i) {
        f->cbosUSDAccountNr()->setCurrentIndex(i);
        f->SelectDebitAccount(f->cbosUSDAccountNrText());
        if (f->SetPayType(tag) && f->PayEntry())
            return true;
    }
    return false;
}

// The boxes of the entry dialog under the rule that take input, the slip's first.
QList<QLineEdit*> guardedBoxes(FPayFrame* f) {
    QList<QLineEdit*> boxes;
    for (QLineEdit* box : f->findChildren<QLineEdit*>())
        if (box->isEnabled() && !box->isReadOnly() && box->window() == f &&
            BoxGuard::IsGuarded(box))
            boxes << box;
    std::stable_partition(boxes.begin(), boxes.end(),
                          [f](QLineEdit* box) { return f->PayEntry()->isAncestorOf(box); });
    return boxes;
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
            const bool entered = withEntryDialog(w, [&](FPayFrame* f) {
                if (!showKind(f, kind.Tag)) {
                    finished = true;
                    return;
                }
                if (step == 0)
                    kindsWalked << kind.Tag;
                finished = walk.window(
                    f, kind.Tag,
                    [f] {
                        f->cmdOk()->click();
                        return f->isVisible();
                    },
                    step);
            });
            ASSERT_TRUE(entered) << kind.Tag.toStdString();
        }
        EXPECT_TRUE(finished) << kind.Tag.toStdString();
    }
    EXPECT_EQ(kindsWalked.size(), SlipControls::Kinds().size())
        << kindsWalked.join(' ').toStdString();
    EXPECT_GT(walk.boxes, 60);
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join('\n').toStdString();
}

namespace {

// Types one key as a user does: its own turn of the event loop, so that what the key's
// handlers queue (a selection on entry) runs before the next key.
void press(QLineEdit* box, QChar key) {
    QApplication::processEvents();
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key(key.toUpper().unicode()), QString(key),
                        Qt::NoModifier);
    QApplication::processEvents();
}
void press(QLineEdit* box, Qt::Key key) {
    QApplication::processEvents();
    QTest::keyClick(box, key);
    QApplication::processEvents();
}
// What an input method sends for a composed character: the dead key shown, then the character
// committed in its place; empty shown: an input method that commits at once.
void compose(QLineEdit* box, const QString& shown, const QString& committed) {
    QApplication::processEvents();
    QInputMethodEvent preedit(shown, {});
    QApplication::sendEvent(box, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(box, &commit);
    QApplication::processEvents();
}

} // namespace

namespace {

// What a box shows and where its cursor and selection stand, and the messages so far.
QString boxState(const QLineEdit* box) {
    return QStringLiteral("«%1» cursor %2, «%3» selected")
        .arg(box->text())
        .arg(box->cursorPosition())
        .arg(box->selectedText());
}

// Every box of the window the user can reach takes a character composed with a dead key or
// committed by an input method as it takes the same character typed: from "25" with the cursor
// at its end, and with "25" selected, the box ends with the same text, cursor and selection and
// the same number of messages. Returns the number of boxes tried; each difference is a fault.
int composedAsTyped(QWidget* window, const QString& where, ScopedMessageAnswers& answers,
                    QStringList& faults) {
    const struct {
        const char* deadKey; // empty: an input method that commits at once
        const char* committed;
    } characters[] = {{"^", "¹"}, {"^", "ê"}, {"¨", "ü"}, {"", "é"}, {"", "7"}, {"^", "1"}};
    int boxes = 0;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        bringForward(box);
        if (!box->isEnabled() || box->isReadOnly() || box->window() != window->window() ||
            !BoxGuard::IsGuarded(box) || !box->isVisibleTo(window))
            continue;
        ++boxes;
        const QString name = where + "/" + box->objectName();
        const QString original = box->text();
        for (const bool selected : {false, true}) {
            const auto putBack = [box, selected] {
                box->setFocus(Qt::OtherFocusReason);
                box->setText(QStringLiteral("25"));
                if (selected)
                    box->selectAll();
                else
                    box->end(false);
                QApplication::processEvents();
            };
            for (const auto& c : characters) {
                const QString committed = QString::fromUtf8(c.committed);
                putBack();
                int asked = answers.count();
                QApplication::processEvents();
                QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, committed, Qt::NoModifier);
                QApplication::processEvents();
                const QString typed = boxState(box);
                const int typedMessages = answers.count() - asked;
                putBack();
                asked = answers.count();
                compose(box, QString::fromUtf8(c.deadKey), committed);
                const QString composed = boxState(box);
                const int composedMessages = answers.count() - asked;
                if (composed != typed || composedMessages != typedMessages)
                    faults << name + (selected ? " (25 selected)" : " (25)") + " + " + committed +
                                  ": composed " + composed + " " +
                                  QString::number(composedMessages) + " messages, typed " + typed +
                                  " " + QString::number(typedMessages) + " messages";
            }
        }
        box->setText(original);
    }
    return boxes;
}

} // namespace

// A character composed with a dead key ("^" then "1" or "e" on a Swiss keyboard) or committed by
// an input method goes into every box of every slip kind as the same character typed: an amount
// or number box refuses a letter or a superscript digit and keeps its amount, selected or not; a
// text box takes it.
TEST_F(BoxRuleWalk, EverySlipBoxTakesAComposedCharacterAsTheSameKeyTyped) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
    auto* w =
        qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex));
    ASSERT_NE(w, nullptr);
    ScopedMessageAnswers answers;
    QStringList faults;
    QStringList kindsWalked;
    int boxes = 0;
    for (const SlipControls::SlipKind& kind : SlipControls::Kinds()) {
        const bool entered = withEntryDialog(w, [&](FPayFrame* f) {
            if (!showKind(f, kind.Tag))
                return;
            kindsWalked << kind.Tag;
            boxes += composedAsTyped(f, kind.Tag, answers, faults);
        });
        EXPECT_TRUE(entered) << kind.Tag.toStdString();
    }
    EXPECT_EQ(kindsWalked.size(), SlipControls::Kinds().size())
        << kindsWalked.join(' ').toStdString();
    EXPECT_GT(boxes, 60);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " rows:\n" << faults.join('\n').toStdString();
}

// Every box of every slip kind whose text can be wider than the box (a name of 35 characters, an
// IBAN in groups, a BIC) shows its text from its first character once the user has left it, not
// scrolled to where the typing ended.
TEST_F(BoxRuleWalk, EverySlipBoxLeftShowsItsTextFromItsStart) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
    auto* w =
        qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex));
    ASSERT_NE(w, nullptr);
    ScopedMessageAnswers answers;
    QStringList faults;
    int wider = 0;
    for (const SlipControls::SlipKind& kind : SlipControls::Kinds()) {
        const bool entered = withEntryDialog(w, [&](FPayFrame* f) {
            if (!showKind(f, kind.Tag))
                return;
            for (QLineEdit* box : guardedBoxes(f)) {
                const BoxRule::Spec spec = BoxGuard::SpecOf(box);
                const int length = std::min(spec.boxLength > 0 ? spec.boxLength : 32767,
                                            spec.columnWidth > 0 ? spec.columnWidth : 32767);
                bringForward(box);
                if (length > 200 || !box->isVisibleTo(f))
                    continue;
                const QString name = kind.Tag + "/" + box->objectName();
                box->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                if (!box->hasFocus())
                    continue;
                // Typed to its end: the box shows the end of the line. What is typed goes again
                // once it has been looked at, so that no check of this box keeps the next one
                // from the focus.
                box->clear();
                const auto clear = qScopeGuard([box] { box->clear(); });
                for (int i = 0; i < length; ++i)
                    press(box, QChar(u'0' + (i + 1) % 10));
                const QString full = box->text();
                if (box->fontMetrics().horizontalAdvance(full) < box->width())
                    continue;
                ++wider;
                box->grab();
                // Left for the dialog's Cancel button, which runs no check.
                f->cmdCancel()->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                if (box->hasFocus() || box->text() != full)
                    continue;
                box->grab();
                if (box->cursorPosition() != 0 ||
                    box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() >=
                        box->fontMetrics().horizontalAdvance(full.left(1)))
                    faults << name + ": left, «" + full + "» is shown from its character " +
                                  QString::number(box->cursorPosition());
            }
        });
        EXPECT_TRUE(entered) << kind.Tag.toStdString();
    }
    EXPECT_GT(wider, 20);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " boxes:\n"
                                  << faults.join('\n').toStdString();
}

// Every length-limited box of every slip kind, with real message boxes, typed as a user types:
// up to its length, then one key more, Backspace and a letter. The key past the length is not
// typed and brings no message (a message box closing gives the focus back, and a box selecting
// its text then lost the line to the next key); Backspace takes the last character and the
// letter goes in after it. A paste past the length is refused in words, and the box keeps its
// line, cursor and selection through the message box.
TEST_F(BoxRuleWalk, TypingPastTheLengthOfEverySlipBoxKeepsTheLine) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
    auto* w =
        qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex));
    ASSERT_NE(w, nullptr);
    MQLGlobal::setRealMessageBoxesInTests(true);
    QStringList faults;
    QStringList kindsWalked;
    int boxes = 0;
    for (const SlipControls::SlipKind& kind : SlipControls::Kinds()) {
        QStringList messages;
        const bool entered = withEntryDialog(
            w,
            [&](FPayFrame* f) {
                if (!showKind(f, kind.Tag))
                    return;
                kindsWalked << kind.Tag;
                for (QLineEdit* box : guardedBoxes(f)) {
                    const BoxRule::Spec spec = BoxGuard::SpecOf(box);
                    if (spec.boxLength == 0 && spec.columnWidth == 0)
                        continue;
                    ++boxes;
                    const QString name = kind.Tag + "/" + box->objectName();
                    bringForward(box);
                    box->setFocus(Qt::TabFocusReason);
                    box->clear();
                    QApplication::processEvents();
                    // A letter where the box takes one, else a digit.
                    QChar key = u'x';
                    press(box, key);
                    if (box->text() != QString(key)) {
                        box->clear();
                        key = u'1';
                        press(box, key);
                    }
                    if (box->text() != QString(key)) {
                        faults << name + ": takes neither a letter nor a digit";
                        continue;
                    }
                    for (int typed = 1; typed < 400; ++typed) {
                        const QString before = box->text();
                        press(box, key);
                        if (box->text() == before)
                            break;
                    }
                    const QString full = box->text();
                    const int asked = int(messages.size());
                    press(box, key);
                    // A dead key and then the letter, and an input method's commit.
                    compose(box, QString::fromUtf8("´"), QString::fromUtf8("é"));
                    compose(box, QString(), QString::fromUtf8("é"));
                    // The space bar held down; in an account a blank sets its groups apart.
                    if (spec.kind != BoxRule::Kind::Account)
                        press(box, u' ');
                    if (messages.size() > asked)
                        faults << name +
                                      ": a key or a composed character past the length "
                                      "brought a message: " +
                                      messages.last();
                    if (box->text() != full)
                        faults << name + ": a key past the length changed the line to «" +
                                      box->text() + "»";
                    press(box, Qt::Key_Backspace);
                    if (box->text() != full.chopped(1))
                        faults << name + ": Backspace left «" + box->text() + "» of «" + full + "»";
                    press(box, key == u'x' ? u'y' : u'2');
                    if (box->text() != full.chopped(1) + (key == u'x' ? u'y' : u'2'))
                        faults << name + ": the letter after Backspace left «" + box->text() + "»";
                    // Pasted past the length: refused in words; once the message box has
                    // closed and the focus is back, the line, its cursor and its selection are
                    // as they were, and Backspace takes what was selected.
                    const QString line = box->text();
                    const int selected = std::min(2, int(line.size()) - 1);
                    box->setSelection(1, selected);
                    const int before = int(messages.size());
                    QGuiApplication::clipboard()->setText(QString(line.size() + 1, key));
                    QTest::keySequence(box, QKeySequence::Paste);
                    // The user goes on once the dialog is active again.
                    if (!QTest::qWaitForWindowActive(box->window()))
                        faults << name + ": the dialog is not active again";
                    QApplication::processEvents();
                    if (messages.size() != before + 1)
                        faults << name + ": a paste past the length brought " +
                                      QString::number(messages.size() - before) + " messages";
                    if (box->text() != line || box->selectionStart() != 1 ||
                        box->selectedText().size() != selected)
                        faults << name + ": after the refused paste the box holds «" + box->text() +
                                      "», «" + box->selectedText() + "» selected";
                    press(box, Qt::Key_Backspace);
                    if (box->text() != QString(line).remove(1, selected))
                        faults << name + ": Backspace after the refused paste left «" +
                                      box->text() + "»";
                    box->clear();
                }
            },
            [&](QMessageBox* box) {
                messages << MessageBoxWords(box);
                pressEnter(box);
            });
        EXPECT_TRUE(entered) << kind.Tag.toStdString();
    }
    MQLGlobal::setRealMessageBoxesInTests(false);
    EXPECT_EQ(kindsWalked.size(), SlipControls::Kinds().size())
        << kindsWalked.join(' ').toStdString();
    EXPECT_GT(boxes, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// What users paste into a slip as they copy it, into every box of every slip kind that stores
// it: an IBAN grouped with no-break, narrow no-break and figure spaces into every account box; a
// reference grouped so into every reference box; a name copied from a spreadsheet cell, ending
// in LF or CR LF, into every name box. Each is taken as meant, with no message: the groups as
// pasted (an account box whose column cannot hold an IBAN refuses it for its length, never for
// a blank), the name without its line end; an account or reference box left shows it with plain
// blanks.
TEST_F(BoxRuleWalk, GroupedNumbersAndPastedCellsAreTakenInEverySlip) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
    auto* w =
        qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex));
    ASSERT_NE(w, nullptr);
    const QList<QChar> blanks = {QChar(0x00A0), QChar(0x202F), QChar(0x2007), QChar(0x2009),
                                 QChar(0x3000)};
    const QString iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    const QString reference = QStringLiteral("21 00000 00003 13947 14300 09017");
    const QString name = QString::fromUtf8("Müller AG");
    QStringList faults;
    int accounts = 0;
    int references = 0;
    int names = 0;
    for (const SlipControls::SlipKind& kind : SlipControls::Kinds()) {
        const bool entered = withEntryDialog(w, [&](FPayFrame* f) {
            if (!showKind(f, kind.Tag))
                return;
            for (QLineEdit* box : guardedBoxes(f)) {
                const BoxRule::Spec spec = BoxGuard::SpecOf(box);
                const QString column = box->property(BoxGuard::ColumnProperty).isValid()
                                           ? box->property(BoxGuard::ColumnProperty).toString()
                                           : BoxRule::ColumnOfBoxName(box->objectName());
                QStringList pastes;
                if (spec.kind == BoxRule::Kind::Account) {
                    ++accounts;
                    for (QChar blank : blanks)
                        pastes << QString(iban).replace(u' ', blank);
                } else if (spec.kind == BoxRule::Kind::DigitGroups) {
                    ++references;
                    for (QChar blank : blanks)
                        pastes << QString(reference).replace(u' ', blank);
                } else if (column.endsWith(QLatin1String("_Name"))) {
                    ++names;
                    pastes << name + u'\n' << name + QStringLiteral("\r\n");
                } else {
                    continue;
                }
                const QString boxName = kind.Tag + "/" + box->objectName();
                bringForward(box);
                for (const QString& paste : pastes) {
                    const QString what =
                        boxName + " «" +
                        QString(paste).replace(u'\n', "\\n").replace(u'\r', "\\r") + "»";
                    box->setFocus(Qt::TabFocusReason);
                    box->clear();
                    ScopedMessageAnswers answers;
                    QGuiApplication::clipboard()->setText(paste);
                    QTest::keySequence(box, QKeySequence::Paste);
                    const bool tooLong = spec.columnWidth > 0 && spec.columnWidth < 21 &&
                                         spec.kind == BoxRule::Kind::Account;
                    if (tooLong) {
                        if (answers.count() != 1 ||
                            !answers.last().prompt.contains(QString::number(spec.columnWidth)))
                            faults << what + ": not refused for its length: " +
                                          (answers.count() ? answers.last().prompt : QString());
                        continue;
                    }
                    const QString expected = BoxRule::PastedText(paste);
                    if (answers.count())
                        faults << what + ": refused: " + answers.last().prompt;
                    else if (box->text() != expected)
                        faults << what + ": taken as «" + box->text() + "»";
                    // Left, an account or a reference shows plain blanks.
                    if (spec.kind != BoxRule::Kind::Text && box->isVisible()) {
                        QTest::keyClick(box, Qt::Key_Tab);
                        for (QChar blank : blanks)
                            if (box->text().contains(blank))
                                faults << what + ": shown as «" + box->text() + "» when left";
                    }
                    // Typed key by key, and committed by an input method character by
                    // character: taken as pasted, or with plain blanks where the box's keys are
                    // filtered.
                    if (spec.kind == BoxRule::Kind::Text || !box->isVisible())
                        continue;
                    for (const bool byKey : {true, false}) {
                        box->setFocus(Qt::TabFocusReason);
                        box->clear();
                        ScopedMessageAnswers typedAnswers;
                        for (const QChar ch : paste) {
                            if (byKey) {
                                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch),
                                                    Qt::NoModifier);
                            } else {
                                QInputMethodEvent commit;
                                commit.setCommitString(QString(ch));
                                QApplication::sendEvent(box, &commit);
                            }
                        }
                        const QString how =
                            byKey ? QStringLiteral(" typed") : QStringLiteral(" committed");
                        if (typedAnswers.count())
                            faults << what + how + ": refused: " + typedAnswers.last().prompt;
                        else if (modCheck::PlainGroupBlanks(box->text()) !=
                                 modCheck::PlainGroupBlanks(expected))
                            faults << what + how + ": taken as «" + box->text() + "»";
                    }
                }
                box->clear();
            }
        });
        EXPECT_TRUE(entered) << kind.Tag.toStdString();
    }
    EXPECT_GE(accounts, 4);
    EXPECT_GE(references, 1);
    EXPECT_GE(names, 6);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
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
            const auto closeWindow = [](QWidget* window) {
                if (auto* d = qobject_cast<QDialog*>(window))
                    d->reject();
                else
                    window->close();
            };
            // The entry's window: a dialog, or a window of its own with its own loop (the ESR
            // manager). A dialog it opens in turn (a picker) is closed as it opens.
            QWidget* walked = nullptr;
            bool done = false;
            ShownWindows shown([&](QWidget* window) {
                const bool own =
                    (qobject_cast<QDialog*>(window) || qobject_cast<QMainWindow*>(window)) &&
                    !qobject_cast<QMessageBox*>(window) && window != modMain::MainWindow();
                if (!own)
                    return;
                if (walked) {
                    if (window != walked)
                        closeWindow(window);
                    return;
                }
                walked = window;
                if (step == 0)
                    windowsWalked << window->objectName();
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
                done = true;
            });
            entry->trigger();
            // A window in a loop of its own has been walked when trigger returns; one without
            // is walked from the loop that runs now, or the entry opens none.
            const bool opens = std::any_of(
                shown.windows().begin(), shown.windows().end(), [](const QPointer<QWidget>& w) {
                    return w && (qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w)) &&
                           !qobject_cast<QMessageBox*>(w) && w != modMain::MainWindow();
                });
            if (!done && opens)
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

// The master-data windows and the Tools windows' guarded boxes take a composed character as the
// same character typed, as the slips do.
TEST_F(BoxRuleWalk, EveryMasterDataBoxTakesAComposedCharacterAsTheSameKeyTyped) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    ScopedMessageAnswers answers;
    Walk walk{answers};
    walk.composing = true;
    QStringList windowsWalked;
    for (const char* menu : {"mnuToolsData", "mnuTools"}) {
        QMenu* entries = menuNamed(main, menu);
        ASSERT_NE(entries, nullptr) << menu;
        windowsWalked << walkMenu(entries, walk);
    }
    EXPECT_GE(windowsWalked.size(), 7) << windowsWalked.join(' ').toStdString();
    EXPECT_GT(walk.boxes, 12);
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.size() << " rows:\n"
                                       << walk.faults.join('\n').toStdString();
}

namespace {

// Chooses, as the user does in the dialog's list, the first debit account that is (or is not) a
// postal account, and the foreign slip; the slip, or none.
ctlAUS* foreignSlip(FPayFrame* f, bool postalAccount) {
    QComboBox* accounts = f->cbosUSDAccountNr();
    for (int i = 0; i < accounts->count(); ++i) {
        accounts->setCurrentIndex(i);
        // A bank debit account is an IBAN; a postal one is not.
        if (modCheck::LooksLikeIBAN(f->cbosUSDAccountNrText()) == postalAccount)
            continue;
        emit accounts->activated(i);
        if (!dynamic_cast<ctlAUS*>(f->PayEntry()) && !f->SetPayType(QStringLiteral("AUS")))
            return nullptr;
        return dynamic_cast<ctlAUS*>(f->PayEntry());
    }
    return nullptr;
}

// Types the text into the slip's box as the user does: the box entered, its text replaced.
void typeInto(QWidget* slip, const char* box, const QString& text) {
    auto* b = slip->findChild<QLineEdit*>(QLatin1String(box));
    ASSERT_NE(b, nullptr) << box;
    b->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    b->selectAll();
    for (const QChar c : text)
        press(b, c);
}

} // namespace

// The foreign slip of a bank debit account refuses a German IBAN (22 characters; the DTA foreign
// record holds 21) and says where it is taken. Followed as the user reads it, in German and in
// French: the postal debit account, the service the message names, the box it names; there the
// IBAN is typed, taken whole, and the payment is stored with it.
TEST_F(BoxRuleWalk, TheLongIBANMessageLeadsToABoxThatTakesTheIBAN) {
    const struct {
        int16_t code;
        const char* letter;
        const char* quotes; // how the language quotes the names of the service and the box
    } languages[] = {{7, "de", "«\\s*([^«»]+?)\\s*»"}, {12, "fr", "«\\s*([^«»]+?)\\s*»"}};
    const QString iban = QStringLiteral("DE89 3704 0044 0532 0130 00");
    for (const auto& l : languages) {
        SCOPED_TRACE(l.letter);
        AppHome home;
        AppHome::setUser(QStringLiteral("Language"), l.code);
        ASSERT_TRUE(AppHome::start());
        ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
        auto* w =
            qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex));
        ASSERT_NE(w, nullptr);
        ScopedMessageAnswers answers;
        bool stored = false;
        const bool entered = withEntryDialog(w, [&](FPayFrame* f) {
            ctlAUS* slip = foreignSlip(f, false);
            ASSERT_NE(slip, nullptr);
            const auto fill = [&](ctlAUS* on) {
                typeInto(on, "txtPAY_Amount", QStringLiteral("12.50"));
                typeInto(on, "txtCRE_Name", QStringLiteral("Neue Firma"));
                typeInto(on, "txtCRE_Location", QStringLiteral("Berlin"));
                typeInto(on, "txtBNK_Name", QStringLiteral("Deutsche Bank"));
                typeInto(on, "txtBNK_Location", QStringLiteral("Berlin"));
            };
            fill(slip);
            typeInto(slip, "txtCRE_AccountNr", iban);
            f->cmdOk()->click();
            ASSERT_TRUE(f->isVisible());
            ASSERT_EQ(answers.count(), 1);
            const QString message = answers.last().prompt;
            // The message names the service and the box that take the IBAN, after why the
            // field is too short.
            const QString why = message.section(QStringLiteral("\n\n"), -1);
            QStringList named;
            auto it = QRegularExpression(QString::fromUtf8(l.quotes)).globalMatch(why);
            while (it.hasNext())
                named << it.next().captured(1).trimmed();
            ASSERT_EQ(named.size(), 2) << message.toStdString();
            // The postal debit account it names.
            slip = foreignSlip(f, true);
            ASSERT_NE(slip, nullptr) << "no postal debit account";
            QRadioButton* service = nullptr;
            for (QRadioButton* b : slip->findChildren<QRadioButton*>())
                if (b->isVisible() && b->text().remove(u'&').trimmed() == named.at(0))
                    service = b;
            ASSERT_NE(service, nullptr) << named.at(0).toStdString();
            service->click();
            slip->ChooseCountry(QStringLiteral("DE"));
            slip->ChooseCurrency(QStringLiteral("EUR"));
            QLineEdit* box = nullptr;
            for (QLabel* label : slip->findChildren<QLabel*>()) {
                QString caption = label->text().remove(u'&').trimmed();
                if (caption.endsWith(u':'))
                    caption = caption.chopped(1).trimmed();
                if (label->isVisible() && caption == named.at(1))
                    box = slip->findChild<QLineEdit*>(QStringLiteral("txt") +
                                                      label->objectName().mid(3));
            }
            ASSERT_NE(box, nullptr) << named.at(1).toStdString();
            ASSERT_TRUE(box->isVisible());
            fill(slip);
            typeInto(slip, box->objectName().toLatin1().constData(), iban);
            EXPECT_EQ(modCheck::WithoutGroupBlanks(box->text()),
                      modCheck::WithoutGroupBlanks(iban));
            f->cmdOk()->click();
            EXPECT_EQ(answers.count(), 1) << answers.last().prompt.toStdString();
            stored = !f->isVisible();
        });
        EXPECT_TRUE(entered);
        EXPECT_TRUE(stored);
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(modGlobal::Database()->OpenRecordset(
            rs,
            QStringLiteral(
                "SELECT CRE_BankAccountNr FROM Creditors WHERE CRE_Name = 'Neue Firma';"),
            4));
        EXPECT_FALSE(rs->IsEOF()) << "no payment stored";
        if (!rs->IsEOF())
            EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("DE89370400440532013000"));
        rs.reset();
        modMain::Shutdown();
    }
}

// The road a user takes, on the screen: the demo home in German and in French, a red slip opened
// from the payments window, a soft hyphen pasted into its name box; the bank slip, a letter
// pasted into its clearing box, then a clearing number of the bank list whose name is longer than
// the box, and a soft hyphen pasted into the bank's name. The message boxes the user gets, and
// the bank slip after the lookup, are written to PNG files: each message names the box in the
// program's language, telling the beneficiary's name from the bank's, leaves no placeholder and
// shows its whole text; the bank's long name is shown from its beginning.
TEST_F(BoxRuleWalk, RefusalsOnTheScreenNameTheBoxInTheUsersLanguage) {
    const QString folder = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    struct Language {
        int16_t code;
        const char* letter;
        const char* nameBox; // how the box is named in the language
        const char* clearingBox;
        const char* bankNameBox;
        const char* invisible; // a character no one sees is said to be one
    };
    const Language languages[] = {
        {7, "de", "Name des Begünstigten", "Clearing", "Name der Bank", "unsichtbar"},
        {12, "fr", "nom du bénéficiaire", "clearing", "nom de la banque", "invisible"}};
    const QString longName = QString::fromUtf8("Crédit Agricole Financements (Suisse) SA");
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
        // Every message box as it shows: its words, a picture, and whether it shows them whole.
        QStringList shown;
        QStringList clipped;
        const auto record = [&](QMessageBox* box) {
            const QString name = QStringLiteral("refusal-%1-%2.png")
                                     .arg(QLatin1String(l.letter))
                                     .arg(shown.size() + 1);
            shown << MessageBoxWords(box);
            EXPECT_TRUE(box->grab().save(folder + u'/' + name)) << name.toStdString();
            for (QLabel* label : box->findChildren<QLabel*>())
                if (!label->text().isEmpty() &&
                    (label->width() < label->minimumSizeHint().width() ||
                     label->height() < label->heightForWidth(label->width())))
                    clipped << name + QStringLiteral(": ") + label->text();
            if (box->width() < box->minimumSizeHint().width())
                clipped << name;
            pressEnter(box);
        };
        bool walked = false;
        const bool entered = withEntryDialog(
            w,
            [&](FPayFrame* f) {
                ASSERT_TRUE(f->SetPayType(QStringLiteral("ES")) && f->PayEntry());
                auto* name = f->PayEntry()->findChild<QLineEdit*>(QStringLiteral("txtCRE_Name"));
                ASSERT_NE(name, nullptr);
                name->setFocus();
                QGuiApplication::clipboard()->setText(QString::fromUtf8("Garage Zürich") +
                                                      QChar(0x00AD) + QStringLiteral("see"));
                QTest::keySequence(name, QKeySequence::Paste);
                EXPECT_EQ(name->text(), QString());
                // The user goes on once the dialog is active again.
                ASSERT_TRUE(QTest::qWaitForWindowActive(f));
                ASSERT_TRUE(showKind(f, QStringLiteral("BANK")));
                auto* clearing =
                    f->PayEntry()->findChild<QLineEdit*>(QStringLiteral("txtBNK_ClearingNr"));
                auto* bankName =
                    f->PayEntry()->findChild<QLineEdit*>(QStringLiteral("txtBNK_Name"));
                ASSERT_NE(clearing, nullptr);
                ASSERT_NE(bankName, nullptr);
                clearing->setFocus();
                QGuiApplication::clipboard()->setText(QStringLiteral("47I1"));
                QTest::keySequence(clearing, QKeySequence::Paste);
                EXPECT_EQ(clearing->text(), QString());
                ASSERT_TRUE(QTest::qWaitForWindowActive(f));
                // A bank of the bank list, looked up when the box is left.
                QTest::keyClicks(clearing, QStringLiteral("8243"));
                QTest::keyClick(clearing, Qt::Key_Tab);
                QApplication::processEvents();
                EXPECT_EQ(bankName->text(), longName);
                EXPECT_EQ(bankName->cursorPosition(), 0);
                const QString picture =
                    QStringLiteral("bankslip-longname-%1.png").arg(QLatin1String(l.letter));
                EXPECT_TRUE(f->grab().save(folder + u'/' + picture)) << picture.toStdString();
                bankName->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
                QGuiApplication::clipboard()->setText(longName.left(15) + QChar(0x00AD));
                QTest::keySequence(bankName, QKeySequence::Paste);
                EXPECT_EQ(bankName->text(), longName);
                walked = true;
            },
            record);
        MQLGlobal::setRealMessageBoxesInTests(false);
        EXPECT_TRUE(entered);
        EXPECT_TRUE(walked);
        ASSERT_EQ(shown.size(), 3) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown.at(0).contains(QString::fromUtf8(l.nameBox)))
            << shown.at(0).toStdString();
        EXPECT_TRUE(shown.at(0).contains(QLatin1String(l.invisible))) << shown.at(0).toStdString();
        EXPECT_TRUE(shown.at(1).contains(QLatin1String(l.clearingBox), Qt::CaseInsensitive))
            << shown.at(1).toStdString();
        EXPECT_TRUE(shown.at(2).contains(QString::fromUtf8(l.bankNameBox)))
            << shown.at(2).toStdString();
        for (const QString& words : shown)
            EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("%\\d"))))
                << words.toStdString();
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
        modMain::Shutdown();
    }
}
