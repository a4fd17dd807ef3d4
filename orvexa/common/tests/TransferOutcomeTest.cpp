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
    default:
        return QString();
    }
}

struct Said {
    Rank rank;
    const char* words;
    bool later = false;
};

} // namespace

TEST(TransferOutcomeTest, TheWorstStepSpeaksFirstAndALaterStepOnlyAddsItsWords) {
    const struct {
        const char* name;
        QList<Said> steps;
        QString message;
        qint32 result; // with 10 as the connector's failure
        int icon;
    } rows[] = {
        {"success alone", {{Rank::Success, "sent"}}, "sent", 1, MQLGlobal::vbInformation},
        {"success, then the logout fails",
         {{Rank::Success, "sent"}, {Rank::Success, "gone", true}},
         "sent\r\n\r\nLater: gone",
         1,
         MQLGlobal::vbExclamation},
        {"may have arrived, then the logout says nothing was sent",
         {{Rank::MayHaveArrived, "check"}, {Rank::Success, "nothing sent", true}},
         "check\r\n\r\nLater: nothing sent",
         10,
         MQLGlobal::vbCritical},
        {"a later worse step comes first",
         {{Rank::NothingSent, "not started"}, {Rank::MayHaveArrived, "check"}},
         "check\r\n\r\nnot started",
         10,
         MQLGlobal::vbCritical},
        {"refused outranks nothing sent",
         {{Rank::Refused, "refused"}, {Rank::NothingSent, "cut"}},
         "refused\r\n\r\ncut",
         10,
         MQLGlobal::vbCritical},
        {"success never hides a failure",
         {{Rank::Refused, "refused"}, {Rank::Success, "ok"}},
         "refused\r\n\r\nok",
         10,
         MQLGlobal::vbCritical},
        {"a step without words", {{Rank::NothingSent, ""}}, "", 10, MQLGlobal::vbCritical},
        {"no step at all: nothing to tell", {}, "", 10, MQLGlobal::vbInformation},
    };
    TransferOutcome outcome(text);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        outcome.Reset();
        for (const Said& s : row.steps) {
            if (s.later)
                outcome.LaterStepFailed(QString::fromUtf8(s.words));
            else
                outcome.Step(s.rank, QString::fromUtf8(s.words));
        }
        EXPECT_EQ(outcome.Message().toStdString(), row.message.toStdString());
        EXPECT_EQ(outcome.Result(10), row.result);
        EXPECT_EQ(outcome.Icon(), row.icon);
    }
}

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
        {500, Rank::MayHaveArrived, "Answered 500: may have arrived."},
        {204, Rank::MayHaveArrived, "Answered 204: may have arrived."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(TransferOutcome::RankOfUploadStatus(row.status), row.rank);
        EXPECT_EQ(outcome.UploadStatusWords(row.status, QStringLiteral("https://x/")), row.words);
    }
    EXPECT_EQ(outcome.CancelledAfterSendingWords(), QStringLiteral("Cancelled after sending."));
}

TEST(OrderFileTest, OnlyARegularFileIsReadAndEveryOtherPathIsRefusedInWords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("order.dta"));
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += char(i % 256);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString fifo = dir.filePath(QStringLiteral("order.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.filePath(QStringLiteral("none.dta"));
    const struct {
        QString path;
        QString refusal;
    } rows[] = {
        {file, QString()},
        {fifo, fifo + QStringLiteral(" is no regular file.")},
        {QStringLiteral("/dev/zero"), QStringLiteral("/dev/zero is no regular file.")},
        {QStringLiteral("/dev/null"), QStringLiteral("/dev/null is no regular file.")},
        {dir.path(), dir.path() + QStringLiteral(" is no regular file.")},
        {missing, missing + QStringLiteral(" cannot be read (No such file or directory).")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        QByteArray content("left over");
        EXPECT_EQ(OrderFile::Read(row.path, content, text), row.refusal);
        EXPECT_EQ(content, row.refusal.isEmpty() ? bytes : QByteArray());
        // The check alone for a connector whose bank program reads the file: only a path that
        // is not a regular file is refused.
        EXPECT_EQ(OrderFile::RefuseNotRegular(row.path, text),
                  row.refusal.contains(QStringLiteral("no regular")) ? row.refusal : QString());
    }
}
