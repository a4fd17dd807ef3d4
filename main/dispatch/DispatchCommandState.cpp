/*
 * Turns a few facts about the dispatch window into the set of commands it offers, without touching
 * a widget or recordset. ForTab and ForPayments start from a default Commands and change what the
 * inputs decide, so a field a branch leaves out keeps its default. Controls ties control names to
 * fields of that result, while the remaining functions decide on visibility, the default button
 * and re-use directly.
 */
#include "DispatchCommandState.h"

namespace DispatchCommandState {

Commands ForTab(const TabInputs& in) {
    Commands c;
    if (in.tab < 0 || in.tab > 2) {
        c.changesSelectEntries = false;
        return c;
    }
    if (in.tab == 0) {
        c.createOrder = in.hasSelection;
        c.diskette = in.hasSelection;
        c.print = in.hasSelection;
        c.detail = in.hasSelection;
        c.markVisible = false;
        c.selectAll = true;
        c.selectDueVisible = in.remindPaymentsEnabled;
        return c;
    }
    c.markVisible = true;
    c.selectAll = false;
    c.selectDueVisible = false;
    // The mark and select entries are settled before this exit, so an order tab without a selected
    // row still shows the mark entry, disabled.
    if (!in.hasSelection)
        return c;
    // Clearing the 8 lets imported orders share the rules of own ones: a stored 10 becomes 2,
    // while 0 to 2 pass unchanged.
    const int16_t type = int16_t(in.ordType & ~8);
    const int16_t state = in.ordState;
    const bool known = type == 0 || type == 1 || type == 2;
    // For type 0 with listed payments, state 1 gives transmit without archive, state 3 gives both
    // and state 4 archive alone.
    c.transmit = known && state != 4 && in.orderGridPaymentsHaveRows;
    c.diskette = type == 0 || type == 2;
    c.archive = known && (state == 3 || state == 4);
    c.moneyExport = c.archive;
    c.removeOrder = true;
    c.insertPayments = in.tab == 1 && known && state != 3 && state != 4;
    c.print = true;
    c.reusePayments = in.orderGridPaymentsHaveRows;
    c.markEnabled = state == 3 || state == 4;
    c.markCaption = state == 3 ? 991 : 992;
    return c;
}

Commands ForPayments(const PaymentsInputs& in) {
    Commands c;
    c.detail = in.paymentsHaveRows;
    c.selectAll = true;
    // Stricter than ForTab, where only states 3 and 4 rule out inserting: here the order must be
    // in state 1.
    const bool own = in.tab == 1 && in.ordState == 1;
    c.removePayments = own;
    c.insertPayments = own;
    c.reusePayments = in.paymentsSelected && in.tab != 2;
    c.print = in.printEnabled;
    c.markVisible = true;
    c.changesSelectEntries = false;
    return c;
}

const QList<Control>& Controls() {
    // Each entry holds a member pointer, so one loop can apply a whole result; the re-use, mark
    // and select states have no entry here.
    static const QList<Control> controls = {
        {{"cmdCreateOrder", "mnuEditCreateOrder", "CreateOrder"}, &Commands::createOrder},
        {{"cmdTransmit", "mnuEditTransmit", "Transmit"}, &Commands::transmit},
        {{"mnuEditDTAFloppy"}, &Commands::diskette},
        {{"cmdArchive", "mnuEditArchive", "Archive"}, &Commands::archive},
        {{"mnuEditMoneyExport", "Money"}, &Commands::moneyExport},
        {{"mnuEditRemove"}, &Commands::removeOrder},
        {{"mnuEditInsertPayment", "Add"}, &Commands::insertPayments},
        {{"mnuEditRemovePayment"}, &Commands::removePayments},
        {{"mnuFilePrint", "Print"}, &Commands::print},
        {{"mnuViewDetail", "Detail"}, &Commands::detail}};
    return controls;
}

QList<QPair<QStringList, bool>> ShownOnTab(int tab) {
    return {
        {{"cmdCreateOrder", "mnuEditCreateOrder", "CreateOrder"}, tab == 0},
        {{"cmdTransmit", "cmdArchive", "mnuEditTransmit", "Transmit", "mnuEditArchive", "Archive"},
         tab != 0},
        {{"cmdRead", "mnuEditRead"}, tab == 2},
        {{"mnuEditReUsePayments"}, tab == 1}};
}

QString DefaultButton(int tab) {
    return tab == 0 ? QStringLiteral("cmdCreateOrder") : QStringLiteral("cmdTransmit");
}

bool ReuseEnabled(int tab, bool paymentsListed, bool orderSelected, bool paymentsSelected) {
    return tab == 1 && paymentsListed && (orderSelected || paymentsSelected);
}

} // namespace DispatchCommandState
