#pragma once
// The account-balance window: the banks of the user's debit accounts whose balances a plug-in
// downloads, the chosen bank's accounts with the balance and date last downloaded, and the
// Update command that lets the plug-in download the balances and keeps them.

#include "BalanceStore.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class FAccountTotalsSelectBank : public QDialog {
    Q_OBJECT
public:
    explicit FAccountTotalsSelectBank(QWidget* parent = nullptr);
    ~FAccountTotalsSelectBank() override;

    // Shows the window until it is closed; without a bank to offer, message 1538 instead.
    void Execute(QWidget* rfrmParent);
    // Fills the bank list and the first bank's accounts; false when no bank qualifies.
    bool Load();
    void ShowBankAccounts();
    // The Update command. The plug-in's result (1 success).
    int32_t Update();

    // Called after a successful update (the opening window refreshes its lists).
    void SetAfterUpdate(std::function<void()> afterUpdate) {
        m_afterUpdate = std::move(afterUpdate);
    }

    QComboBox* BankList() const { return m_cbosBankList; }
    QTableWidget* Grid() const { return m_grid; }
    QPushButton* Button(const char* name) const;
    const QList<BalanceBank>& Banks() const { return m_banks; }
    bool Closed() const { return m_closed; }

protected:
    void reject() override;

private:
    void LoadCaptions();

    QLabel* m_lblBank = nullptr;
    QComboBox* m_cbosBankList = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_cmdUpdate = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QList<BalanceBank> m_banks;
    std::unique_ptr<BalanceStore> m_store;
    std::function<void()> m_afterUpdate;
    bool m_closed = false;
};
