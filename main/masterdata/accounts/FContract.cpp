/*
 * Lists the contracts of one institute and passes the user's commands on to the plug-in object
 * behind it or to ContractStore. Execute calls Load, which fills the institute list and selects
 * the first one; SelectInstitute sets m_institute and RefreshContracts reads its contracts into
 * m_rows and the grid. The commands take the institute from m_institute and the contract from the
 * one selected row, and those that change the list reload it afterwards. Grid row and m_rows index
 * are the same number, so the grid must stay unsorted. m_result carries the way the window was
 * closed back to Execute.
 */
#include "FContract.h"

#include "BoxGuard.h"
#include "CInstituteItem.h"
#include "COrvexa.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalSession.h"
#include "modResourceString.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString contractRes(int16_t number) {
    return modResourceString::GetResText(number);
}

} // namespace

FContract::FContract(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FContract"));
    BoxGuard::Guard(this);
    setProperty("HelpContextID", 20701);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    auto* root = new QVBoxLayout(this);
    m_lblInstitute = new QLabel(this);
    m_lblInstitute->setObjectName(QStringLiteral("lblInstitute"));
    root->addWidget(m_lblInstitute);
    m_cboInstitute = new QComboBox(this);
    m_cboInstitute->setObjectName(QStringLiteral("cboInstitute"));
    root->addWidget(m_cboInstitute);
    m_lblContract = new QLabel(this);
    m_lblContract->setObjectName(QStringLiteral("lblContract"));
    root->addWidget(m_lblContract);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grdsCON"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 1500 / 15);
    m_grid->setColumnWidth(1, 3000 / 15);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumSize(6500 / 15 + 20, 2600 / 15);
    root->addWidget(m_grid, 1);
    auto* commands = new QHBoxLayout;
    // Auto-default is switched off for each button, so Enter stays with OK even when another
    // button has the focus.
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_cmdInsert = button("cmdInsert");
    m_cmdModify = button("cmdModify");
    m_cmdDelete = button("cmdDelete");
    m_cmdAccount = button("cmdAccount");
    for (QPushButton* b : {m_cmdInsert, m_cmdModify, m_cmdDelete, m_cmdAccount})
        commands->addWidget(b);
    commands->addStretch();
    root->addLayout(commands);
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    m_cmdOk = button("cmdOk");
    m_cmdOk->setDefault(true);
    m_cmdCancel = button("cmdCancel");
    closing->addWidget(m_cmdOk);
    closing->addWidget(m_cmdCancel);
    root->addLayout(closing);

    // Only the user's choice emits activated; Load therefore calls SelectInstitute directly after
    // setting the index.
    connect(m_cboInstitute, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { SelectInstitute(index); });
    connect(m_cmdInsert, &QPushButton::clicked, this, &FContract::Insert);
    connect(m_cmdModify, &QPushButton::clicked, this, &FContract::Modify);
    connect(m_cmdDelete, &QPushButton::clicked, this, &FContract::Delete);
    connect(m_cmdAccount, &QPushButton::clicked, this, &FContract::Accounts);
    // Sets m_result before the window goes, because Execute returns that field and not the
    // dialog's own result code.
    connect(m_cmdOk, &QPushButton::clicked, this, [this] {
        m_result = 1;
        hide();
        done(1);
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &FContract::reject);
}

FContract::~FContract() = default;

QPushButton* FContract::Button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void FContract::LoadCaptions() {
    setWindowTitle(contractRes(100));
    m_cmdInsert->setText(contractRes(94));
    m_cmdModify->setText(contractRes(95));
    m_cmdDelete->setText(contractRes(93));
    m_cmdAccount->setText(contractRes(91));
    m_cmdOk->setText(contractRes(96));
    m_cmdCancel->setText(contractRes(92));
    m_lblInstitute->setText(contractRes(102));
    m_lblContract->setText(contractRes(101));
    m_grid->setHorizontalHeaderLabels({contractRes(97), contractRes(98), contractRes(99)});
}

// Starts m_result at 2, so closing by anything but OK counts as Cancel. Without an available host
// the institute list and the grid stay empty, but the window still gets its texts and size.
void FContract::Load() {
    m_result = 2;
    m_cboInstitute->clear();
    COrvexa* host = modGlobal::Orvexa();
    if (host && host->IsAvailable(QString())) {
        const auto& institutes = host->Institutes();
        QList<QPair<QString, int>> names;
        for (int i = 0; i < institutes.size(); ++i)
            if (institutes[i]->Visible())
                names.append({institutes[i]->Institute(7), i});
        // Sorting the names separates the list order from the host's order, so each item carries
        // its host position as data. With B at position 0 and A at position 1, the list shows A
        // first and its item holds 1.
        std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
            return a.first.localeAwareCompare(b.first) < 0;
        });
        for (const auto& [name, index] : names)
            m_cboInstitute->addItem(name, index);
        if (m_cboInstitute->count() > 0) {
            m_cboInstitute->setCurrentIndex(0);
            SelectInstitute(0);
        }
    }
    LoadCaptions();
    adjustSize();
    setFixedSize(sizeHint());
    MQLGlobal::CenterForm(this);
}

