// Screenshots of the splash, the main window and the about box in German, French and English
// at 96 and 192 DPI, written to the build folder, with checks that nothing overlaps or is cut.
// The 192 DPI pictures need a process started with that scale, so the test runs this program
// again once per scale.

#include "AppTestSupport.h"
#include "frmAboutBox.h"
#include "frmStartupScreen.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

const char* const kScaleVariable = "QL_SCREENSHOT_SCALE";

QString shotFile(const QString& what, const QString& letter, int scale) {
    return QStringLiteral(QL_SCREENSHOT_DIR "/%1-%2-%3dpi.png").arg(what, letter).arg(96 * scale);
}

void saveShot(QWidget* window, const QString& file, int scale) {
    const QPixmap shot = window->grab();
    EXPECT_DOUBLE_EQ(shot.devicePixelRatio(), scale) << file.toStdString();
    ASSERT_TRUE(shot.save(file)) << file.toStdString();
}

// The part of a widget that shows something: for a label the lines of its text where its
// alignment puts them (its box may be a pixel taller than the text).
QRect occupied(QWidget* w) {
    auto* label = qobject_cast<QLabel*>(w);
    if (!label || label->text().isEmpty())
        return w->geometry();
    const QFontMetrics metrics = label->fontMetrics();
    const int height = label->wordWrap() ? label->heightForWidth(label->width()) : metrics.height();
    const int width = label->wordWrap()
                          ? label->width()
                          : qMin(label->width(), metrics.horizontalAdvance(label->text()));
    const int left = (label->alignment() & Qt::AlignRight) ? label->width() - width : 0;
    return QRect(label->x() + left, label->y(), width, qMin(height, label->height()));
}

// Labels and buttons of a window must not cover each other, and their texts must fit.
void expectLaidOutCleanly(QWidget* window, const QString& skip) {
    QList<QWidget*> parts;
    for (QWidget* w : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(window) || w->objectName() == skip)
            continue;
        parts << w;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << label->objectName().toStdString();
            } else {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->objectName().toStdString();
            }
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_LE(button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&')),
                      button->width() - 8)
                << button->objectName().toStdString();
        }
    }
    for (int i = 0; i < parts.size(); ++i)
        for (int j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(occupied(parts[i]).intersects(occupied(parts[j])))
                << parts[i]->objectName().toStdString() << " overlaps "
                << parts[j]->objectName().toStdString();
}

const struct {
    qint16 language;
    const char* letter;
} kLanguages[] = {{7, "D"}, {12, "F"}, {9, "E"}};

} // namespace

TEST(ShellScreens, SplashMainWindowAndAboutBoxAt96And192Dpi) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        env.insert(QLatin1String(kScaleVariable), QString::number(scale));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The start-up of earlier tests may have left this process in a removed home folder.
        child.setWorkingDirectory(QStringLiteral(QL_SCREENSHOT_DIR));
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ShellScreens.DrawAtTheScaleOfThisProcess")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        ASSERT_EQ(child.exitCode(), 0) << output.constData();
        ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
        for (const auto& l : kLanguages) {
            const QString letter = QLatin1String(l.letter);
            const struct {
                const char* what;
                QSize size;
            } shots[] = {
                {"splash", QSize(500, 301)}, {"main", QSize(592, 0)}, {"about", QSize(592, 360)}};
            for (const auto& shot : shots) {
                const QImage image(shotFile(QLatin1String(shot.what), letter, scale));
                ASSERT_FALSE(image.isNull()) << shot.what << " " << l.letter;
                EXPECT_EQ(image.width(), shot.size.width() * scale) << shot.what;
                if (shot.size.height() > 0) {
                    EXPECT_EQ(image.height(), shot.size.height() * scale) << shot.what;
                }
            }
        }
    }
}

// Run only by the test above, in a process of its own scale.
TEST(ShellScreens, DrawAtTheScaleOfThisProcess) {
    if (qEnvironmentVariableIsEmpty(kScaleVariable))
        GTEST_SKIP() << "started by SplashMainWindowAndAboutBoxAt96And192Dpi";
    const int scale = qEnvironmentVariableIntValue(kScaleVariable);
    for (const auto& l : kLanguages) {
        SCOPED_TRACE(l.letter);
        const QString letter = QLatin1String(l.letter);
        AppHome home;
        modRegistryApp::SetLanguageSetting(l.language);
        modResourceString::SetLanguage(l.language);
        {
            frmStartupScreen splash;
            splash.tmrStartup()->stop();
            splash.show();
            auto* notice = splash.findChild<QLabel*>(QStringLiteral("lbl_Warning"));
            EXPECT_GE(notice->x(), 0);
            EXPECT_LE(notice->geometry().right(), splash.width());
            saveShot(&splash, shotFile(QStringLiteral("splash"), letter, scale), scale);
        }
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        QTest::qWait(50);
        saveShot(main, shotFile(QStringLiteral("main"), letter, scale), scale);
        {
            frmAboutBox about(main);
            for (int i = 0; i < 8; ++i)
                about.Tick(); // some credits in view
            about.show();
            expectLaidOutCleanly(&about, QStringLiteral("imgAbout"));
            saveShot(&about, shotFile(QStringLiteral("about"), letter, scale), scale);
        }
        modMain::Shutdown();
    }
}
