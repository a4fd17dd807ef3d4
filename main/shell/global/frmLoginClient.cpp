/*
 * Asks for the login data and a client in one modal window. The constructor builds the window and
 * fills the grid from the whole Clients table, so a database must already be registered in
 * modGlobal. A confirm, by button or double click, first runs the login and takes over the
 * selected client only after that has succeeded. A refused login leaves the window open with
 * fields and selection as they are.
 */
#include "frmLoginClient.h"

#include "AppError.h"
#include "ClientListModel.h"
#include "LoginFields.h"
#include "MQLGlobal.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using modResourceString::GetResText;

frmLoginClient::frmLoginClient(QWidget* parent)
    : QDialog(parent), m_model(new ClientListModel(this)) {
    setObjectName(QStringLiteral("frmLoginClient"));
    m_fields = LoginFields::create(this);

    auto* fraClients = new QGroupBox(QStringLiteral("Mandanten"), this);
    fraClients->setObjectName(QStringLiteral("fraClients"));
    m_grid = new QTableView(fraClients);
    m_grid->setObjectName(QStringLiteral("grdsClients"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    auto* frameLayout = new QVBoxLayout(fraClients);
    frameLayout->addWidget(m_grid);

    auto* cmdConfirm = new QPushButton(GetResText(504), this);
    cmdConfirm->setObjectName(QStringLiteral("cmdConfirm"));
    cmdConfirm->setDefault(true);
    auto* cmdCancel = new QPushButton(GetResText(11), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without autoDefault the focus does not turn this button into the default one: Enter still
    // confirms while Cancel has the focus.
    cmdCancel->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_fields.fraUser, 0, 0);
    layout->addWidget(fraClients, 1, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdConfirm);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 1, 2, 1);
    makeFixedDialog(this);

    connect(cmdConfirm, &QPushButton::clicked, this, &frmLoginClient::cmdConfirm_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoginClient::cmdCancel_Click);
    // The index in the signal is dropped; cmdConfirm_Click reads the grid's selection instead.
    connect(m_grid, &QTableView::doubleClicked, this, &frmLoginClient::cmdConfirm_Click);

    // Load.
    clsDatabase* db = modGlobal::Database();
    // Thrown from the constructor, so the caller gets no window at all.
    if (!db)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    m_model->load(*db, ClientsSql(QStringLiteral("CLI_Name Asc")));
    m_model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Beschreibung")});
    m_grid->setColumnWidth(0, 2000 / 15);
    m_grid->setColumnWidth(1, 4500 / 15);
    if (m_model->rowCount() > 0) {
        m_grid->horizontalHeader()->setSortIndicatorShown(true);
        m_grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        const int row = m_model->rowOfClient(modGlobal::CurrentClientId());
        // A current client that is not in the list gives a negative row; the first row is then
        // preselected.
        const int selected = row >= 0 ? row : 0;
        m_grid->setCurrentIndex(m_model->index(selected, 0));
        m_grid->selectRow(selected);
    }
    setWindowTitle(GetResText(505));
    m_fields.txtShortName->setFocus();
}

// No user enters the query, because the list is filled before anybody has logged in. vstrSort is
// put behind ORDER BY as it stands; an empty one leaves the order to the database.
QString frmLoginClient::ClientsSql(const QString& vstrSort) {
    const QString sql = QStringLiteral("SELECT DISTINCTROW ") +
                        QStringLiteral("CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId ") +
                        QStringLiteral("FROM Clients ");
    if (vstrSort.isEmpty())
        return sql + QStringLiteral(";");
    return sql + QStringLiteral("ORDER BY ") + vstrSort + QStringLiteral(";");
}

void frmLoginClient::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events come again when a hidden window reappears; the flag keeps the place the user has
    // moved it to.
    if (!m_centred) {
        m_centred = true;
        MQLGlobal::CenterForm(this);
    }
}

void frmLoginClient::cmdConfirm_Click() {
    if (!attemptLogin())
        return;
    // The client changes only with a successful login.
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    // An empty list has no selection: the login still counts and the current client stays.
    if (!selected.isEmpty()) {
        const int row = selected.first().row();
        modGlobal::SetCurrentClient(m_model->clientId(row), m_model->clientName(row));
        // The description goes with the client (the archive records it with each order).
        modGlobal::SetCurrentClientDescription(m_model->clientDescription(row));
    }
    accept();
}

void frmLoginClient::cmdCancel_Click() {
    clearValid();
    reject();
}
