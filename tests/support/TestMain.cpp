// Test entry point: a QApplication on the offscreen platform, so windows can be driven
// without a display, and a home folder that is never the user's real one.
#include "QuilloraApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Between one action of the user and the next the program's event loop runs: what an earlier
// test left queued (a message's hand-back of the focus, a box shown from its start) has run
// before the next test begins, so that no test depends on the one before it.
class LoopBetweenTests : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { QCoreApplication::processEvents(); }
};
// The test's own folder. Static: it goes after what the program's own statics write into the
// home folder as the process ends.
std::optional<QTemporaryDir>& ownFolder() {
    static std::optional<QTemporaryDir> own;
    return own;
}

// What the tests made in the temporary folder, they removed: judged as the process ends, after
// the statics made during the tests (a shared test certificate's folder) have gone, before the
// own folder goes (with whatever is left). What is left is named.
void judgeTheTemporaryFolder() {
    std::optional<QTemporaryDir>& own = ownFolder();
    if (!own)
        return;
    const QString temporary = own->filePath(QStringLiteral("tmp"));
    const QStringList left = QDir(temporary).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (left.isEmpty())
        return;
    std::fprintf(stderr, "The tests left in the temporary folder %s: %s\n",
                 temporary.toLocal8Bit().constData(),
                 left.join(QStringLiteral(", ")).toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Library code uses this to refuse what would block or touch real data in a test.
    qputenv("QUILLORA_TEST_MODE", "1");
    // The test's own folders lie in one folder, made inside its parent's when a test runs it
    // as a child: a child killed in a crash trial removes nothing itself, and its parent's
    // folder goes with everything in it when the parent ends.
    const QString parentFolder = qEnvironmentVariable("QUILLORA_TEST_FOLDER");
    std::optional<QTemporaryDir>& own = ownFolder();
    if (!parentFolder.isEmpty())
        own.emplace(parentFolder + QStringLiteral("/child-XXXXXX"));
    if (!own || !own->isValid()) // a child that may not write in its parent's folder
        own.emplace(QDir::tempPath() + QStringLiteral("/ql-test-XXXXXX"));
    qputenv("QUILLORA_TEST_FOLDER", own->path().toLocal8Bit());
    // Every temporary folder or file of the test (QTemporaryDir, std::filesystem, SQLite, the
    // children it starts) lies in the test's own folder, so that nothing of it is left in the
    // system's temporary folder, however the test ends and whatever is written there late. As
    // root the tests act as other users too: the folder is theirs to pass through, and its
    // temporary folder is open to all as the system's is.
    // A child keeps a temporary folder its test gave it on purpose.
    const QString inherited = qEnvironmentVariable("TMPDIR");
    const bool givenByTheTest = !parentFolder.isEmpty() && !inherited.isEmpty() &&
                                inherited != parentFolder + QStringLiteral("/tmp");
    const QString temporary = own->filePath(QStringLiteral("tmp"));
    QDir(own->path()).mkdir(QStringLiteral("tmp"));
    if (::geteuid() == 0) {
        ::chmod(QFile::encodeName(own->path()).constData(), 0711);
        ::chmod(QFile::encodeName(temporary).constData(), 01777);
    }
    if (!givenByTheTest) {
        qputenv("TMPDIR", temporary.toLocal8Bit());
        std::atexit(&judgeTheTemporaryFolder);
    }
    // Qt's runtime folder otherwise goes into the temporary one, where it would stay.
    QDir(own->path()).mkdir(QStringLiteral("runtime"));
    ::chmod(QFile::encodeName(own->filePath(QStringLiteral("runtime"))).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", own->filePath(QStringLiteral("runtime")).toLocal8Bit());
    QDir(own->path()).mkdir(QStringLiteral("home"));
    if (qEnvironmentVariableIsEmpty("QUILLORA_HOME"))
        qputenv("QUILLORA_HOME", own->filePath(QStringLiteral("home")).toLocal8Bit());
    // What Qt and the desktop keep in the user's folders (the file dialog's remembered columns
    // and places, settings, caches) comes from an empty folder of the test's own, so a test
    // sees what a new user sees and leaves nothing in the real home folder.
    QDir(own->path()).mkdir(QStringLiteral("user"));
    const QByteArray user = own->filePath(QStringLiteral("user")).toLocal8Bit();
    qputenv("HOME", user);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(name);
    // Sizes on screen come from Qt's fixed offscreen screen, never from the user's scaling;
    // a test that draws at another scale starts a process of its own with QL_SCREENSHOT_SCALE.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING"})
        qunsetenv(name);
    if (!qEnvironmentVariableIsEmpty("QL_SCREENSHOT_SCALE"))
        qputenv("QT_SCALE_FACTOR", qgetenv("QL_SCREENSHOT_SCALE"));
    // The program's own application object: handlers run under its notify, as in the program.
    QuilloraApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LoopBetweenTests);
    return RUN_ALL_TESTS();
}
