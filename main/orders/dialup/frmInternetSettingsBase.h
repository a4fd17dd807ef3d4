#pragma once
// The layout, captions and shared behaviour of the two Internet settings dialogs: how the
// computer reaches the Internet (tab 0) and where the browser program is (tab 1).

#include <QDialog>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmInternetSettingsBase : public QDialog {
    Q_OBJECT
public:
    static constexpr long HelpContextId = 20450;

    int16_t Result() const { return m_result; }

    // The browser the Browse button proposes when the box is blank: the registered
    // "Netscape.exe" application path, only when that key is missing "IEXPLORE.EXE"; empty
    // when neither has a readable path.
    static QString ProposedBrowser();
    // The file dialog's filter from a text such as "Programs|*.EXE;*.COM": on Linux programs
    // have no extension, so every file is offered.
    static QString BrowserFilter();

    QTabWidget* tabsCommunicationInternet;
    QGroupBox* fraNetwork;
    QRadioButton* optDialUpNetwork;
    QRadioButton* optNetwork;
    QGroupBox* fraDialUpNetwork;
    QListWidget* lstDialUpNetwork;
    QGroupBox* fraBrowserText;
    QLabel* lblBrowserText;
    QGroupBox* fraBrowser;
    QLabel* lblBrowser;
    QLineEdit* txtBrowser;
    QPushButton* cmdBrowse;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdTake;

    // The file dialog of Browse, shown modally; tests may answer it. Returns the chosen path
    // or nothing when cancelled.
    using FileChooser = std::function<std::optional<QString>(
        QWidget* parent, const QString& title, const QString& folder, const QString& file,
        const QString& filter)>;
    static FileChooser setFileChooser(FileChooser chooser);

protected:
    explicit frmInternetSettingsBase(QWidget* parent);
    void LoadCaptions();
    // Saves the settings; sets the result to 2 when it refuses.
    virtual void cmdTake_Click() = 0;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

    int16_t m_result = 2;

private:
    void cmdOK_Click();
    void cmdBrowse_Click();
    void tabsCommunicationInternet_Click(int index);
};
