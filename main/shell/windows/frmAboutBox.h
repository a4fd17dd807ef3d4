#pragma once
// The about box: the program's picture with its version, credits that scroll up and down in a
// small box every half second, a warning against unauthorised copying, the web site's link
// and, when a system information program is configured, a button that starts it.

#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QLabel;
class QPushButton;
class QTimer;

class frmAboutBox : public QDialog {
    Q_OBJECT
public:
    // The picture is the program's own, drawn at the screen's density, unless a test names
    // another (or a missing) file.
    explicit frmAboutBox(QWidget* parent = nullptr, const QString& vstrPicturePath = QString());

    static QString VersionText();
    static QString WebAddress();

    // One step of the scrolling (the timer's work).
    void Tick();
    int TopLine() const { return m_topLine; }
    bool ScrollingUp() const { return m_up; }
    // Display lines 1..n (line 1 is empty).
    const QStringList& DisplayLines() const { return m_lines; }
    // The six lines the box shows now.
    QStringList VisibleLines() const;
    QString SysInfoPath() const { return m_sysInfoPath; }

    QLabel* lblVersionTitle() const { return m_lblVersionTitle; }
    QLabel* lblLink() const { return m_lblLink; }
    QPushButton* cmdSysInfo() const { return m_cmdSysInfo; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QTimer* tmrCredits() const { return m_tmrCredits; }
    QWidget* picCredits() const { return m_picCredits; }
    bool HasPicture() const { return !m_picture.isNull(); }

    // Opens the web site; False for an address that is not http or https.
    bool OpenLink();
    // Starts the configured system information program; beeps when that fails.
    bool StartSysInfo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCreditLines();
    void paintCredits();
    int columnWidth() const;
    int tabStop() const;

    QPixmap m_picture;
    QLabel* m_imgAbout;
    QLabel* m_lblVersionTitle;
    QLabel* m_lblVersionComments;
    QLabel* m_lblCreditsTitle;
    QWidget* m_picCredits;
    QLabel* m_lblWarningTitle;
    QLabel* m_lblWarning;
    QLabel* m_lblLink;
    QPushButton* m_cmdSysInfo;
    QPushButton* m_cmdOK;
    QTimer* m_tmrCredits;
    QString m_sysInfoPath;
    QStringList m_lines;
    int m_topLine = -5;
    bool m_up = true;
};
