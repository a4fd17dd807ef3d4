#pragma once
// Holds the text boxes of a window to the box rule (BoxRule.h). A window that stores what its
// boxes hold calls Guard once; from then on every QLineEdit inside it, those made later
// included, refuses at entry, in words naming the box, what the rule refuses: typed, pasted
// (keys, context menu, middle button), dropped or composed. The rule applies before the box takes
// the text, so nothing is cut to the box's length without a word and no handler of the window
// sees a refused text. A typed key that is no digit in a number box is left to the box's own
// key filter. What code puts into a box (a loaded row, a coding line) is checked when the window
// stores it (WindowPasses).
//
// A box is bound to the column its name names ("txtCRE_Name": CRE_Name), which gives its kind
// and width. A box whose column depends on a choice names it in the property ColumnProperty;
// KindProperty ("text", or "bankcode" for a foreign bank's code) overrides the kind the column
// has. A box holds its value in the one form it is stored in (BoxRule::StoredForm): a BIC typed,
// pasted or dropped in small letters or with blanks is shown and stored in capitals without them,
// and a number pasted with blanks around it without them. A text box takes a blank an order file
// cannot carry (a narrow or a figure space of a document) as the blank it stands for
// (modCheck::CarriedBlanks); a key or a composed character past the box's length only beeps. A
// composed character (a dead key, a compose sequence, an input method) goes in as the same
// character typed, through the key filters of the box and its window.

#include "BoxRule.h"

#include <QString>

class QFocusEvent;
class QLineEdit;
class QWidget;

namespace BoxGuard {

inline constexpr char ColumnProperty[] = "boxColumn";
inline constexpr char KindProperty[] = "boxKind";
// The most characters of a code a bank's code box holds, without the word that may name it
// ("SWIFT: "): such a box is longer by the room for that word, and its length counts the code.
inline constexpr char CodeLengthProperty[] = "boxCodeLength";
// The room a bank's code box keeps for the word before its code ("SWIFT: ", "Sort code: ").
inline constexpr int LabelRoom = 12;
// The text a box holds by default ("0.00"): while it holds only that, as the program put it
// there, a paste or a drop replaces it whole.
inline constexpr char DefaultProperty[] = "boxDefault";

// Puts the window's boxes under the rule.
void Guard(QWidget* window);
// Leaves a box, or a part of a window, out of the rule: one that holds no text a row stores (a
// path, a URL, a search criterion). A password box is left out by itself.
void Leave(QWidget* widget);
// Whether the box lies in a window under the rule and is not left out.
bool IsGuarded(const QLineEdit* box);

// The column, kind and lengths of a box.
BoxRule::Spec SpecOf(const QLineEdit* box);
// The box's name in words: its label, else the name of its column, else its own name.
QString BoxName(const QLineEdit* box);
// The words refusing a text for the box; empty when the box may hold it.
QString Refusal(const QLineEdit* box, const QString& vstrText);

// Whether a box's focus moved within its window (Tab, Backtab, a click, a shortcut, the window's
// own move): not when a message box, another window or a menu took it or gave it back, which
// leaves the box as it was, and not when a box is left while a message hands the focus back
// (MQLGlobal::GivingFocusBack): one check's refusal starts no other box's check. A box's
// handlers for leaving and entering run only then; every window's focus-out check asks here.
bool FocusMoved(const QFocusEvent* event);
// Whether a box that selects its whole text on entry selects it now: only when the user
// entered it (Tab, Backtab, a click, a shortcut). The focus that comes back from a message box
// or a menu, or that the program put there, selects nothing, so that the next key does not
// replace the line.
bool SelectsOnEntry(const QFocusEvent* event);

// Every box of the window that is shown and takes input, in the window's order: the first whose
// text the rule refuses is named in a message (through the message helper) and gets the focus;
// false then.
bool WindowPasses(QWidget* window);

} // namespace BoxGuard
