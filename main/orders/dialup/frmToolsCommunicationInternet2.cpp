/*
 * Offers the same window with the connection fixed to the network, so that only the browser path
 * can be edited. The constructor locks the dial-up widgets, Form_Load loads the path and puts an
 * explanation into the list, and Execute shows the result modally.
 */
#include "frmToolsCommunicationInternet2.h"

#include "MBrowser.h"
#include "MQLGlobal.h"
#include "MRAS.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

frmToolsCommunicationInternet2::frmToolsCommunicationInternet2(QWidget* parent)
    : frmInternetSettingsBase(parent) {
    setObjectName(QStringLiteral("frmToolsCommunicationInternet2"));
    // Fixed: network only.
    optNetwork->setChecked(true);
    // Both are disabled one by one, not through their group, so the base class does not enable
    // them again when the tabs change.
    optDialUpNetwork->setEnabled(false);
    lstDialUpNetwork->setEnabled(false);
}

void frmToolsCommunicationInternet2::Form_Load() {
    {
        // Keeps the loaded path from counting as an edit.
        const QSignalBlocker block(txtBrowser);
        txtBrowser->setText(MBrowser::GetBrowserDirectory());
    }
    QFont italic = lstDialUpNetwork->font();
    italic.setItalic(true);
    lstDialUpNetwork->setFont(italic);
    lstDialUpNetwork->clear();
    // The only row is a message and not an entry, hence the italics and the word wrap.
    lstDialUpNetwork->addItem(modResourceString::GetResText(1684));
    lstDialUpNetwork->setWordWrap(true);
    tabsCommunicationInternet->setCurrentIndex(0);
    cmdTake->setEnabled(false);
    m_result = 2;
    LoadCaptions();
    MQLGlobal::CenterForm(this);
}

void frmToolsCommunicationInternet2::Execute(QWidget* parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmToolsCommunicationInternet2 form(parent);
    form.Form_Load();
    QApplication::restoreOverrideCursor();
    form.exec();
}

// Saves the network choice on every save, even if only the browser was edited. It has no refusal,
// so OK closes the window after it.
void frmToolsCommunicationInternet2::cmdTake_Click() {
    modRegistryApp::SetDialUpNetwork(false, MRAS::RegistryRoot());
    MBrowser::SetBrowserDirectory(txtBrowser->text());
    cmdTake->setEnabled(false);
}
