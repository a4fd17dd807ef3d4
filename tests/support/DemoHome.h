#pragma once
// The demo home exactly as `make run` makes it: scripts/demo-home run on a test's home folder.
// The test program defines QL_DEMO_HOME_SCRIPT and QL_BUILD_DIR.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

// A machine busy with other builds and tests starts the script's tools slowly. The bound stays
// under the suite's time-out (ctest --timeout 300), so that a script that hangs fails here,
// with what it said, rather than being killed unheard.
constexpr int DemoHomeWaitMs = 240000;

// Runs the script on home; its trace (bash's xtrace, of both scripts) goes to trace if given.
inline void makeDemoHome(const QString& home, QByteArray* trace = nullptr) {
    QProcess demo;
    if (trace) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SHELLOPTS"), QStringLiteral("xtrace"));
        demo.setProcessEnvironment(env);
    }
    demo.start(QStringLiteral(QL_DEMO_HOME_SCRIPT), {QStringLiteral(QL_BUILD_DIR), home});
    ASSERT_TRUE(demo.waitForFinished(DemoHomeWaitMs)) << "scripts/demo-home did not end";
    const QByteArray err = demo.readAllStandardError();
    if (trace)
        *trace = err;
    ASSERT_EQ(demo.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(demo.exitCode(), 0) << err.constData();
}
