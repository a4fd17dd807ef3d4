#include "TransferOutcome.h"

#include "MQLGlobal.h"

namespace {

// The plug-ins' common texts (the same numbers in every connector's table).
constexpr int16_t kLaterStepFailed = 20041;
constexpr int16_t kCancelledAfterSending = 20051;
constexpr int16_t kUploadAnsweredWithStatus = 20061;
constexpr int16_t kUploadTakenElsewhere = 20071;
constexpr int16_t kUploadNotTaken = 20101;

const QString kGap = QStringLiteral("\r\n\r\n");

} // namespace

TransferOutcome::TransferOutcome(std::function<QString(int16_t)> text) : m_text(std::move(text)) {}

void TransferOutcome::Reset() {
    m_steps.clear();
    m_later.clear();
    m_worst = Rank::Success;
    m_hasOutcome = false;
}

void TransferOutcome::Step(Rank rank, const QString& words) {
    if (!m_hasOutcome || rank > m_worst)
        m_worst = rank;
    m_hasOutcome = true;
    m_steps.append({rank, words});
}

void TransferOutcome::LaterStepFailed(const QString& words) {
    m_later.append(m_text(kLaterStepFailed).replace(QStringLiteral("%1"), words));
}

qint32 TransferOutcome::Result(qint32 failure) const {
    return m_hasOutcome && m_worst == Rank::Success ? 1 : failure;
}

QString TransferOutcome::Message() const {
    QStringList parts;
    // The first step that reached the worst outcome speaks first.
    qsizetype first = -1;
    for (qsizetype i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].rank == m_worst) {
            first = i;
            break;
        }
    if (first >= 0 && !m_steps[first].words.isEmpty())
        parts << m_steps[first].words;
    for (qsizetype i = 0; i < m_steps.size(); ++i)
        if (i != first && !m_steps[i].words.isEmpty() && !parts.contains(m_steps[i].words))
            parts << m_steps[i].words;
    parts << m_later;
    return parts.join(kGap);
}

int TransferOutcome::Icon() const {
    if (m_hasOutcome && m_worst != Rank::Success)
        return MQLGlobal::vbCritical;
    return m_later.isEmpty() ? MQLGlobal::vbInformation : MQLGlobal::vbExclamation;
}

void TransferOutcome::Show(const QString& title) const {
    const QString message = Message();
    if (!message.isEmpty())
        MQLGlobal::ShowMessage(title, message, Icon(), MQLGlobal::vbOKOnly);
}

TransferOutcome::Rank TransferOutcome::RankOfUploadStatus(int status) {
    if (status == 200)
        return Rank::Success;
    if (status == 307 || status == 308 || (status >= 400 && status < 500))
        return Rank::Refused;
    return Rank::MayHaveArrived;
}

QString TransferOutcome::UploadStatusWords(int status, const QString& where) const {
    QString words;
    if (status == 303)
        words = m_text(kUploadTakenElsewhere)
                    .replace(QStringLiteral("%1"), where.isEmpty() ? QStringLiteral("-") : where);
    else if (RankOfUploadStatus(status) == Rank::Refused)
        words = m_text(kUploadNotTaken).replace(QStringLiteral("%1"), QString::number(status));
    else
        words = m_text(kUploadAnsweredWithStatus)
                    .replace(QStringLiteral("%1"), QString::number(status));
    return words;
}

QString TransferOutcome::CancelledAfterSendingWords() const {
    return m_text(kCancelledAfterSending);
}
