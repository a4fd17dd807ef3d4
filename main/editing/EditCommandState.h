#pragma once
// Which commands of the payment editing window are usable, decided from the tab shown, its
// number of rows, the number of debit accounts, the user's administrator flag and the state
// the buttons are in when asked. Each command has a button (not detail and print), a menu
// entry and a toolbar button; they are switched together, except on the templates tab, where
// the add entry and toolbar button are only switched on when the add button was found off.

#include <QList>

#include <optional>
#include <utility>

namespace EditCommandState {

enum Tab { TabPayments = 0, TabTemplates = 1, TabDebitors = 2, TabArchive = 3 };
enum class DefaultButton { Modify, Add, None };

struct Input {
    int tab = TabPayments;
    long rowCount = 0;
    long debitorCount = 0;
    bool administrator = true;
    bool modifyEnabled = false; // cmdModify, at the moment of the call
    bool addEnabled = true;     // cmdAdd, at the moment of the call
};

// nullopt: the control keeps the state it has.
struct Result {
    std::optional<bool> addButton;
    std::optional<bool> addEntries; // menu entry and toolbar button of add
    bool modify = false;            // button, menu entry, toolbar button
    bool del = false;
    bool detail = false; // menu entry and toolbar button
    bool print = false;  // menu entry and toolbar button
    DefaultButton defaultButton = DefaultButton::None;
    // The tab's total and overview lines are counted again (payments or templates, no rows).
    bool recountTotals = false;
};

Result Decide(const Input& in);

// The menu entries and toolbar buttons the result switches, each with its new state.
QList<std::pair<const char*, bool>> Entries(const Result& r);

} // namespace EditCommandState
