#include "BoxGuard.h"

#include "MQLGlobal.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace BoxGuard {

namespace {

constexpr char GuardedProperty[] = "boxRuleWindow";
constexpr int16_t TitleIncompleteData = 1519;
constexpr int16_t MsgCharacter = 21717;
constexpr int16_t MsgNotDigit = 21718;
constexpr int16_t MsgTooLong = 21719;
constexpr int16_t TextVisibleCharacter = 21721;
constexpr int16_t TextInvisibleCharacter = 21722;

// The character at the position as the user's language names it; one no one sees by its code
// and in words.
QString describe(const QString& text, qsizetype position) {
    QString visible = modResourceString::GetResText(TextVisibleCharacter);
    QString invisible = modResourceString::GetResText(TextInvisibleCharacter);
    if (visible.isEmpty())
        visible = QStringLiteral("«%1» (%2)");
    if (invisible.isEmpty())
        invisible = QStringLiteral("%1");
    return BoxRule::DescribeCharacter(text, position, visible, invisible);
}

void showRefusal(const QString& words) {
    MQLGlobal::ShowMessage(modResourceString::GetResText(TitleIncompleteData), words,
                           MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
}

// The box's text with what is selected (or nothing, at the cursor) replaced by the insertion.
QString withInsertion(const QLineEdit* box, const QString& insertion) {
    QString text = box->text();
    if (box->hasSelectedText())
        return text.replace(box->selectionStart(), box->selectedText().size(), insertion);
    return text.insert(box->cursorPosition(), insertion);
}

// A key whose text the box types, as QLineEdit decides it (control keys such as Delete,
// Backspace or Tab type nothing).
bool typesText(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    const auto mods = key->modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

QString refusal(const QLineEdit* box, const QString& text, const BoxRule::Spec& spec);

// How a character reaches a box: a key, a composition of the input method (a dead key, a
// compose sequence, an IME), or a paste or a drop.
enum class Arrival { Typed, Composed, Pasted };

// What a box takes of an insertion: a text box takes the blanks a document holds that an order
// file cannot carry as the blank they stand for there; a BIC's box takes a BIC in capitals and
// none of the blanks it is copied with (nor a spreadsheet cell's tab), as it is stored so; a
// number's or a bank code's box takes a pasted one without the blanks around it.
QString taken(const QLineEdit* box, const QString& insertion, Arrival arrival) {
    const BoxRule::Kind kind = SpecOf(box).kind;
    switch (kind) {
    case BoxRule::Kind::Text:
        return modCheck::CarriedBlanks(insertion);
    case BoxRule::Kind::Code:
        // A blank typed after the word that names a BIC ("BIC ") sets the word apart; the box
        // keeps it only there (heldForm).
        if (arrival != Arrival::Pasted && insertion == QLatin1String(" "))
            return insertion;
        return BoxRule::StoredForm(kind, insertion);
    case BoxRule::Kind::BankCode:
    case BoxRule::Kind::Digits:
        if (arrival == Arrival::Pasted)
            return modCheck::CarriedBlanks(insertion.trimmed());
        return kind == BoxRule::Kind::Digits ? insertion : modCheck::CarriedBlanks(insertion);
    default:
        return insertion;
    }
}

// Where an insertion goes: the start of the selection it replaces, else the cursor.
qsizetype insertionStart(const QLineEdit* box) {
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

// The form a box holds a text in while the user types on: its stored form, but a bank's code
// keeps the blanks just typed at its end, which set its next word apart ("SORTCODE " before
// "200000"); a paste is held in its stored form at once.
QString heldForm(const QLineEdit* box, const QString& candidate, Arrival arrival) {
    const BoxRule::Kind kind = SpecOf(box).kind;
    if (kind == BoxRule::Kind::Code && arrival != Arrival::Pasted) {
        // A BIC's box keeps a blank typed after a word that names a code ("BIC ", "SWIFT: ",
        // "BANK "): the code that follows goes in without the word once it is a BIC, and is
        // never joined to the word before. Any other blank it drops.
        qsizetype end = candidate.size();
        while (end > 0 && candidate.at(end - 1) == u' ')
            --end;
        const QString head = candidate.left(end);
        QString code;
        if (end < candidate.size() && !head.trimmed().isEmpty() &&
            modCheck::BankCodeLabel(head + QStringLiteral(" X"), &code) !=
                modCheck::BankCodeKind::Unnamed &&
            code == QLatin1String("X"))
            return head.trimmed().toUpper() + u' ';
    }
    if (kind != BoxRule::Kind::BankCode || arrival == Arrival::Pasted)
        return BoxRule::StoredForm(kind, candidate);
    qsizetype end = candidate.size();
    while (end > 0 && candidate.at(end - 1) == u' ')
        --end;
    return BoxRule::StoredForm(kind, candidate.left(end)) + candidate.mid(end);
}

// A bank's code typed key by key at its end is kept beside the box as typed, so that a text the
// rule reads as a BIC on the way ("SORTCODE 200" as SORTCODE200) opens up again, blanks and all,
// once the next key makes it none ("SORTCODE 2000"). Only while the box shows that text's form.
constexpr char TypedProperty[] = "boxTyped";

QString typedSoFar(const QLineEdit* box) {
    const QString typed = box->property(TypedProperty).toString();
    if (!typed.isEmpty() && heldForm(box, typed, Arrival::Typed) == box->text())
        return typed;
    return box->text();
}

// Puts the box's whole text in its stored form when the insertion made it another (a bank's
// code becoming a BIC with its fourth letter: "cob" and "a" give "COBA"), the cursor after what
// was inserted; false when the text is in its form already and the insertion goes in as it is.
bool putStoredForm(QLineEdit* box, const QString& candidate, qsizetype insertionEnd,
                   Arrival arrival = Arrival::Pasted) {
    const QString stored = heldForm(box, candidate, arrival);
    if (stored == candidate)
        return false;
    // What the stored form drops before the cursor: blanks, and the word that named a BIC.
    qsizetype from = 0;
    if (SpecOf(box).kind == BoxRule::Kind::Code && !BoxRule::CodeWithoutLabel(candidate).isEmpty())
        from = candidate.size() - modCheck::BankCodeWithoutLabel(candidate).size();
    qsizetype characters = 0;
    for (qsizetype i = from; i < insertionEnd && i < candidate.size(); ++i)
        if (!candidate.at(i).isSpace())
            ++characters;
    // The cursor after as many characters of the stored form, which may keep a word's blank.
    qsizetype cursor = 0;
    for (; cursor < stored.size() && characters > 0; ++cursor)
        if (!stored.at(cursor).isSpace())
            --characters;
    if (stored != box->text()) {
        box->selectAll();
        box->insert(stored);
    }
    box->setCursorPosition(int(cursor));
    return true;
}

// Whether the box holds only the text the program put there as its default ("0.00"), which a
// paste replaces whole rather than going in beside it.
bool holdsDefault(const QLineEdit* box) {
    const QVariant value = box->property(DefaultProperty);
    return value.isValid() && !box->isModified() && box->text() == value.toString();
}

// Refuses an insertion the rule refuses; true when it was refused. A key or a composed
// character past the box's length is simply not typed, with a beep, as a box with a length
// does: a message in the middle of a word would take the user's next keys. So is a composed
// character that is no digit in a number box, as the box's key filter refuses a typed one.
// Anything else is refused in words. beforeRefusal runs first when the insertion is refused.
bool refuseInsertion(QLineEdit* box, const QString& candidate, Arrival arrival,
                     const std::function<void()>& beforeRefusal = {}) {
    BoxRule::Spec spec = SpecOf(box);
    const bool typed = arrival == Arrival::Typed;
    // A reference's group blanks are plain blanks however they come; its digits are the key
    // filter's.
    const QString judged = typed && spec.kind == BoxRule::Kind::DigitGroups
                               ? modCheck::PlainGroupBlanks(candidate)
                               : candidate;
    // A code's box counts the code without the word that names it, typed or not.
    if (typed && spec.kind != BoxRule::Kind::Account && spec.kind != BoxRule::Kind::Code &&
        spec.kind != BoxRule::Kind::BankCode)
        spec.kind = BoxRule::Kind::Text;
    const BoxRule::Fault fault = BoxRule::Check(judged, spec).fault;
    if ((arrival != Arrival::Pasted && fault == BoxRule::Fault::TooLong) ||
        (arrival == Arrival::Composed && fault == BoxRule::Fault::NotDigit)) {
        if (beforeRefusal)
            beforeRefusal();
        QApplication::beep();
        return true;
    }
    const QString words = refusal(box, judged, spec);
    if (words.isEmpty())
        return false;
    if (beforeRefusal)
        beforeRefusal();
    showRefusal(words);
    return true;
}

// A box the user has left shows its text from its start, as it is read (an account's country,
// a code's first letter), not scrolled to where the typing ended. After the box's own handlers
// for leaving, which may put another text there; never inside a message's loop, which runs it
// while the message holds the focus, and not once the focus is back in the box (given back by
// a check, the window's focus even while the window waits to be active again).
void showFromStart(const QPointer<QLineEdit>& box) {
    if (!box)
        return;
    MQLGlobal::AfterMessages(box, [box] {
        if (!box)
            return;
        if (MQLGlobal::MessageOpen()) {
            showFromStart(box);
            return;
        }
        const QWidget* combo = qobject_cast<QComboBox*>(box->parentWidget());
        const auto holds = [&](const QWidget* focus) {
            return focus && (focus == box || focus == combo);
        };
        if (!holds(QApplication::focusWidget()) && !holds(box->window()->focusWidget()))
            box->setCursorPosition(0);
    });
}

// Where the user left a box: its text, caret and selection as they were when the focus moved
// on (the box drops its selection then). When the focus comes back without the user entering
// the box (a check giving it back after its message), the box holding the same text, the
// caret and the selection are put back, so the next key goes where the user left off.
constexpr char LeftAtProperty[] = "boxLeftAt";

void rememberWhereLeft(QLineEdit* box) {
    box->setProperty(LeftAtProperty,
                     QVariantList{box->text(), box->cursorPosition(), box->selectionStart(),
                                  int(box->selectedText().size())});
}

void backWhereLeft(QLineEdit* box, const QFocusEvent* event) {
    const QVariantList left = box->property(LeftAtProperty).toList();
    if (left.isEmpty())
        return;
    box->setProperty(LeftAtProperty, QVariant());
    if (SelectsOnEntry(event) || left.at(0).toString() != box->text())
        return;
    const int length = left.at(3).toInt();
    if (length > 0)
        box->setSelection(left.at(2).toInt(), length);
    else
        box->setCursorPosition(left.at(1).toInt());
}

// A composed character goes in as the same character typed: through the box's and its
// window's key filters (an amount box takes digits, a postal account digits and dashes), so
// that what a keyboard refuses a dead key or an input method does not bring in. The
// composition shown ends first; a commit of several characters is typed one by one.
void typeComposed(QLineEdit* box, const QInputMethodEvent& im) {
    QPointer<QLineEdit> target(box);
    QInputMethodEvent none;
    QApplication::sendEvent(box, &none);
    const QString committed = im.commitString();
    for (qsizetype i = 0; i < committed.size() && target; ++i) {
        qsizetype length = 1;
        if (committed.at(i).isHighSurrogate() && i + 1 < committed.size() &&
            committed.at(i + 1).isLowSurrogate())
            length = 2;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, committed.mid(i, length));
        QApplication::sendEvent(target, &key);
        i += length - 1;
    }
    if (target && !im.preeditString().isEmpty()) {
        QInputMethodEvent shown(im.preeditString(), im.attributes());
        QApplication::sendEvent(target, &shown);
    }
}

// Holds a paste of the clipboard to the rule, its one trailing line end dropped; true when the
// paste is done with (refused, or pasted here as the box takes it), false when the box's own
// paste takes it as it is.
bool pasteClipboard(QLineEdit* box, QClipboard::Mode mode) {
    const QString clip = QGuiApplication::clipboard()->text(mode);
    const QString text = taken(box, BoxRule::PastedText(clip), Arrival::Pasted);
    const bool whole = holdsDefault(box);
    // The middle button's paste replaces no selection: it goes in at the cursor.
    QString candidate = box->text();
    qsizetype start = 0;
    if (whole) {
        candidate = text;
    } else if (mode == QClipboard::Selection) {
        start = box->cursorPosition();
        candidate.insert(start, text);
    } else {
        start = insertionStart(box);
        candidate = withInsertion(box, text);
    }
    if (refuseInsertion(box, candidate, Arrival::Pasted))
        return true;
    if (putStoredForm(box, candidate, start + text.size()))
        return true;
    if (text == clip && !whole)
        return false;
    if (whole)
        box->selectAll();
    else if (mode == QClipboard::Selection)
        box->deselect();
    box->insert(text);
    return true;
}

// Holds a drop to the rule, its one trailing line end dropped; true when it is done with.
bool drop(QLineEdit* box, QDropEvent* event) {
    static bool redelivering = false;
    if (redelivering || !event->mimeData() || !event->mimeData()->hasText())
        return false;
    const QString dropped = event->mimeData()->text();
    const QString text = taken(box, BoxRule::PastedText(dropped), Arrival::Pasted);
    const bool whole = holdsDefault(box);
    QString candidate = box->text();
    const qsizetype start = whole ? 0 : box->cursorPositionAt(event->position().toPoint());
    if (whole)
        candidate = text;
    else
        candidate.insert(start, text);
    if (refuseInsertion(box, candidate, Arrival::Pasted)) {
        event->ignore();
        return true;
    }
    if (putStoredForm(box, candidate, start + text.size())) {
        // A copy: the text dragged stays where it came from.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }
    if (whole) {
        // A copy: the text dragged stays where it came from.
        box->selectAll();
        box->insert(text);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }
    if (text == dropped)
        return false;
    // The box's own drop, of the text without its line end.
    QMimeData plain;
    plain.setText(text);
    QDropEvent again(event->position(), event->possibleActions(), &plain, event->buttons(),
                     event->modifiers());
    again.setDropAction(event->dropAction());
    redelivering = true;
    QApplication::sendEvent(box, &again);
    redelivering = false;
    event->setDropAction(again.dropAction());
    event->setAccepted(again.isAccepted());
    return true;
}

// The paste entry of a box's standard menu: named "edit-paste" by newer Qt, shown with the
// paste shortcut by every Qt.
QAction* pasteAction(const QMenu* menu) {
    const QString shortcut =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste") ||
            (!shortcut.trimmed().isEmpty() && action->text().endsWith(shortcut)))
            return action;
    return nullptr;
}

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusOut:
        case QEvent::FocusIn:
            break;
        default:
            return false;
        }
        auto* box = qobject_cast<QLineEdit*>(watched);
        // An editable combo box takes the focus for its edit.
        if (auto* combo = qobject_cast<QComboBox*>(watched);
            combo && (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn))
            box = combo->lineEdit();
        if (!box || box->isReadOnly() || !box->isEnabled() || !IsGuarded(box))
            return false;
        switch (event->type()) {
        case QEvent::FocusOut:
            if (FocusMoved(static_cast<QFocusEvent*>(event))) {
                rememberWhereLeft(box);
                showFromStart(box);
            }
            return false;
        case QEvent::FocusIn:
            backWhereLeft(box, static_cast<QFocusEvent*>(event));
            return false;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste))
                return pasteClipboard(box, QClipboard::Clipboard);
            // A typed key that is no digit in a number box is the box's own key filter's to
            // refuse (it may count it as touching the box); the rest of the rule applies here.
            if (!typesText(key))
                return false;
            const QString text = taken(box, key->text(), Arrival::Typed);
            if (SpecOf(box).kind == BoxRule::Kind::BankCode && !box->hasSelectedText() &&
                box->cursorPosition() == box->text().size()) {
                const QString typed = typedSoFar(box) + text;
                const QString held = heldForm(box, typed, Arrival::Typed);
                if (refuseInsertion(box, held, Arrival::Typed))
                    return true;
                box->setProperty(TypedProperty, typed);
                if (held != box->text() + text) {
                    box->selectAll();
                    box->insert(held);
                    return true;
                }
            }
            const QString candidate = withInsertion(box, text);
            if (refuseInsertion(box, candidate, Arrival::Typed))
                return true;
            if (putStoredForm(box, candidate, insertionStart(box) + text.size(), Arrival::Typed))
                return true;
            if (text == key->text())
                return false;
            // The key as the box takes it, through the box's own handlers.
            QKeyEvent again(key->type(), key->key(), key->modifiers(), text, key->isAutoRepeat(),
                            key->count());
            QApplication::sendEvent(box, &again);
            key->setAccepted(again.isAccepted());
            return true;
        }
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(event);
            // A dead key shown over a selection would take the selected text away before the
            // character it composes is judged: while text is selected the box shows no
            // composition, and the character, once composed, replaces the selection as a typed
            // one does, or is refused with the selection kept.
            if (im->commitString().isEmpty())
                return im->replacementLength() == 0 && box->hasSelectedText();
            const QString text = taken(box, im->commitString(), Arrival::Composed);
            // Refused, the composition ends without a character: what it showed goes, the line
            // stays.
            const auto endComposition = [box] {
                QInputMethodEvent none;
                QApplication::sendEvent(box, &none);
            };
            const QString candidate = withInsertion(box, text);
            if (refuseInsertion(box, candidate, Arrival::Composed, endComposition))
                return true;
            if (heldForm(box, candidate, Arrival::Composed) != candidate) {
                const qsizetype end = insertionStart(box) + text.size();
                endComposition();
                putStoredForm(box, candidate, end, Arrival::Composed);
                return true;
            }
            if (im->replacementLength() == 0) {
                typeComposed(box, *im);
                return true;
            }
            if (text == im->commitString())
                return false;
            QInputMethodEvent again(im->preeditString(), im->attributes());
            again.setCommitString(text, im->replacementStart(), im->replacementLength());
            QApplication::sendEvent(box, &again);
            return true;
        }
        case QEvent::ContextMenu: {
            // The box's own menu, its paste held to the rule.
            auto* menu = box->createStandardContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            if (QAction* paste = pasteAction(menu)) {
                QObject::disconnect(paste, nullptr, box, nullptr);
                QPointer<QLineEdit> target(box);
                QObject::connect(paste, &QAction::triggered, box, [target] {
                    if (target && !pasteClipboard(target, QClipboard::Clipboard))
                        target->paste();
                });
            }
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::Drop:
            return drop(box, static_cast<QDropEvent*>(event));
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            return mouse->button() == Qt::MiddleButton &&
                   QGuiApplication::clipboard()->supportsSelection() &&
                   pasteClipboard(box, QClipboard::Selection);
        }
        default:
            return false;
        }
    }
};

