/*
 * Lets the user choose between the network and a dial-up entry, and saves that choice together
 * with the browser path. Execute loads the window through Form_Load and then runs it modally. The
 * choice lives in m_dialUp and m_entryName, which the click handlers update and cmdTake_Click
 * writes to the settings; the widgets only display it. Each handler also enables Apply, so loading
 * has to disable it last.
 */
#include "frmToolsCommunicationInternet.h"

#include "AppError.h"
#include "HiveStore.h"
#include "MBrowser.h"
#include "MQLGlobal.h"
#include "MRAS.h"
#include "RasConnection.h"
#include "SettingsPhoneBook.h"
#include "modRegistryApp.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

frmToolsCommunicationInternet::frmToolsCommunicationInternet(QWidget* parent)
    : frmInternetSettingsBase(parent) {
    setObjectName(QStringLiteral("frmToolsCommunicationInternet"));
    rascMain = new RasConnection(std::make_shared<SettingsPhoneBook>(MRAS::RegistryRoot()), this);
    // The handlers hang on clicked, which setChecked does not emit. Form_Load can therefore set
    // the buttons without running them, and calls optDialUpNetwork_Click itself where it needs its
    // effect.
    connect(optDialUpNetwork, &QRadioButton::clicked, this,
            &frmToolsCommunicationInternet::optDialUpNetwork_Click);
    connect(optNetwork, &QRadioButton::clicked, this,
            &frmToolsCommunicationInternet::optNetwork_Click);
    connect(lstDialUpNetwork, &QListWidget::itemClicked, this,
            &frmToolsCommunicationInternet::lstDialUpNetwork_Click);
}

void frmToolsCommunicationInternet::Form_Load() {
    // The machine's dial-up entries live in its settings: when those cannot be read, the
    // component that lists them counts as missing.
    const auto machine = HiveStore::forHive(HKEY_LOCAL_MACHINE);
    // Checked before any widget is touched, so a failure leaves the window as it was built.
    if (!machine || !machine->loadError().isEmpty())
        throw AppError(339, QStringLiteral("The dial-up entries cannot be read"));
    const QString root = MRAS::RegistryRoot();
    m_entryName = modRegistryApp::GetDialUpNetworkEntry(root);
    {
        const QSignalBlocker block(txtBrowser);
        txtBrowser->setText(MBrowser::GetBrowserDirectory());
    }
    m_dialUp = modRegistryApp::GetDialUpNetwork(root);
    lstDialUpNetwork->clear();
    lstDialUpNetwork->addItems(rascMain->EnumEntries());
    // Without entries dial-up cannot be chosen, whatever was saved. Only the window is switched to
    // the network here; the saved switch changes with the next save.
    if (lstDialUpNetwork->count() == 0) {
        optDialUpNetwork->setChecked(false);
        optDialUpNetwork->setEnabled(false);
        optNetwork->setChecked(true);
        m_dialUp = false;
        lstDialUpNetwork->setEnabled(false);
    } else if (m_dialUp) {
        optDialUpNetwork->setChecked(true);
        // Fills the list once more and selects the saved entry: with "Home" and "Office" listed
        // and "Office" saved, row 1 becomes current.
        optDialUpNetwork_Click();
    } else {
        optNetwork->setChecked(true);
        m_dialUp = false;
        lstDialUpNetwork->setEnabled(false);
    }
    tabsCommunicationInternet->setCurrentIndex(0);
    // Has to follow optDialUpNetwork_Click, which enables Apply; otherwise a freshly loaded window
    // would look changed.
    cmdTake->setEnabled(false);
    m_result = 2;
    LoadCaptions();
    MQLGlobal::CenterForm(this);
}

void frmToolsCommunicationInternet::Execute(QWidget* parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmToolsCommunicationInternet form(parent);
    // Override cursors stack up, so the wait cursor must be taken off on the error path too before
    // the exception goes on to the caller.
    try {
        form.Form_Load();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    form.exec();
}

void frmToolsCommunicationInternet::optDialUpNetwork_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_dialUp = true;
    // Reads the entries again at each click. Clearing the list emits no itemClicked, so
    // m_entryName survives and can be looked up below.
    lstDialUpNetwork->clear();
    lstDialUpNetwork->addItems(rascMain->EnumEntries());
    lstDialUpNetwork->setEnabled(true);
    for (int i = 0; i < lstDialUpNetwork->count(); ++i) {
        if (lstDialUpNetwork->item(i)->text() == m_entryName) {
            lstDialUpNetwork->setCurrentRow(i);
            break;
        }
    }
    cmdTake->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// m_entryName is kept, so going back to dial-up selects the same entry again.
void frmToolsCommunicationInternet::optNetwork_Click() {
    m_dialUp = false;
    lstDialUpNetwork->setEnabled(false);
    cmdTake->setEnabled(true);
}

void frmToolsCommunicationInternet::lstDialUpNetwork_Click() {
    if (QListWidgetItem* item = lstDialUpNetwork->currentItem())
        m_entryName = item->text();
    cmdTake->setEnabled(true);
}

void frmToolsCommunicationInternet::cmdTake_Click() {
    const QString root = MRAS::RegistryRoot();
    // Tested before anything is written: a refusal saves neither the connection nor the browser,
    // and the result 2 makes OK keep the window open.
    if (m_dialUp && m_entryName.isEmpty()) {
        QApplication::beep();
        tabsCommunicationInternet->setCurrentIndex(0);
        lstDialUpNetwork->setFocus();
        m_result = 2;
        return;
    }
    // A setting that cannot be written is not reported.
    if (m_dialUp) {
        modRegistryApp::SetDialUpNetworkEntry(m_entryName, root);
        modRegistryApp::SetDialUpNetwork(true, root);
    } else {
        // The saved entry name is left untouched and is loaded again next time.
        modRegistryApp::SetDialUpNetwork(false, root);
    }
    MBrowser::SetBrowserDirectory(txtBrowser->text());
    cmdTake->setEnabled(false);
}
