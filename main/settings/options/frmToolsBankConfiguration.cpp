/*
 * Shows and edits the bank settings on three tabs: the connection of each bank, the DTA folder and
 * the DTA identifications. Execute loads the configuration and runs the dialog. Connection edits
 * go to the selected bank's entry as they are made, while the folder and identifications are
 * copied from their boxes only in save, which then calls the configuration's Apply. The enabled
 * state of the Apply button doubles as the "changed" mark that OK consults. While m_loading is
 * set, text filled in by code does not count as a change.
 */
#include "frmToolsBankConfiguration.h"

#include "AppError.h"
#include "BankConfiguration.h"
#include "BoxGuard.h"
#include "COrvexa.h"
#include "CommonDialog.h"
#include "MQLGlobal.h"
#include "ScopedWaitCursor.h"
#include "SettingsButtonRow.h"
#include "clsBankEntry.h"
#include "frmSelectURL.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modResourceString.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString bankWindowRes(int number) {
    return modResourceString::GetResText(int16_t(number));
}

} // namespace

frmToolsBankConfiguration::frmToolsBankConfiguration(QWidget* parent)
    : QDialog(parent), m_config(std::make_unique<BankConfiguration>()),
      m_dialog(std::make_unique<CommonDialog>()) {
    setObjectName(QStringLiteral("frmToolsBankConfiguration"));
    setProperty("HelpContextID", 21700);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    build();
}

frmToolsBankConfiguration::~frmToolsBankConfiguration() = default;

// Replaces the file dialog that cmdBrowse_Click uses. That method dereferences it without a test,
// so the argument must not be null.
void frmToolsBankConfiguration::setFileDialog(std::unique_ptr<CommonDialog> dialog) {
    m_dialog = std::move(dialog);
}

