/*
 * Builds the splash window in its constructor and arms a one-shot timer whose single tick leaves
 * the window as the signal startupDue, so the work of the start lies with the receiver. The splash
 * flag in modGlobal is set on construction and taken back by the destructor, so it spans the life
 * of the object, hidden or not.
 */
#include "frmStartupScreen.h"

#include "HomeFolder.h"
#include "MLog.h"
#include "ShellPictures.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTimer>

frmStartupScreen::frmStartupScreen(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmStartupScreen"));
    // Closing the window also deletes it, so a pointer kept elsewhere has to notice that, as the
    // QPointer in modMain does.
    setAttribute(Qt::WA_DeleteOnClose);
    MLog::WriteLog(QStringLiteral("Loading startup form"));
    modGlobal::SetSplashLoaded(true);
    // Lengths are divided by 15 to get pixels: 7500 / 15 by 4515 / 15 makes 500 by 301, and the
    // notice at 4275 / 15 starts at y 285.
    setFixedSize(7500 / 15, 4515 / 15);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgQuillora"));
    m_picture->setGeometry(0, 0, width(), height());
    m_picture->setScaledContents(true);
    m_picture->setAlignment(Qt::AlignCenter);
    LoadSplashPicture();
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("lbl_Warning"));
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8.25);
    m_warning->setFont(small);
    LoadSplashCaption();
    m_warning->adjustSize();
    m_warning->move((width() - m_warning->width()) / 2, 4275 / 15);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrStartup"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &frmStartupScreen::startupDue);
    m_timer->start();
}

frmStartupScreen::~frmStartupScreen() {
    modGlobal::SetSplashLoaded(false);
}

void frmStartupScreen::LoadSplashPicture() {
    const QString path = HomeFolder::file(QStringLiteral("QuillyP01.dat"));
    QImageReader reader(path);
    QImage image = reader.read();
    // The program's own picture stands in when the home folder has none.
    if (image.isNull() && !QFile::exists(path))
        image = ShellPictures::picture(QStringLiteral("QuillyP01")).toImage();
    if (image.isNull()) {
        // The built-in picture replaces only a missing file, so a file that is there but cannot be
        // decoded ends here with 481 and the reader's text.
        const bool missing = !QFile::exists(path);
        MLog::WriteLog(QStringLiteral("LoadSplashScreen Error ") +
                       QString::number(missing ? 53 : 481) + QLatin1Char(' ') +
                       (missing ? QStringLiteral("File not found") : reader.errorString()));
        // Without the picture the window still names the program.
        m_picture->setText(modResourceString::GetResText(513));
        QFont title = m_picture->font();
        title.setPointSize(36);
        title.setBold(true);
        m_picture->setFont(title);
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(image));
}

void frmStartupScreen::LoadSplashCaption() {
    m_warning->setText(modResourceString::GetResText(697));
}
