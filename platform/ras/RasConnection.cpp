/*
 * Dials, watches and hangs up network entries by running the programs a phone book names for them.
 * GetEntryParams() loads the credentials, Dial() starts the connect program and writes them to its
 * standard input, and STATE lines in its output become Progress signals; its exit decides between
 * connected and failed. When HangUp() leaves a program running, Status() must be polled, since it
 * is what then moves the state to idle. m_hangingUp silences a dialling that is being stopped, and
 * connectedEntries() is shared by all instances in the process.
 */
#include "RasConnection.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace {

// A command may not take the program's thread for longer than this to start or to tell
// whether its entry is up.
constexpr int StartTimeoutMs = 5000;
// Covers the whole run of the status program, not only its start.
constexpr int StatusCommandTimeoutMs = 5000;
// After this long a hung-up command that ignored the polite signal is killed.
constexpr int TerminateGraceMs = 2000;
// Output kept for the log of a failure.
constexpr qsizetype MaxOutput = 16 * 1024;

QSet<QString>& connectedEntries() {
    static QSet<QString> entries;
    return entries;
}

} // namespace

// Without a phone book no entries are listed, and Dial() reports the network as up.
RasConnection::RasConnection(std::shared_ptr<const RasPhoneBook> phoneBook, QObject* parent)
    : QObject(parent), m_phoneBook(std::move(phoneBook)) {}

RasConnection::~RasConnection() {
    // A dialling that nobody waits for any more is stopped; a line that is up stays up.
    m_notify = 0;
    // Set before the stop, because waitForFinished() can run onConnectFinished() from inside
    // stopProcess().
    m_hangingUp = true;
    stopProcess(m_connect);
    stopProcess(m_disconnect);
}

void RasConnection::stopProcess(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->kill();
    process->waitForFinished(1000);
}

QStringList RasConnection::EnumEntries() const {
    return m_phoneBook ? m_phoneBook->entryNames() : QStringList();
}

QStringList RasConnection::EnumConnections() {
    QStringList up;
    if (!m_phoneBook)
        return up;
    for (const QString& name : EnumEntries()) {
        const std::optional<RasEntry> entry = m_phoneBook->entry(name);
        if (!entry)
            continue;
        // An entry without a connect program counts as up. Otherwise a status program decides
        // where there is one, and without it the shared set tells whether a dialling in this
        // process succeeded.
        bool isUp = false;
        if (entry->connectProgram.isEmpty())
            isUp = true;
        else if (!entry->statusProgram.isEmpty())
            isUp = runStatus(*entry);
        else
            isUp = connectedEntries().contains(name);
        if (isUp)
            up << name;
    }
    // The entry this control works on is up as well when the phone book does not know it:
    // there is nothing to dial for it.
    if (!m_entryName.isEmpty() && !m_phoneBook->entry(m_entryName))
        up << m_entryName;
    return up;
}

