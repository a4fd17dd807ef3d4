/*
 * Builds the two-tab window that both Internet settings dialogs share and runs what they have in
 * common: captions, Browse, F1, OK and Cancel. A derived class fills the widgets from the saved
 * settings, calls LoadCaptions and supplies cmdTake_Click, which does the saving. The enabled
 * state of cmdTake doubles as the mark for unsaved changes: an edit enables it, a save disables
 * it, and OK saves only while it is enabled. m_result carries the outcome of a save back to OK,
 * which closes the window only when it is still 1.
 */
#include "frmInternetSettingsBase.h"

#include "DialUpHelp.h"
#include "MHelp.h"
#include "clsRegistry.h"
#include "modResourceString.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

// One chooser for the whole program, created empty on first use. As long as it is empty,
// cmdBrowse_Click falls back to chooseWithDialog.
frmInternetSettingsBase::FileChooser& fileChooser() {
    static frmInternetSettingsBase::FileChooser chooser;
    return chooser;
}

std::optional<QString> chooseWithDialog(QWidget* parent, const QString& title,
                                        const QString& folder, const QString& file,
                                        const QString& filter) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!file.isEmpty())
        dialog.selectFile(file);
    // The second test guards constFirst, which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

// Hands back the chooser it replaces, so a caller can put it back afterwards. Setting an empty
// function brings the real file dialog back.
frmInternetSettingsBase::FileChooser frmInternetSettingsBase::setFileChooser(FileChooser chooser) {
    FileChooser previous = fileChooser();
    fileChooser() = std::move(chooser);
    return previous;
}

// Creates the widgets without any text; the window is blank until LoadCaptions runs. Saved values
// are not read here either, that is left to Form_Load of the derived class.
frmInternetSettingsBase::frmInternetSettingsBase(QWidget* parent) : QDialog(parent) {
    DialUpHelp::RegisterPages();
    // The program's F1 reads the page from the window.
    setProperty("HelpContextID", qlonglong(HelpContextId));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    tabsCommunicationInternet = new QTabWidget(this);

    auto* page0 = new QWidget;
    fraNetwork = new QGroupBox(page0);
    optDialUpNetwork = new QRadioButton(fraNetwork);
    optNetwork = new QRadioButton(fraNetwork);
    auto* networkLayout = new QVBoxLayout(fraNetwork);
    networkLayout->addWidget(optDialUpNetwork);
    networkLayout->addWidget(optNetwork);
    fraDialUpNetwork = new QGroupBox(page0);
    lstDialUpNetwork = new QListWidget(fraDialUpNetwork);
    lstDialUpNetwork->setMinimumHeight(110);
    auto* listLayout = new QVBoxLayout(fraDialUpNetwork);
    listLayout->addWidget(lstDialUpNetwork);
    auto* page0Layout = new QVBoxLayout(page0);
    page0Layout->addWidget(fraNetwork);
    page0Layout->addWidget(fraDialUpNetwork, 1);

    auto* page1 = new QWidget;
    fraBrowserText = new QGroupBox(page1);
    lblBrowserText = new QLabel(fraBrowserText);
    lblBrowserText->setWordWrap(true);
    auto* textLayout = new QVBoxLayout(fraBrowserText);
    textLayout->addWidget(lblBrowserText);
    // Only an explanation: nothing in it takes the focus (kept enabled so it stays legible).
    fraBrowserText->setFocusPolicy(Qt::NoFocus);
    lblBrowserText->setFocusPolicy(Qt::NoFocus);
    fraBrowser = new QGroupBox(page1);
    lblBrowser = new QLabel(fraBrowser);
    txtBrowser = new QLineEdit(fraBrowser);
    cmdBrowse = new QPushButton(fraBrowser);
    // A push button in a dialog otherwise becomes the default one when it gets the focus. With
    // this off here and on Cancel and Apply, Enter keeps meaning OK.
    cmdBrowse->setAutoDefault(false);
    lblBrowser->setBuddy(txtBrowser);
    auto* browserRow = new QHBoxLayout;
    browserRow->addWidget(txtBrowser, 1);
    browserRow->addWidget(cmdBrowse);
    auto* browserLayout = new QVBoxLayout(fraBrowser);
    browserLayout->addWidget(lblBrowser);
    browserLayout->addLayout(browserRow);
    auto* page1Layout = new QVBoxLayout(page1);
    page1Layout->addWidget(fraBrowserText);
    page1Layout->addWidget(fraBrowser);
    page1Layout->addStretch(1);

    // The order of these two calls fixes the tab numbers that LoadCaptions and
    // tabsCommunicationInternet_Click rely on: 0 is the connection, 1 the browser.
    tabsCommunicationInternet->addTab(page0, QString());
    tabsCommunicationInternet->addTab(page1, QString());

    cmdOK = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdTake = new QPushButton(this);
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(false);
    cmdTake->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdTake);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabsCommunicationInternet, 1);
    layout->addLayout(buttons);
    resize(470, 360);
    setFixedSize(470, 360);

    txtBrowser->installEventFilter(this);
    // Fires for setText as well as for typing. That is how a path chosen with Browse enables
    // Apply, and why the Form_Load methods block the signals of the box while they fill it.
    connect(txtBrowser, &QLineEdit::textChanged, this, [this] { cmdTake->setEnabled(true); });
    connect(cmdBrowse, &QPushButton::clicked, this, &frmInternetSettingsBase::cmdBrowse_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmInternetSettingsBase::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInternetSettingsBase::reject);
    connect(cmdTake, &QPushButton::clicked, this, [this] { cmdTake_Click(); });
    // Connected after the pages were added, so the change to the first tab during construction
    // does not reach the handler.
    connect(tabsCommunicationInternet, &QTabWidget::currentChanged, this,
            &frmInternetSettingsBase::tabsCommunicationInternet_Click);
}