void frmToolsBankConfiguration::build() {
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsBankConfiguration"));
    layout->addWidget(m_tabs);

    // 0 connections
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    m_cboBankList = new QComboBox(page);
    m_cboBankList->setObjectName(QStringLiteral("cboBankList"));
    pageLayout->addWidget(m_cboBankList);
    m_fraConnection = new QGroupBox(page);
    auto* connection = new QHBoxLayout(m_fraConnection);
    for (int i = 0; i < 2; ++i) {
        m_optConnection[i] = new QRadioButton(m_fraConnection);
        m_optConnection[i]->setObjectName(QStringLiteral("optConnection%1").arg(i + 1));
        connection->addWidget(m_optConnection[i]);
        // The signal is clicked, not toggled: bankSelected checks a button from code, and that
        // must not write a connection type into the entry. The buttons are indexed from 0, the
        // connection types from 1.
        connect(m_optConnection[i], &QRadioButton::clicked, this,
                [this, i] { optConnection_Click(i + 1); });
    }
    connection->addStretch();
    pageLayout->addWidget(m_fraConnection);
    m_fraMacro = new QGroupBox(page);
    auto* macro = new QGridLayout(m_fraMacro);
    m_lblMacroDirectory = new QLabel(m_fraMacro);
    m_txtMacroDirectory = new QLineEdit(m_fraMacro);
    m_txtMacroDirectory->setObjectName(QStringLiteral("txtMacroDirectory"));
    m_cmdMacroBrowse = new QPushButton(m_fraMacro);
    m_lblTelebankingText = WrappedSettingsLabel(m_fraMacro);
    // Keeps room for three lines of text, so the label does not shrink below that when a shorter
    // text is shown.
    m_lblTelebankingText->setMinimumHeight(m_lblTelebankingText->fontMetrics().height() * 3);
    m_cmdConfigure = new QPushButton(m_fraMacro);
    macro->addWidget(m_lblMacroDirectory, 0, 0, 1, 2);
    macro->addWidget(m_txtMacroDirectory, 1, 0);
    macro->addWidget(m_cmdMacroBrowse, 1, 1);
    macro->addWidget(m_lblTelebankingText, 2, 0, 1, 2);
    macro->addWidget(m_cmdConfigure, 3, 0, 1, 2, Qt::AlignRight);
    pageLayout->addWidget(m_fraMacro, 1);
    m_tabs->addTab(page, QString());

    // 1 DTA folder
    const SettingsFolderPage dta = AddSettingsFolderPage(m_tabs, "txtDTAPath");
    // The tab pages own these widgets; the members only point to them.
    m_fraDTAText = dta.textFrame;
    m_lblDTAText = dta.text;
    m_fraDTAPath = dta.folderFrame;
    m_lblFolder = dta.label;
    m_txtDTAPath = dta.path;
    m_cmdBrowse = dta.browse;

    // 2 DTA identifications
    page = new QWidget;
    pageLayout = new QVBoxLayout(page);
    m_fraIdentText = new QGroupBox(page);
    auto* identText = new QVBoxLayout(m_fraIdentText);
    for (QLabel*& label : m_lblIdentText) {
        label = WrappedSettingsLabel(m_fraIdentText);
        identText->addWidget(label);
    }
    m_fraIdent = new QGroupBox(page);
    auto* ident = new QGridLayout(m_fraIdent);
    m_lblSender = new QLabel(m_fraIdent);
    m_txtSender = new QLineEdit(m_fraIdent);
    m_txtSender->setObjectName(QStringLiteral("txtDTA_SenderIdentification"));
    m_lblOrder = new QLabel(m_fraIdent);
    m_txtOrder = new QLineEdit(m_fraIdent);
    m_txtOrder->setObjectName(QStringLiteral("txtDTA_OrderIdentification"));
    // Both identifications hold at most five characters. The width is measured with six of the
    // wide letter W plus a small margin, so five characters fit in any font.
    for (QLineEdit* box : {m_txtSender, m_txtOrder}) {
        box->setMaxLength(5);
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")) + 12);
    }
    m_lblSender->setBuddy(m_txtSender);
    m_lblOrder->setBuddy(m_txtOrder);
    // The identifications head every record of an order file; the folder and the address are
    // no stored text of a file and stay out of the rule.
    BoxGuard::Guard(m_fraIdent);
    ident->addWidget(m_lblSender, 0, 0);
    ident->addWidget(m_txtSender, 0, 1);
    ident->addWidget(m_lblOrder, 1, 0);
    ident->addWidget(m_txtOrder, 1, 1);
    ident->setColumnStretch(2, 1);
    pageLayout->addWidget(m_fraIdentText, 1);
    pageLayout->addWidget(m_fraIdent);
    m_tabs->addTab(page, QString());

    const SettingsButtonRow row = AddSettingsButtonRow(this, layout, true);
    m_cmdOK = row.ok;
    m_cmdCancel = row.cancel;
    m_cmdTake = row.take;
    setMinimumWidth(520);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmToolsBankConfiguration::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmToolsBankConfiguration::cmdCancel_Click);
    connect(m_cmdTake, &QPushButton::clicked, this, &frmToolsBankConfiguration::cmdTake_Click);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmToolsBankConfiguration::cmdBrowse_Click);
    connect(m_cmdMacroBrowse, &QPushButton::clicked, this,
            &frmToolsBankConfiguration::cmdMacroBrowse_Click);
    connect(m_cmdConfigure, &QPushButton::clicked, this,
            &frmToolsBankConfiguration::cmdConfigure_Click);
    // The signal also fires while the list is cleared and filled, then possibly with line -1;
    // bankSelected returns when there is no entry for the line.
    connect(m_cboBankList, &QComboBox::currentIndexChanged, this,
            &frmToolsBankConfiguration::bankSelected);
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmToolsBankConfiguration::tabChanged);
    // textChanged fires for setText as well as for typing, which is why code that fills a box sets
    // m_loading first.
    for (QLineEdit* box : {m_txtMacroDirectory, m_txtDTAPath, m_txtSender, m_txtOrder})
        connect(box, &QLineEdit::textChanged, this, &frmToolsBankConfiguration::changed);
    // Only these two boxes need work when they lose the focus: one stores its text in the bank's
    // entry, the other reduces its text to a folder.
    m_txtMacroDirectory->installEventFilter(this);
    m_txtDTAPath->installEventFilter(this);
}

// Enables Apply after a change by the user. Load and bankSelected hold m_loading while they fill
// the controls, so showing data does not mark the window as changed.
void frmToolsBankConfiguration::changed() {
    if (!m_loading)
        m_cmdTake->setEnabled(true);
}

