/*
 * Lets the user choose which debit accounts belong to one contract and writes the changes back in
 * a single transaction. Execute reads the contract's type, Load fetches the accounts into m_rows
 * with a mark for each in m_marks, and Refresh redraws the grid from both. Toggling a row touches
 * m_marks alone, so Save can compare the marks with the loaded contract ids to find what changed.
 * The type must be read before Load runs, because the account query and the placeholder contract
 * both depend on it.
 */
#include "FContractAccount.h"

#include "CorvexaBase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MGlobal.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modCheck.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace citronia {

namespace {

const QString kAccountTitle = QStringLiteral("orvexa - Citronia");
const QString kChecked = QStringLiteral("CHECKED");
const QString kUnchecked = QStringLiteral("UNCHECKED");

// A null field comes back as empty text, so callers can join the result into titles and cells
// without a check of their own.
QString accountText(JetRecordset& rs, const char* field) {
    const Variant v = rs.Value(QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Builds the widgets without captions, which Load sets when Execute runs. The dialog owns its
// widgets as their Qt parent. The owner is held by reference and must outlive the dialog.
FContractAccount::FContractAccount(const CorvexaBase& owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_owner(owner) {
    setObjectName(QStringLiteral("FContractAccount"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    grdsAccounts = new QTableWidget(0, 3, this);
    grdsAccounts->setObjectName(QStringLiteral("grdsAccounts"));
    grdsAccounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdsAccounts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdsAccounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdsAccounts->verticalHeader()->hide();
    // The description column runs to the grid's edge instead of leaving a blank strip.
    grdsAccounts->horizontalHeader()->setStretchLastSection(true);
    grdsAccounts->setColumnWidth(0, 1000 / 15);
    grdsAccounts->setColumnWidth(1, 1500 / 15);
    grdsAccounts->setColumnWidth(2, 3000 / 15);
    // Integer division gives columns of 66, 100 and 200 pixels, together 366 like 5500 / 15. The
    // extra 24 make the grid 390 wide.
    grdsAccounts->setFixedSize(5500 / 15 + 24, 2600 / 15);
    root->addWidget(grdsAccounts);
    auto* buttons = new QHBoxLayout;
    cmdAttribute = new QPushButton(this);
    cmdAttribute->setObjectName(QStringLiteral("cmdAttribute"));
    // Keeps Attribute from becoming the default button when it takes the focus. Load gives that
    // role to OK or Cancel.
    cmdAttribute->setAutoDefault(false);
    buttons->addWidget(cmdAttribute);
    buttons->addStretch();
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdAttribute, &QPushButton::clicked, this, &FContractAccount::cmdAttribute_Click);
    connect(cmdOk, &QPushButton::clicked, this, &FContractAccount::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FContractAccount::cmdCancel_Click);
    // Activating a row (double click or Enter) presses Attribute.
    connect(grdsAccounts, &QTableWidget::itemActivated, this, [this] { cmdAttribute_Click(); });
}

// Returns m_result rather than the value of exec(), since Qt's own code for a rejected dialog is 0
// and callers here expect 2.
qint32 FContractAccount::Execute(qint32 vlngContractId) {
    m_contractId = vlngContractId;
    m_result = 2;
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    QString title = m_owner.GetResText(16);
    if (db && db->OpenRecordset(rs,
                                QStringLiteral("SELECT CON_ContractNr, CON_Description, CON_Type "
                                               "FROM Contracts WHERE CON_Id=") +
                                    QString::number(m_contractId) + u';',
                                4)) {
        try {
            if (!rs->IsEOF()) {
                m_type = accountText(*rs, "CON_Type");
                // Number 123 with description Main adds "123 (Main)" to the caption text.
                title += accountText(*rs, "CON_ContractNr") + QStringLiteral(" (") +
                         accountText(*rs, "CON_Description") + u')';
            }
            rs->Close();
        } catch (const JetError&) {
        }
    }
    setWindowTitle(title);
    Load();
    exec();
    return m_result;
}

void FContractAccount::Load() {
    auto t = [this](int16_t n) { return m_owner.GetResText(n); };
    grdsAccounts->setHorizontalHeaderLabels({t(15), t(13), t(14)});
    // Each column at least as wide as its caption in the language shown.
    const int widths[] = {1000 / 15, 1500 / 15, 3000 / 15};
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        grdsAccounts->setColumnWidth(
            c, qMax(widths[c], grdsAccounts->horizontalHeader()->sectionSizeHint(c)));
        total += grdsAccounts->columnWidth(c);
    }
    grdsAccounts->setFixedWidth(total + 24);
    cmdAttribute->setText(t(12));
    cmdOk->setText(t(3));
    cmdCancel->setText(t(2));
    // Rows and marks of an earlier Execute must go first, or they would mix with those of the new
    // contract.
    m_rows.clear();
    m_marks.clear();
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    // Offers the accounts on this contract and those on the client's placeholder of the same type,
    // such as CALVENSTROM_LIGHT for LIGHT. Accounts on another real contract do not appear. An
    // account without a matching contract has a null CON_ClientId, so the WHERE clause drops it
    // despite the RIGHT JOIN. An empty type skips the query and leaves the list empty.
    if (db && !m_type.isEmpty() &&
        db->OpenRecordset(
            rs,
            QStringLiteral("SELECT CON_ContractNr, DEB_Id, DEB_ContractId, DEB_AccountNr, "
                           "Debitors.DEB_Description1 FROM Contracts RIGHT JOIN Debitors ON "
                           "Contracts.CON_Id = Debitors.DEB_ContractId WHERE (CON_ClientId=") +
                QString::number(m_owner.ClientId()) +
                QStringLiteral(") AND ((CON_ContractNr='CALVENSTROM_") +
                modCheck::QuoteSql(m_type) + QStringLiteral("') OR (CON_Id=") +
                QString::number(m_contractId) + QStringLiteral("));"),
            4)) {
        try {
            for (; !rs->IsEOF(); rs->MoveNext()) {
                Row row;
                row.DebId = qint32(rs->Value(QStringLiteral("DEB_Id")).toLong());
                row.ContractId = qint32(rs->Value(QStringLiteral("DEB_ContractId")).toLong());
                row.AccountNr = accountText(*rs, "DEB_AccountNr");
                row.Description = accountText(*rs, "DEB_Description1");
                m_rows << row;
                // With contract 7 open, an account stored under 7 starts ticked and one stored
                // under placeholder 3 starts unticked.
                m_marks.insert(QString::number(row.DebId),
                               row.ContractId == m_contractId ? kChecked : kUnchecked);
            }
            rs->Close();
        } catch (const JetError&) {
            // Without its rows the window offers nothing to change.
            m_rows.clear();
            m_marks.clear();
        }
    }
    const bool any = !m_rows.isEmpty();
    cmdOk->setEnabled(any);
    cmdAttribute->setEnabled(any);
    // Enter presses OK when there are accounts to change, otherwise Cancel.
    cmdOk->setDefault(any);
    cmdCancel->setDefault(!any);
    Refresh();
    if (any)
        grdsAccounts->selectRow(0);
    MQLGlobal::CenterForm(this);
}

// Rebuilds the cells from m_rows and m_marks, so grid row r always stands for m_rows[r].
// cmdAttribute_Click relies on that match. The current row is restored with NoUpdate, which moves
// the current cell without changing the selection.
void FContractAccount::Refresh() {
    const int current = grdsAccounts->currentRow();
    grdsAccounts->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row& row = m_rows[r];
        const bool checked = m_marks.value(QString::number(row.DebId)) == kChecked;
        // Texts 50 and 49 are the same yes and no captions that FTransmit puts on its option
        // buttons.
        grdsAccounts->setItem(r, 0, new QTableWidgetItem(m_owner.GetResText(checked ? 50 : 49)));
        grdsAccounts->setItem(r, 1, new QTableWidgetItem(row.AccountNr));
        grdsAccounts->setItem(r, 2, new QTableWidgetItem(row.Description));
    }
    if (current >= 0 && current < grdsAccounts->rowCount())
        grdsAccounts->setCurrentCell(current, 0, QItemSelectionModel::NoUpdate);
}

// Toggles the mark of the one selected row. With no row or several selected it does nothing,
// although the grid allows a wider selection. The database is not touched until OK.
void FContractAccount::cmdAttribute_Click() {
    const QModelIndexList selected = grdsAccounts->selectionModel()->selectedRows();
    if (selected.size() != 1 || selected.front().row() >= m_rows.size())
        return;
    const QString key = QString::number(m_rows[selected.front().row()].DebId);
    m_marks[key] = m_marks.value(key) == kChecked ? kUnchecked : kChecked;
    Refresh();
}

// The window stays open when Save fails, with the marks kept, so the user can try again or cancel.
void FContractAccount::cmdOk_Click() {
    if (m_rows.isEmpty())
        return;
    if (!Save())
        return;
    m_result = 1;
    hide();
    QDialog::accept();
}

// Works in two passes: first it collects the accounts whose mark disagrees with their stored
// contract, then it updates just those. No difference counts as success and starts no transaction.
bool FContractAccount::Save() {
    clsDatabase* db = m_owner.Database();
    if (!db)
        return false;
    // Returns false so that a failing step can report and leave Save in one statement.
    auto fail = [this](long number, const QString& description) {
        MQLGlobal::ShowMessage(kAccountTitle,
                               m_owner.GetResText(58) + QStringLiteral("\r\n\r\n") +
                                   QString::number(number) + u' ' + description,
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return false;
    };
    QList<QPair<qint32, qint32>> changes; // DEB_Id, new contract
    qint32 placeholder = 0;
    // With contract 7 and placeholder 3, a ticked account 12 stored under 3 gives (12, 7), and an
    // unticked account 15 stored under 7 gives (15, 3). Accounts whose mark already fits are left
    // out.
    for (const Row& row : m_rows) {
        const bool checked = m_marks.value(QString::number(row.DebId)) == kChecked;
        if (checked && row.ContractId != m_contractId) {
            changes.append({row.DebId, m_contractId});
        } else if (!checked && row.ContractId == m_contractId) {
            // Zero means not looked up yet, so the placeholder is fetched at the first unticked
            // account and reused for the rest. This happens before BeginTrans, so a placeholder
            // created here is not part of the transaction below.
            if (placeholder == 0)
                placeholder = MGlobal::GetOrCreateCitroniaContract(m_owner, m_type);
            // Without a placeholder an account would point to no contract: nothing is written.
            if (placeholder <= 0)
                return fail(3000, QStringLiteral("Cannot create the placeholder contract"));
            changes.append({row.DebId, placeholder});
        }
    }
    if (changes.isEmpty())
        return true;
    // All or nothing: a failure leaves every account where it was.
    if (!db->BeginTrans())
        return fail(db->LastError(), db->LastErrorDescription());
    for (const auto& [debId, contractId] : changes) {
        if (!db->Execute(QStringLiteral("UPDATE Debitors SET DEB_ContractId=") +
                             QString::number(contractId) + QStringLiteral(" WHERE DEB_Id=") +
                             QString::number(debId) + u';',
                         Variant(128))) {
            // The error is copied before Rollback, so that call cannot replace what the user gets
            // to see.
            const long number = db->LastError();
            const QString description = db->LastErrorDescription();
            db->Rollback();
            return fail(number, description);
        }
    }
    if (!db->CommitTrans()) {
        const long number = db->LastError();
        const QString description = db->LastErrorDescription();
        db->Rollback();
        return fail(number, description);
    }
    // Brings the rows in line with the committed data. Comparing them with the marks again would
    // then find no change.
    for (Row& row : m_rows)
        for (const auto& [debId, contractId] : changes)
            if (row.DebId == debId)
                row.ContractId = contractId;
    return true;
}

// Cancel, Escape and the title bar's close button all end here, so each of them yields 2.
void FContractAccount::reject() {
    m_result = 2;
    QDialog::reject();
}

} // namespace citronia
