#pragma once
// The two passes of reading a V11 file into ESRPayments, over the program's database:
// the pre-scan gives one line per group (total record) with the account it belongs to and how
// many of its credits are stored already or come in an earlier group of the file; the store
// pass stores every group that is new, each group with its "AC" row in one transaction, so a
// group is stored whole or not at all, a file read twice stores nothing the second time and a
// file holding its groups twice stores them once. Messages go through the message helper.

#include "Currency.h"
#include "V11File.h"
#include "V11Record.h"

#include <QDate>
#include <QList>
#include <QString>

class clsDatabase;

// One line of the reader's group grid.
struct ESRGroupLine {
    QDate date;           // file date of the total record
    QString esrNr;        // participant number, display form
    QString account;      // USD_AccountNr, or "No access" / "Not existing"
    int64_t payments = 0; // count of the total record
    long existant = 0;    // credits of that account and date already stored, or in an earlier
                          // group of the file with a total of the same sign (-1: unknown)
    long taken = 0;       // credits stored by the store pass
    Currency amount;      // total of the total record; after the store pass the stored sum
    long debitorId = 0;   // USD_DebitorId, 0 when none
    bool notRead = false; // the group is not to be stored

    QString DateText() const { return date.toString(QStringLiteral("dd.MM.yyyy")); }
    // "####": no digits for zero.
    QString PaymentsText() const { return payments ? QString::number(payments) : QString(); }
    QString AmountText() const;
};

class ESRCreditStore {
public:
    // String table numbers.
    static constexpr int16_t TxtNoAccess = 1109;
    static constexpr int16_t TxtNotExisting = 1110;
    static constexpr int16_t MsgMismatch = 1548;
    static constexpr int16_t MsgNotPsrFile = 1549;
    static constexpr int16_t MsgNothingRead = 1550;
    static constexpr int16_t MsgPartlyStored = 1551;
    static constexpr int16_t MsgRead = 1553;
    static constexpr int16_t MsgBadRecord = 22189;
    static constexpr int16_t MsgGroupMismatch = 22190;
    static constexpr int16_t MsgStoreFailed = 22191;
    static constexpr int16_t MsgMoreAfterMark = 21441;
    static constexpr int16_t MsgNoTotal = 22175;
    static constexpr int16_t MsgParticipant = 22176;
    static constexpr int16_t MsgCount = 22177;
    static constexpr int16_t MsgAmount = 22178;
    static constexpr int16_t TitleError = 1070;
    static constexpr int16_t TitleWarning = 1430;
    static constexpr int16_t TitleInformation = 1349;

    explicit ESRCreditStore(clsDatabase& db) : m_db(db) {}

    // The pre-scan: one line per total record, in file order. Shows message 1550 when no group
    // is to be stored. NewGroups() and Partial() tell what it found.
    QList<ESRGroupLine> ScanESRFile(const QList<V11Record>& records, bool vblnShowMessages = true);
    bool NewGroups() const { return m_newGroup; }
    // The message that refuses a file, naming the record.
    static QString RefusalText(const V11Fault& vFault);
    bool Partial() const { return m_partial; }

    // The store pass over the lines of the pre-scan. Returns the file date of the last group of
    // vlngCurrentDebitorId it reached (invalid when none). The whole file is checked first: a
    // credit of another participant number, credits that do not add up to their total record
    // or credits after the last total record refuse it, and nothing is stored.
    QDate StoreESRRecords(const QList<V11Record>& records, QList<ESRGroupLine>& rLines,
                          long vlngCurrentDebitorId);
    long StoredCount() const { return m_stored; }

    // Account lookup by participant number (display form), within the current client.
    QString FindESRAccount(const QString& vstrESRNr, long& rlngDebitorId, bool& rblnNotRead);
    // Credits (no "AC" rows) of an account and file date; -1 when the query fails.
    long CountStoredCredits(long vlngDebitorId, const QDate& vdatFileDate);

private:
    bool storeGroup(const QList<const V11Record*>& credits, const V11Record& total,
                    const ESRGroupLine& line, Currency& rSum);

    clsDatabase& m_db;
    bool m_newGroup = false;
    bool m_partial = false;
    long m_stored = 0;
};