void frmToolsBankConfiguration::Execute() {
    {
        // The inner block ends the wait cursor before exec starts, otherwise it would stay for as
        // long as the dialog is open.
        ScopedWaitCursor wait;
        Load();
    }
    exec();
}

void frmToolsBankConfiguration::Load() {
    // Set for the whole of Load, because nearly every step below fires change signals. It is
    // released only after the last box is filled.
    m_loading = true;
    m_optConnection[0]->setChecked(true);
    showConnectionType(1);
    // A failed load is reported but does not stop the window; it goes on with whatever the
    // configuration holds.
    if (!m_config->Load(modGlobal::CurrentClientId(), modGlobal::Orvexa()))
        MQLGlobal::ShowMessage(
            bankWindowRes(700),
            modResourceString::GetResTextArgs(
                21700, {{QStringLiteral("%1"), Variant(m_config->LastErrorDescription())}}),
            MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    m_cboBankList->clear();
    m_cboBankList->addItems(m_config->BankNames());
    // The captions follow the bank names, since the text for the second connection type contains
    // the plug-in name of the selected bank.
    LoadCaptions();
    if (m_cboBankList->count() > 0) {
        // Filling an empty combo box already selects its first line, so setCurrentIndex(0) may
        // emit nothing. The direct call makes sure the first bank's data is shown.
        m_cboBankList->setCurrentIndex(0);
        bankSelected(0);
    } else {
        // Without a bank there is no entry that could hold the second connection type, so it
        // cannot be chosen.
        m_optConnection[1]->setEnabled(false);
    }
    m_txtSender->setText(m_config->SenderIdentification);
    m_txtOrder->setText(m_config->OrderIdentification);
    m_txtDTAPath->setText(m_config->DTADirectory);
    MQLGlobal::CenterForm(this);
    // Called directly because currentChanged is not emitted when the tab stays the same, and the
    // frames still need their enabled state.
    tabChanged(m_tabs->currentIndex());
    m_loading = false;
    // Comes after all boxes are filled: the window starts as unchanged, and OK then closes it
    // without saving.
    m_cmdTake->setEnabled(false);
    m_firstActivation = true;
}

void frmToolsBankConfiguration::LoadCaptions() {
    setWindowTitle(bankWindowRes(700));
    m_tabs->setTabText(0, bankWindowRes(716));
    m_tabs->setTabText(1, bankWindowRes(715));
    m_tabs->setTabText(2, bankWindowRes(714));
    m_fraConnection->setTitle(bankWindowRes(701));
    m_optConnection[0]->setText(bankWindowRes(713));
    m_optConnection[1]->setText(QStringLiteral("orvexa"));
    m_cmdMacroBrowse->setText(bankWindowRes(699));
    m_cmdConfigure->setText(bankWindowRes(698));
    m_lblFolder->setText(bankWindowRes(1068));
    m_cmdBrowse->setText(bankWindowRes(10));
    m_lblDTAText->setText(bankWindowRes(706));
    m_lblSender->setText(bankWindowRes(704));
    m_lblOrder->setText(bankWindowRes(703));
    m_lblIdentText[0]->setText(bankWindowRes(708));
    m_lblIdentText[1]->setText(bankWindowRes(707));
    m_cmdOK->setText(bankWindowRes(15));
    m_cmdCancel->setText(bankWindowRes(11));
    m_cmdTake->setText(bankWindowRes(17));
    // Some texts depend on the connection type, so they are set again from the button that is
    // checked now.
    showConnectionType(m_optConnection[1]->isChecked() ? 2 : 1);
}

void frmToolsBankConfiguration::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Returns to the first tab once after each Load. Showing the window again without a Load keeps
    // the tab the user was on.
    if (m_firstActivation) {
        m_firstActivation = false;
        m_tabs->setCurrentIndex(0);
    }
}

// Enables the frames of the current tab and disables those of the others. Index 1, for example,
// enables both folder frames and disables the macro and identification frames. The bank list and
// the connection frame are not touched.
void frmToolsBankConfiguration::tabChanged(int index) {
    m_fraMacro->setEnabled(index == 0);
    m_fraDTAText->setEnabled(index == 1);
    m_fraDTAPath->setEnabled(index == 1);
    m_fraIdentText->setEnabled(index == 2);
    m_fraIdent->setEnabled(index == 2);
}

