// Test entry point: a QApplication on the offscreen platform, so windows can be driven
// without a display, and a home folder that is never the user's real one.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Library code uses this to refuse what would block or touch real data in a test.
    qputenv("QUILLORA_TEST_MODE", "1");
    QTemporaryDir fallbackHome;
    if (qEnvironmentVariableIsEmpty("QUILLORA_HOME"))
        qputenv("QUILLORA_HOME", fallbackHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
