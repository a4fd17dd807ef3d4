#pragma once
// What a bank transfer tells the user at its end. Every connector's session feeds each step's
// result here and takes the final message and result code from it, so the user hears the worst
// that may have happened and never only what a later step said. Outcomes, from the worst: the
// file (or payment) may have arrived; it was refused (or failed); nothing was sent; success.
// The words of each outcome are this class's own: a step hands over only its outcome and what
// the bank said (its page, its answer read into words, or how its answer failed), which follows
// the outcome's words and never stands alone. The worst step's words come first, followed by
// what every step was told; a later step (logout, clean-up) only adds its words below: it never
// replaces an outcome, nor the list of files already saved that a step's words carry.

#include <QString>
#include <QStringList>
#include <functional>

class TransferOutcome {
public:
    enum class Rank { Success = 0, NothingSent = 1, Refused = 2, MayHaveArrived = 3 };
    // What the transfer does: the outcomes' words name it.
    enum class Transfer { Upload, ESRDownload, Balances };

    // text: the plug-in's string table by German number (its common texts from 20041 up).
    explicit TransferOutcome(std::function<QString(int16_t)> text,
                             Transfer transfer = Transfer::Upload);

    void Reset(Transfer transfer);
    // The transfer did what it was asked; what names it (the payment file, where the ESR data
    // were saved, the accounts).
    void Succeeded(const QString& what, const QString& said = QString());
    // The balances of some accounts were updated, not of all; said tells which were not.
    void PartlySucceeded(const QString& said);
    // A step failed with this outcome (not Success); said may be empty (the bank said nothing).
    void Failed(Rank rank, const QString& said = QString());
    // An upload answered with a status other than a confirmation: 303 says the server took the
    // file and answers elsewhere (where); 4xx and the ones that ask for the request again
    // elsewhere (307, 308) say it was not taken; every other one says nothing of it. said: the
    // status line and the bank's page.
    void UploadAnswered(int status, const QString& where, const QString& said);
    // The bank's answer to an upload says both that payments of the file wait at the bank and
    // that others were refused or erroneous: the file may have been taken in part. said: what
    // the bank said.
    void UploadPartlyTaken(const QString& said);
    // The bank holds no credit data for the days asked: said (the connector's words for it) is
    // told alone, as information, for it is no failed download; nothing was saved, so the
    // result stays the connector's failure code.
    void NothingToDownload(const QString& said);
    // The user cancelled the step under way; an upload already sent may have arrived.
    void Cancelled(bool afterSending, const QString& said = QString());
    // A step after the transfer failed (the logout, a clean-up): its words go below, under the
    // plug-in's heading for it; the outcome stays.
    void LaterStepFailed(const QString& words);

    bool HasOutcome() const { return m_hasOutcome; }
    Rank Worst() const { return m_worst; }
    // A success about which nothing more is to be said.
    bool PlainSuccess() const;
    // 1 when every step of the transfer succeeded, else the connector's own failure code.
    qint32 Result(qint32 failure) const;
    // Everything the user is told, worst first; empty when there is nothing to say.
    QString Message() const;
    // vbInformation for a clean success, vbExclamation when only a later step failed,
    // vbCritical otherwise.
    int Icon() const;
    // One message box through the program's message helper, when there is anything to say.
    void Show(const QString& title) const;

    static Rank RankOfUploadStatus(int status);

private:
    struct Said {
        Rank rank;
        QString words; // the outcome's own
        QString said;  // the bank's
        bool nothingThere = false; // NothingToDownload: no failure
    };
    void add(Rank rank, const QString& words, const QString& said, bool nothingThere = false);
    // The words of a failure of this transfer.
    QString failureWords(Rank rank) const;

    std::function<QString(int16_t)> m_text;
    Transfer m_transfer;
    QList<Said> m_steps;
    QStringList m_later;
    Rank m_worst = Rank::Success;
    bool m_hasOutcome = false;
};
