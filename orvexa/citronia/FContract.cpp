/*
 * Shows a modal window that creates or edits one row of the Contracts table. Execute takes the
 * row's id, 0 for a new contract, lets Load fill the controls and then runs the dialog. OK checks
 * the number and calls Save; only a successful Save closes the window with result 1. The id and
 * the result are kept in members, through which Save hands a new row's id back to Execute.
 */
#include "FContract.h"

#include "CorvexaBase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace citronia {

namespace {

const QString kContractTitle = QStringLiteral("orvexa - Citronia");

QString contractText(JetRecordset& rs, const char* field) {
    // A null column reads as empty text, so Load can compare and show it without a check of its
    // own.
    const Variant v = rs.Value(QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

FContract::FContract(const CorvexaBase& owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_owner(owner) {
    setObjectName(QStringLiteral("FContract"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    // Room between a label and its box, also for the label without a colon.
    fields->setHorizontalSpacing(12);
    lblContract = new QLabel(this);
    lblContract->setObjectName(QStringLiteral("lblContract"));
    txtContractNr = new QLineEdit(this);
    txtContractNr->setObjectName(QStringLiteral("txtContractNr"));
    // The limit also holds for text set by Load, not just for typing.
    txtContractNr->setMaxLength(10);
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setMaxLength(50);
    txtDescription->setMinimumWidth(280);
    fields->addWidget(lblContract, 0, 0);
    fields->addWidget(txtContractNr, 0, 1);
    fields->addWidget(lblDescription, 1, 0);
    fields->addWidget(txtDescription, 1, 1);
    root->addLayout(fields);
    fraContract = new QGroupBox(this);
    fraContract->setObjectName(QStringLiteral("fraContract"));
    auto* types = new QHBoxLayout(fraContract);
    for (int i = 0; i < 2; ++i) {
        // Radio buttons with the same parent exclude each other. Load and Save take index 0 as
        // LIGHT and 1 as PROFESSIONAL, so their order must not change.
        optContractType[i] = new QRadioButton(fraContract);
        optContractType[i]->setObjectName(QStringLiteral("optContractType") + QString::number(i));
        types->addWidget(optContractType[i]);
    }
    root->addWidget(fraContract);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    // The window follows the size its layout asks for, so it adapts when Load sets the captions
    // after construction.
    root->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, &FContract::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FContract::cmdCancel_Click);
}

void FContract::Load() {
    // The choice for a new contract, and the one that stays when the row is not found.
    optContractType[0]->setChecked(true);
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    if (m_contractId != 0 && db &&
        db->OpenRecordset(rs,
                          QStringLiteral("SELECT CON_ContractNr, CON_Description, CON_Type FROM "
                                         "Contracts WHERE CON_Id=") +
                              QString::number(m_contractId) + u';',
                          2)) {
        try {
            if (!rs->IsEOF()) {
                // Every stored type other than LIGHT, a null one included, selects the second
                // option.
                optContractType[contractText(*rs, "CON_Type") == QStringLiteral("LIGHT") ? 0 : 1]
                    ->setChecked(true);
                txtContractNr->setText(contractText(*rs, "CON_ContractNr"));
                txtDescription->setText(contractText(*rs, "CON_Description"));
            }
            rs->Close();
        } catch (const JetError&) {
            // The fields stay empty.
        }
    }
    // The captions are set outside the reading above, so the window is labelled even when the row
    // could not be read.
    auto t = [this](int16_t n) { return m_owner.GetResText(n); };
    setWindowTitle(t(6));
    fraContract->setTitle(t(7));
    lblContract->setText(t(8));
    lblDescription->setText(t(9));
    optContractType[0]->setText(t(10));
    optContractType[1]->setText(t(11));
    cmdOK->setText(t(5));
    cmdCancel->setText(t(4));
    MQLGlobal::CenterForm(this);
}

qint32 FContract::Execute(qint32& rlngContractId) {
    m_contractId = rlngContractId;
    // 2 stands until cmdOK_Click has saved, so each other way out of the window counts as
    // cancelled. The caller's id is changed only with result 1 and then holds the new row's id.
    m_result = 2;
    Load();
    exec();
    if (m_result == 1)
        rlngContractId = m_contractId;
    return m_result;
}

void FContract::cmdOK_Click() {
    clsMousePointer::Instance().Hourglass();
    // The destructor puts the pointer back at every return below: the empty number, the failed
    // Save and the normal end.
    struct Restore {
        ~Restore() { clsMousePointer::Instance().Default(); }
    } restore;
    if (txtContractNr->text().trimmed().isEmpty()) {
        MQLGlobal::ShowMessage(kContractTitle, m_owner.GetResText(57), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        txtContractNr->setFocus();
        return;
    }
    if (!Save())
        return; // the window stays open; the user was told why
    m_result = 1;
    hide();
    QDialog::accept();
}

bool FContract::Save() {
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    // A row that cannot be opened is not reported as saved.
    auto fail = [this](long number, const QString& description) {
        // Returns false so that each failing step of Save can show its reason and leave in one
        // statement.
        MQLGlobal::ShowMessage(kContractTitle,
                               m_owner.GetResText(58) + QStringLiteral("\r\n\r\n") +
                                   QString::number(number) + u' ' + description,
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return false;
    };
    if (!db)
        return fail(91, QStringLiteral("no database"));
    if (!db->OpenRecordset(rs,
                           QStringLiteral("SELECT CON_Id, CON_ClientId, CON_ContractNr, "
                                          "CON_Institute, CON_Description, CON_Type FROM "
                                          "Contracts WHERE CON_Id=") +
                               QString::number(m_contractId) + u';',
                           2))
        return fail(db->LastError(), db->LastErrorDescription());
    try {
        // Only a new row gets the client and the institute; an edit leaves both as they are
        // stored.
        if (m_contractId == 0) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("CON_ClientId"), Variant(int(m_owner.ClientId())));
            rs->SetValue(QStringLiteral("CON_Institute"), Variant(QStringLiteral("CALVENSTROM")));
        } else {
            // The row may have been deleted while the window was open. Edit needs a current row,
            // so this is reported instead.
            if (rs->IsEOF()) {
                rs->Close();
                return fail(3021, QStringLiteral("No current record."));
            }
            rs->Edit();
        }
        rs->SetValue(QStringLiteral("CON_Type"),
                     Variant(optContractType[0]->isChecked() ? QStringLiteral("LIGHT")
                                                             : QStringLiteral("PROFESSIONAL")));
        rs->SetValue(QStringLiteral("CON_ContractNr"), Variant(txtContractNr->text()));
        rs->SetValue(QStringLiteral("CON_Description"), Variant(txtDescription->text()));
        rs->Update();
        // Goes to the row just written before CON_Id is read: after AddNew and Update the new row
        // is not by itself the current one, and its id is given by the database.
        rs->SetBookmark(rs->LastModified());
        m_contractId = qint32(rs->Value(QStringLiteral("CON_Id")).toLong());
        rs->Close();
    } catch (const JetError& e) {
        // An error from any step above, the update included, is shown and keeps the window open
        // with the user's entries.
        return fail(e.Number, e.Description);
    }
    return true;
}

// Qt also comes here for the Escape key and the window's close button, so those endings give
// Execute the result 2 as well.
void FContract::reject() {
    m_result = 2;
    QDialog::reject();
}

} // namespace citronia
