// The one rule every connector's session asks for what it tells at the end of a transfer, and
// the one read of an order file before the login.
#include "TransferOutcome.h"
#include "MQLGlobal.h"
#include "OrderFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Rank = TransferOutcome::Rank;

// The texts by number, as a plug-in's table gives them.
QString text(int16_t n) {
    // The outcome asks for its words by these numbers. The texts are short and differ from each
    // other, so a message tells which number was asked for. A number not listed gives an empty
    // text, which would show as words lacking in the message.
    switch (n) {
    case 20041:
        return QStringLiteral("Later: %1");
    case 20051:
        return QStringLiteral("Cancelled after sending.");
    case 20061:
        return QStringLiteral("Answered %1: may have arrived.");
    case 20071:
        return QStringLiteral("Taken, answer at %1.");
    case 20081:
        return QStringLiteral("%1 is no regular file.");
    case 20091:
        return QStringLiteral("%1 cannot be read (%2).");
    case 20101:
        return QStringLiteral("Refused with %1.");
    case 20111:
        return QStringLiteral("Sent %1.");
    case 20121:
        return QStringLiteral("Not sent.");
    case 20131:
        return QStringLiteral("Not taken.");
    case 20141:
        return QStringLiteral("May have arrived.");
    case 20151:
        return QStringLiteral("Cancelled.");
    case 20161:
        return QStringLiteral("Saved %1.");
    case 20171:
        return QStringLiteral("Not downloaded.");
    case 20181:
        return QStringLiteral("Updated %1.");
    case 20191:
        return QStringLiteral("Not all updated:");
    case 20201:
        return QStringLiteral("Not updated.");
    case 20211:
        return QStringLiteral("%1 is empty.");
    default:
        return QString();
    }
}

using Transfer = TransferOutcome::Transfer;

// One step as a connector hands it over.
struct Said {
    // A row gives values by position, so it may have to fill fields its kind does not read.
    // {Said::Cancel, Rank::Success, "stopped", 0, true} holds a rank and a status that feed
    // ignores, just to reach sent.
    enum Kind { Done, Partly, Fail, Answered, Cancel, Later, NoCredits } kind;
    Rank rank = Rank::NothingSent; // Fail
    const char* said = "";
    int status = 0;    // Answered
    bool sent = false; // Cancel
};

// Calls the one method of the outcome that belongs to the step's kind, so a table row can describe
// a transfer as a list of steps in the order they happened.
void feed(TransferOutcome& outcome, const Said& s) {
    const QString said = QString::fromUtf8(s.said);
    switch (s.kind) {
    case Said::Done:
        // F is the name that takes the place of %1, as in "Sent F." or "Saved F."
        outcome.Succeeded(QStringLiteral("F"), said);
        break;
    case Said::Partly:
        outcome.PartlySucceeded(said);
        break;
    case Said::Fail:
        outcome.Failed(s.rank, said);
        break;
    case Said::Answered:
        outcome.UploadAnswered(s.status, QStringLiteral("https://x/"), said);
        break;
    case Said::Cancel:
        outcome.Cancelled(s.sent, said);
        break;
    case Said::Later:
        outcome.LaterStepFailed(said);
        break;
    case Said::NoCredits:
        // The rank in the row is not handed over: for a day without credits the connector passes
        // on the bank's words alone.
        outcome.NothingToDownload(said);
        break;
    }
}

} // namespace

