#pragma once
// "Zahlungen wählen": the modal picker of released payments (state 3) of the current client's
// bank or postal debit accounts. OK hides the window and leaves it loaded so that the caller
// reads the chosen rows; Cancel and the close box unload it.

#include <QDialog>
#include <QList>

#include <memory>

class JetRecordset;
class ListGrid;
class QGroupBox;
class QPushButton;
class clsGridView;

class frmPaymentsList : public QDialog {
    Q_OBJECT
public:
    // Kinds of debit account.
    static constexpr int DebitBank = 1;
    static constexpr int DebitPostal = 2;

    explicit frmPaymentsList(QWidget* parent = nullptr);
    ~frmPaymentsList() override;

    // Shows the picker modally; 1 after OK, 2 after Cancel or the close box. The caller's
    // controller is accepted as the dispatch window passes it; the picker keeps a layout of
    // its own.
    int Execute(int vintDebType, clsGridView* robjPaymentsGridView = nullptr);

    // The listed payments; after OK the grid's selected bookmarks are bookmarks of it.
    std::shared_ptr<JetRecordset>& mdsPayments() { return m_payments; }
    // PAY_Id of the chosen payments, in the order the user selected them.
    QList<long> SelectedPaymentIds();
    // Closes the list (the caller is done with the chosen rows).
    void Unload();

    ListGrid* grdsPayments() const { return m_grid; }
    clsGridView* gridView() const { return m_view; }
    QGroupBox* fraBankList() const { return m_frame; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormLoad();
    void SetupPaymentsGrid();
    void RefreshPaymentsList();
    std::shared_ptr<JetRecordset> OpenReadyPayments();
    void LoadCaptions();
    void cmdOK_Click();

    int m_result = 2;
    int m_debType = 0;
    bool m_loaded = false;
    std::shared_ptr<JetRecordset> m_payments;
    ListGrid* m_grid;
    clsGridView* m_view = nullptr;
    QGroupBox* m_frame;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
