/*
 * Writes one payment or template to the database inside a single transaction. SaveEntry has the
 * slip validate first, fills the common columns, lets the slip add its own, then corrects the
 * sub-type, updates the row, adds the signature and the optional template copy, and commits. It
 * returns true only after the commit. The last due date sits in one static value shared by
 * SaveEntry, LastDueDate and ResetLastDueDate.
 */
#include "PaymentSave.h"

#include "AppError.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "PayEntryControl.h"
#include "clsDatabase.h"
#include "clsGenUUID.h"
#include "clsMousePointer.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalPayments.h"
#include "modPayDiversFunction.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QDateTime>

namespace {

constexpr int16_t MsgSaveFailed = 1872;

// Returns a reference so that callers can assign through it. The date starts out invalid, which
// means that no due date is known yet.
QDate& lastDueDate() {
    static QDate date;
    return date;
}

// Id 0 stands for no text chosen and is stored as Null, not as a reference to a row 0.
Variant idOrNull(long id) {
    return id == 0 ? Variant(Variant::Null) : Variant(int64_t(id));
}

// The hourglass for the length of a save; the arrow is back before any message box.
class Hourglass {
public:
    Hourglass() { clsMousePointer::Instance().Hourglass(); }
    ~Hourglass() { Restore(); }
    void Restore() {
        // The flag makes Restore harmless to repeat: after an early call the destructor leaves the
        // pointer alone.
        if (m_on)
            clsMousePointer::Instance().Default();
        m_on = false;
    }

private:
    bool m_on = true;
};

bool hasField(JetRecordset& rs, const QString& name) {
    return rs.FieldIndex(name) >= 0;
}

// The columns of a payment copied into a new template, each from its PAY_ twin.
const char* const TemplateColumns[] = {
    "CountryCode",    "CurrencyCode",   "CurrencyCodeRecipient",
    "CreditorId",     "BookingTextId",  "SortCriteriaId",
    "Type",           "SubType",        "AmountCHF",
    "AmountInCHF",    "ReferenceNr",    "Beneficiary1",
    "Beneficiary2",   "Salary",         "Communication1",
    "Communication2", "Communication3", "Communication4",
    "Instruction1",   "Instruction2",   "Instruction3",
    "Instruction4",
};

// Call it only after payments.Update(): the row just written is reached through the LastModified
// bookmark, and its columns are read from there. It runs inside SaveEntry's transaction, so an
// exception here undoes the payment too.
void copyToTemplate(JetRecordset& payments, JetRecordset& templates) {
    payments.SetBookmark(payments.LastModified());
    templates.AddNew();
    templates.SetValue(QStringLiteral("PTM_ClientId"), int64_t(modGlobal::CurrentClientId()));
    for (const char* column : TemplateColumns) {
        const QString name = QString::fromLatin1(column);
        templates.SetValue(QStringLiteral("PTM_") + name,
                           payments.Value(QStringLiteral("PAY_") + name));
    }
    templates.Update();
}

void resetReminder() {
    try {
        modRegistryApp::SetRegLong(QStringLiteral("Options"),
                                   QStringLiteral("RemindPaymentsLastDate"), 0);
    } catch (const std::exception&) {
        // the reminder then shows on its usual day; the payment is saved all the same
    }
}

} // namespace

QDate PaymentSave::LastDueDate() {
    return lastDueDate();
}
void PaymentSave::ResetLastDueDate() {
    lastDueDate() = QDate();
}

// True only when the due date newly comes within the reminder days. With today the 10th and 3 days
// the limit is the 13th: a move from the 20th to the 12th is due, one from the 11th to the 12th is
// not. An invalid previous date counts as outside, an invalid new one is never due.
bool PaymentSave::ReminderDue(const QDate& vdatPrevious, const QDate& vdatNew,
                              const QDate& vdatToday, long vlngDays) {
    const QDate limit = vdatToday.addDays(vlngDays);
    const bool wasOutside = !vdatPrevious.isValid() || vdatPrevious > limit;
    return wasOutside && vdatNew.isValid() && vdatNew <= limit;
}

// Rights 1 to 3 are used directly as the payment's state; another value brings a message and falls
// back to 1.
int16_t PaymentSave::StateOfRight(const Variant& vvntRight) {
    const int64_t right = vvntRight.toLong();
    if (right >= 1 && right <= 3)
        return int16_t(right);
    MQLGlobal::ShowMessage(QStringLiteral("Internal Error: Wrong User-Right"),
                           QStringLiteral("PAY_State is set to ENTERED."), MQLGlobal::vbInformation,
                           MQLGlobal::vbOKOnly);
    return 1;
}

