#pragma once
// Brings the domestic rows of Banks in line with the built-in bank list (or a list file of the
// same layout): banks missing from the table are added, banks in both are rewritten from the
// list, banks the list no longer holds are deleted, or marked invalid while other rows refer
// to them. Replace moves the references of debit accounts and creditors from replaced
// clearing numbers to their successors. Each call runs in one transaction: the tables are
// brought in line completely or stay as they were.

#include <QString>

#include <functional>

class clsDatabase;

class clsUpdateClearingNr {
public:
    enum LogType { LogFailure = 16, LogInformation = 64 };
    enum LogKind {
        KindFailure = 0,
        KindAdded = 1,
        KindUpdated = 2,
        KindInvalidated = 3,
        KindDeleted = 4
    };

    // The holder's notifications. Abort is asked before each step and at the end; setting
    // its flag stops the run, which then changes nothing.
    std::function<void(bool& rblnAborted)> Abort;
    std::function<void(long vlngCount)> ProgressCount;
    std::function<void(long vlngLogType, long vlngLog, const QString& vstrData)> LogEntry;

    // vstrFilename empty: the built-in list. True when the changes were committed.
    bool Update(clsDatabase& robjDB, const QString& vstrFilename);
    bool Replace(clsDatabase& robjDB);

    long AddedClearingNumber() const { return m_added; }
    long UpdatedClearingNumber() const { return m_updated; }
    long DeletedClearingNumber() const { return m_deleted; }
    long InvalidedClearingNumber() const { return m_invalided; }
    bool Log() const { return m_log; }
    void SetLog(bool vblnLog) { m_log = vblnLog; }

private:
    bool aborted();
    void progress(long count);
    void log(long type, long kind, const QString& text);

    long m_added = 0;
    long m_updated = 0;
    long m_deleted = 0;
    long m_invalided = 0;
    bool m_log = false;
    bool m_abortedFlag = false;
};