bool RasConnection::runStatus(const RasEntry& entry) {
    QProcess process;
    process.setProgram(entry.statusProgram);
    process.setArguments(entry.statusArguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    // A program that cannot be started ends here too and counts as not up.
    if (!process.waitForFinished(StatusCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Call this before Dial(), which uses the credentials held here and does not look them up by entry
// name.
void RasConnection::GetEntryParams(const QString& vstrEntry) {
    m_credentials = m_phoneBook ? m_phoneBook->credentials(vstrEntry) : RasCredentials();
}

qint32 RasConnection::Dial() {
    if (m_connect && m_connect->state() != QProcess::NotRunning)
        return 600; // an operation has not been terminated yet
    m_failureOutput.clear();
    m_output.clear();
    m_pending.clear();
    m_lastState = 0;
    m_reportedError = 0;
    m_hangingUp = false;
    m_connectedEntry.clear();
    const QString name = m_entryName;
    const std::optional<RasEntry> entry = m_phoneBook ? m_phoneBook->entry(name) : std::nullopt;
    if (!entry || entry->connectProgram.isEmpty()) {
        // Nothing to dial: the network is up.
        m_status = RasCodes::StatusConnected;
        m_connectedEntry = name;
        // Queued so that Progress arrives after Dial() has returned; a HangUp() in between keeps
        // it from being sent.
        QTimer::singleShot(0, this, [this] {
            if (!m_hangingUp)
                emitProgress(RasCodes::StateConnected, 0);
        });
        return 0;
    }
    // Kept apart from m_credentials, so the output is still masked with the values of this
    // dialling if others are loaded meanwhile.
    m_secrets = {m_credentials.password, m_credentials.user, m_credentials.domain};
    delete m_connect;
    m_connect = new QProcess(this);
    m_connect->setProgram(entry->connectProgram);
    m_connect->setArguments(entry->connectArguments);
    m_connect->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_connect, &QProcess::readyReadStandardOutput, this, &RasConnection::onOutput);
    connect(m_connect, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        onConnectFinished(code, int(status));
    });
    m_connect->start();
    if (!m_connect->waitForStarted(StartTimeoutMs)) {
        m_failureOutput = maskSecrets(m_connect->errorString(), m_secrets);
        // Cut off first, so no late signal of the failed process reaches this object before
        // deleteLater() takes effect.
        m_connect->disconnect(this);
        m_connect->deleteLater();
        m_connect = nullptr;
        m_status = RasCodes::StatusIdle;
        return RasCodes::ErrorDeviceNotAvailable;
    }
    m_status = RasCodes::StatusDialling;
    m_connectedEntry = name;
    const QString input =
        m_credentials.user + u'\n' + m_credentials.password + u'\n' + m_credentials.domain + u'\n';
    // One line each for user, password and domain. Closing the channel gives the program end of
    // file after them.
    m_connect->write(input.toUtf8());
    m_connect->closeWriteChannel();
    return 0;
}

void RasConnection::onOutput() {
    if (!m_connect)
        return;
    // Output arrives in pieces, so a line without its end waits in m_pending: of "STATE 5\nSTA"
    // the first line is handled and "STA" is kept.
    m_pending += m_connect->readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        handleLine(QString::fromUtf8(m_pending.left(end)).trimmed());
        m_pending.remove(0, end + 1);
    }
}

void RasConnection::handleLine(const QString& line) {
    if (m_output.size() < MaxOutput)
        m_output += line + u'\n';
    // Nine digits at most keep the number within qint32.
    static const QRegularExpression report(QStringLiteral("^(STATE|ERROR)\\s+(\\d{1,9})$"));
    const QRegularExpressionMatch match = report.match(line);
    if (!match.hasMatch())
        return;
    const qint32 number = match.captured(2).toInt();
    if (match.captured(1) == QLatin1String("ERROR")) {
        // Held back until the program ends, when onConnectFinished() sends it; a later ERROR line
        // replaces an earlier one.
        m_reportedError = number;
    } else if (!m_hangingUp) {
        m_lastState = number;
        emitProgress(number, 0);
    }
}

void RasConnection::onConnectFinished(int exitCode, int exitStatus) {
    // Takes what is still unread, then a last line that lacks its line break, so a closing ERROR
    // counts before the result is judged.
    onOutput();
    if (!m_pending.isEmpty()) {
        handleLine(QString::fromUtf8(m_pending).trimmed());
        m_pending.clear();
    }
    if (m_hangingUp)
        return;
    const bool normal = exitStatus == QProcess::NormalExit;
    // An ERROR line means failure even with exit code 0.
    if (normal && exitCode == 0 && m_reportedError == 0) {
        m_status = RasCodes::StatusConnected;
        connectedEntries().insert(m_connectedEntry);
        emitProgress(RasCodes::StateConnected, 0);
        return;
    }
    const qint32 error = m_reportedError != 0 ? m_reportedError : RasCodes::ErrorUnknown;
    m_failureOutput = maskSecrets(m_output, m_secrets);
    m_connectedEntry.clear();
    m_status = RasCodes::StatusIdle;
    emitProgress(m_lastState, error);
}

void RasConnection::emitProgress(qint32 state, qint32 error) {
    if (m_notify != 0)
        emit Progress(state, error);
}

void RasConnection::HangUp() {
    if (m_status == RasCodes::StatusHangingUp)
        return; // already on its way down
    m_hangingUp = true;
    m_hangUpStarted.start();
    if (m_connect && m_connect->state() != QProcess::NotRunning) {
        m_status = RasCodes::StatusHangingUp;
        // terminate() only asks; Status() watches for the end and kills the program after the
        // grace time.
        m_connect->terminate();
        return;
    }
    if (m_connectedEntry.isEmpty() || m_status == RasCodes::StatusIdle) {
        m_status = RasCodes::StatusIdle;
        return;
    }
    const QString name = m_connectedEntry;
    m_connectedEntry.clear();
    connectedEntries().remove(name);
    const std::optional<RasEntry> entry = m_phoneBook ? m_phoneBook->entry(name) : std::nullopt;
    if (!entry || entry->disconnectProgram.isEmpty()) {
        m_status = RasCodes::StatusIdle;
        return;
    }
    delete m_disconnect;
    m_disconnect = new QProcess(this);
    m_disconnect->setProgram(entry->disconnectProgram);
    m_disconnect->setArguments(entry->disconnectArguments);
    m_disconnect->setStandardInputFile(QProcess::nullDevice());
    m_disconnect->setProcessChannelMode(QProcess::MergedChannels);
    // No slot waits for this program; Status() notices its end.
    m_disconnect->start();
    m_status = RasCodes::StatusHangingUp;
}

qint32 RasConnection::Status() {
    if (m_status != RasCodes::StatusHangingUp && m_status != RasCodes::StatusDialling)
        return m_status;
    QProcess* running = nullptr;
    for (QProcess* p : {m_connect, m_disconnect}) {
        if (p && p->state() != QProcess::NotRunning)
            running = p;
    }
    if (running) {
        // Lets Qt notice the end even when the caller polls without an event loop. A dialling that
        // ends here has its result set by onConnectFinished() before the last return.
        running->waitForFinished(10);
        if (running->state() != QProcess::NotRunning) {
            if (m_status == RasCodes::StatusHangingUp && running == m_connect &&
                m_hangUpStarted.isValid() && m_hangUpStarted.elapsed() > TerminateGraceMs)
                running->kill();
            return m_status;
        }
    }
    if (m_status == RasCodes::StatusHangingUp) {
        m_status = RasCodes::StatusIdle;
        m_connectedEntry.clear();
    }
    return m_status;
}

// The hard way out: kills both programs, runs no disconnect program and is idle on return.
void RasConnection::Abandon() {
    m_hangingUp = true;
    stopProcess(m_connect);
    stopProcess(m_disconnect);
    connectedEntries().remove(m_connectedEntry);
    m_connectedEntry.clear();
    m_status = RasCodes::StatusIdle;
}

QString RasConnection::maskSecrets(QString text, const QStringList& secrets) {
    QStringList ordered;
    for (const QString& s : secrets) {
        // Replacing an empty string would put asterisks between all characters.
        if (!s.isEmpty())
            ordered << s;
    }
    // Longest first, so a secret that contains another is masked whole.
    std::sort(ordered.begin(), ordered.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // With "abc" and "abc123" as secrets, "login abc123" becomes "login ***"; the other order
    // would leave "login ***123".
    for (const QString& s : ordered)
        text.replace(s, QStringLiteral("***"));
    return text;
}

void RasConnection::resetConnectedEntries() {
    connectedEntries().clear();
}
