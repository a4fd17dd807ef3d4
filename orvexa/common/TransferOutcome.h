#pragma once
// What a bank transfer tells the user at its end. Every connector's session feeds each step's
// result here and takes the final message and result code from it, so the user hears the worst
// that may have happened and never only what a later step said. Outcomes, from the worst: the
// file (or payment) may have arrived; it was refused (or failed); nothing was sent; success.
// The worst step's words come first; the other steps' words follow in their order, and a later
// step (logout, clean-up) only adds its words below: it never replaces an outcome, nor the
// list of files already saved that a step's words carry.

#include <QString>
#include <QStringList>
#include <functional>

class TransferOutcome {
public:
    enum class Rank { Success = 0, NothingSent = 1, Refused = 2, MayHaveArrived = 3 };

    // text: the plug-in's string table by German number (its common texts from 20041 up).
    explicit TransferOutcome(std::function<QString(int16_t)> text);

    void Reset();
    // A step of the transfer itself ended so; words may be empty (nothing to say).
    void Step(Rank rank, const QString& words);
    // A step after the transfer failed (the logout, a clean-up): its words go below, under the
    // plug-in's heading for it; the outcome stays.
    void LaterStepFailed(const QString& words);

    bool HasOutcome() const { return m_hasOutcome; }
    Rank Worst() const { return m_worst; }
    // 1 when every step of the transfer succeeded, else the connector's own failure code.
    qint32 Result(qint32 failure) const;
    // Everything the user is told, worst first; empty when there is nothing to say.
    QString Message() const;
    // vbInformation for a clean success, vbExclamation when only a later step failed,
    // vbCritical otherwise.
    int Icon() const;
    // One message box through the program's message helper, when there is anything to say.
    void Show(const QString& title) const;

    // The words for an upload answered by a status other than a confirmation: 303 says the
    // server took the file and answers elsewhere; 4xx and the ones that ask for the request
    // again elsewhere (307, 308) say it was not taken; every other one says nothing of it.
    static Rank RankOfUploadStatus(int status);
    // The words for such an answer, in the user's language; where names the other address.
    QString UploadStatusWords(int status, const QString& where) const;
    // The words for an upload the user cancelled after it was sent.
    QString CancelledAfterSendingWords() const;

private:
    struct Said {
        Rank rank;
        QString words;
    };
    std::function<QString(int16_t)> m_text;
    QList<Said> m_steps;
    QStringList m_later;
    Rank m_worst = Rank::Success;
    bool m_hasOutcome = false;
};