void frmToolsBankConfiguration::bankSelected(int line) {
    const auto entry = m_config->Entry(line);
    if (!entry)
        return;
    // The flag is saved and restored, not simply cleared, because Load calls this method with the
    // flag already set and needs it to stay set.
    const bool loading = m_loading;
    m_loading = true;
    // For type 2 the address box is hidden and its text left alone; optConnection_Click fills it
    // when the user switches to type 1.
    if (entry->ConnectionType() != 2)
        m_txtMacroDirectory->setText(entry->URLName());
    // Types other than the two are kept as they are until the user picks one.
    const int type = entry->ConnectionType() == 2 ? 2 : 1;
    m_optConnection[type - 1]->setChecked(true);
    showConnectionType(type);
    // The second type can be picked only if the entry names a plug-in.
    m_optConnection[1]->setEnabled(!entry->Orvexa().isEmpty());
    m_loading = loading;
}

// The texts and controls of a connection type; the entry is left as it is.
void frmToolsBankConfiguration::showConnectionType(int type) {
    // Type 1 shows the address box and its Browse button, and any other value shows the Configure
    // button instead. Callers pass only 1 or 2.
    const bool internet = type == 1;
    m_lblMacroDirectory->setText(internet ? bankWindowRes(1304) : QString());
    m_lblTelebankingText->setText(
        internet ? bankWindowRes(1306)
                 : modResourceString::GetResTextArgs(
                       1305, {{QStringLiteral("%1"),
                               Variant(m_config->PluginName(m_cboBankList->currentIndex()))}}));
    m_txtMacroDirectory->setVisible(internet);
    m_cmdMacroBrowse->setVisible(internet);
    m_cmdConfigure->setVisible(!internet);
    // F1 on the controls of the connection opens their own pages.
    m_txtMacroDirectory->setProperty("HelpContextID", 189);
    m_cmdMacroBrowse->setProperty("HelpContextID", 190);
    m_cmdConfigure->setProperty("HelpContextID", 200);
}

void frmToolsBankConfiguration::optConnection_Click(int index) {
    const auto entry = m_config->Entry(m_cboBankList->currentIndex());
    if (entry) {
        // The choice goes to the entry at once, so it is still there when the user selects another
        // bank and comes back.
        entry->setConnectionType(index == 2 ? 2 : 1);
        if (index == 1) {
            // Refilling the box is not a change in itself. The call to changed at the end reports
            // the user's click once, whichever type was picked.
            const bool loading = m_loading;
            m_loading = true;
            m_txtMacroDirectory->setText(entry->URLName());
            m_loading = loading;
        }
    }
    showConnectionType(index == 2 ? 2 : 1);
    changed();
}

bool frmToolsBankConfiguration::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed. It is always passed on, so the line edit still does its own
    // focus handling.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_txtMacroDirectory)
            txtMacroDirectory_LostFocus();
        else if (watched == m_txtDTAPath)
            txtDTAPath_Validate();
    }
    return QDialog::eventFilter(watched, event);
}

void frmToolsBankConfiguration::txtMacroDirectory_LostFocus() {
    // Typed text reaches the entry only here. Leaving the box for the bank list stores it with the
    // bank it was typed for, before another line can be selected.
    const auto entry = m_config->Entry(m_cboBankList->currentIndex());
    if (!entry)
        return;
    if (entry->ConnectionType() == 1)
        entry->setURLName(m_txtMacroDirectory->text().trimmed());
    else
        entry->setVtxMacro(m_txtMacroDirectory->text().trimmed());
}

void frmToolsBankConfiguration::txtDTAPath_Validate() {
    const QString folder = BankConfiguration::FolderPart(m_txtDTAPath->text());
    // The text is replaced only if it differs, since setText would move the cursor and drop the
    // undo history even for the same text.
    if (folder != m_txtDTAPath->text())
        m_txtDTAPath->setText(folder);
}

void frmToolsBankConfiguration::cmdMacroBrowse_Click() {
    const auto entry = m_config->Entry(m_cboBankList->currentIndex());
    if (!entry)
        return;
    frmSelectURL picker(this);
    QString url;
    // Any result other than 1 leaves entry and box as they were. The entry is set directly because
    // the box had no focus to lose; setting the box then marks the window as changed.
    if (picker.Execute(entry->BankName(), url) == 1) {
        entry->setURLName(url);
        m_txtMacroDirectory->setText(url);
    }
}