void installFilter() {
    static QPointer<Filter> filter;
    if (filter || !qApp)
        return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

// The widget whose name binds a box: a combo box's own edit is named by the combo.
const QWidget* namedControl(const QLineEdit* box) {
    if (box->objectName().isEmpty())
        if (auto* combo = qobject_cast<const QComboBox*>(box->parentWidget()))
            return combo;
    return box;
}

QString columnOf(const QLineEdit* box) {
    const QVariant bound = box->property(ColumnProperty);
    if (bound.isValid())
        return bound.toString();
    return BoxRule::ColumnOfBoxName(namedControl(box)->objectName());
}

} // namespace

void Guard(QWidget* window) {
    if (!window)
        return;
    window->setProperty(GuardedProperty, true);
    installFilter();
}

void Leave(QWidget* widget) {
    if (widget)
        widget->setProperty(GuardedProperty, false);
}

bool IsGuarded(const QLineEdit* box) {
    // What a password box holds is no stored text and is never shown in a message.
    if (box->echoMode() != QLineEdit::Normal)
        return false;
    // The nearest that says decides: a part left out of a guarded window stays out.
    for (const QObject* o = box; o; o = o->parent()) {
        const QVariant guarded = o->property(GuardedProperty);
        if (guarded.isValid())
            return guarded.toBool();
    }
    return false;
}