// The words of every outcome are the outcome's own, whatever the transfer: what the bank said
// follows them and never speaks alone; the worst step speaks first and a later step only adds
// its words.
TEST(TransferOutcomeTest, EveryOutcomeSpeaksItsOwnWordsBeforeWhatTheBankSaid) {
    // Each row lists the steps of a transfer and what the outcome must then give. In an upload,
    // NothingSent with "not started" followed by MayHaveArrived with "cut" becomes "May have
    // arrived.", then "cut", then "not started": the worse step leads with the outcome's own
    // words, and the milder one keeps what it was told.
    const struct {
        const char* name;
        Transfer transfer;
        QList<Said> steps;
        // The parts are set apart by an empty line, that is CR LF twice. When the bank said
        // nothing, the message ends after the outcome's own words, with no line break left over.
        QString message;
        qint32 result; // with 10 as the connector's failure
        // The icon does not simply follow the result: a failed logout after a sent file keeps
        // result 1 but turns information into exclamation, and a day without credits has result 10
        // with the information icon.
        int icon;
        bool plain = false; // a success with nothing more to say
    } rows[] = {
        {"upload sent",
         Transfer::Upload,
         {{Said::Done}},
         "Sent F.",
         1,
         MQLGlobal::vbInformation,
         true},
        {"upload sent, the bank adds a word",
         Transfer::Upload,
         {{Said::Done, Rank::Success, "booked tomorrow"}},
         "Sent F.\r\n\r\nbooked tomorrow",
         1,
         MQLGlobal::vbInformation},
        {"upload sent, then the logout fails",
         Transfer::Upload,
         {{Said::Done}, {Said::Later, Rank::Success, "gone"}},
         "Sent F.\r\n\r\nLater: gone",
         1,
         MQLGlobal::vbExclamation},
        {"the bank's page after a lost reply",
         Transfer::Upload,
         {{Said::Fail, Rank::MayHaveArrived, "Service temporarily unavailable."}},
         "May have arrived.\r\n\r\nService temporarily unavailable.",
         10,
         MQLGlobal::vbCritical},
        {"may have arrived without a word from the bank",
         Transfer::Upload,
         {{Said::Fail, Rank::MayHaveArrived}},
         "May have arrived.",
         10,
         MQLGlobal::vbCritical},
        {"refused by the bank's page",
         Transfer::Upload,
         {{Said::Fail, Rank::Refused, "File already sent"}},
         "Not taken.\r\n\r\nFile already sent",
         10,
         MQLGlobal::vbCritical},
        {"nothing sent, blanks around the bank's words",
         Transfer::Upload,
         {{Said::Fail, Rank::NothingSent, "\r\n  unreachable \r\n"}},
         "Not sent.\r\n\r\nunreachable",
         10,
         MQLGlobal::vbCritical},
        {"may have arrived, then the logout says nothing was sent",
         Transfer::Upload,
         {{Said::Fail, Rank::MayHaveArrived, "check"}, {Said::Later, Rank::Success, "none"}},
         "May have arrived.\r\n\r\ncheck\r\n\r\nLater: none",
         10,
         MQLGlobal::vbCritical},
        {"a later worse step speaks first; the other adds only what it was told",
         Transfer::Upload,
         {{Said::Fail, Rank::NothingSent, "not started"},
          {Said::Fail, Rank::MayHaveArrived, "cut"}},
         "May have arrived.\r\n\r\ncut\r\n\r\nnot started",
         10,
         MQLGlobal::vbCritical},
        {"success never hides a failure",
         Transfer::Upload,
         {{Said::Fail, Rank::Refused, "refused"}, {Said::Done, Rank::Success, "ok"}},
         "Not taken.\r\n\r\nrefused\r\n\r\nok",
         10,
         MQLGlobal::vbCritical},
        {"a failure asked for as a success is none",
         Transfer::Upload,
         {{Said::Fail, Rank::Success, "?"}},
         "Not sent.\r\n\r\n?",
         10,
         MQLGlobal::vbCritical},
        {"cancelled after sending",
         Transfer::Upload,
         {{Said::Cancel, Rank::Success, "stopped", 0, true}},
         "Cancelled after sending.\r\n\r\nstopped",
         10,
         MQLGlobal::vbCritical},
        {"cancelled before sending",
         Transfer::Upload,
         {{Said::Cancel}},
         "Cancelled. Not sent.",
         10,
         MQLGlobal::vbCritical},
        {"ESR data saved",
         Transfer::ESRDownload,
         {{Said::Done}},
         "Saved F.",
         1,
         MQLGlobal::vbInformation,
         true},
        {"ESR download failed",
         Transfer::ESRDownload,
         {{Said::Fail, Rank::Refused, "No PSR data available."}},
         "Not downloaded.\r\n\r\nNo PSR data available.",
         10,
         MQLGlobal::vbCritical},
        // A day without credits is no failed download: the bank's words alone, nothing saved.
        {"no credits on the days asked",
         Transfer::ESRDownload,
         {{Said::NoCredits, Rank::Refused, "No PSR data available."}},
         "No PSR data available.",
         10,
         MQLGlobal::vbInformation},
        {"no credits, then the logout failed",
         Transfer::ESRDownload,
         {{Said::NoCredits, Rank::Refused, "No PSR data available."}, {Said::Later, Rank::Success, "bye"}},
         "No PSR data available.\r\n\r\nLater: bye",
         10,
         MQLGlobal::vbExclamation},
        {"ESR download never sent",
         Transfer::ESRDownload,
         {{Said::Fail, Rank::NothingSent}},
         "Not downloaded.",
         10,
         MQLGlobal::vbCritical},
        {"ESR download cancelled, even with the request sent",
         Transfer::ESRDownload,
         {{Said::Cancel, Rank::Success, "", 0, true}},
         "Cancelled. Not downloaded.",
         10,
         MQLGlobal::vbCritical},
        {"balances updated",
         Transfer::Balances,
         {{Said::Done}},
         "Updated F.",
         1,
         MQLGlobal::vbInformation,
         true},
        {"balances partly updated",
         Transfer::Balances,
         {{Said::Partly, Rank::Success, "Account 1 not found"}},
         "Not all updated:\r\n\r\nAccount 1 not found",
         1,
         MQLGlobal::vbInformation},
        {"balances cancelled",
         Transfer::Balances,
         {{Said::Cancel}},
         "Cancelled. Not updated.",
         10,
         MQLGlobal::vbCritical},
        {"no step at all: nothing to tell", Transfer::Upload, {}, "", 10, MQLGlobal::vbInformation},
    };
    // One object serves all rows, so Reset has to drop the steps and words of the row before. The
    // last row has no step and would show anything left over: its message must be empty.
    TransferOutcome outcome(text);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        outcome.Reset(row.transfer);
        for (const Said& s : row.steps)
            feed(outcome, s);
        // Compared as std::string, which the test library prints as readable text on a mismatch.
        EXPECT_EQ(outcome.Message().toStdString(), row.message.toStdString());
        // 10 is the number the connector wants for a failure and comes back unchanged; a success,
        // even a partial one, gives 1.
        EXPECT_EQ(outcome.Result(10), row.result);
        EXPECT_EQ(outcome.Icon(), row.icon);
        // Only a success with nothing more to say may be left to a connector's own list.
        EXPECT_EQ(outcome.PlainSuccess(), row.plain);
    }
}