void frmToolsBankConfiguration::cmdConfigure_Click() {
    const int line = m_cboBankList->currentIndex();
    const auto entry = m_config->Entry(line);
    if (!entry)
        return;
    QString name;
    try {
        COrvexa* host = modGlobal::Orvexa();
        // A missing host is turned into error 429, so it reaches the same handler and the same
        // message as an object that cannot be created.
        if (!host)
            throw AppError(429, QStringLiteral("ActiveX component can't create object"));
        name = m_config->PluginName(line);
        host->Configure(entry->Orvexa());
    } catch (const AppError& e) {
        // Error 429 has a message of its own. For other errors the description follows on a second
        // line, closed with a full stop.
        const QString prompt =
            e.Number == 429
                ? modResourceString::GetResTextArgs(1683, {{QStringLiteral("%1"), Variant(name)}})
                : modResourceString::GetResTextArgs(1682, {{QStringLiteral("%1"), Variant(name)}}) +
                      QLatin1Char('\n') + QStringLiteral("%1.").arg(e.Description);
        MQLGlobal::ShowMessage(windowTitle(), prompt, MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
    }
}

void frmToolsBankConfiguration::cmdBrowse_Click() {
    CommonDialog& dialog = *m_dialog;
    // A blank box starts the dialog in the default DTA folder, otherwise in the folder typed so
    // far.
    const QString start = m_txtDTAPath->text().trimmed().isEmpty() ? modGlobal::GetDTADirectory()
                                                                   : m_txtDTAPath->text();
    dialog.DialogTitle = m_tabs->tabText(1);
    dialog.InitDir = start;
    dialog.FileName = QStringLiteral("*.*");
    dialog.Flags = 0x904;
    dialog.Filter = bankWindowRes(1303);
    dialog.CancelError = true;
    // The dialog picks a file, and only the folder part of its name goes into the box. When
    // ShowOpen returns false the box keeps its text.
    if (dialog.ShowOpen(this))
        m_txtDTAPath->setText(BankConfiguration::FolderPart(dialog.FileName));
}

// Stores everything and returns true, or returns false and leaves Apply enabled so that the user
// can correct the input and try again. The identifications are tested before the folder and the
// two values are copied, so a refusal leaves those three as they were in the configuration.
bool frmToolsBankConfiguration::save() {
    ScopedWaitCursor wait;
    // OK and Enter leave the address box without a focus change.
    if (m_txtMacroDirectory->hasFocus())
        txtMacroDirectory_LostFocus();
    // A refused identification is shown on its page.
    for (QLineEdit* box : {m_txtSender, m_txtOrder})
        if (!BoxGuard::Refusal(box, box->text()).isEmpty()) {
            // The boxes sit on the third tab, which may be hidden. It is brought to the front
            // before WindowPasses decides whether saving goes on. The first refused box is enough,
            // as both are on the same page.
            m_tabs->setCurrentWidget(m_fraIdent->parentWidget());
            break;
        }
    if (!BoxGuard::WindowPasses(m_fraIdent))
        return false;
    m_config->DTADirectory = m_txtDTAPath->text();
    m_config->SenderIdentification = m_txtSender->text();
    m_config->OrderIdentification = m_txtOrder->text();
    if (!m_config->Apply()) {
        MQLGlobal::ShowMessage(
            bankWindowRes(700),
            modResourceString::GetResTextArgs(
                21701, {{QStringLiteral("%1"), Variant(m_config->LastErrorDescription())}}),
            MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return false;
    }
    // Reached only after a successful Apply: from here the window counts as unchanged.
    m_cmdTake->setEnabled(false);
    return true;
}

void frmToolsBankConfiguration::cmdTake_Click() {
    // The result is not needed, since the window stays open either way.
    save();
}

void frmToolsBankConfiguration::cmdOK_Click() {
    // With Apply disabled nothing has changed, and the window closes without writing. If saving
    // fails it stays open with the input intact.
    if (m_cmdTake->isEnabled() && !save())
        return;
    accept();
}

void frmToolsBankConfiguration::cmdCancel_Click() {
    // Closes without writing; the configuration's Apply is called only from save.
    reject();
}
