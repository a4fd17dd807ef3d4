// A report written to a PDF file: the file keeps the permissions of the file it replaces, a
// file that cannot be written is told by its name (a full disk in words), and a write killed
// at any moment leaves the earlier file or the whole new one, and nothing beside it once the
// next write has run.

#include "FileSizeLimit.h"
#include "KilledChild.h"
#include "MQLGlobal.h"
#include "PrintReport.h"
#include "PrintTestSupport.h"
#include "ReportFormulas.h"
#include "SmallDisk.h"
#include "SystemErrorText.h"
#include "WorkFiles.h"
#include "modResourceString.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A creditor list of that many rows in the report's staging table.
void fillCreditors(PrintFixture& f, int rows) {
    f.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                          "i < %1) INSERT INTO print.TolDCred SELECT i, '30-3456-7', "
                          "'CH5604835012345678009', 'Creditor ' || i, 'Bahnweg ' || i, '', "
                          "3011, 'Bern' FROM n")
               .arg(rows));
}

ReportResult writeCreditors(PrintFixture& f, const QString& target) {
    return PrintReport::Run(f.handle(), QStringLiteral("toldcred"), ReportFormulas(),
                            PrintReport::Destination::Pdf, target);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool wholePdf(const QByteArray& bytes) {
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

// What the folder holds, as one text.
std::string namesIn(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(u' ')
        .toStdString();
}

} // namespace

class PrintToFile : public ::testing::Test {
protected:
    void SetUp() override { modResourceString::SetLanguage(modResourceString::LanguageGerman); }
};

// The new file has the permissions of the file it replaces: a private report stays private,
// one others may read stays readable; a new name gets a new file's usual permissions.
TEST_F(PrintToFile, TheFileKeepsThePermissionsOfTheFileItReplaces) {
    PrintFixture f;
    fillCreditors(f, 3);
    const QString folder = f.testDb().home().file(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const struct {
        const char* name;
        std::optional<mode_t> before; // none: a new name
        mode_t after;
    } cases[] = {
        {"private", 0600, 0600},           {"group may read", 0640, 0640},
        {"everyone may read", 0644, 0644}, {"read-only for the owner", 0400, 0400},
        {"group may write", 0664, 0664},   {"new name", std::nullopt, mode_t(0666 & ~mask)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target =
            QDir(folder).filePath(QString::fromLatin1(c.name).replace(u' ', u'-') + ".pdf");
        if (c.before)
            writeFile(target, "an older report", *c.before);
        int shown = 0;
        const auto previous = MQLGlobal::setMessageHandler([&](const MQLGlobal::MessageRequest&) {
            ++shown;
            return int(MQLGlobal::vbOK);
        });
        const ReportResult r = writeCreditors(f, target);
        MQLGlobal::setMessageHandler(previous);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(shown, 0);
        EXPECT_TRUE(wholePdf(bytesOf(target)));
        EXPECT_EQ(modeOf(target), c.after) << std::oct << modeOf(target);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              qsizetype(std::size(cases)))
        << namesIn(folder);
}

// A file that cannot be written is named, and why: a full disk in words, a limit of the file
// size by the system's words. The earlier file stays as it was and nothing is left beside it.
TEST_F(PrintToFile, AFileThatCannotBeWrittenIsToldByItsName) {
    PrintFixture f;
    fillCreditors(f, 200);
    const QString full = f.testDb().home().file(QStringLiteral("full"));
    SmallDisk disk(full, 64 * 1024);
    const QString limited = f.testDb().home().file(QStringLiteral("limited"));
    ASSERT_TRUE(QDir().mkpath(limited));
    using modResourceString::GetResTextArgs;
    const auto text = [](int16_t number, const QString& file, int error) {
        return GetResTextArgs(number, {{QStringLiteral("%1"), Variant(file)},
                                       {QStringLiteral("%2"),
                                        Variant(systemErrorText(error))}});
    };
    const QString onFull = QDir(full).filePath(QStringLiteral("Liste.pdf"));
    const QString onLimited = QDir(limited).filePath(QStringLiteral("Liste.pdf"));
    const struct {
        const char* name;
        QString target;
        bool fillDisk;
        rlim_t sizeLimit; // 0: none
        QString message;
    } cases[] = {
        {"a full disk", onFull, true, 0, text(22107, onFull, ENOSPC)},
        {"files limited in size", onLimited, false, 4096, text(22106, onLimited, EFBIG)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fillDisk && !disk.available()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": " << disk.why().toStdString() << "\n";
            continue;
        }
        writeFile(c.target, "an older report", 0600);
        if (c.fillDisk) {
            ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
        }
        QList<MQLGlobal::MessageRequest> shown;
        const auto previous = MQLGlobal::setMessageHandler([&](const MQLGlobal::MessageRequest& m) {
            shown.append(m);
            return int(MQLGlobal::vbOK);
        });
        ReportResult r;
        {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0)
                limit.emplace(c.sizeLimit);
            r = writeCreditors(f, c.target);
        }
        MQLGlobal::setMessageHandler(previous);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].title.toStdString(), modResourceString::GetResText(1070).toStdString());
        EXPECT_EQ(shown[0].prompt.toStdString(), c.message.toStdString());
        EXPECT_EQ(shown[0].style & 0x70, int(MQLGlobal::vbExclamation));
        EXPECT_EQ(bytesOf(c.target), QByteArray("an older report"));
        EXPECT_EQ(namesIn(QFileInfo(c.target).absolutePath()),
                  c.fillDisk ? "filler Liste.pdf" : "Liste.pdf");
    }
}

