/*
 * Collects the results of a transfer's steps and derives the closing message, icon and result code
 * from them. Each reporting method picks a rank and its words and passes them to add, which stores
 * the step and keeps the highest rank seen. Failures of later steps go to a separate list that
 * leaves the rank alone. Message, Icon, Result and PlainSuccess only read this state, so they can
 * be asked in any order; Reset empties it for another transfer but keeps the string table.
 */
#include "TransferOutcome.h"

#include "MQLGlobal.h"

namespace {

// The plug-ins' common texts (the same numbers in every connector's table).
constexpr int16_t kLaterStepFailed = 20041;
constexpr int16_t kCancelledAfterSending = 20051;
constexpr int16_t kUploadAnsweredWithStatus = 20061;
constexpr int16_t kUploadTakenElsewhere = 20071;
constexpr int16_t kUploadNotTaken = 20101;
constexpr int16_t kUploadDone = 20111;
constexpr int16_t kUploadNotSent = 20121;
constexpr int16_t kUploadRefused = 20131;
constexpr int16_t kUploadMayHaveArrived = 20141;
constexpr int16_t kCancelled = 20151;
constexpr int16_t kESRDone = 20161;
constexpr int16_t kESRFailed = 20171;
constexpr int16_t kBalancesDone = 20181;
constexpr int16_t kBalancesPartly = 20191;
constexpr int16_t kBalancesFailed = 20201;
constexpr int16_t kUploadPartlyTaken = 20221;

const QString kGap = QStringLiteral("\r\n\r\n");

} // namespace

TransferOutcome::TransferOutcome(std::function<QString(int16_t)> text, Transfer transfer)
    : m_text(std::move(text)), m_transfer(transfer) {}

void TransferOutcome::Reset(Transfer transfer) {
    m_transfer = transfer;
    m_steps.clear();
    m_later.clear();
    m_worst = Rank::Success;
    m_hasOutcome = false;
}

// Relies on the numeric order of Rank: after Refused (2), a Success (0) is stored as a step but
// m_worst stays at 2.
void TransferOutcome::add(Rank rank, const QString& words, const QString& said,
                          bool nothingThere) {
    if (!m_hasOutcome || rank > m_worst)
        m_worst = rank;
    m_hasOutcome = true;
    m_steps.append({rank, words, said.trimmed(), nothingThere});
}

// Rank matters only for an upload; a failed download or balance query has one text whatever the
// rank.
QString TransferOutcome::failureWords(Rank rank) const {
    switch (m_transfer) {
    case Transfer::ESRDownload:
        return m_text(kESRFailed);
    case Transfer::Balances:
        return m_text(kBalancesFailed);
    case Transfer::Upload:
        break;
    }
    switch (rank) {
    case Rank::MayHaveArrived:
        return m_text(kUploadMayHaveArrived);
    case Rank::Refused:
        return m_text(kUploadRefused);
    default:
        return m_text(kUploadNotSent);
    }
}

void TransferOutcome::Succeeded(const QString& what, const QString& said) {
    const int16_t number = m_transfer == Transfer::Upload        ? kUploadDone
                           : m_transfer == Transfer::ESRDownload ? kESRDone
                                                                 : kBalancesDone;
    add(Rank::Success, m_text(number).replace(QStringLiteral("%1"), what), said);
}

// Ranked as a success, so Result still gives 1; a non-empty said is what keeps PlainSuccess false.
void TransferOutcome::PartlySucceeded(const QString& said) {
    add(Rank::Success, m_text(kBalancesPartly), said);
}

void TransferOutcome::Failed(Rank rank, const QString& said) {
    // A failure is never told as a success.
    if (rank == Rank::Success)
        rank = Rank::NothingSent;
    add(rank, failureWords(rank), said);
}

// Examples: 404 is Refused and told as not taken; 500 and 200 both end as MayHaveArrived with the
// status in the words; 303 has that rank too, but its own text naming where the answer lies.
void TransferOutcome::UploadAnswered(int status, const QString& where, const QString& said) {
    Rank rank = RankOfUploadStatus(status);
    // Only the bank's page confirms an upload; a bare status never does.
    if (rank == Rank::Success)
        rank = Rank::MayHaveArrived;
    QString words;
    if (status == 303)
        words = m_text(kUploadTakenElsewhere)
                    .replace(QStringLiteral("%1"), where.isEmpty() ? QStringLiteral("-") : where);
    else if (rank == Rank::Refused)
        words = m_text(kUploadNotTaken).replace(QStringLiteral("%1"), QString::number(status));
    else
        words = m_text(kUploadAnsweredWithStatus)
                    .replace(QStringLiteral("%1"), QString::number(status));
    add(rank, words, said);
}

