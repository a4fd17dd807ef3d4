#pragma once
// "Payment templates": the small modeless window beside the payment entry dialog that lists
// the current client's templates for the dialog's kind of debit account (and, while its
// filter button is pressed, for the dialog's slip kind) and copies the chosen one into the
// payment being entered. The payment editing window opens its list (CreateDSPayTmpl, called
// by name). Each press of the dialog's templates button makes a new picker; closing it
// unloads it and raises Unloading.

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

class JetRecordset;
class ListGrid;
class PaymentTemplatesHost;
class QPushButton;
class QToolButton;
class clsGridView;

class FPaymentTemplates : public QDialog {
    Q_OBJECT
public:
    using Recordset = std::shared_ptr<JetRecordset>;

    explicit FPaymentTemplates(QWidget* parent = nullptr);
    ~FPaymentTemplates() override;

    // Opens the picker for the entry dialog; vstrPayType is the dialog's kind code as decimal
    // text. Returns 0 at once; the window stays open.
    int Execute(PaymentTemplatesHost* rfrmPayFrame, bool vblnDebPost, const QString& vstrPayType);
    // Reloads with the current sort and filter; the template vlngPTM_Id (0: the current one)
    // stays current when the list still holds it.
    void PTMRebindGrid(long vlngPTM_Id);
    // The kind of debit account and the slip kind of the entry dialog; reloads.
    void SetFilter(bool vblnDebPost, long vlngPayType);
    // Closes the window (as Cancel does); raises Unloading as its last step.
    void Unload();
    bool IsUnloaded() const { return m_unloaded; }

    Recordset& mdsPTM() { return m_ptm; }
    QString DebitAccountFilter() const { return m_debitFilter; }
    ListGrid* grdsPTM() const { return m_grid; }
    clsGridView* gridView() const { return m_view; }
    QPushButton* cmdView() const { return m_cmdView; }
    QToolButton* chkFilter() const { return m_chkFilter; }
    QPushButton* cmdApply() const { return m_cmdApply; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }

signals:
    void Unloading();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int tw(int twips) const;
    void InitTemplatesGrid();
    void LoadCaptions();
    void LoadGridCaptions();
    void UpdateFilterButton();
    void LoadWindowPosition();
    void SaveWindowPosition();
    Recordset openTemplates();
    void Apply();
    void FilterClicked();
    void ViewClicked();

    QPointer<QObject> m_hostObject;
    PaymentTemplatesHost* m_host = nullptr;
    Recordset m_ptm;
    clsGridView* m_view = nullptr;
    QString m_debitFilter;
    bool m_unloaded = false;
    bool m_updatingFilterButton = false;

    ListGrid* m_grid = nullptr;
    QPushButton* m_cmdView = nullptr;
    QToolButton* m_chkFilter = nullptr;
    QPushButton* m_cmdApply = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdHelp = nullptr;
};