// Drops the old institute before looking for the new one, so an index out of range ends with no
// institute and an empty grid. The stored position is checked against the host's list as it is
// now.
void FContract::SelectInstitute(int index) {
    COrvexa* host = modGlobal::Orvexa();
    m_institute.reset();
    if (host && index >= 0 && index < m_cboInstitute->count()) {
        if (m_cboInstitute->currentIndex() != index)
            m_cboInstitute->setCurrentIndex(index);
        const int position = m_cboInstitute->itemData(index).toInt();
        if (position >= 0 && position < host->Institutes().size())
            m_institute = host->Institutes()[position];
    }
    RefreshContracts(0);
}

// Rebuilds m_rows and the grid together. Without an institute or a database both end up empty.
void FContract::RefreshContracts(long contractId) {
    m_rows.clear();
    clsDatabase* db = modGlobal::Database();
    if (m_institute && db) {
        ContractStore store(*db);
        store.Contracts(m_institute->Key(), m_rows);
    }
    m_grid->setUpdatesEnabled(false);
    m_grid->clearSelection();
    m_grid->setRowCount(int(m_rows.size()));
    // The first row is the fallback. With the ids 4, 9 and 12, a contractId of 9 selects row 1,
    // while 0 or an id that is no longer listed selects row 0; an empty list selects nothing.
    int current = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const ContractRow& row = m_rows[r];
        m_grid->setItem(r, 0, new QTableWidgetItem(row.ContractNr));
        m_grid->setItem(r, 1, new QTableWidgetItem(row.Description));
        // m_institute is not tested here: m_rows is filled only when there is an institute, so the
        // loop does not run without one.
        m_grid->setItem(r, 2, new QTableWidgetItem(m_institute->GetContractType(row.Type)));
        if (contractId != 0 && row.Id == contractId)
            current = r;
    }
    if (current >= 0) {
        m_grid->setCurrentCell(current, 0);
        m_grid->selectRow(current);
    }
    m_grid->setUpdatesEnabled(true);
}

// The grid allows several rows to be selected, but the commands work on one contract. The row is
// copied out, so it stays valid when a reload replaces m_rows.
bool FContract::selected(ContractRow& row) const {
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
    if (rows.size() != 1 || rows.front().row() >= m_rows.size())
        return false;
    row = m_rows[rows.front().row()];
    return true;
}

void FContract::Insert() {
    // Without an institute there is no plug-in to ask.
    if (!m_institute)
        return;
    // The id goes in as 0 and is read again after Edit to select the contract; if it is still 0,
    // the first row becomes current.
    int32_t id = 0;
    if (m_institute->Edit(id) == 1)
        RefreshContracts(id);
}

// Reloads only when Edit returns 1, and selects by the id from the row, so the same contract stays
// current whatever Edit leaves in its argument.
void FContract::Modify() {
    ContractRow row;
    if (!m_institute || !selected(row) || row.Id == 0)
        return;
    int32_t id = int32_t(row.Id);
    if (m_institute->Edit(id) == 1)
        RefreshContracts(row.Id);
}

// The grid shows number, description and type but no accounts, so it is not reloaded after the
// plug-in's account dialog.
void FContract::Accounts() {
    ContractRow row;
    if (!m_institute || !selected(row) || row.Id == 0)
        return;
    m_institute->EditAccount(int32_t(row.Id));
}

// Reads the assigned accounts before asking, because they decide the question: 1539 for a contract
// without accounts, 1540 with the accounts listed one per line. If they cannot be read, nothing is
// asked or deleted.
void FContract::Delete() {
    ContractRow row;
    clsDatabase* db = modGlobal::Database();
    if (!m_institute || !db || !selected(row))
        return;
    ContractStore store(*db);
    QStringList accounts;
    if (!store.AccountsOf(row.Id, accounts))
        return;
    const QString name = ContractStore::DisplayName(row);
    const QString question =
        accounts.isEmpty()
            ? modResourceString::GetResTextArgs(1539, {{QStringLiteral("%1"), Variant(name)}})
            : modResourceString::GetResTextArgs(
                  1540, {{QStringLiteral("%1"), Variant(name)},
                         {QStringLiteral("%2"), Variant(accounts.join(QStringLiteral("\r\n")) +
                                                        QStringLiteral("\r\n"))}});
    // The second button, No, is the default, so an Enter pressed by habit deletes nothing.
    if (MQLGlobal::ShowMessage(QString(), question, MQLGlobal::vbInformation,
                               MQLGlobal::vbYesNo | MQLGlobal::vbDefaultButton2) !=
        MQLGlobal::vbYes)
        return;
    if (!store.DeleteContract(row.Id, row.Type, m_institute->Key())) {
        MQLGlobal::ShowMessage(
            contractRes(1070),
            modResourceString::GetResTextArgs(
                20702, {{QStringLiteral("%1"), Variant(QString::number(store.ErrorNumber()) + u' ' +
                                                       store.ErrorText())}}),
            MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    }
    // Runs after a failed deletion too, so the grid shows what the database really holds.
    RefreshContracts(0);
}

// The temporary window lasts only to the end of the condition, so it is already destroyed when the
// accounts are rebuilt. The rebuild runs after every OK, whether or not a contract was changed.
FContract::CommandResult FContract::RunCommand(QWidget* parent) {
    if (FContract(parent).Execute() != 1)
        return CommandResult::Unchanged;
    return modGlobal::RebuildUserDebitors(modGlobal::CurrentUserId())
               ? CommandResult::Rebuilt
               : CommandResult::RebuildFailed;
}

int FContract::Execute() {
    Load();
    exec();
    return m_result;
}

// Cancel, Escape and the close box come through here and make Execute return 2.
void FContract::reject() {
    m_result = 2;
    QDialog::reject();
}