BoxRule::Spec SpecOf(const QLineEdit* box) {
    BoxRule::Spec spec;
    const QString column = columnOf(box);
    if (!column.isEmpty()) {
        spec.kind = BoxRule::KindOfColumn(column);
        spec.columnWidth = BoxRule::ColumnWidth(column);
    }
    const QString kind = box->property(KindProperty).toString();
    if (kind == QLatin1String("text"))
        spec.kind = BoxRule::Kind::Text;
    else if (kind == QLatin1String("bankcode"))
        spec.kind = BoxRule::Kind::BankCode;
    // 32767 is the box's own default: no length of its own.
    if (box->maxLength() > 0 && box->maxLength() < 32767)
        spec.boxLength = box->maxLength();
    if (const int code = box->property(CodeLengthProperty).toInt(); code > 0)
        spec.boxLength = code;
    return spec;
}

QString BoxName(const QLineEdit* box) {
    const QWidget* control = namedControl(box);
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    if (const QWidget* window = control->window())
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() == control && !label->text().isEmpty())
                return label->text().remove(u'&').remove(u':').trimmed();
    // An amount box is bound to no text column; its name still says what it holds.
    QString column = columnOf(box);
    if (column.isEmpty()) {
        const QString name = control->objectName();
        qsizetype start = 0;
        while (start < name.size() && name.at(start).isLower())
            ++start;
        column = name.mid(start);
    }
    const int16_t id = BoxRule::NameIdOfColumn(column);
    if (id != 0) {
        const QString name = modResourceString::GetResText(id);
        if (!name.isEmpty())
            return name;
    }
    return control->objectName();
}

