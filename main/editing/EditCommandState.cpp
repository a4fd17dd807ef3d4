/*
 * Works out the command states in steps that may overrule each other, so their order matters. The
 * tab sets the starting values, the row count follows, and the debit account and archive rules
 * come last. Entries then turns the finished result into pairs of control name and state.
 */
#include "EditCommandState.h"

namespace EditCommandState {

Result Decide(const Input& in) {
    Result r;
    const bool rows = in.rowCount > 0;
    r.defaultButton = in.modifyEnabled ? DefaultButton::Modify : DefaultButton::Add;

    switch (in.tab) {
    case TabPayments:
        r.addButton = r.addEntries = in.debitorCount != 0;
        r.recountTotals = !rows;
        break;
    case TabTemplates:
        if (!in.addEnabled)
            r.addButton = r.addEntries = true;
        r.recountTotals = !rows;
        break;
    case TabArchive:
        if (r.defaultButton == DefaultButton::Add)
            r.defaultButton = DefaultButton::None;
        break;
    default:
        break;
    }

    // Must stay above the tab rules below, which withdraw rights again: five debit accounts and no
    // administrator end with modify and del off, detail and print on.
    r.modify = r.del = r.detail = r.print = rows;
    if (rows)
        r.defaultButton = DefaultButton::Modify;

    if (in.tab == TabDebitors) {
        r.addButton = r.addEntries = in.administrator;
        if (!in.administrator)
            r.modify = r.del = false;
    } else if (in.tab == TabArchive) {
        r.addButton = r.addEntries = false;
        r.modify = false;
    }
    return r;
}

QList<std::pair<const char*, bool>> Entries(const Result& r) {
    QList<std::pair<const char*, bool>> entries = {
        {"mnuEditModify", r.modify}, {"Edit", r.modify},          {"mnuEditDelete", r.del},
        {"Delete", r.del},           {"mnuViewDetail", r.detail}, {"Detail", r.detail},
        {"mnuFilePrint", r.print},   {"Print", r.print}};
    // Without a decision the add pairs are left out, so those controls are not touched.
    if (r.addEntries)
        entries += {{"mnuEditAdd", *r.addEntries}, {"Add", *r.addEntries}};
    return entries;
}

} // namespace EditCommandState
