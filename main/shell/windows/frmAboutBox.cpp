/*
 * Shows the about dialog: a background picture, version and licence texts, a link, and credits
 * that scroll up and down in a small box. The constructor lays everything out in twips, loads the
 * texts, splits the credits into lines and starts a timer. Each Tick moves m_topLine by one and
 * requests a repaint, which eventFilter catches and passes to paintCredits; that draws the six
 * rows VisibleLines picks. The same filter turns a mouse release on the link label into OpenLink.
 * The system information button appears only when the registry names an executable program.
 */
#include "frmAboutBox.h"

#include "MBrowser.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "ShellPictures.h"
#include "Variant.h"
#include "clsRegistry.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {

// VersionText joins the three parts with dots, here to 9.0.1005.
constexpr int VersionMajor = 9;
constexpr int VersionMinor = 0;
constexpr int VersionRevision = 1005;

// Places in twips at 15 twips per pixel, the unit the window was laid out in.
QRect twips(int left, int top, int width, int height) {
    // Whole-number division drops any remainder: the version title's 6060, 1140, 2355, 255 become
    // 404, 76, 157 and 17 pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& place, bool bold,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(align);
    // Lets the dialog's picture show through behind the text.
    label->setAttribute(Qt::WA_TranslucentBackground);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

frmAboutBox::frmAboutBox(QWidget* parent, const QString& vstrPicturePath) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Gives 592 x 360 pixels. It has to come before the picture label and the picture are made, as
    // both take their size from the dialog.
    setFixedSize(8880 / 15, 5400 / 15);
    ShellPictures::ensureLoaded();

    // Created before the other children, because later siblings stack above earlier ones; made
    // last, it would cover the texts and buttons.
    m_imgAbout = new QLabel(this);
    m_imgAbout->setObjectName(QStringLiteral("imgAbout"));
    m_imgAbout->setScaledContents(true);
    m_imgAbout->setGeometry(rect());
    if (vstrPicturePath.isEmpty()) {
        m_picture = ShellPictures::picture(QStringLiteral("QuillyP03"), size());
        m_imgAbout->setPixmap(m_picture);
    } else if (!m_picture.load(vstrPicturePath)) {
        // Tells the two causes apart for the log: 481 for a file that exists but cannot be read as
        // a picture, 53 for one that is not there. The dialog opens in either case.
        const bool exists = QFileInfo::exists(vstrPicturePath);
        MLog::WriteLog(QStringLiteral("LoadSplashScreen Error %1 %2")
                           .arg(exists ? 481 : 53)
                           .arg(exists ? QStringLiteral("Invalid picture")
                                       : QStringLiteral("File not found")));
        // A null picture makes paintCredits leave its box plain white.
        m_picture = QPixmap();
    } else {
        m_imgAbout->setPixmap(m_picture);
    }

    m_lblVersionTitle = makeLabel(this, "lblVersionTitle", twips(6060, 1140, 2355, 255), true,
                                  Qt::AlignRight | Qt::AlignTop);
    QFont versionFont = m_lblVersionTitle->font();
    versionFont.setPointSizeF(9.75);
    m_lblVersionTitle->setFont(versionFont);
    m_lblVersionComments = makeLabel(this, "lblVersionComments", twips(6060, 1380, 2355, 495), true,
                                     Qt::AlignRight | Qt::AlignTop);
    m_lblVersionComments->setWordWrap(true);
    m_lblCreditsTitle = makeLabel(this, "lblCreditsTitle", twips(720, 2400, 4575, 255), true);
    m_picCredits = new QWidget(this);
    m_picCredits->setObjectName(QStringLiteral("picCredits"));
    m_picCredits->setGeometry(twips(720, 2640, 5055, 915));
    // The box is a plain QWidget without a paint routine of its own, so the dialog draws it from
    // eventFilter.
    m_picCredits->installEventFilter(this);
    QFont creditsFont = m_picCredits->font();
    // The box is 915 / 15 = 61 pixels high. A size in pixels rather than points keeps the text
    // from growing with the screen's DPI setting.
    creditsFont.setPixelSize(10); // six lines fit the box
    m_picCredits->setFont(creditsFont);
    m_lblWarningTitle = makeLabel(this, "lblWarningTitle", twips(720, 3960, 4575, 255), true);
    m_lblWarning = makeLabel(this, "lblWarning", twips(720, 4200, 4575, 255), false);
    m_lblWarning->setWordWrap(true);
    QFont small = m_lblWarning->font();
    small.setPointSizeF(6.75);
    m_lblWarning->setFont(small);
    m_lblLink = makeLabel(this, "lblLink", twips(6180, 4380, 2535, 255), true);
    QFont linkFont = m_lblLink->font();
    linkFont.setUnderline(true);
    linkFont.setPointSizeF(9.75);
    m_lblLink->setFont(linkFont);
    m_lblLink->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal for plain text, so the filter watches for the mouse release.
    m_lblLink->installEventFilter(this);
    m_lblLink->hide();
    m_cmdSysInfo = new QPushButton(this);
    m_cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    m_cmdSysInfo->setGeometry(twips(6180, 4740, 1215, 375));
    m_cmdSysInfo->hide();
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(twips(7500, 4740, 1215, 375));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });

    setWindowTitle(modResourceString::GetResText(227));
    m_lblVersionTitle->setText(VersionText());
    m_lblVersionComments->setText(modResourceString::GetResText(20203));
    m_lblCreditsTitle->setText(modResourceString::GetResText(230));
    m_lblWarningTitle->setText(modResourceString::GetResText(234));
    m_lblWarning->setText(modResourceString::GetResText(233));
    // The text's length depends on the language, so the width is held at 4575 / 15 = 305 pixels
    // and the height is taken from the wrapped text. This has to follow setText and the smaller
    // font, since both affect the wrapping.
    m_lblWarning->adjustSize();
    m_lblWarning->setFixedWidth(4575 / 15);
    m_lblWarning->setFixedHeight(m_lblWarning->heightForWidth(4575 / 15));
    m_lblLink->setText(WebAddress());
    m_cmdSysInfo->setText(modResourceString::GetResText(226));
    m_cmdOK->setText(modResourceString::GetResText(15));

    // Needs the font of m_picCredits set beforehand, because the padding is measured with it.
    buildCreditLines();
    m_topLine = -5;
    m_up = true;

    // Only a program that is really there is offered.
    clsRegistry registry;
    QString path;
    // The conditions run in order and stop at the first failure: the key opens, the value is read,
    // it is not blank, and it names an executable file. Otherwise m_sysInfoPath stays empty and
    // the button stays hidden.
    if (registry.RegOpen(HKEY_LOCAL_MACHINE,
                         QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSInfo")) &&
        registry.GetString(QStringLiteral("Path"), path) && !path.trimmed().isEmpty() &&
        QFileInfo(path.trimmed()).isExecutable()) {
        m_sysInfoPath = path.trimmed();
        m_cmdSysInfo->show();
    }
    m_lblLink->show();

    m_tmrCredits = new QTimer(this);
    // The credits move one line every half second.
    m_tmrCredits->setInterval(500);
    connect(m_tmrCredits, &QTimer::timeout, this, &frmAboutBox::Tick);
    m_tmrCredits->start();

    if (parent != nullptr) {
        // Subtracting the centre of the dialog's own rectangle turns the wanted centre into a top
        // left corner. Without a parent the primary screen is used instead.
        move(parent->window()->geometry().center() - rect().center());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

QString frmAboutBox::VersionText() {
    return modResourceString::GetResText(232) +
           QStringLiteral(" %1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

QString frmAboutBox::WebAddress() {
    return QStringLiteral("https://quillora.ch/");
}

// A tab stop is eight widths of the letter x, and the names' column lies three stops in. With an x
// 5 pixels wide that is 40 and 120 pixels.
int frmAboutBox::tabStop() const {
    return QFontMetrics(m_picCredits->font()).horizontalAdvance(QLatin1Char('x')) * 8;
}

int frmAboutBox::columnWidth() const {
    return tabStop() * 3;
}

// Turns the credits text into the lines to scroll. A line starting with a blank continues the one
// above and gets tabs in front, which paintCredits recognises; in other lines the first blank
// separates the label word from the name. For example, "Design Name" is padded after "Design",
// while " Other" becomes three tabs and "Other".
void frmAboutBox::buildCreditLines() {
    const QString text = modResourceString::GetResText(228);
    const QFontMetrics metrics(m_picCredits->font());
    const int column = columnWidth();
    QString joined;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString shown = line;
        if (line.startsWith(QLatin1Char(' '))) {
            shown = QStringLiteral("\t\t\t") + line.trimmed();
        } else if (const qsizetype blank = line.indexOf(QLatin1Char(' ')); blank >= 0) {
            QString word = line.left(blank);
            // Adds blanks until the label word is as wide as the column in this font.
            while (metrics.horizontalAdvance(word) < column) {
                word += QLatin1Char(' ');
            }
            shown = word + line.mid(blank).trimmed();
        }
        joined += QLatin1Char('\n') + shown;
    }
    m_lines = joined.split(QLatin1Char('\n'));
}

QStringList frmAboutBox::VisibleLines() const {
    QStringList visible;
    for (int offset = 0; offset < 6; ++offset) {
        const int number = m_topLine + offset;
        visible << ((number >= 1 && number <= m_lines.size()) ? m_lines.at(number - 1) : QString());
    }
    return visible;
}

// Moves between -4 and the line count and turns round at both ends, so at least one row stays
// within the list. With 10 lines it climbs from -4 to 10, then goes back down to -4; the starting
// value of -5 does not come back. The direction is set before the step, so neither end is overrun.
void frmAboutBox::Tick() {
    const int count = int(m_lines.size());
    if (m_topLine == -4) {
        m_up = true;
    }
    if (m_topLine == count) {
        m_up = false;
    }
    m_topLine += m_up ? 1 : -1;
    m_picCredits->update();
}

bool frmAboutBox::OpenLink() {
    const QString address = WebAddress();
    // The address is handed to the system only after IsWebAddress accepts it; a refusal and a
    // failed opening both lead to the message below.
    if (MBrowser::IsWebAddress(address) && QDesktopServices::openUrl(QUrl(address)))
        return true;
    // As the help menu's web entry: the user learns that nothing could open the address.
    MQLGlobal::ShowMessage(
        modResourceString::GetResText(1070),
        modResourceString::GetResTextArgs(1778, {{QStringLiteral("%1"), Variant(address)}}),
        MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    return false;
}

bool frmAboutBox::StartSysInfo() {
    // The program runs detached, so it outlives the dialog and this one. The result tells only
    // whether it could be started.
    if (m_sysInfoPath.isEmpty() || !QProcess::startDetached(m_sysInfoPath, {})) {
        QApplication::beep();
        return false;
    }
    return true;
}

void frmAboutBox::paintCredits() {
    QPainter painter(m_picCredits);
    const QRect box = m_picCredits->rect();
    painter.fillRect(box, Qt::white);
    if (!m_picture.isNull()) {
        // The part of the window's picture that lies behind the box, so the box looks cut
        // out of it.
        const double sx = double(m_picture.width()) / width();
        const double sy = double(m_picture.height()) / height();
        const QRect source(int(m_picCredits->x() * sx), int(m_picCredits->y() * sy),
                           int(box.width() * sx), int(box.height() * sy));
        painter.drawPixmap(box, m_picture, source);
    }
    painter.setFont(m_picCredits->font());
    painter.setPen(Qt::black);
    // The names start exactly at the column, whatever width the blanks after a label word
    // or the tabs of a continuation line would give them.
    const QFontMetrics metrics(m_picCredits->font());
    const int column = columnWidth();
    // drawText takes the baseline as its height, so starting at the ascent puts the top of the
    // first row at the box's upper edge.
    int baseline = metrics.ascent();
    // Tabs mark a continuation, drawn only in the names' column. A line with a blank is split into
    // label and name, and one without is drawn whole from the left; empty rows draw nothing but
    // still take up their height.
    for (const QString& line : VisibleLines()) {
        if (line.startsWith(QLatin1Char('\t'))) {
            painter.drawText(column, baseline, line.trimmed());
        } else if (const qsizetype blank = line.indexOf(QLatin1Char(' ')); blank > 0) {
            painter.drawText(0, baseline, line.left(blank));
            painter.drawText(column, baseline, line.mid(blank).trimmed());
        } else {
            painter.drawText(0, baseline, line);
        }
        baseline += metrics.lineSpacing();
    }
}

bool frmAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // Painting on the widget is allowed here because its paint event is being delivered. Returning
    // true ends the event, so nothing draws over the credits afterwards.
    if (watched == m_picCredits && event->type() == QEvent::Paint) {
        paintCredits();
        return true;
    }
    if (watched == m_lblLink && event->type() == QEvent::MouseButtonRelease) {
        OpenLink();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
