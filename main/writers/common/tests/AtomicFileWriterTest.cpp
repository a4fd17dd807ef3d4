/*
 * Runs AtomicFileWriter on real files in temporary folders and checks both the target's bytes and
 * the names left in the folder. The short route is open, write, finish and confirm, where
 * abandoning or destroying the writer before confirm must bring the earlier file back. The longer
 * route uses finishPending and publish, optionally with startSync before them, and is tried with
 * several megabytes and with a write the system refuses.
 */
#include "AtomicFileWriter.h"
#include "MQLFile.h"
#include "WriterTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
// The marker text keeps a file that cannot be opened distinct from an empty one in the
// comparisons.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// Returns void because a fatal gtest assertion can be used only in such a function. A failure here
// ends the helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// Hidden files are listed too, so a leftover whose name starts with a dot would show up in the
// comparison.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
// The limit is set through a static function and would outlast the writer. Resetting it in a
// destructor works even when an ASSERT leaves the test early.
struct LimitReset {
    ~LimitReset() { AtomicFileWriter::setWriteLimitForTesting(-1); }
};
} // namespace

TEST(AtomicFileWriterTest, NewFileAppearsOnlyWhenFinished) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"order.dta"_qs);
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    ASSERT_TRUE(writer.write("abc"));
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_TRUE(writer.finish());
    writer.confirm();
    EXPECT_EQ(readAll(target), "abc");
    EXPECT_EQ(entries(dir.path()), QStringList{u"order.dta"_qs});
    // Readable by others as any new file, not private as a temporary file.
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::ReadOther);
}

TEST(AtomicFileWriterTest, EarlierFileSurvivesEveryFailure) {
    enum class Failure { WriteFails, AbandonBeforeFinish, AbandonAfterFinish, Destroyed };
    for (Failure failure : {Failure::WriteFails, Failure::AbandonBeforeFinish,
                            Failure::AbandonAfterFinish, Failure::Destroyed}) {
        // Declared inside the loop, so the limit set in one round is gone before the next.
        LimitReset reset;
        QTemporaryDir dir;
        const QString target = dir.filePath(u"order.dta"_qs);
        writeFile(target, "old file");
        {
            // The inner block ends the writer's life before the checks below; in the Destroyed
            // case that is the very failure under test.
            AtomicFileWriter writer;
            ASSERT_TRUE(writer.open(target));
            switch (failure) {
            case Failure::WriteFails:
                // With a limit of 4 bytes, "new" fits with 3, and "more" would bring the total to
                // 7.
                AtomicFileWriter::setWriteLimitForTesting(4);
                EXPECT_TRUE(writer.write("new"));
                EXPECT_FALSE(writer.write("more"));
                EXPECT_FALSE(writer.errorString().isEmpty());
                // One more byte would stay within the limit of 4, so this refusal shows that a
                // failed writer remains failed.
                EXPECT_FALSE(writer.write("x"));
                EXPECT_FALSE(writer.finish());
                writer.abandon();
                break;
            case Failure::AbandonBeforeFinish:
                writer.write("new");
                writer.abandon();
                break;
            case Failure::AbandonAfterFinish:
                writer.write("new");
                ASSERT_TRUE(writer.finish());
                // After finish the new content is already under the target's name, so abandon has
                // to put the old file back, not just drop a temporary one.
                EXPECT_EQ(readAll(target), "new");
                writer.abandon();
                break;
            case Failure::Destroyed:
                writer.write("new");
                // Finished but not confirmed: the destructor must undo the replacement as abandon
                // does.
                ASSERT_TRUE(writer.finish());
                break;
            }
        }
        EXPECT_EQ(readAll(target), "old file") << int(failure);
        // The target must be the sole entry, so neither a temporary file nor a saved copy of the
        // old one may remain.
        EXPECT_EQ(entries(dir.path()), QStringList{u"order.dta"_qs}) << int(failure);
    }
}