// The child of the kill trials: writes the report to QL_PDF_TARGET, telling the parent on the
// descriptor QL_PDF_READY right before it begins.
TEST(PrintToFileChild, DISABLED_Write) {
    PrintFixture f;
    fillCreditors(f, qEnvironmentVariableIntValue("QL_PDF_ROWS"));
    killed_child::TellReady("QL_PDF_READY");
    const ReportResult r = writeCreditors(f, qEnvironmentVariable("QL_PDF_TARGET"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

namespace {

using ChildEnd = killed_child::End;

// Runs the child and kills it at the instant given of the write.
ChildEnd runChild(const QString& target, int rows, const killed_child::Instant& kill) {
    killed_child::Child c;
    c.args = {"--gtest_filter=PrintToFileChild.DISABLED_Write", "--gtest_also_run_disabled_tests"};
    c.dropPrefix = "QL_PDF_";
    c.env = {"QL_PDF_TARGET=" + target.toStdString(), "QL_PDF_ROWS=" + std::to_string(rows)};
    c.readyVariable = "QL_PDF_READY";
    c.startLimitMs = 60000;
    return killed_child::Run(c, kill);
}

} // namespace

// A write over a private report killed at random moments: the target is the earlier file or
// the whole new one, private either way, and whatever the killed write left beside it is gone
// once the next write to it has run.
TEST_F(PrintToFile, AKilledWriteLeavesTheEarlierFileOrTheNewOneAndNothingBesideIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("Liste.pdf"));
    constexpr int rows = 1000;
    writeFile(target, "an older report", 0600);
    const ChildEnd reference = runChild(target, rows, {});
    ASSERT_EQ(reference.exitCode, 0);
    ASSERT_TRUE(wholePdf(bytesOf(target)));
    EXPECT_EQ(modeOf(target), mode_t(0600));
    const QByteArray whole = bytesOf(target);

    const int asked = qEnvironmentVariableIntValue("QL_PDF_TRIALS");
    const int trials = asked > 0 ? asked : 12;
    QRandomGenerator random(20261216);
    int killed = 0;
    int leftRightAway = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        writeFile(target, "an older report", 0600);
        // Placed by the child's progress: at any load the kills fall across the whole write.
        const ChildEnd end =
            runChild(target, rows, {1.2 * random.generateDouble(), reference.work});
        killed += end.killed ? 1 : 0;
        const QByteArray now = bytesOf(target);
        // The new one whole: its dates differ from the reference's, not its length.
        EXPECT_TRUE(now == "an older report" || (wholePdf(now) && now.size() == whole.size()))
            << now.size() << " bytes";
        EXPECT_EQ(modeOf(target), mode_t(0600));
        if (namesIn(dir.path()) != "Liste.pdf")
            ++leftRightAway;
        // The next write (not killed) removes what a killed one left.
        ASSERT_EQ(runChild(target, 3, {}).exitCode, 0);
        EXPECT_EQ(namesIn(dir.path()), "Liste.pdf");
        EXPECT_EQ(modeOf(target), mode_t(0600));
    }
    EXPECT_GT(killed, 0) << "no trial was killed";
    // A writer killed between naming its temporary and putting it in place left it: the next
    // write removes it, but not one a living writer holds, nor files of the user's whose
    // names only look like temporaries.
    work_files::LivingWriter living(target);
    ASSERT_FALSE(living.temporary().isEmpty());
    const QByteArray dead = work_files::leaveKilledTemporary(target);
    ASSERT_FALSE(dead.isEmpty());
    for (const QString& name : {QStringLiteral(".tmp.pdf.k1ll3d"), QStringLiteral(".tmp.Januar")})
        writeFile(target + name, "the user's own", 0600);
    EXPECT_EQ(runChild(target, 3, {}).exitCode, 0);
    const QString held = QFileInfo(QFile::decodeName(living.temporary())).fileName();
    QStringList expected = {QStringLiteral("Liste.pdf"), QStringLiteral("Liste.pdf.tmp.Januar"),
                            QStringLiteral("Liste.pdf.tmp.pdf.k1ll3d"), held,
                            held + QStringLiteral("-journal")};
    QStringList there = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden |
                                                   QDir::System | QDir::NoDotAndDotDot);
    expected.sort();
    there.sort();
    EXPECT_EQ(there, expected) << namesIn(dir.path());
    living.end();
    // Named only for the moment it is put in place: a kill rarely finds the temporary at all.
    EXPECT_LE(leftRightAway, 1) << killed << " kills";
}