// rblnSaveRan becomes true after a commit and also when the slip's SavePayment refuses. On the
// other false returns it keeps the caller's value, so the caller must set it beforehand.
bool PaymentSave::SaveEntry(const Entry& entry, PayEntryControl& slip, Recordsets& rs,
                            bool& rblnSaveRan) {
    clsDatabase* db = modGlobal::Database();
    Hourglass hourglass;
    if (!slip.ValidatePayment())
        return false;
    if (!db)
        return false;

    Recordset& target = entry.IsPTM ? rs.Templates : rs.Payments;
    if (!entry.IsPTM)
        modGlobal::RememberDebitAccount(rs.UserDebitors);

    bool inTransaction = false;
    try {
        if (!target)
            throw AppError(91);
        if (!db->BeginTrans())
            throw JetError(db->LastError(), db->LastErrorDescription());
        // Set only once BeginTrans has succeeded, so the handler below rolls back nothing that was
        // not begun.
        inTransaction = true;

        const long bookingId =
            modPayDiversFunction::GetBookingTextId(entry.BookingText, rs.BookingTexts);
        const long sortId =
            modPayDiversFunction::GetSortCriteriaId(entry.SortText, rs.SortCriterias);
        QDate previousDue;
        // Mode 1 changes the current row; the other modes add one. The old due date must be read
        // before it is overwritten below, and a Null leaves previousDue invalid, which ReminderDue
        // treats as outside.
        if (entry.PayMode == 1) {
            target->Edit();
            if (!entry.IsPTM) {
                const Variant due = target->Value(QStringLiteral("PAY_DueDate"));
                if (!due.isNull())
                    previousDue = due.toDate().date();
            }
        } else {
            target->AddNew();
        }
        target->SetValue(QStringLiteral("PAY_BookingTextId"), idOrNull(bookingId));
        target->SetValue(QStringLiteral("PAY_SortCriteriaId"), idOrNull(sortId));

        Variant right;
        if (entry.IsPTM) {
            target->SetValue(QStringLiteral("USD_ClientId"), int64_t(modGlobal::CurrentClientId()));
        } else {
            // The debitor id and the user's right both come from the current account row, so the
            // save cannot go on without one.
            if (!rs.UserDebitors || rs.UserDebitors->IsEOF() || rs.UserDebitors->IsBOF())
                throw AppError(3021);
            target->SetValue(QStringLiteral("PAY_DebitorId"),
                             rs.UserDebitors->Value(QStringLiteral("USD_DebitorId")));
            target->SetValue(QStringLiteral("PAY_UUID"), clsGenUUID::instance().GenUUID());
            // Read before the new state replaces it a few lines below.
            const Variant state = target->Value(QStringLiteral("PAY_State"));
            const bool stored = state.toLong() != 0; // Null counts as a new row
            if (stored && modGlobal::CurrentUserId() != 0) {
                const long id = long(target->Value(QStringLiteral("PAY_Id")).toLong());
                // A signature that cannot be removed must not stay on a changed payment.
                if (!modPayDiversFunction::DeleteSignatures(id)) {
                    target->CancelUpdate();
                    db->Rollback();
                    return false;
                }
            }
            right = rs.UserDebitors->Value(QStringLiteral("USD_Right"));
            target->SetValue(QStringLiteral("PAY_State"), int64_t(StateOfRight(right)));
            target->SetValue(QStringLiteral("PAY_DueDate"),
                             Variant(QDateTime(entry.DueDate, QTime(0, 0))));
            lastDueDate() = entry.DueDate;
            if (ReminderDue(previousDue, entry.DueDate, QDate::currentDate(),
                            modGlobal::RemindPaymentDays()))
                resetReminder();
        }
        if (entry.SalaryVisible)
            target->SetValue(QStringLiteral("PAY_Salary"), entry.Salary);
        // Kinds whose slip writes no amount columns hold Swiss francs; the lists and order
        // files pick the amount column by this flag. Slips in other currencies overwrite it.
        if (entry.PayMode != 1 && hasField(*target, QStringLiteral("PAY_AmountInCHF"))) {
            target->SetValue(QStringLiteral("PAY_AmountInCHF"), true);
            if (hasField(*target, QStringLiteral("PAY_AmountFC")))
                target->SetValue(QStringLiteral("PAY_AmountFC"), Variant(Currency()));
        }

        const bool slipResult = slip.SavePayment(target);
        // The slip has said why it could not save: the rest of the save would be undone, and
        // on a database that cannot be written it would only fail once more, in a second box.
        if (!slipResult) {
            target->CancelUpdate();
            db->Rollback();
            inTransaction = false;
            rblnSaveRan = true;
            return false;
        }

        // Must follow SavePayment, which writes this column. The last two digits are kept and the
        // hundreds show the account kind: 21 becomes 121 for a postal account and 221 otherwise,
        // and 121 saved again with a bank account becomes 221.
        const Variant subType = target->Value(QStringLiteral("PAY_subType"));
        const int64_t variant = subType.toLong() % 100;
        target->SetValue(QStringLiteral("PAY_subType"),
                         int64_t((entry.DebPost ? 100 : 200) + variant));

        if (entry.IsPTM) {
            target->Update();
        } else {
            target->SetValue(QStringLiteral("PAY_IsBookable"), false);
            // Taken while the row is still being edited; after Update the recordset need not stand
            // on it.
            const long paymentId = long(target->Value(QStringLiteral("PAY_Id")).toLong());
            target->Update();
            // The signature refers to the saved row, so it comes after Update. If it fails, the
            // payment is rolled back with it. User id 0 works without signatures.
            if (modGlobal::CurrentUserId() != 0 &&
                !modPayDiversFunction::InsertSignature(paymentId, long(right.toLong()))) {
                db->Rollback();
                return false;
            }
            // Only a new payment makes a template; changing an old one would otherwise add another
            // copy.
            if (entry.CopyToTemplate && entry.PayMode == 0 && rs.Templates)
                copyToTemplate(*rs.Payments, *rs.Templates);
        }

        if (!db->CommitTrans())
            throw JetError(db->LastError(), db->LastErrorDescription());
        inTransaction = false;
        rblnSaveRan = true;
        return true;
    } catch (const std::exception& e) {
        // Stays 0 for exceptions that carry no number of their own.
        long number = 0;
        if (const auto* app = dynamic_cast<const AppError*>(&e))
            number = app->Number;
        else if (const auto* jet = dynamic_cast<const JetError*>(&e))
            number = jet->Number;
        if (target && target->EditMode() != 0) {
            // A second failure here is swallowed, so that the rollback and the message still
            // follow.
            try {
                target->CancelUpdate();
            } catch (const std::exception&) {
            }
        }
        if (inTransaction)
            db->Rollback();
        hourglass.Restore();
        modGlobal::ShowError(int32_t(number), modResourceString::GetResText(MsgSaveFailed), 0);
        return false;
    }
}
