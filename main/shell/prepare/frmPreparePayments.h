#pragma once
// Work window 2, the preparation window: the payments waiting for a signature, for the second
// signature and for execution on three tabs, with the menus, toolbar and status bar of a work
// window. It has no behaviour of its own (PrepareCommandState): its lists stay empty and its
// own commands off; the shared menus, the navigation control, Help and Close work.
//
// The shell reaches it by name: LoadCaptions after a change of language (hidden or shown),
// RefreshUI, EnableOnline, the menus and status-bar panels that the user's rights set. Leaving it
// releases nothing, as it holds no rows; closing it reports to the window table, which ends the
// program as for the other work windows.

#include <QMainWindow>

class ListGrid;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class ctlToolBar;

class frmPreparePayments : public QMainWindow {
    Q_OBJECT
public:
    explicit frmPreparePayments(QWidget* parent = nullptr);

    // Form_Load: the user's rights on the shared menus and the status bar, captions.
    void Load();

    Q_INVOKABLE void LoadCaptions();
    Q_INVOKABLE void EnableOnline(bool vbOnline);
    // The refresh after a change of client or a restore: the rights were applied, there is
    // nothing of its own to read again.
    Q_INVOKABLE void RefreshUI() {}

    QAction* action(const QString& vstrName) const;
    QTabWidget* tabPrepare() const { return m_tabs; }
    ListGrid* grid(int vintTab) const { return m_grids[vintTab]; }
    QPushButton* cmdSign() const { return m_cmdSign; }
    QPushButton* cmdView() const { return m_cmdView; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    ctlToolBar* navigation() const { return m_navigation; }
    // Beeps given since creation (a Close refused while the hourglass is held).
    int BeepCount() const { return m_beeps; }

    // The window's own help page.
    static constexpr long HelpContext = 20216;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildBody();
    void buildStatusBar();
    void cmdClose_Click();
    void mnuFileExit_Click();
    void beep();

    QTabWidget* m_tabs = nullptr;
    ListGrid* m_grids[3] = {nullptr, nullptr, nullptr};
    QPushButton* m_cmdSign = nullptr;
    QPushButton* m_cmdView = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QLabel* m_picHint = nullptr;
    ctlToolBar* m_navigation = nullptr;
    bool m_unloaded = false;
    int m_beeps = 0;
};
