#pragma once
// The main window, work window 0: its load opens the database and finds the current client,
// its unload is the program's shut-down. Menus and commands in the current language.

#include <QDate>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <memory>

class COrvexa;
class CommonDialog;
class QAction;
class QLabel;
class QMenu;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Form_Load. False when the load stopped: its message was shown and the window unloaded.
    bool Load();
    // Form_Unload: the shut-down. Runs once; emits programEnded.
    void Unload();
    bool IsUnloaded() const { return m_unloaded; }
    // Non-zero when the program ends because the start failed.
    int ExitCode() const { return m_exitCode; }
    void setExitCode(int code) { m_exitCode = code; }

    bool UsersEnabled() const { return m_usersEnabled; }
    void setUsersEnabled(bool v) { m_usersEnabled = v; }
    long UserId() const { return m_userId; }
    void setUserId(long vlngUserId);
    bool Administrator() const { return m_administrator; }
    void setAdministrator(bool vblnAdministrator);

    Q_INVOKABLE void LoadCaptions();
    Q_INVOKABLE void LoadButtonImages();
    Q_INVOKABLE void EnableOnline(bool vbOnline);
    Q_INVOKABLE void RefreshUI() {}
    // Rights may enable entries whose windows are not part of this build: they stay disabled.
    Q_INVOKABLE void DisableCommandsNotBuilt();
    // Status-bar panels kept by the window itself: Caps Lock, Num Lock, time and date.
    void UpdateClockPanels();

    // File > Compact.
    void CompactDatabase();
    // File > Backup and File > Restore.
    void fileBackup();
    void fileRestore();
    // Tools > Options.
    void toolsOptions();
    void toolsBank();
    void toolsPost();
    // The common file dialog of the window (backup, restore).
    CommonDialog& dlgCommon() { return *m_dlgCommon; }
    // Tests answer the file dialog with one of their own.
    void setCommonDialog(std::unique_ptr<CommonDialog> dialog);

    // The database opens shared when the upper-cased command line holds "-DBSHARE".
    static bool IsSharedOpenRequested(const QStringList& arguments);
    // Command line read by the load (the program's arguments unless set).
    static void setCommandLine(const QStringList& arguments);
    // Machine key "Database": whether "Compact Interval [d]" days have passed since
    // "Last Compact" (missing or unreadable values are written with today and 30).
    static bool IsCompactionDue(const QDate& vdteToday);
    static QDate GetSADPurgeDate(const QDate& vdteToday);
    static void PurgeSADArchive(const QDate& vdteToday);
    // Today's date for compaction and purge; tests set another.
    static QDate today();
    static void setTodaySource(std::function<QDate()> source);

    QAction* action(const QString& name) const;

signals:
    void programEnded(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildBody();
    QAction* addCommand(QMenu* menu, const QString& name, void (frmMain::*slot)() = nullptr);
    void placeClickPictures();
    void paintBackground();
    void showDatabaseError(long vlngError, const QString& vstrDescription);
    // The program ends with exit code 1 (the failure has been shown).
    void endWithError();
    void createPluginHost();
    void releasePluginHost();
    // Everything that holds the database lets go of it and the database closes (compaction,
    // backup, restore); reopenDatabase opens it again and makes the holders anew, false when
    // it could not (shown, the program ends).
    void releaseDatabaseHolders();
    bool reopenDatabase();
    void fileClient();
    void fileExport();
    void fileArchive();
    void fileExit();
    void helpWeb();
    void helpFirstSteps();
    void helpTopics();
    void helpConnectorTopics();
    void helpHints();
    void toolsInternet();
    void helpAbout();
    void pressPicture(QLabel* picture);
    void releasePicture(QLabel* picture);

    bool m_usersEnabled = false;
    long m_userId = 0;
    bool m_administrator = false;
    bool m_unloaded = false;
    int m_exitCode = 0;
    bool m_pressed = false;
    QString m_languageLetter = QStringLiteral("D");
    QMenu* m_fileMenu = nullptr;
    QLabel* m_clickPictures[3] = {nullptr, nullptr, nullptr};
    QLabel* m_clickBorder = nullptr;
    bool m_resizing = false;
    // The one plug-in host, from the load to the unload.
    std::unique_ptr<COrvexa> m_orvexa;
    bool m_loaded = false;
    QPixmap m_backgroundFile;
    std::unique_ptr<CommonDialog> m_dlgCommon;
};
