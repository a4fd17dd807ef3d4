/*
 * Holds the reminder's decisions as static functions without any window. DueFilter builds the
 * condition that OpenDuePayments passes to the query, with the day taken from a replaceable clock.
 * The other functions turn due dates into stored day numbers and back, and decide about showing
 * the reminder and its first tab.
 */
#include "PaymentReminder.h"

#include "MSQL.h"
#include "Variant.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"

#include <cmath>

namespace {

// Created on first use, so it does not depend on the order in which static objects are
// initialized.
PaymentReminder::Clock& reminderClock() {
    static PaymentReminder::Clock c;
    return c;
}

const QDate kDayZero(1899, 12, 30);

} // namespace

PaymentReminder::Clock PaymentReminder::SetClock(Clock vClock) {
    Clock previous = std::move(reminderClock());
    reminderClock() = std::move(vClock);
    return previous;
}

QDate PaymentReminder::Today() {
    return reminderClock() ? reminderClock()() : QDate::currentDate();
}

QDate PaymentReminder::DueLimit(const QDate& vdatToday, long vlngDays) {
    return vdatToday.addDays(vlngDays);
}

QString PaymentReminder::DueFilter(int vintState, DebitKind vKind, const QDate& vdatToday,
                                   long vlngDays) {
    const QString limit =
        MSQL::SqlDate(Variant(QDateTime(DueLimit(vdatToday, vlngDays), QTime(0, 0))));
    // Any state outside 1 to 3 selects all three, and vKind is then ignored.
    if (vintState < 1 || vintState > 3)
        return QStringLiteral("((PAY_State=1 OR PAY_State=2 OR PAY_State=3) AND PAY_DueDate <=") +
               limit + u')';
    QString prefix = QStringLiteral("(");
    if (vKind == DebitKind::Post)
        prefix = QStringLiteral("(ISNULL(USD_BankId) AND ");
    else if (vKind == DebitKind::Bank)
        prefix = QStringLiteral("(NOT ISNULL(USD_BankId) AND ");
    // State 2 with Bank gives (NOT ISNULL(USD_BankId) AND PAY_State=2 AND PAY_DueDate <= the
    // limit).
    return prefix + QStringLiteral("PAY_State=") + QString::number(vintState) +
           QStringLiteral(" AND PAY_DueDate <=") + limit + u')';
}

void PaymentReminder::OpenDuePayments(Recordset& rrs, const QString& vstrOrderBy, int vintState,
                                      DebitKind vKind) {
    rrs.reset();
    modGlobal::OpenPaymentsRecordset(
        rrs, vstrOrderBy, DueFilter(vintState, vKind, Today(), modGlobal::RemindPaymentDays()));
}

qint32 PaymentReminder::DayNumber(const QDateTime& vdatDate) {
    // 1 January 2000 is day 36526; at 18:00 it counts 36526.75 and gives 36527, while noon,
    // 36526.5, goes to the even 36526.
    const double days = double(kDayZero.daysTo(vdatDate.date())) +
                        double(vdatDate.time().msecsSinceStartOfDay()) / 86400000.0;
    // Halves go to the even day, as the date value's conversion to a whole number does.
    return qint32(std::nearbyint(days));
}

QDate PaymentReminder::DateOfDayNumber(qint32 vlngDay) {
    return kDayZero.addDays(vlngDay);
}

bool PaymentReminder::ShouldRemind(const QDateTime& vdatNewestDue, qint32 vlngLastDate) {
    if (vlngLastDate == 0)
        return true;
    // Strictly later: a due date at midnight of the stored day does not remind again.
    return vdatNewestDue > QDateTime(DateOfDayNumber(vlngLastDate), QTime(0, 0));
}

qint32 PaymentReminder::LastDateToStore(std::optional<qint32> vShowAlways,
                                        const QDateTime& vdatNewestDue) {
    if (!vShowAlways || *vShowAlways != 0)
        return 0;
    return DayNumber(vdatNewestDue);
}

int PaymentReminder::FirstTab(bool vblnWithUser, bool vblnEnteredRows, bool vblnMissingRows) {
    if (!vblnWithUser)
        return 2;
    if (vblnEnteredRows)
        return 0;
    return vblnMissingRows ? 1 : 2;
}
