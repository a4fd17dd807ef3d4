/*
 * Pins down what the log writes: how a line is stamped, encoded and ended, where the file lies,
 * and what happens when logging is off or the file refuses a write. The fixture feeds the log's
 * clock from its own member, so a test moves time by assigning m_now before the next line. Logging
 * is a process-wide switch that a test turns on for itself and the teardown turns off. Contents
 * are compared as raw bytes, so line ends and code page count too.
 */
#include "FileSizeLimit.h"
#include "MLog.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        MLog::setClock([this] { return m_now; });
    }
    void TearDown() override {
        MLog::SetLogging(false);
        // The clock set in SetUp points into this fixture, so it is replaced before the object is
        // destroyed.
        MLog::setClock({});
        QLocale::setDefault(QLocale::c());
    }
    QByteArray logBytes() const {
        QFile f(MLog::logFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempHome m_home;
    QDateTime m_now{QDate(2004, 2, 1), QTime(9, 5, 3)};
};

} // namespace

// Day comes first and the parts are padded: 1 February 2004, 9:05:03 gives 01/02/2004 09:05:03.
// The locales differ in separators and Egyptian Arabic in digits, so a stamp built from the
// default locale would fail here.
TEST_F(LogTest, TimestampIsFixedInEveryLocale) {
    struct Case {
        QDateTime when;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2004, 2, 1), QTime(9, 5, 3)), "01/02/2004 09:05:03"},
        {QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9)), "05/03/2004 14:07:09"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "31/12/1999 23:59:59"},
        {QDateTime(QDate(2010, 10, 10), QTime(0, 0, 0)), "10/10/2010 00:00:00"},
    };
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Switzerland),
                                  QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Arabic, QLocale::Egypt)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            m_now = c.when;
            EXPECT_EQ(MLog::LogTimestamp(), QLatin1String(c.text)) << locale.name().toStdString();
        }
    }
}

TEST_F(LogTest, SwitchedOffWritesNoFile) {
    MLog::WriteLog(QStringLiteral("nothing"));
    EXPECT_FALSE(QFile::exists(MLog::logFilePath()));
}

TEST_F(LogTest, FileIsNamedAfterTheProgramInTheHomeFolder) {
    const QString expected = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                             QStringLiteral(".log");
    EXPECT_EQ(MLog::logFilePath(), m_home.file(expected));
}

TEST_F(LogTest, LinesAreTimestampBlankTextCrLf) {
    MLog::SetLogging(true);
    MLog::WriteLog(QStringLiteral("Logging activated"));
    m_now = QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9));
    // The text's own line end is kept and another added, hence the blank line expected below.
    MLog::WriteLog(QStringLiteral("Unload Main Window\r\n"));
    MLog::WriteLog(QString());
    EXPECT_EQ(logBytes(), QByteArray("01/02/2004 09:05:03 Logging activated\r\n"
                                     "05/03/2004 14:07:09 Unload Main Window\r\n\r\n"
                                     "05/03/2004 14:07:09 \r\n"));
}

TEST_F(LogTest, SecondRunAppends) {
    MLog::SetLogging(true);
    MLog::WriteLog(QStringLiteral("first run"));
    MLog::SetLogging(false);
    // Dropped for good: switching the log on again does not bring it back.
    MLog::WriteLog(QStringLiteral("while off"));
    MLog::SetLogging(true);
    MLog::WriteLog(QStringLiteral("second run"));
    EXPECT_EQ(logBytes(), QByteArray("01/02/2004 09:05:03 first run\r\n"
                                     "01/02/2004 09:05:03 second run\r\n"));
}

TEST_F(LogTest, TextIsWrittenInTheAnsiCodePage) {
    MLog::SetLogging(true);
    MLog::WriteLog(QStringLiteral("Zürich € 10 → ok 😀"));
    // ü and € take one byte each, FC and 80; the arrow and the emoji are not in the code page and
    // become one question mark each, though the emoji is two UTF-16 units.
    EXPECT_EQ(logBytes(), QByteArray("01/02/2004 09:05:03 Z\xFCrich \x80 10 ? ok ?\r\n"));
}

TEST_F(LogTest, LogThatCannotBeOpenedIsSilent) {
    MLog::SetLogging(true);
    // A folder where the file should be: opening fails for every user, root included.
    ASSERT_TRUE(QDir().mkpath(MLog::logFilePath()));
    MLog::WriteLog(QStringLiteral("lost"));
    EXPECT_TRUE(QFileInfo(MLog::logFilePath()).isDir());
    MLog::WriteLog(QStringLiteral("lost again"));
}

// A log that cannot take another line keeps what it has: read-only for a user, and full (the
// file size limit, which holds for root as well) for everybody.
TEST_F(LogTest, LogThatCannotGrowKeepsItsContent) {
    MLog::SetLogging(true);
    {
        QFile f(MLog::logFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    {
        // Five bytes is the length of "old" plus CR LF, so no byte of another line fits.
        FileSizeLimit full(5);
        MLog::WriteLog(QStringLiteral("lost"));
    }
    EXPECT_EQ(logBytes(), QByteArray("old\r\n"));

    QFile::setPermissions(MLog::logFilePath(), QFile::ReadOwner | QFile::ReadGroup);
    // Root may write in spite of the permissions, so for root this half is skipped.
    if (!QFileInfo(MLog::logFilePath()).isWritable()) {
        MLog::WriteLog(QStringLiteral("lost"));
        EXPECT_EQ(logBytes(), QByteArray("old\r\n"));
    }
}