QString Refusal(const QLineEdit* box, const QString& vstrText) {
    return refusal(box, vstrText, SpecOf(box));
}

namespace {
QString refusal(const QLineEdit* box, const QString& vstrText, const BoxRule::Spec& spec) {
    const BoxRule::Finding f = BoxRule::Check(vstrText, spec);
    switch (f.fault) {
    case BoxRule::Fault::None:
        return QString();
    case BoxRule::Fault::Character:
        return modResourceString::GetResText(MsgCharacter)
            .arg(BoxName(box), describe(vstrText, f.position))
            .arg(f.position + 1);
    case BoxRule::Fault::NotDigit:
        return modResourceString::GetResText(MsgNotDigit)
            .arg(BoxName(box), describe(vstrText, f.position))
            .arg(f.position + 1);
    case BoxRule::Fault::TooLong:
        return modResourceString::GetResText(MsgTooLong)
            .arg(BoxName(box))
            .arg(f.limit)
            .arg(f.length);
    }
    return QString();
}

} // namespace

bool FocusMoved(const QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // A box that loses the focus while a message hands it back (a refused box taking it again)
    // is left by the check, not by the user: a check of its own would refuse too and take the
    // focus back in turn, and the two would hand it to each other for ever.
    return event->type() != QEvent::FocusOut || !MQLGlobal::GivingFocusBack();
}

bool SelectsOnEntry(const QFocusEvent* event) {
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

bool WindowPasses(QWidget* window) {
    if (!window)
        return true;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        // A box of a window opened from this one (a picker) is that window's; a hidden box is
        // one the window's current kind neither shows nor stores.
        if (box->isReadOnly() || box->text().isEmpty() || box->window() != window->window() ||
            !box->isVisibleTo(window) || !IsGuarded(box))
            continue;
        const QString words = Refusal(box, box->text());
        if (words.isEmpty())
            continue;
        showRefusal(words);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

} // namespace BoxGuard
