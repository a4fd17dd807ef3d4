#pragma once
// The contracts window: the e-banking contracts of the current client at one institute (the
// institutes the installed plug-ins serve, by their German names). The serving plug-in adds
// and changes contracts and assigns accounts to them; the window deletes a contract itself,
// after asking, with its accounts detached in the same transaction.

#include <QDialog>

#include <memory>

#include "ContractStore.h"

class CInstituteItem;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class FContract : public QDialog {
    Q_OBJECT
public:
    explicit FContract(QWidget* parent = nullptr);
    ~FContract() override;

    // 1 closed with OK, 2 with Cancel, Escape or the close box. The commands' changes are
    // stored either way.
    int Execute();
    // The contracts command of a work window: the window, and on OK the session's accounts
    // built anew. Unchanged after Cancel; RebuildFailed means no list would be right and the
    // caller closes (the rebuild has said why).
    enum class CommandResult { Unchanged, Rebuilt, RebuildFailed };
    static CommandResult RunCommand(QWidget* parent);
    // Loads the institutes and the first one's contracts (what Execute does before showing).
    void Load();

    void SelectInstitute(int index);
    // Selects the contract and reloads the list; 0 keeps the first row current.
    void RefreshContracts(long contractId);
    void Insert();
    void Modify();
    void Delete();
    void Accounts();

    QComboBox* InstituteList() const { return m_cboInstitute; }
    QTableWidget* Grid() const { return m_grid; }
    QPushButton* Button(const char* name) const;
    const QList<ContractRow>& Rows() const { return m_rows; }
    std::shared_ptr<CInstituteItem> ChosenInstitute() const { return m_institute; }

protected:
    void reject() override;

private:
    void LoadCaptions();
    // The one selected contract; false unless exactly one row is selected.
    bool selected(ContractRow& row) const;

    QLabel* m_lblInstitute = nullptr;
    QLabel* m_lblContract = nullptr;
    QComboBox* m_cboInstitute = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_cmdInsert = nullptr;
    QPushButton* m_cmdModify = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdAccount = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    std::shared_ptr<CInstituteItem> m_institute;
    QList<ContractRow> m_rows;
    int m_result = 2;
};
