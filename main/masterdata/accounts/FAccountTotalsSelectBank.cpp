/*
 * Offers the candidate banks in a list, shows the chosen bank's accounts in a grid and has their
 * balances brought up to date on request. Execute drives the window: Load creates the BalanceStore
 * and fills the list, ShowBankAccounts fills the grid, and Update passes the bank to the store and
 * redraws the grid. The combo box and m_banks run in parallel, so a list index is used directly as
 * an index into m_banks. m_closed tells Execute whether a hidden window has to come back.
 */
#include "FAccountTotalsSelectBank.h"

#include "BoxGuard.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString selectBankRes(int16_t number) {
    return modResourceString::GetResText(number);
}

} // namespace

// Builds the widgets without texts; Load supplies them through LoadCaptions. The sizes are integer
// divisions: 4500 / 15 gives the list at least 300 pixels.
FAccountTotalsSelectBank::FAccountTotalsSelectBank(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FAccountTotalsSelectBank"));
    BoxGuard::Guard(this);
    setProperty("HelpContextID", 20702);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_lblBank = new QLabel(this);
    m_lblBank->setObjectName(QStringLiteral("lblBank"));
    m_cbosBankList = new QComboBox(this);
    m_cbosBankList->setObjectName(QStringLiteral("cbosBankList"));
    m_cbosBankList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cbosBankList->setMinimumWidth(4500 / 15);
    top->addWidget(m_lblBank);
    top->addWidget(m_cbosBankList, 1);
    root->addLayout(top);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grdsAccounts"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 2800 / 15);
    m_grid->setColumnWidth(1, 1700 / 15);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumSize(6600 / 15, 2400 / 15);
    root->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cmdUpdate = new QPushButton(this);
    m_cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    m_cmdUpdate->setDefault(true);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With auto-default left on, Cancel would answer Enter whenever it had the focus, in place of
    // Update.
    m_cmdCancel->setAutoDefault(false);
    buttons->addWidget(m_cmdUpdate);
    buttons->addWidget(m_cmdCancel);
    root->addLayout(buttons);

    // activated fires for the user's choice but not for setCurrentIndex, so Load has to call
    // ShowBankAccounts itself.
    connect(m_cbosBankList, qOverload<int>(&QComboBox::activated), this,
            [this] { ShowBankAccounts(); });
    connect(m_cmdUpdate, &QPushButton::clicked, this, [this] { Update(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &FAccountTotalsSelectBank::reject);
}

FAccountTotalsSelectBank::~FAccountTotalsSelectBank() = default;

QPushButton* FAccountTotalsSelectBank::Button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void FAccountTotalsSelectBank::LoadCaptions() {
    setWindowTitle(selectBankRes(72));
    m_lblBank->setText(selectBankRes(76));
    m_cmdUpdate->setText(selectBankRes(71));
    m_cmdCancel->setText(selectBankRes(12));
    m_grid->setHorizontalHeaderLabels({selectBankRes(73), selectBankRes(75), selectBankRes(74)});
}

// A missing database leaves m_banks empty and so gives the same false as a user for whom no bank
// qualifies.
bool FAccountTotalsSelectBank::Load() {
    m_closed = false;
    m_banks.clear();
    m_cbosBankList->clear();
    clsDatabase* db = modGlobal::Database();
    if (db) {
        m_store = std::make_unique<BalanceStore>(*db);
        m_banks = m_store->CandidateBanks(modGlobal::Orvexa());
    }
    // Adds the items in the order of m_banks; sorting the list alone would pair a bank's name with
    // another bank's accounts.
    for (const BalanceBank& bank : m_banks)
        m_cbosBankList->addItem(bank.BankText + QStringLiteral("  ") + bank.Location,
                                QVariant::fromValue(qlonglong(bank.BankId)));
    LoadCaptions();
    if (!m_banks.isEmpty()) {
        m_cbosBankList->setCurrentIndex(0);
        ShowBankAccounts();
    }
    // Measured after LoadCaptions, because the texts decide how much room the labels and buttons
    // need.
    adjustSize();
    setFixedSize(sizeHint());
    return !m_banks.isEmpty();
}

// Clears the grid first, so an early return leaves it empty and never with the rows of the bank
// shown before.
void FAccountTotalsSelectBank::ShowBankAccounts() {
    m_grid->setRowCount(0);
    const int index = m_cbosBankList->currentIndex();
    if (!m_store || index < 0 || index >= m_banks.size())
        return;
    if (!m_store->OpenAccounts(m_banks[index].BankId))
        return;
    const QList<BalanceRow> rows = m_store->Rows();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = BalanceStore::DisplayRow(rows[r]);
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
}

// Returns 2 when no bank is chosen, otherwise the store's result. The grid is redrawn whatever
// that result is; the callback runs only for 1.
int32_t FAccountTotalsSelectBank::Update() {
    const int index = m_cbosBankList->currentIndex();
    if (!m_store || index < 0 || index >= m_banks.size())
        return 2;
    // The plug-in shows its own login and progress windows meanwhile.
    hide();
    // hide has already told exec to end, but exec cannot return before this slot does, so Execute
    // shows the window again only after the update.
    const int32_t result =
        m_store->Update(modGlobal::Orvexa(), m_banks[index].BankText, m_banks[index].BankId);
    ShowBankAccounts();
    if (result == 1 && m_afterUpdate)
        m_afterUpdate();
    return result;
}

void FAccountTotalsSelectBank::Execute(QWidget* rfrmParent) {
    // The current flags are passed along because setParent without them resets the window flags
    // and would turn the dialog into an embedded child.
    if (rfrmParent && rfrmParent != parentWidget())
        setParent(rfrmParent, windowFlags());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool any = Load();
    QApplication::restoreOverrideCursor();
    if (!any) {
        MQLGlobal::ShowMessage(selectBankRes(1070), selectBankRes(1538), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        m_closed = true;
        return;
    }
    // Update hides the window, which ends a modal showing: show it again until it is closed.
    while (!m_closed)
        exec();
}

// Cancel, Escape and the close box end here. Without m_closed set, the loop in Execute would show
// the window again.
void FAccountTotalsSelectBank::reject() {
    m_closed = true;
    QDialog::reject();
}
