#pragma once
// Crash tests of the order file hand-over: the test program runs itself again as a child that
// writes one order file and is killed with SIGKILL, either by itself at a step of the
// hand-over or by the parent at a random point of the write's progress.
//
// The child is the disabled test named by the caller; it finds its work in environment
// variables: QL_HANDOVER_DB (database file), QL_HANDOVER_FILE (order file), QL_HANDOVER_STOP
// ("pending", "committed", "published" or empty) and QL_HANDOVER_READY (a descriptor on which
// it tells right before the write begins).

#include "KilledChild.h"
#include "OrderFileHandOver.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace handover_crash {

using ChildResult = killed_child::End;

// Runs the child test and kills it at the instant given of the write.
inline ChildResult runChild(const char* childTest, const QString& database, const QString& file,
                            const char* stopAt, const killed_child::Instant& kill) {
    killed_child::Child c;
    c.args = {std::string("--gtest_filter=") + childTest, "--gtest_also_run_disabled_tests"};
    c.dropPrefix = "QL_HANDOVER_";
    c.env = {"QL_HANDOVER_DB=" + database.toStdString(), "QL_HANDOVER_FILE=" + file.toStdString(),
             std::string("QL_HANDOVER_STOP=") + stopAt};
    c.readyVariable = "QL_HANDOVER_READY";
    return killed_child::Run(c, kill);
}

// In the child: stops the process with SIGKILL at the step QL_HANDOVER_STOP names, then tells
// the parent that the write begins.
inline void prepareChild() {
    static OrderFileHandOver::Step stop;
    const QByteArray name = qgetenv("QL_HANDOVER_STOP");
    bool armed = true;
    if (name == "pending")
        stop = OrderFileHandOver::Step::PendingComplete;
    else if (name == "committed")
        stop = OrderFileHandOver::Step::Committed;
    else if (name == "published")
        stop = OrderFileHandOver::Step::Published;
    else
        armed = false;
    if (armed)
        OrderFileHandOver::setStepHookForTesting(+[](OrderFileHandOver::Step step) {
            if (step == stop)
                ::raise(SIGKILL);
        });
    killed_child::TellReady("QL_HANDOVER_READY");
}

// The seed of the random kills: fixed, so a failure can be run again, unless
// QL_HANDOVER_SEED asks for another.
inline quint32 seed() {
    const QByteArray given = qgetenv("QL_HANDOVER_SEED");
    return given.isEmpty() ? 20241212u : given.toUInt();
}

inline bool isChild() {
    return !qEnvironmentVariableIsEmpty("QL_HANDOVER_DB");
}

// A fresh copy of the pristine database and an empty order folder for one trial.
inline void freshTrial(const QString& pristineDb, const QString& trialDb, const QString& folder) {
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& side :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(trialDb + side);
    ASSERT_TRUE(QFile::copy(pristineDb, trialDb));
}

// The first column of the first row as text: "NULL" for Null, "<none>" without a row.
inline QString queryOne(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    QString out = QStringLiteral("<none>");
    if (st && sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(st, 0);
        out = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("NULL");
    }
    sqlite3_finalize(st);
    return out;
}

} // namespace handover_crash
