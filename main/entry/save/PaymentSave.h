#pragma once
// Writing one payment or one payment template from the entry dialog, in one transaction: the
// dialog's own columns, the hosted slip's columns (SavePayment), state from the user's right,
// signatures, a fresh UUID, the sub-type hundreds of the account kind, optionally a copy among
// the templates; and the reminder re-armed for a payment that just came due. A failure at any
// step rolls everything back; the dialog keeps what the user typed.
//
// The due date is checked by the dialog before (it belongs to a box of the dialog).

#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>

class JetRecordset;
class PayEntryControl;

class PaymentSave {
public:
    using Recordset = std::shared_ptr<JetRecordset>;

    // What the dialog holds when it saves.
    struct Entry {
        bool IsPTM = false;  // templates instead of payments
        int16_t PayMode = 0; // 0 new, 1 modify
        QDate DueDate;       // payments only
        QString BookingText; // combo texts; empty: none
        QString SortText;
        bool SalaryVisible = false; // PAY_Salary is written only while the flag is shown
        bool Salary = false;
        bool CopyToTemplate = false; // "In Vorlagen übernehmen" ticked
        bool DebPost = false;        // postal debit account
    };

    // The recordsets of the dialog. Payments and templates are dynasets (templates in template
    // mode name their columns with the PAY_ names); UserDebitors is positioned on the chosen
    // account (payments only).
    struct Recordsets {
        Recordset Payments;
        Recordset Templates;
        Recordset UserDebitors;
        Recordset BookingTexts;
        Recordset SortCriterias;
    };

    // Saves through the program's database (modGlobal::Database). Returns what the slip's
    // SavePayment returned: True committed, False rolled back. rblnSaveRan is set when the save
    // ran to its end (committed, or rolled back on the slip's refusal): the caller's lists then
    // need a refresh. Validation failures and errors give False with rblnSaveRan untouched.
    static bool SaveEntry(const Entry& entry, PayEntryControl& slip, Recordsets& rs,
                          bool& rblnSaveRan);

    // The state a payment gets from the user's right on its debit account (1, 2, 3; any other
    // right gives 1 after a message).
    static int16_t StateOfRight(const class Variant& vvntRight);

    // The due date of the payment saved last in this session (invalid before the first).
    static QDate LastDueDate();
    static void ResetLastDueDate();

    // Whether the reminder must show again: the previous due date was none or lay beyond the
    // reminder's window, and the new one lies inside it (today + vlngDays).
    static bool ReminderDue(const QDate& vdatPrevious, const QDate& vdatNew, const QDate& vdatToday,
                            long vlngDays);
};
