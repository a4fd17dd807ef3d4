#pragma once
// The connect window: dials one entry, shows the progress of the dialling with four
// pictures and a status line, and hangs up when it closes without a connection.

#include <QDialog>
#include <array>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class RasConnection;

class frmInternetConnect : public QDialog {
    Q_OBJECT
public:
    static constexpr long HelpContextId = 20451;

    explicit frmInternetConnect(QWidget* parent = nullptr);
    ~frmInternetConnect() override;

    // 1 connected (newly, or the entry was already up); 2 not connected (credentials not
    // given, dialling refused, Cancel, window closed); 256 the dialling started but failed.
    // rintResult is the caller's previous result: 256 asks for the credentials again.
    int16_t Execute(const QString& vstrEntry, int16_t& rintResult);

    // Sets the window up as for a new attempt without dialling (for Execute and screenshots).
    void Form_Load();
    int16_t Result() const { return m_result; }
    int VisiblePicture() const { return m_picture; }
    QString EntryName() const { return m_entry; }

    RasConnection* rascMain;
    QListWidget* lstConnected;
    std::array<QLabel*, 4> imgProgress{};
    QLabel* lblStatus;
    QPushButton* cmdCancel;
    QTimer* tmrToggleImage;
    QTimer* tmrConnect;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int16_t PrepareDial();
    void rascMain_Progress(qint32 state, qint32 error);
    void tmrToggleImage_Timer();
    void tmrConnect_Timer();
    void cmdCancel_Click();
    // Hangs up unless connected, waits (bounded) for the line to be down, hides the window.
    void Unload();
    void ShowDialError(const QString& entry, qint32 code);
    void logFailure(qint32 code);

    QString m_entry;
    int16_t m_result = 2;
    bool m_retry = false;
    qint32 m_lastError = 0;
    int m_picture = 0;
    bool m_forward = true;
    bool m_animate = true;
    bool m_unloaded = true;
    bool m_modal = false;
};
