#pragma once
// The demo home exactly as `make run` makes it: scripts/demo-home run on a test's home folder.

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

inline void makeDemoHome(const QString& home) {
    QProcess demo;
    demo.start(QStringLiteral(QL_DEMO_HOME_SCRIPT), {QStringLiteral(QL_BUILD_DIR), home});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().constData();
}