TEST(AtomicFileWriterTest, ConfirmedReplacementDropsTheOldFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"order.dta"_qs);
    writeFile(target, "old file");
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    writer.write("new");
    ASSERT_TRUE(writer.finish());
    writer.confirm();
    writer.abandon(); // too late: confirmed is final
    EXPECT_EQ(readAll(target), "new");
    EXPECT_EQ(entries(dir.path()), QStringList{u"order.dta"_qs});
}

TEST(AtomicFileWriterTest, MissingFolderIsReported) {
    QTemporaryDir dir;
    AtomicFileWriter writer;
    EXPECT_FALSE(writer.open(dir.filePath(u"nowhere/order.dta"_qs)));
    EXPECT_EQ(writer.errorString(), MQLFile::TargetRefusal(dir.filePath(u"nowhere/order.dta"_qs)));
    // A leftover "%1" would mean that the path was not put into the message.
    EXPECT_FALSE(writer.errorString().contains(u"%1"_qs));
}

namespace {
// Records of varying length, so that chunk borders fall inside them.
QByteArray recordOf(int i) {
    // Lengths run from 10 to 709 bytes: record 701 is "00000701", one "z" and the line end. The
    // leading number makes a lost or swapped record visible in the comparison.
    return QByteArray::number(i).rightJustified(8, '0') + QByteArray(i % 700, char('a' + i % 26)) +
           "\r\n";
}
} // namespace

TEST(AtomicFileWriterTest, LargeFileArrivesWholeAndInOrder) {
    for (const bool early : {false, true}) {
        QTemporaryDir dir;
        const QString target = dir.filePath(u"order.ezag"_qs);
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        QByteArray expected;
        // The records add up to 7,130,000 bytes, which the test also collects in memory for the
        // comparison.
        for (int i = 0; i < 20000; ++i) {
            const QByteArray record = recordOf(i);
            expected += record;
            ASSERT_TRUE(writer.write(record)) << i;
        }
        EXPECT_EQ(writer.bytesWritten(), expected.size());
        if (early) {
            // The sync runs while the caller goes on; no byte can be added after it.
            ASSERT_TRUE(writer.startSync());
            EXPECT_FALSE(writer.write("late"));
        }
        ASSERT_TRUE(writer.finishPending()) << writer.errorString().toStdString();
        ASSERT_TRUE(writer.publish());
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of content.
        EXPECT_TRUE(readAll(target) == expected) << early;
        EXPECT_EQ(entries(dir.path()), QStringList{u"order.ezag"_qs});
    }
}

// A write the system refuses (here the file size limit, as a full disk would) is found although
// the bytes are written in the background: the file never appears, the earlier one stays.
TEST(AtomicFileWriterTest, RefusedBackgroundWriteFailsTheFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"order.ezag"_qs);
    writeFile(target, "old file");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write call returns an error instead, and that is the case wanted here.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    bool failed = false;
    QString error;
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        rlimit limited = before;
        // Only the soft limit is lowered, to 3 MiB, so the process may raise it again afterwards.
        // The 100 blocks of 64 KiB come to about twice that.
        limited.rlim_cur = 3 << 20;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const QByteArray block(64 * 1024, 'x');
        // The refusal may surface at a later write than the one that caused it, or not before
        // finishPending, so both places are asked.
        for (int i = 0; i < 100 && !failed; ++i) // 6.4 MB
            failed = !writer.write(block);
        if (!failed)
            failed = !writer.finishPending();
        error = writer.errorString();
        // The limit holds for the whole process and is lifted before publish. The refusal expected
        // next therefore has to come from the earlier failure, not from the limit.
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_FALSE(writer.publish());
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    // Built with an empty reason and trimmed, so the comparison covers the fixed words and the
    // path but not the system's own error text.
    EXPECT_TRUE(error.startsWith(writerText(20005, "", {target, QString()}).trimmed()))
        << error.toStdString();
    EXPECT_EQ(readAll(target), "old file");
    EXPECT_EQ(entries(dir.path()), QStringList{u"order.ezag"_qs});
}
