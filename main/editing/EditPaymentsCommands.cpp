/*
 * Settles whether a payment may be modified and whether a debit account may be deleted, and picks
 * the texts that go with both. Modifying takes two steps: CheckModify works on bare numbers, and
 * ConfirmModify turns its result into messages and a yes or no. The check before a delete runs
 * from FirstDebitorInUse through DebitorInUse to anyRow, which queries the database and throws
 * when it gets no answer, so callers need a handler. Nothing is remembered between calls.
 */
#include "EditPaymentsCommands.h"

#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <memory>
#include <stdexcept>

namespace EditPaymentsCommands {

ModifyCheck CheckModify(long vlngUserId, long vlngRight, long vlngState) {
    ModifyCheck check;
    if (vlngUserId == 0)
        return check; // without user administration every account carries right 3
    long right = vlngRight;
    if (right < 1 || right > 3) {
        check.wrongRight = true;
        right = 1;
    }
    // A state equal to the right passes without a question: right 2 with state 2 gives false, with
    // state 3 true. A stored right of 7 was set to 1 above, so state 2 already asks.
    check.ask = vlngState > right;
    return check;
}

bool ConfirmModify(bool vblnInOrder, const ModifyCheck& vCheck) {
    using modResourceString::GetResText;
    if (vblnInOrder) {
        MQLGlobal::ShowMessage(GetResText(1715), GetResText(1602), MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
        return false;
    }
    if (vCheck.wrongRight)
        MQLGlobal::ShowMessage(QStringLiteral("Internal Error: Wrong User-Right"),
                               QStringLiteral("(frmEditPayments) PAY_State is set to ENTERED."),
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    return !vCheck.ask ||
           MQLGlobal::ShowMessage(GetResText(1607), GetResText(1608), MQLGlobal::vbQuestion,
                                  MQLGlobal::vbYesNo) == MQLGlobal::vbYes;
}

int DeleteQuestion(int vintTab, long vlngSelected) {
    const bool many = vlngSelected > 1;
    switch (vintTab) {
    case 1:
        return many ? 1609 : 1610;
    case 2:
        return many ? 1603 : 1604;
    default:
        return many ? 1605 : 1606;
    }
}

QString DeleteQuestionText(int vintTab, long vlngSelected) {
    return modResourceString::GetResText(int16_t(DeleteQuestion(vintTab, vlngSelected)))
        .replace(QStringLiteral("%1"), QString::number(vlngSelected));
}

namespace {

bool anyRow(const QString& sql) {
    clsDatabase* db = modGlobal::Database();
    std::shared_ptr<JetRecordset> rs;
    if (!db || !db->OpenRecordset(rs, sql, 4))
        // Unknown is treated as used: an account is never deleted on a failed look-up.
        throw std::runtime_error(db ? db->LastErrorDescription().toStdString()
                                    : std::string("no database"));
    const bool found = !rs->IsEOF();
    rs->Close();
    return found;
}

} // namespace

DebitorUse DebitorInUse(long vlngDebitorId) {
    const QString id = QString::number(vlngDebitorId);
    // Payments are looked up first, so an account used by both payments and orders reports
    // Payments, and the second query is not run.
    if (anyRow(QStringLiteral("SELECT PAY_Id FROM Payments WHERE PAY_DebitorId = ") + id))
        return DebitorUse::Payments;
    if (anyRow(QStringLiteral("SELECT SOD_Id FROM SubOrders WHERE SOD_DebitorId = ") + id))
        return DebitorUse::Orders;
    return DebitorUse::None;
}

UsedDebitor FirstDebitorInUse(const QList<long>& vDebitorIds) {
    // Stops at the first hit in list order. An empty list gives the default result, id 0 with
    // None.
    for (long id : vDebitorIds) {
        const DebitorUse use = DebitorInUse(id);
        if (use != DebitorUse::None)
            return {id, use};
    }
    return {};
}

int DebitorInUseText(DebitorUse vUse) {
    return vUse == DebitorUse::Orders ? 21200 : 1600;
}

} // namespace EditPaymentsCommands
