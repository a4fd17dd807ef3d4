#pragma once
// The dial-up control. On Linux the computer normally reaches the network without dialling,
// so an entry without a connect command is always reported as connected. An entry whose
// phone-book record names a connect command is dialled by running that command directly
// (an argument list, never a shell): the user name, password and domain go to its standard
// input, one per line, so they never appear on a command line. While it runs, a line
// "STATE n" of its output reports dial-up state n and a line "ERROR n" the dial-up error
// code n. Exit code 0 without an error line means connected; any other end is a failure
// with the reported error code, else 635 (unknown error): exit codes cannot carry the
// dial-up codes, which lie above 255.
//
// Progress arrives as the signal Progress(state, error) through the event loop: a non-zero
// error ends the dialling, state 8192 means connected.

#include "RasPhoneBook.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

namespace RasCodes {
constexpr qint32 StateConnected = 8192;
constexpr qint32 StatePaused = 4096;
constexpr qint32 ErrorDeviceNotAvailable = 608; // the connect command cannot be started
constexpr qint32 ErrorUnknown = 635;
constexpr qint32 FirstErrorCode = 600;
constexpr qint32 LastErrorCode = 751;
// Status values; 6 is the one callers rely on.
constexpr qint32 StatusDialling = 0;
constexpr qint32 StatusConnected = 1;
constexpr qint32 StatusHangingUp = 2;
constexpr qint32 StatusIdle = 6;
} // namespace RasCodes

class RasConnection : public QObject {
    Q_OBJECT
public:
    explicit RasConnection(std::shared_ptr<const RasPhoneBook> phoneBook,
                           QObject* parent = nullptr);
    ~RasConnection() override;

    // The entries that are up: entries without a connect command, entries whose status
    // command exits with 0, entries this process connected and has not hung up, and the
    // current entry name when the phone book has no such entry.
    QStringList EnumConnections();
    // The phone book's entry names.
    QStringList EnumEntries() const;

    void SetEntryName(const QString& vstrEntry) { m_entryName = vstrEntry; }
    QString EntryName() const { return m_entryName; }
    // Loads the entry's stored user name, password and domain.
    void GetEntryParams(const QString& vstrEntry);
    QString UserName() const { return m_credentials.user; }
    void SetUserName(const QString& v) { m_credentials.user = v; }
    QString Password() const { return m_credentials.password; }
    void SetPassword(const QString& v) { m_credentials.password = v; }
    QString Domain() const { return m_credentials.domain; }
    void SetDomain(const QString& v) { m_credentials.domain = v; }

    // Starts dialling the current entry with the current credentials: 0 when it has started
    // (progress follows as signals), else a dial-up error code.
    qint32 Dial();
    // Hangs up, also while dialling. The status reaches 6 once the line is down.
    void HangUp();
    // Status of this control's line; each read also lets a running command progress, without
    // the caller's event loop.
    qint32 Status();
    // While 0, no progress signal is emitted.
    void SetNotify(qint16 vintNotify) { m_notify = vintNotify; }
    qint16 Notify() const { return m_notify; }
    // Stops every command at once (after a wait for the status that took too long).
    void Abandon();

    // The output of the last connect command that failed, with the credentials it was given
    // replaced by "***"; empty after a success.
    QString LastFailureOutput() const { return m_failureOutput; }

    // The text with every non-empty secret replaced by "***".
    static QString maskSecrets(QString text, const QStringList& secrets);

    // Forgets every entry this process connected (tests start from a clean state).
    static void resetConnectedEntries();

signals:
    void Progress(qint32 state, qint32 error);

private:
    void onOutput();
    void onConnectFinished(int exitCode, int exitStatus);
    void emitProgress(qint32 state, qint32 error);
    void handleLine(const QString& line);
    bool runStatus(const RasEntry& entry);
    void stopProcess(QProcess* process);

    std::shared_ptr<const RasPhoneBook> m_phoneBook;
    QString m_entryName;
    RasCredentials m_credentials;
    qint16 m_notify = 1;
    qint32 m_status = RasCodes::StatusIdle;
    // The entry this control connected (for the hang-up).
    QString m_connectedEntry;
    QProcess* m_connect = nullptr;
    QProcess* m_disconnect = nullptr;
    QElapsedTimer m_hangUpStarted;
    QByteArray m_pending;
    QString m_output;
    QString m_failureOutput;
    QStringList m_secrets;
    qint32 m_lastState = 0;
    qint32 m_reportedError = 0;
    bool m_hangingUp = false;
};
