#pragma once
// The decisions behind the editing window's add, modify, delete and detail commands that need
// no window: the question before a payment is modified, the delete confirmation texts and
// whether a debit account may still be deleted.

#include <QList>
#include <QString>

namespace EditPaymentsCommands {

// Before a payment is modified: with user administration on, a state above the user's right
// on the payment's debit account is put back on save, so the user is asked first.
struct ModifyCheck {
    bool wrongRight = false; // the stored right is none of 1, 2, 3 (taken as 1)
    bool ask = false;        // ask 1607/1608 before the dialog opens
};
ModifyCheck CheckModify(long vlngUserId, long vlngRight, long vlngState);
// Whether the dialog may open on the payment: a payment in an order is changed only through
// its order (the user is told); a wrong stored right is reported; the question of the check
// answered No keeps the payment as it is.
bool ConfirmModify(bool vblnInOrder, const ModifyCheck& vCheck);

// The delete confirmation's text number for a tab and the number of selected rows.
int DeleteQuestion(int vintTab, long vlngSelected);
// Its text in the language set, with the number of selected rows.
QString DeleteQuestionText(int vintTab, long vlngSelected);

// Why a debit account cannot be deleted.
enum class DebitorUse { None, Payments, Orders };
// Looks through every payment (whatever its state) and every payment order of the database.
DebitorUse DebitorInUse(long vlngDebitorId);
// The first of the accounts that is still used, with the use; None when all are free.
struct UsedDebitor {
    long id = 0;
    DebitorUse use = DebitorUse::None;
};
UsedDebitor FirstDebitorInUse(const QList<long>& vDebitorIds);

// The message number telling why the account stays (1600 payments, 21200 orders).
int DebitorInUseText(DebitorUse vUse);

} // namespace EditPaymentsCommands