// The status decides whether the file may have been taken. 307 and 308 ask for the same request at
// another address, and 404 and 409 reject it, so these are Refused; 301, 302, 500, 503 and a bare
// 200 or 204 leave it open. 303 has words of its own but also counts as MayHaveArrived.
TEST(TransferOutcomeTest, AnUploadAnsweredOtherwiseThanByAConfirmation) {
    TransferOutcome outcome(text);
    const struct {
        int status;
        Rank rank;
        QString words;
    } rows[] = {
        {301, Rank::MayHaveArrived, "Answered 301: may have arrived."},
        {302, Rank::MayHaveArrived, "Answered 302: may have arrived."},
        {303, Rank::MayHaveArrived, "Taken, answer at https://x/."},
        {307, Rank::Refused, "Refused with 307."},
        {308, Rank::Refused, "Refused with 308."},
        {404, Rank::Refused, "Refused with 404."},
        {409, Rank::Refused, "Refused with 409."},
        {500, Rank::MayHaveArrived, "Answered 500: may have arrived."},
        {503, Rank::MayHaveArrived, "Answered 503: may have arrived."},
        {204, Rank::MayHaveArrived, "Answered 204: may have arrived."},
        // A bare 200 without the bank's page confirms nothing.
        {200, Rank::MayHaveArrived, "Answered 200: may have arrived."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        // Without Reset the words of the row before would be added to this message.
        outcome.Reset(Transfer::Upload);
        outcome.UploadAnswered(row.status, QStringLiteral("https://x/"),
                               QStringLiteral("HTTP Error %1\r\npage").arg(row.status));
        EXPECT_EQ(outcome.Worst(), row.rank);
        // What the bank said is expected whole, its line break included: for 404 the outcome's
        // words come first, then an empty line, then "HTTP Error 404" and "page".
        EXPECT_EQ(outcome.Message(),
                  row.words + QStringLiteral("\r\n\r\nHTTP Error %1\r\npage").arg(row.status));
        // None of these answers counts as a success, so the connector's failure number comes back,
        // even for 200.
        EXPECT_EQ(outcome.Result(10), 10);
    }
}

// Read returns an empty text on success and otherwise the refusal to show; the bytes come out
// through its second argument. RefuseUnfit returns a refusal in the same words but hands over no
// content.
TEST(OrderFileTest, OnlyARegularFileWithContentIsReadAndEveryOtherPathIsRefusedInWords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("order.dta"));
    QByteArray bytes;
    // Each byte value occurs, zeros and line ends among them, so a reading as text or up to the
    // first zero would show. 70000 is more than 65536, so a read that ended after one block of 64
    // KB would come out short.
    for (int i = 0; i < 70000; ++i)
        bytes += char(i % 256);
    {
        // The inner block closes the file, which writes out what is still buffered, before the
        // path is read below.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString fifo = dir.filePath(QStringLiteral("order.fifo"));
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a Read
    // that opened first and checked later could hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.filePath(QStringLiteral("none.dta"));
    const QString empty = dir.filePath(QStringLiteral("empty.dta"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A user's own name for the order, and a file of one byte: both are read as they are.
    const QString named = dir.filePath(QStringLiteral("ŠKODA CAFFÈ–BAR « 1 ».dta"));
    {
        QFile f(named);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A lone line end is content: it must not be trimmed away so that the file counts as
        // empty.
        f.write("\n");
    }
    // An empty refusal means that the file is read. /dev/zero has no end and /dev/null reads like
    // an empty file, so both must be refused for what they are and not for what they contain.
    const struct {
        QString path;
        QString refusal;
        QByteArray content;
    } rows[] = {
        {file, QString(), bytes},
        {named, QString(), "\n"},
        {empty, empty + QStringLiteral(" is empty."), QByteArray()},
        {fifo, fifo + QStringLiteral(" is no regular file."), QByteArray()},
        {QStringLiteral("/dev/zero"), QStringLiteral("/dev/zero is no regular file."),
         QByteArray()},
        {QStringLiteral("/dev/null"), QStringLiteral("/dev/null is no regular file."),
         QByteArray()},
        {dir.path(), dir.path() + QStringLiteral(" is no regular file."), QByteArray()},
        {missing, missing + QStringLiteral(" cannot be read (No such file or directory)."),
         QByteArray()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        // Filled beforehand to show that Read replaces the content: a refused path must leave it
        // empty, so a caller is not left with bytes from an earlier read.
        QByteArray content("left over");
        EXPECT_EQ(OrderFile::Read(row.path, content, text), row.refusal);
        EXPECT_EQ(content, row.content);
        // The check alone for a connector whose bank program reads the file: a path that is
        // not a regular file, or an empty one, is refused; one that is missing is left to it.
        EXPECT_EQ(OrderFile::RefuseUnfit(row.path, text),
                  row.refusal.contains(QStringLiteral("cannot be read")) ? QString() : row.refusal);
    }
}
