#pragma once
// The payment reminder: the current client's payments due within the reminder days in the
// states before an order, on three tabs by state (entered, first signature, released), with
// their count and franc total. Offered once at start-up; on the activation of the main and
// the payment editing window it only shows or hides their status-bar panel
// "PaymentReminder". Its buttons lead on to the order dispatch or the preparation window
// once the reminder has closed.

#include "PaymentReminder.h"

#include <QDialog>

#include <memory>

class JetRecordset;
class ListGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class clsGridView;

class FRemindPayments : public QDialog {
    Q_OBJECT
public:
    using Recordset = std::shared_ptr<JetRecordset>;

    explicit FRemindPayments(QWidget* parent = nullptr);
    ~FRemindPayments() override;

    // vblnFirstActivation True: the one call at start-up (rfrmForm unused); False: a window's
    // activation, which sets the panel "PaymentReminder" of rfrmForm's status bar.
    void Execute(bool vblnFirstActivation, QWidget* rfrmForm = nullptr);

    // Work window chosen by the commands: 0 none, 2 preparation, 3 order dispatch.
    int Result() const { return m_result; }

    // Controls, for tests.
    QTabWidget* tabsPay() const { return m_tabs; }
    ListGrid* grid(int vintTab) const { return m_grids[vintTab]; }
    clsGridView* gridView(int vintTab) const { return m_views[vintTab]; }
    Recordset& tabRecordset(int vintTab) { return m_tabRs[vintTab]; }
    QRadioButton* optPayAll() const { return m_optAll; }
    QRadioButton* optPayBank() const { return m_optBank; }
    QRadioButton* optPayPost() const { return m_optPost; }
    QGroupBox* fraPayments() const { return m_fraPayments; }
    QGroupBox* fraPaymentsDued() const { return m_fraDued; }
    QLineEdit* txtPAYTotal() const { return m_txtTotal; }
    QPushButton* cmdOrders() const { return m_cmdOrders; }
    QPushButton* cmdPreparePayments() const { return m_cmdPrepare; }
    QPushButton* cmdView() const { return m_cmdView; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }
    QPushButton* cmdClose() const { return m_cmdClose; }

    // Loads the window for the due payments as Execute does before showing it (tests show
    // it themselves).
    void Load(Recordset& rdsDue);
    void RebindReminderGrid(int vintTab);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int tw(int twips) const;
    void buildControls();
    void InitReminderGrid(int vintGrid);
    void LoadCaptions();
    void LoadReminderGridCaptions(int vintGrid);
    void RebindAllReminderGrids();
    void FormActivate();
    void FormUnload();
    Recordset openTab(int vintTab);
    PaymentReminder::DebitKind debitKind() const;
    int currentTab() const;
    bool gridKey(int vintTab, QKeyEvent* key);

    bool m_withUser = false;
    bool m_firstActivation = true;
    bool m_unloaded = false;
    int m_result = 0;
    Recordset m_due;
    Recordset m_tabRs[3];
    clsGridView* m_views[3] = {};
    ListGrid* m_grids[3] = {};

    QGroupBox* m_fraPayments = nullptr;
    QRadioButton* m_optAll = nullptr;
    QRadioButton* m_optBank = nullptr;
    QRadioButton* m_optPost = nullptr;
    QTabWidget* m_tabs = nullptr;
    QGroupBox* m_fraDued = nullptr;
    QLineEdit* m_txtTotal = nullptr;
    QPushButton* m_cmdOrders = nullptr;
    QPushButton* m_cmdPrepare = nullptr;
    QPushButton* m_cmdView = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
