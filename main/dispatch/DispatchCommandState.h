#pragma once
// Which commands of the dispatch window are enabled: for a whole tab (by its selection and
// the state and type of the selected order) and while the payments grid of an order tab is in
// use. Plain decisions; the window puts them on its buttons, menu entries and toolbar.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace DispatchCommandState {

// What the decision reads of the window.
struct TabInputs {
    int tab = 0;                            // visible tab, 0 to 2
    bool hasSelection = false;              // current key set and the upper grid has a selected row
    int16_t ordState = 0;                   // of the tab's selected order
    int16_t ordType = 0;                    // as stored (imported orders carry 8)
    bool orderGridPaymentsHaveRows = false; // the tab's lower grid shows payments
    bool remindPaymentsEnabled = false;
};

// The states of the commands; caption 0 leaves the mark entry's caption as it is.
struct Commands {
    bool createOrder = false;
    bool transmit = false;
    bool diskette = false;
    bool archive = false;
    bool moneyExport = false;
    bool removeOrder = false;
    bool insertPayments = false;
    bool removePayments = false;
    bool print = false;
    bool detail = false;
    bool reusePayments = false;
    bool markVisible = false;
    bool markEnabled = false;
    int16_t markCaption = 0; // 991 "Mark as accepted", 992 "Mark as not accepted"
    bool selectAll = true;
    bool selectDueVisible = false;
    bool changesSelectEntries = true; // false: the select entries and mark visibility stay
};

Commands ForTab(const TabInputs& in);

// While a payments grid of an order tab is in use. printEnabled is kept as it was.
struct PaymentsInputs {
    int tab = 1;
    int16_t ordState = 0;
    bool paymentsHaveRows = false;
    bool paymentsSelected = false;
    bool printEnabled = false;
};
Commands ForPayments(const PaymentsInputs& in);

// The buttons, menu entries and toolbar buttons that take a command's state, by name.
struct Control {
    QStringList names;
    bool Commands::*state;
};
const QList<Control>& Controls();

// Which of the tab-bound controls a tab shows; the button that is the default there.
QList<QPair<QStringList, bool>> ShownOnTab(int tab);
QString DefaultButton(int tab);

// Re-use copies the current sub-order's payments (its row selected) or the selected payments;
// only on the own orders' tab and while the sub-order's payments are listed.
bool ReuseEnabled(int tab, bool paymentsListed, bool orderSelected, bool paymentsSelected);

} // namespace DispatchCommandState
