#pragma once
// What the payment reminder decides, apart from its window: which payments are due (the
// filter texts of the due query), whether the reminder opens at start-up, which day it
// remembers when it closes, and which tab it opens on. "Today" comes from a clock the
// program can replace, so that the decision can be checked on any day.

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class JetRecordset;

class PaymentReminder {
public:
    using Recordset = std::shared_ptr<JetRecordset>;
    using Clock = std::function<QDate()>;

    // Which debit accounts a tab lists (the window's option buttons).
    enum class DebitKind { All, Bank, Post };

    // The clock of the whole program; an empty clock is the system date. Returns the clock
    // it replaced.
    static Clock SetClock(Clock vClock);
    static QDate Today();

    // Today plus the reminder days (midnight): a payment due on or before it is due.
    static QDate DueLimit(const QDate& vdatToday, long vlngDays);
    // State 0: the payments of states 1 to 3; state 1, 2 or 3: that state, narrowed to the
    // kind of debit account.
    static QString DueFilter(int vintState, DebitKind vKind, const QDate& vdatToday, long vlngDays);
    // Opens the current client's due payments for today and the reminder days of the session.
    // On failure the recordset stays empty (null) and the database object keeps the error.
    static void OpenDuePayments(Recordset& rrs, const QString& vstrOrderBy, int vintState,
                                DebitKind vKind);

    // Days since 30 December 1899, a time of day rounded to the nearest day.
    static qint32 DayNumber(const QDateTime& vdatDate);
    static QDate DateOfDayNumber(qint32 vlngDay);

    // At start-up, with due payments: open when the stored day is 0 or the newest due date
    // lies after midnight of that day.
    static bool ShouldRemind(const QDateTime& vdatNewestDue, qint32 vlngLastDate);
    // The day to store when the window closes: 0 while the reminder shows at every start
    // (ShowAlways missing or not 0), else the day of the newest due date.
    static qint32 LastDateToStore(std::optional<qint32> vShowAlways,
                                  const QDateTime& vdatNewestDue);
    // The tab the window opens on: 2 without a user, else the first of tabs 0 and 1 that has
    // rows, else 2.
    static int FirstTab(bool vblnWithUser, bool vblnEnteredRows, bool vblnMissingRows);
};
