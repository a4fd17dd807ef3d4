/*
 * Lets the user set the path of the client program and an optional dial-up entry, on two tabs.
 * Execute loads the stored settings through MGlobal, runs the dialog and returns m_result. The
 * Take button doubles as the mark for unsaved changes: edits enable it, a successful save disables
 * it, and OK saves only while it is enabled. m_loading keeps the filling of the controls from
 * counting as an edit.
 */
#include "FConfigure.h"

#include "CorvexaBase.h"
#include "MGlobal.h"
#include "MQLGlobal.h"
#include "SettingsPhoneBook.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#ifndef QL_CORVANTO_VERSION
// Stands in when the build defines no version. It has to be a string literal, because
// cmdInfo_Click wraps it in QStringLiteral.
#define QL_CORVANTO_VERSION "1.0.0"
#endif

namespace corvanto {

// Builds and connects the controls without captions or values; Load supplies both before the
// dialog is shown.
FConfigure::FConfigure(const CorvexaBase& owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_owner(owner) {
    setObjectName(QStringLiteral("FConfigure"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    tabsConfiguration = new QTabWidget(this);
    tabsConfiguration->setObjectName(QStringLiteral("tabsConfiguration"));
    auto* page0 = new QWidget;
    auto* p0 = new QVBoxLayout(page0);
    fraText = new QGroupBox(page0);
    fraText->setObjectName(QStringLiteral("fraText"));
    auto* t = new QVBoxLayout(fraText);
    lblText = new QLabel(fraText);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lblText->setFixedWidth(420);
    t->addWidget(lblText);
    p0->addWidget(fraText);
    fraFilename = new QGroupBox(page0);
    fraFilename->setObjectName(QStringLiteral("fraFilename"));
    auto* f = new QVBoxLayout(fraFilename);
    lblFilename = new QLabel(fraFilename);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    f->addWidget(lblFilename);
    auto* line = new QHBoxLayout;
    txtFilename = new QLineEdit(fraFilename);
    txtFilename->setObjectName(QStringLiteral("txtFilename"));
    txtFilename->setMinimumWidth(320);
    cmdBrowse = new QPushButton(fraFilename);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    // Without this, Enter would press Browse while it has the focus; now it goes to the default
    // button, OK.
    cmdBrowse->setAutoDefault(false);
    line->addWidget(txtFilename);
    line->addWidget(cmdBrowse);
    f->addLayout(line);
    p0->addWidget(fraFilename);
    tabsConfiguration->addTab(page0, QString());

    auto* page1 = new QWidget;
    auto* p1 = new QVBoxLayout(page1);
    fraDirectDialIn = new QGroupBox(page1);
    fraDirectDialIn->setObjectName(QStringLiteral("fraDirectDialIn"));
    auto* d = new QVBoxLayout(fraDirectDialIn);
    chkDirectDial = new QCheckBox(fraDirectDialIn);
    chkDirectDial->setObjectName(QStringLiteral("chkDirectDial"));
    d->addWidget(chkDirectDial);
    p1->addWidget(fraDirectDialIn);
    fraDialUpNetwork = new QGroupBox(page1);
    fraDialUpNetwork->setObjectName(QStringLiteral("fraDialUpNetwork"));
    auto* n = new QVBoxLayout(fraDialUpNetwork);
    lstDialUpNetwork = new QListWidget(fraDialUpNetwork);
    lstDialUpNetwork->setObjectName(QStringLiteral("lstDialUpNetwork"));
    // The entries are sorted, so row 0, proposed when the box is ticked, is the first by name and
    // not the first in the phone book.
    lstDialUpNetwork->setSortingEnabled(true);
    n->addWidget(lstDialUpNetwork);
    p1->addWidget(fraDialUpNetwork);
    tabsConfiguration->addTab(page1, QString());
    root->addWidget(tabsConfiguration);

    auto* buttons = new QHBoxLayout;
    cmdInfo = new QPushButton(QStringLiteral("&i"), this);
    cmdInfo->setObjectName(QStringLiteral("cmdInfo"));
    cmdInfo->setFixedWidth(28);
    cmdInfo->setAutoDefault(false);
    buttons->addWidget(cmdInfo);
    buttons->addStretch();
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdTake = new QPushButton(this);
    cmdTake->setObjectName(QStringLiteral("cmdTake"));
    for (QPushButton* b : {cmdOK, cmdCancel, cmdTake})
        buttons->addWidget(b);
    root->addLayout(buttons);
    // The window follows its size hint, so it adapts when the captions arrive later.
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &FConfigure::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FConfigure::cmdCancel_Click);
    connect(cmdTake, &QPushButton::clicked, this, &FConfigure::cmdTake_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &FConfigure::cmdBrowse_Click);
    connect(cmdInfo, &QPushButton::clicked, this, &FConfigure::cmdInfo_Click);
    connect(tabsConfiguration, &QTabWidget::currentChanged, this, &FConfigure::TabChanged);
    // textChanged also fires for setText, so without m_loading the filling in Load would enable
    // Take.
    connect(txtFilename, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            cmdTake->setEnabled(true);
    });
    connect(lstDialUpNetwork, &QListWidget::itemClicked, this, [this] {
        if (!m_loading)
            cmdTake->setEnabled(true);
    });
    // clicked does not fire for setChecked, so Load itself has to disable the list when the box is
    // clear.
    connect(chkDirectDial, &QCheckBox::clicked, this, [this](bool ticked) {
        if (m_loading)
            return;
        cmdTake->setEnabled(true);
        lstDialUpNetwork->setEnabled(ticked);
        // Linux dial-up entries carry no telephone number to match: the first is proposed.
        if (ticked && !lstDialUpNetwork->currentItem() && lstDialUpNetwork->count() > 0)
            lstDialUpNetwork->setCurrentRow(0);
    });
}

void FConfigure::LoadCaptions() {
    auto t = [this](int16_t n) { return m_owner.GetResText(n); };
    setWindowTitle(t(8));
    tabsConfiguration->setTabText(0, t(15));
    tabsConfiguration->setTabText(1, t(16));
    fraText->setTitle(t(12));
    fraFilename->setTitle(t(11));
    lblText->setText(t(14));
    lblFilename->setText(t(13));
    cmdBrowse->setText(t(6));
    fraDirectDialIn->setTitle(t(10));
    // A check box does not wrap its caption: the long explanation is broken into lines here.
    QString caption;
    // Length of the current line in characters. With 56 used, a word of 5 makes 61 and starts a
    // new line, while a word of 4 makes 60 and stays. The joining space is not part of the test,
    // and a word over 60 is not split.
    int width = 0;
    // The two texts are joined as they stand, so a space between them must come from the texts
    // themselves.
    for (const QString& word : (t(4) + t(5)).split(u' ', Qt::SkipEmptyParts)) {
        if (width > 0 && width + word.size() > 60) {
            caption += u'\n';
            width = 0;
        } else if (width > 0) {
            caption += u' ';
            ++width;
        }
        caption += word;
        width += int(word.size());
    }
    chkDirectDial->setText(caption);
    fraDialUpNetwork->setTitle(t(9));
    cmdOK->setText(t(3));
    cmdCancel->setText(t(2));
    cmdTake->setText(t(7));
}

void FConfigure::Load() {
    m_loading = true;
    txtFilename->setText(MGlobal::GetExePath());
    cmdTake->setEnabled(false);
    lstDialUpNetwork->clear();
    lstDialUpNetwork->addItems(SettingsPhoneBook().entryNames());
    // Without dial-up entries the box is cleared whatever is stored. The stored setting changes
    // only when the user saves, and then becomes false.
    if (lstDialUpNetwork->count() == 0) {
        chkDirectDial->setChecked(false);
        chkDirectDial->setEnabled(false);
        lstDialUpNetwork->setEnabled(false);
    } else {
        chkDirectDial->setChecked(MGlobal::GetDirectDialIn());
        if (chkDirectDial->isChecked()) {
            // If the stored entry no longer exists, no row is selected here, and cmdTake_Click
            // refuses to save a ticked box without a current row.
            const auto found =
                lstDialUpNetwork->findItems(MGlobal::GetRasEntry(), Qt::MatchExactly);
            if (!found.isEmpty())
                lstDialUpNetwork->setCurrentItem(found.first());
        } else {
            lstDialUpNetwork->setEnabled(false);
        }
    }
    m_loading = false;
    LoadCaptions();
    MQLGlobal::CenterForm(this);
    tabsConfiguration->setCurrentIndex(0);
    // currentChanged is not emitted when tab 0 is already current, so the frames are set by a
    // direct call.
    TabChanged(0);
}

qint32 FConfigure::Execute() {
    // Starts as cancelled, so only a successful OK can make it 1.
    m_result = 2;
    Load();
    exec();
    return m_result;
}

void FConfigure::TabChanged(int index) {
    // Disabling a frame disables the controls in it. The list keeps its own disabled state when
    // its frame is enabled again, so a clear box still locks it.
    fraText->setEnabled(index == 0);
    fraFilename->setEnabled(index == 0);
    fraDirectDialIn->setEnabled(index == 1);
    fraDialUpNetwork->setEnabled(index == 1);
}

void FConfigure::cmdBrowse_Click() {
    QString start = txtFilename->text().trimmed();
    if (start.isEmpty())
        start = MGlobal::FindClientProgram();
    const QString path = QFileDialog::getOpenFileName(
        this, m_owner.GetResText(54), start,
        m_owner.GetResText(38) + QStringLiteral(";;") + m_owner.GetResText(37));
    if (path.isEmpty())
        return;
    txtFilename->setText(path);
    // Needed when the same path is chosen again, since textChanged stays silent for equal text.
    cmdTake->setEnabled(true);
}

// Checks in order: path given, file exists, version accepted, dial-up entry chosen. The first
// failure supplies the message, and nothing is written before the checks pass. A failure sets
// m_result to 2, which keeps cmdOK_Click from closing the dialog.
void FConfigure::cmdTake_Click() {
    const QString path = txtFilename->text().trimmed();
    QString message;
    int tab = 0;
    if (path.isEmpty()) {
        message = m_owner.GetResText(47);
    } else if (!QFileInfo(path).isFile()) {
        message = m_owner.GetResText(45).replace(QStringLiteral("%1"), path);
    } else if (!MGlobal::CheckClientVersion(QFileInfo(path).absolutePath())) {
        message = m_owner.GetResText(46);
    } else if (chkDirectDial->isChecked() && !lstDialUpNetwork->currentItem()) {
        message = m_owner.GetResText(48);
        tab = 1;
    }
    if (message.isEmpty()) {
        // What cannot be written is said, so the user does not believe it saved.
        bool saved = MGlobal::SetExePath(path);
        // Each setter stands left of &&, so it runs even after an earlier one failed; one failure
        // still makes the whole save count as failed. Clearing the box leaves the stored entry
        // name in place.
        if (chkDirectDial->isChecked()) {
            saved = MGlobal::SetDirectDialIn(true) && saved;
            saved = MGlobal::SetRasEntry(lstDialUpNetwork->currentItem()->text()) && saved;
        } else {
            saved = MGlobal::SetDirectDialIn(false) && saved;
        }
        if (saved) {
            cmdTake->setEnabled(false);
            return;
        }
        message = m_owner.GetResText(55);
    }
    // The tab comes first: its change enables the frame through TabChanged, and a disabled field
    // could not take the focus.
    tabsConfiguration->setCurrentIndex(tab);
    if (tab == 0 && txtFilename->isEnabled() && txtFilename->isVisible())
        txtFilename->setFocus();
    MQLGlobal::ShowMessage(QString(), message, MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    m_result = 2;
}

void FConfigure::cmdOK_Click() {
    // Set before the save, because cmdTake_Click reports failure by putting 2 here. With Take
    // disabled there is nothing to save and the dialog closes at once.
    m_result = 1;
    if (cmdTake->isEnabled())
        cmdTake_Click();
    if (m_result == 1) {
        hide();
        QDialog::accept();
    }
}

void FConfigure::cmdInfo_Click() {
    MQLGlobal::ShowMessage(QStringLiteral("orvexa CORVANTO Java"),
                           QStringLiteral("orvexa CORVANTO Java\nVersion: ") +
                               QStringLiteral(QL_CORVANTO_VERSION),
                           MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
}

void FConfigure::reject() {
    // Cancel, Esc and the close button end here. Settings already saved with Take stay saved.
    m_result = 2;
    QDialog::reject();
}

} // namespace corvanto