void frmInternetSettingsBase::LoadCaptions() {
    setWindowTitle(GetResText(717));
    tabsCommunicationInternet->setTabText(0, GetResText(726));
    tabsCommunicationInternet->setTabText(1, GetResText(727));
    fraNetwork->setTitle(GetResText(721));
    optDialUpNetwork->setText(GetResText(724));
    optNetwork->setText(GetResText(725));
    fraDialUpNetwork->setTitle(GetResText(720));
    fraBrowser->setTitle(GetResText(718));
    fraBrowserText->setTitle(GetResText(719));
    lblBrowser->setText(GetResText(722));
    lblBrowserText->setText(GetResText(723));
    cmdBrowse->setText(GetResText(10));
    cmdTake->setText(GetResText(17));
    cmdOK->setText(GetResText(15));
    cmdCancel->setText(GetResText(11));
}

// Enables only the groups of the tab in front and disables those of the other one. An index other
// than 0 or 1 leaves all three disabled.
void frmInternetSettingsBase::tabsCommunicationInternet_Click(int index) {
    fraNetwork->setEnabled(false);
    fraDialUpNetwork->setEnabled(false);
    fraBrowser->setEnabled(false);
    if (index == 0) {
        // Qt does not enable children that were disabled by their own setEnabled(false), so a list
        // switched off because the network is chosen stays off when the user comes back to this
        // tab.
        fraNetwork->setEnabled(true);
        fraDialUpNetwork->setEnabled(true);
    } else if (index == 1) {
        fraBrowser->setEnabled(true);
    }
}

bool frmInternetSettingsBase::eventFilter(QObject* watched, QEvent* event) {
    // The selection waits for the next turn of the event loop, because the mouse press that
    // brought the focus would otherwise place the cursor afterwards and undo it.
    if (watched == txtBrowser && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtBrowser, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmInternetSettingsBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        MHelp::ShowHelpContext(this, HelpContextId, QString());
        return;
    }
    QDialog::keyPressEvent(event);
}

// The result is set to 1 before saving because cmdTake_Click reports only a refusal. With dial-up
// chosen and no entry, it goes from 1 to 2 and the window stays open; the next OK starts again
// from 1.
void frmInternetSettingsBase::cmdOK_Click() {
    m_result = 1;
    if (cmdTake->isEnabled())
        cmdTake_Click();
    if (m_result == 1)
        done(1);
}

void frmInternetSettingsBase::reject() {
    // What an earlier Apply saved stays saved.
    done(0);
}

// The first key found decides: when it exists but gives no path, the result is empty and the
// second key is not tried.
QString frmInternetSettingsBase::ProposedBrowser() {
    const QString appPaths =
        QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");
    QString path;
    clsRegistry key;
    if (key.RegOpen(HKEY_LOCAL_MACHINE, appPaths + QStringLiteral("Netscape.exe"))) {
        key.GetString(QString(), path);
        return path;
    }
    if (key.RegOpen(HKEY_LOCAL_MACHINE, appPaths + QStringLiteral("IEXPLORE.EXE")))
        key.GetString(QString(), path);
    return path;
}

QString frmInternetSettingsBase::BrowserFilter() {
    return GetResText(1307) + QStringLiteral(" (*)");
}

namespace {

// Programs on Linux have no extension, so a path is a folder only when it names one; else
// it is split at its last separator.
void splitBrowserPath(const QString& path, QString& folder, QString& file) {
    if (QFileInfo(path).isDir()) {
        folder = path;
        file.clear();
        return;
    }
    // Accepts both kinds of separator and cuts at the later one. For "/usr/bin/firefox" the cut is
    // 8, giving the folder "/usr/bin" and the file "firefox"; for a bare "firefox" it is -1, so
    // the folder is empty and mid(0) keeps the whole name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    folder = cut >= 0 ? path.left(cut) : QString();
    file = path.mid(cut + 1);
}

} // namespace

// Starts the file dialog at the typed path, or at the proposed browser when the box is blank. If
// there is no proposal either, folder and file stay empty.
void frmInternetSettingsBase::cmdBrowse_Click() {
    QString folder;
    QString file;
    const QString typed = txtBrowser->text();
    if (typed.trimmed().isEmpty()) {
        const QString proposed = ProposedBrowser();
        if (!proposed.isEmpty())
            splitBrowserPath(proposed, folder, file);
    } else {
        splitBrowserPath(typed, folder, file);
    }
    // Works on a copy, so replacing the chooser while the dialog is open does not affect the
    // running call.
    const FileChooser chooser = fileChooser() ? fileChooser() : FileChooser(chooseWithDialog);
    const std::optional<QString> chosen =
        chooser(this, GetResText(1309), folder, file, BrowserFilter());
    // Cancelling leaves the typed text alone. A chosen path only goes into the box; it is saved
    // with Apply or OK.
    if (chosen && !chosen->isEmpty())
        txtBrowser->setText(*chosen);
}