void TransferOutcome::UploadPartlyTaken(const QString& said) {
    add(Rank::MayHaveArrived, m_text(kUploadPartlyTaken), said);
}

void TransferOutcome::NothingToDownload(const QString& said) {
    // Ranked as the refusal it was told as before, so that the result stays a failure.
    add(Rank::Refused, QString(), said, true);
}

// afterSending counts for uploads only; a cancelled download or balance query ranks as NothingSent
// either way.
void TransferOutcome::Cancelled(bool afterSending, const QString& said) {
    if (m_transfer == Transfer::Upload && afterSending)
        add(Rank::MayHaveArrived, m_text(kCancelledAfterSending), said);
    else
        add(Rank::NothingSent, m_text(kCancelled) + u' ' + failureWords(Rank::NothingSent), said);
}

// Leaves m_steps and m_worst alone, so Result is unchanged, while Message, Icon and PlainSuccess
// take notice.
void TransferOutcome::LaterStepFailed(const QString& words) {
    m_later.append(m_text(kLaterStepFailed).replace(QStringLiteral("%1"), words));
}

bool TransferOutcome::PlainSuccess() const {
    if (!m_hasOutcome || m_worst != Rank::Success || !m_later.isEmpty())
        return false;
    for (const Said& s : m_steps)
        if (!s.said.isEmpty())
            return false;
    return true;
}

// Without any reported step the answer is the failure code, although m_worst starts out as
// Success.
qint32 TransferOutcome::Result(qint32 failure) const {
    return m_hasOutcome && m_worst == Rank::Success ? 1 : failure;
}

// Example: Succeeded, then Failed with Refused. The message opens with the refusal's words and
// what the bank said to it; of the success only its said follows, and its words are dropped.
QString TransferOutcome::Message() const {
    QStringList parts;
    // The first step that reached the worst outcome speaks first, in its outcome's words; the
    // others add only what they were told, so no two outcomes contradict each other.
    qsizetype first = -1;
    for (qsizetype i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].rank == m_worst) {
            first = i;
            break;
        }
    if (first >= 0) {
        if (!m_steps[first].words.isEmpty())
            parts << m_steps[first].words;
        if (!m_steps[first].said.isEmpty())
            parts << m_steps[first].said;
    }
    // A text already among the parts is skipped, so the same bank answer given to two steps
    // appears once.
    for (qsizetype i = 0; i < m_steps.size(); ++i)
        if (i != first && !m_steps[i].said.isEmpty() && !parts.contains(m_steps[i].said))
            parts << m_steps[i].said;
    // Added without regard to the steps, so a failed logout is told even when no outcome was
    // reported.
    parts << m_later;
    return parts.join(kGap);
}

int TransferOutcome::Icon() const {
    // One real failure at the worst rank is enough for the critical icon, even beside a
    // NothingToDownload of the same rank; with only the latter, the later steps decide.
    if (m_hasOutcome && m_worst != Rank::Success)
        for (const Said& s : m_steps)
            if (s.rank == m_worst && !s.nothingThere)
                return MQLGlobal::vbCritical;
    return m_later.isEmpty() ? MQLGlobal::vbInformation : MQLGlobal::vbExclamation;
}

void TransferOutcome::Show(const QString& title) const {
    const QString message = Message();
    if (!message.isEmpty())
        MQLGlobal::ShowMessage(title, message, Icon(), MQLGlobal::vbOKOnly);
}

// An unlisted status, such as 500 or 302, falls through to MayHaveArrived, the cautious answer for
// a payment. The 200 is given as Success here, and UploadAnswered lowers it.
TransferOutcome::Rank TransferOutcome::RankOfUploadStatus(int status) {
    if (status == 200)
        return Rank::Success;
    if (status == 307 || status == 308 || (status >= 400 && status < 500))
        return Rank::Refused;
    return Rank::MayHaveArrived;
}
