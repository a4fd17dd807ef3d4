/*
 * Shows the options dialog of the application, a tab widget whose values come from the "Options"
 * registry key and go back there on Apply or OK. The constructor builds the controls without
 * values or captions; Load has to run before the window is shown, since it opens the registry
 * object that the handlers and save methods use. Edits enable the Apply button, and cmdTake_Click
 * passes control to one save method per topic. A save method that refuses its input lowers
 * m_canClose, which keeps OK from closing the window. Tab numbers are fixed positions that several
 * methods rely on, including those of the hidden tabs.
 */
#include "frmToolsOptions.h"

#include "CBackupRestore.h"
#include "CommonDialog.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "ScopedWaitCursor.h"
#include "SettingsButtonRow.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <unistd.h>

namespace {

// Entry i belongs to m_optLanguage[i], whose caption is text 763 + i, so the order here and the
// order of those texts must stay in step. Choosing button 2, for example, applies code 16.
const int16_t kLanguageCodes[4] = {7, 12, 16, 9};

// The number is narrowed to 16 bits, so text numbers must not exceed 32767.
QString res(int number) {
    return modResourceString::GetResText(int16_t(number));
}

} // namespace

// Only the controls exist after construction. m_registry is created in Load, so nothing that reads
// or writes a setting may run before that.
frmToolsOptions::frmToolsOptions(QWidget* parent)
    : QDialog(parent), m_dialog(std::make_unique<CommonDialog>()) {
    setObjectName(QStringLiteral("frmToolsOptions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    build();
}

// Defined here because deleting the owned objects needs their complete types, which the includes
// above provide.
frmToolsOptions::~frmToolsOptions() = default;

// Takes ownership and destroys the dialog held so far. The pointer must not be null, because
// cmdBrowse_Click dereferences it without a check.
void frmToolsOptions::setFileDialog(std::unique_ptr<CommonDialog> dialog) {
    m_dialog = std::move(dialog);
}

// Runs once, from the constructor. The order in which the tabs are added is their index: Load
// hides 5 and 7, and the save methods jump to a tab by number, so a new tab in the middle would
// shift all of these.
void frmToolsOptions::build() {
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsOptions"));
    layout->addWidget(m_tabs);
    // Remembers which text number a widget shows instead of setting it now. LoadCaptions walks the
    // list, so a language change can relabel the window without rebuilding it.
    auto text = [this](QWidget* w, int number) { m_texts.append({w, number}); };
    // Limits a box to digits and a maximum length; length 2 allows up to 99, length 3 up to 999.
    // The pattern also accepts an empty box, so readers go through numericValue, which turns that
    // into 0.
    auto digits = [](QLineEdit* box, int length) {
        box->setMaxLength(length);
        box->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    };
    // One tab: an upper frame with its explanation, a lower frame for the setting's controls.
    auto addTab = [&](int caption, int explanation, int lowerCaption) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        auto* upper = new QGroupBox(page);
        auto* upperLayout = new QVBoxLayout(upper);
        auto* label = new QLabel(upper);
        label->setWordWrap(true);
        upperLayout->addWidget(label);
        text(label, explanation);
        auto* lower = new QGroupBox(page);
        // Zero means that the lower frame has no title.
        if (lowerCaption)
            text(lower, lowerCaption);
        pageLayout->addWidget(upper);
        pageLayout->addWidget(lower, 1);
        // Both lists get their entry at the same moment as the tab, so position i in them is tab
        // i. tabChanged depends on that.
        m_upperFrames.append(upper);
        m_lowerFrames.append(lower);
        m_tabs->addTab(page, QString());
        // An entry without a widget stands for a tab caption. LoadCaptions gives the first such
        // entry to tab 0, the next to tab 1 and so on, so each added tab needs exactly one, in the
        // same order.
        m_texts.append({nullptr, caption});
        return lower;
    };

    // 0 View
    QGroupBox* frame = addTab(771, 759, 0);
    auto* grid = new QGridLayout(frame);
    m_chkStartFormPayment = new QCheckBox(frame);
    m_chkStartFormPayment->setObjectName(QStringLiteral("chkStartFormPayment"));
    text(m_chkStartFormPayment, 732);
    grid->addWidget(m_chkStartFormPayment, 0, 0);
    connect(m_chkStartFormPayment, &QCheckBox::clicked, this, &frmToolsOptions::changed);

    // 1 Language
    frame = addTab(772, 749, 734);
    grid = new QGridLayout(frame);
    for (int i = 0; i < 4; ++i) {
        m_optLanguage[i] = new QRadioButton(frame);
        m_optLanguage[i]->setObjectName(QStringLiteral("optLanguage%1").arg(i));
        text(m_optLanguage[i], 763 + i);
        grid->addWidget(m_optLanguage[i], i, 0);
        // Only a language other than the current one counts as a change. The signal is clicked,
        // which Qt sends for user actions but not for setChecked, so filling the buttons in Load
        // does not get here.
        connect(m_optLanguage[i], &QRadioButton::clicked, this, [this, i] {
            if (kLanguageCodes[i] != modResourceString::GetLanguage()) {
                m_cmdTake->setEnabled(true);
                m_languageChanged = true;
            }
        });
    }

    // 2 Reminder
    frame = addTab(773, 754, 0);
    grid = new QGridLayout(frame);
    m_chkRemindPayments = new QCheckBox(frame);
    text(m_chkRemindPayments, 731);
    m_lblRemindPaymentsInterval = new QLabel(frame);
    text(m_lblRemindPaymentsInterval, 755);
    m_txtRemindPaymentsInterval = new QLineEdit(QStringLiteral("1"), frame);
    digits(m_txtRemindPaymentsInterval, 2);
    m_optRemindPaymentsAlways = new QRadioButton(frame);
    text(m_optRemindPaymentsAlways, 769);
    m_optRemindPaymentsAlways->setChecked(true);
    m_optRemindPaymentsOnChangements = new QRadioButton(frame);
    text(m_optRemindPaymentsOnChangements, 770);
    grid->addWidget(m_chkRemindPayments, 0, 0, 1, 2);
    grid->addWidget(m_lblRemindPaymentsInterval, 1, 0);
    grid->addWidget(m_txtRemindPaymentsInterval, 1, 1);
    grid->addWidget(m_optRemindPaymentsAlways, 2, 0, 1, 2);
    grid->addWidget(m_optRemindPaymentsOnChangements, 3, 0, 1, 2);
    // Besides enabling the dependent controls, this resets the last reminder date directly in the
    // registry, without waiting for Apply.
    connect(m_chkRemindPayments, &QCheckBox::clicked, this, [this](bool on) {
        m_lblRemindPaymentsInterval->setEnabled(on);
        m_txtRemindPaymentsInterval->setEnabled(on);
        m_optRemindPaymentsAlways->setEnabled(on);
        m_optRemindPaymentsOnChangements->setEnabled(on);
        m_registry->SetLong(QStringLiteral("RemindPaymentsLastDate"), 0);
        changed();
    });
    connect(m_optRemindPaymentsAlways, &QRadioButton::clicked, this, [this] {
        m_registry->SetLong(QStringLiteral("RemindPaymentsLastDate"), 0);
        changed();
    });
    connect(m_optRemindPaymentsOnChangements, &QRadioButton::clicked, this,
            &frmToolsOptions::changed);
    connect(m_txtRemindPaymentsInterval, &QLineEdit::textEdited, this, &frmToolsOptions::changed);

    // 3 Due date
    frame = addTab(774, 747, 0);
    grid = new QGridLayout(frame);
    auto* lblDefaultDueDate = new QLabel(frame);
    text(lblDefaultDueDate, 744);
    m_cbosDefaultDueDate = new QComboBox(frame);
    m_chkPlus = new QCheckBox(frame);
    text(m_chkPlus, 730);
    m_chkMinus = new QCheckBox(frame);
    text(m_chkMinus, 729);
    m_txtDaysOffset = new QLineEdit(frame);
    digits(m_txtDaysOffset, 3);
    m_txtDaysOffset->setEnabled(false);
    m_lblDaysOffset = new QLabel(frame);
    text(m_lblDaysOffset, 743);
    m_lblDaysOffset->setEnabled(false);
    grid->addWidget(lblDefaultDueDate, 0, 0);
    grid->addWidget(m_cbosDefaultDueDate, 0, 1, 1, 3);
    grid->addWidget(m_chkPlus, 1, 0);
    grid->addWidget(m_chkMinus, 2, 0);
    grid->addWidget(m_txtDaysOffset, 1, 1, 2, 1);
    grid->addWidget(m_lblDaysOffset, 1, 2, 2, 1);
    // Row 0 allows no minus offset. With minus ticked and 5 days entered, choosing row 0 unticks
    // minus, and since plus is off as well, the days are emptied and disabled. A ticked plus keeps
    // its days.
    connect(m_cbosDefaultDueDate, &QComboBox::activated, this, [this](int row) {
        if (row == 0)
            m_chkMinus->setChecked(false);
        m_chkMinus->setEnabled(row != 0);
        if (!m_chkPlus->isChecked() && !m_chkMinus->isChecked()) {
            m_txtDaysOffset->clear();
            m_txtDaysOffset->setEnabled(false);
            m_lblDaysOffset->setEnabled(false);
        }
        changed();
    });
    // Plus and minus are check boxes rather than radio buttons because both may be off, which
    // means no offset. plusMinusClicked keeps them from both being on.
    connect(m_chkPlus, &QCheckBox::clicked, this, [this] { plusMinusClicked(true); });
    connect(m_chkMinus, &QCheckBox::clicked, this, [this] { plusMinusClicked(false); });
    connect(m_txtDaysOffset, &QLineEdit::textEdited, this, &frmToolsOptions::changed);

    // 4 Optical reader
    frame = addTab(775, 750, 736);
    grid = new QGridLayout(frame);
    for (int i = 0; i < 2; ++i) {
        m_optOpticalReader[i] = new QRadioButton(frame);
        text(m_optOpticalReader[i], 767 + i);
        grid->addWidget(m_optOpticalReader[i], i, 0);
        // Compares the choice with the stored value, where -1 stands for button 0 and 0 for button
        // 1, and leaves Apply alone if they agree. A missing value counts as 0, the same default
        // that Load uses.
        connect(m_optOpticalReader[i], &QRadioButton::clicked, this, [this, i] {
            qint32 stored = 0;
            m_registry->GetLong(QStringLiteral("Optical Reader"), stored);
            if (!m_loaded || (i == 0 && stored == -1) || (i == 1 && stored == 0))
                return;
            m_cmdTake->setEnabled(true);
        });
    }

    // 5 Password: hidden, nothing to enter
    addTab(776, 0, 0);

    // 6 Autobackup
    frame = addTab(777, 742, 0);
    grid = new QGridLayout(frame);
    m_chkAutobackup = new QCheckBox(frame);
    text(m_chkAutobackup, 728);
    m_lblAutobackupInterval = new QLabel(frame);
    text(m_lblAutobackupInterval, 740);
    m_txtAutoBackupInterval = new QLineEdit(frame);
    digits(m_txtAutoBackupInterval, 2);
    m_lblAutobackupPath = new QLabel(frame);
    text(m_lblAutobackupPath, 741);
    m_txtAutobackupPath = new QLineEdit(frame);
    m_cmdBrowse = new QPushButton(frame);
    text(m_cmdBrowse, 10);
    grid->addWidget(m_chkAutobackup, 0, 0, 1, 3);
    grid->addWidget(m_lblAutobackupInterval, 1, 0);
    grid->addWidget(m_txtAutoBackupInterval, 1, 1);
    grid->addWidget(m_lblAutobackupPath, 2, 0);
    grid->addWidget(m_txtAutobackupPath, 3, 0, 1, 2);
    grid->addWidget(m_cmdBrowse, 3, 2);
    connect(m_chkAutobackup, &QCheckBox::clicked, this, [this] {
        autobackupToggled();
        changed();
    });
    connect(m_txtAutoBackupInterval, &QLineEdit::textEdited, this, &frmToolsOptions::changed);
    // Uses textChanged, not textEdited, so that a path set by cmdBrowse_Click also enables Apply.
    // The price is that setText in Load fires it too, which the m_loaded test in changed absorbs.
    connect(m_txtAutobackupPath, &QLineEdit::textChanged, this, &frmToolsOptions::changed);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmToolsOptions::cmdBrowse_Click);

    // 7 DTA --> EZAG: hidden, its controls are still loaded and written
    auto* dtaPage = new QWidget;
    // This page is put together without addTab and has no entry in the frame lists. tabChanged
    // therefore never enables or disables it, and its controls follow convertDTAToggled alone.
    auto* dtaLayout = new QGridLayout(dtaPage);
    auto* dtaFrame = new QGroupBox(dtaPage);
    auto* dtaLabel = new QLabel(dtaFrame);
    dtaLabel->setWordWrap(true);
    (new QVBoxLayout(dtaFrame))->addWidget(dtaLabel);
    text(dtaLabel, 745);
    dtaLayout->addWidget(dtaFrame, 0, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        m_optConvertDTA[i] = new QRadioButton(dtaPage);
        text(m_optConvertDTA[i], 760 + i);
        dtaLayout->addWidget(m_optConvertDTA[i], 1 + i, 0, 1, 2);
        // The check state is already updated when clicked arrives, so convertDTAToggled sees the
        // new choice. The three buttons exclude one another because they share dtaPage as parent.
        connect(m_optConvertDTA[i], &QRadioButton::clicked, this, [this] {
            convertDTAToggled();
            changed();
        });
    }
    m_optConvertDTA[0]->setChecked(true);
    m_lblPostAccountNr = new QLabel(dtaPage);
    text(m_lblPostAccountNr, 753);
    m_lblPostAccountNr->setEnabled(false);
    m_cbosPostAccountNr = new QComboBox(dtaPage);
    m_cbosPostAccountNr->setEditable(true);
    m_cbosPostAccountNr->setEnabled(false);
    dtaLayout->addWidget(m_lblPostAccountNr, 4, 0);
    dtaLayout->addWidget(m_cbosPostAccountNr, 4, 1);
    connect(m_cbosPostAccountNr, &QComboBox::activated, this, &frmToolsOptions::changed);
    m_tabs->addTab(dtaPage, QString());
    m_texts.append({nullptr, 778});

    const SettingsButtonRow row = AddSettingsButtonRow(this, layout, false);
    m_cmdOK = row.ok;
    m_cmdCancel = row.cancel;
    m_cmdTake = row.take;
    text(m_cmdOK, 15);
    text(m_cmdCancel, 11);
    text(m_cmdTake, 17);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmToolsOptions::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmToolsOptions::cmdCancel_Click);
    connect(m_cmdTake, &QPushButton::clicked, this, &frmToolsOptions::cmdTake_Click);
    // Connected only after the tabs and the OK button exist: adding the first tab already emits
    // currentChanged, and tabChanged uses m_cmdOK.
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmToolsOptions::tabChanged);

    for (QLineEdit* box : {m_txtRemindPaymentsInterval, m_txtAutoBackupInterval, m_txtDaysOffset,
                           m_txtAutobackupPath})
        box->installEventFilter(this);
}

// Load changes the controls while m_loaded is false, so filling the window does not count as an
// edit by the user.
void frmToolsOptions::changed() {
    if (m_loaded)
        m_cmdTake->setEnabled(true);
}

// Called after the clicked box has changed its state. Ticking plus while minus is on with 5 days
// keeps the 5 and only turns the sign, so -5 becomes 5 on saving. Unticking the last of the two
// empties the days, so the stored offset becomes 0.
void frmToolsOptions::plusMinusClicked(bool plus) {
    QCheckBox* clicked = plus ? m_chkPlus : m_chkMinus;
    QCheckBox* other = plus ? m_chkMinus : m_chkPlus;
    if (clicked->isChecked()) {
        other->setChecked(false);
        m_txtDaysOffset->setEnabled(true);
        m_lblDaysOffset->setEnabled(true);
    } else if (!other->isChecked()) {
        m_txtDaysOffset->clear();
        m_txtDaysOffset->setEnabled(false);
        m_lblDaysOffset->setEnabled(false);
    }
    changed();
}

// Serves both the click and Load. Switching off empties the path and the interval, so a caller
// that wants to show stored values must fill them in after this call.
void frmToolsOptions::autobackupToggled() {
    const bool on = m_chkAutobackup->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_lblAutobackupPath, m_lblAutobackupInterval,
                                         m_txtAutoBackupInterval, m_txtAutobackupPath, m_cmdBrowse})
        w->setEnabled(on);
    if (!on) {
        m_txtAutobackupPath->clear();
        m_txtAutoBackupInterval->clear();
    }
}

// Button 0 is the choice that needs no account, so the account box is emptied and disabled with
// it. The other two make the box available.
void frmToolsOptions::convertDTAToggled() {
    const bool account = !m_optConvertDTA[0]->isChecked();
    m_cbosPostAccountNr->setEnabled(account);
    m_lblPostAccountNr->setEnabled(account);
    if (!account)
        m_cbosPostAccountNr->setEditText(QString());
}

// Enables the frames of the current tab and disables those of the others. A control that was
// disabled by itself stays so when its frame is enabled again, so the states set by the other
// handlers survive a tab change.
void frmToolsOptions::tabChanged(int index) {
    for (int i = 0; i < m_upperFrames.size(); ++i) {
        m_upperFrames[i]->setEnabled(i == index);
        m_lowerFrames[i]->setEnabled(i == index);
    }
    // Load calls this before the window is visible, and then the focus stays where it is. Code
    // that wants the focus in a certain box must switch the tab first and set the focus
    // afterwards.
    if (m_cmdOK->isEnabled() && m_cmdOK->isVisible())
        m_cmdOK->setFocus();
}

// Reads the leading digits of the trimmed text and ignores the rest: "12x" gives 12, while "",
// "x5" and "-5" give 0. Stopping after nine digits keeps the value within the range of an int.
int frmToolsOptions::numericValue(const QString& text) {
    const QString trimmed = text.trimmed();
    int end = 0;
    while (end < trimmed.size() && end < 9 && trimmed[end].isDigit())
        ++end;
    return end == 0 ? 0 : trimmed.left(end).toInt();
}

// Watches the boxes registered at the end of build. It selects the text on entry, and an empty or
// zero reminder interval becomes 1 when the box is left. The event is passed on to the base class,
// so the box still handles it itself.
bool frmToolsOptions::eventFilter(QObject* watched, QEvent* event) {
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            box->selectAll();
        else if (event->type() == QEvent::FocusOut && box == m_txtRemindPaymentsInterval &&
                 numericValue(box->text()) == 0)
            box->setText(QStringLiteral("1"));
    }
    return QDialog::eventFilter(watched, event);
}

// Brings the window up on tab 0. If another tab was current, the switch runs tabChanged, which
// enables the right frames.
void frmToolsOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_tabs->currentIndex() == 0)
        m_chkStartFormPayment->setFocus();
    else
        m_tabs->setCurrentIndex(0);
}

void frmToolsOptions::Execute(long) {
    {
        // The inner block ends the cursor object's life before exec, which returns only when the
        // window closes.
        ScopedWaitCursor wait;
        Load();
    }
    exec();
}

// The row index itself is what DefaultDueDate stores, so the order of this table must not change.
// The text numbers are not ascending: row 0 shows 1315, row 3 shows 1312.
void frmToolsOptions::PopulateCBOSDefaultDueDate() {
    const int rows[6] = {1315, 1311, 1310, 1312, 1313, 1314};
    m_cbosDefaultDueDate->clear();
    for (int i = 0; i < 6; ++i)
        m_cbosDefaultDueDate->insertItem(i, res(rows[i]));
}

// Can run again for the same window, so it resets every state it depends on. Apply is disabled and
// m_loaded set only at the end, after all controls have been filled.
void frmToolsOptions::Load() {
    m_loaded = false;
    m_tabs->setTabVisible(5, false);
    m_tabs->setTabVisible(7, false);
    m_registry = std::make_unique<clsRegistry>();
    m_registry->Initialize(HKEY_CURRENT_USER,
                           modRegistryApp::GetRegistryRoot() + QStringLiteral("Options"));
    // Returns no value if the setting cannot be read, which lets each use below name its own
    // default with value_or.
    auto number = [this](const char* name) -> std::optional<qint32> {
        qint32 value = 0;
        if (m_registry->GetLong(QString::fromLatin1(name), value))
            return value;
        return std::nullopt;
    };
    const bool reader = number("Optical Reader").value_or(0) != 0;
    m_optOpticalReader[0]->setChecked(reader);
    m_optOpticalReader[1]->setChecked(!reader);
    // Without a stored value reminders are on. Any number other than 0 counts as on; saving writes
    // -1.
    const bool remind = number("RemindPayments").value_or(-1) != 0;
    m_chkRemindPayments->setChecked(remind);
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_lblRemindPaymentsInterval, m_txtRemindPaymentsInterval, m_optRemindPaymentsAlways,
             m_optRemindPaymentsOnChangements})
        w->setEnabled(remind);
    const qint32 interval = number("RemindPaymentsInterval").value_or(0);
    if (interval >= 1)
        m_txtRemindPaymentsInterval->setText(QString::number(interval));
    // Kept for saveRemindPayments, which compares it with the box. With nothing stored this is 0
    // while a newly built box shows 1, so the first save sees a difference and resets the last
    // reminder date.
    m_remindInterval = int16_t(interval);
    const bool always = number("RemindPaymentsShowAlways").value_or(-1) != 0;
    m_optRemindPaymentsAlways->setChecked(always);
    m_optRemindPaymentsOnChangements->setChecked(!always);

    PopulateCBOSDefaultDueDate();
    qint32 dueRow = number("DefaultDueDate").value_or(0);
    // Guards the index into the six rows; a stored 7 falls back to row 0.
    if (dueRow < 0 || dueRow > 5)
        dueRow = 0;
    m_cbosDefaultDueDate->setCurrentIndex(dueRow);
    m_chkMinus->setEnabled(dueRow != 0);
    // The sign is shown by the boxes and the amount by the field: -5 ticks minus and shows 5,
    // while 0 leaves both boxes off and the field empty and disabled.
    const qint32 offset = number("DefaultDueDateDaysOffset").value_or(0);
    m_chkMinus->setChecked(offset < 0);
    m_chkPlus->setChecked(offset > 0);
    m_txtDaysOffset->setEnabled(offset != 0);
    m_lblDaysOffset->setEnabled(offset != 0);
    m_txtDaysOffset->setText(offset != 0 ? QString::number(qAbs(offset)) : QString());

    const bool autobackup = number("Autobackup").value_or(0) != 0;
    m_chkAutobackup->setChecked(autobackup);
    // Has to come before the interval and the path are filled, because it empties both when the
    // backup is off. The stored path is then shown even in that case, in a disabled box.
    autobackupToggled();
    if (autobackup)
        m_txtAutoBackupInterval->setText(QString::number(number("AutobackupInterval").value_or(1)));
    QString path;
    if (m_registry->GetString(QStringLiteral("AutobackupPath"), path))
        m_txtAutobackupPath->setText(path);

    const int16_t language = modResourceString::GetLanguage();
    for (int i = 0; i < 4; ++i)
        m_optLanguage[i]->setChecked(kLanguageCodes[i] == language);
    m_languageChanged = false;
    m_chkStartFormPayment->setChecked(number("StartFormPayment").value_or(0) != 0);

    // The account list must be filled before the stored account is looked up in it below.
    loadPostalAccounts();
    qint32 conversion = number("DTAConversionType").value_or(0);
    if (conversion < 0 || conversion > 2)
        conversion = 0;
    m_optConvertDTA[conversion]->setChecked(true);
    QString account;
    m_registry->GetString(QStringLiteral("PostAccountNr"), account);
    m_cbosPostAccountNr->setEditText(account);
    // Conversion 2 cannot stand without an account and falls back to 0, while 1 keeps its choice.
    if (account.isEmpty() && conversion == 2) {
        m_optConvertDTA[0]->setChecked(true);
    } else if (!account.isEmpty()) {
        const int row = m_cbosPostAccountNr->findText(account, Qt::MatchExactly);
        // The stored account is no longer in the list, so the conversion falls back to 0 and
        // convertDTAToggled then clears the account text.
        if (row < 0) {
            m_cbosPostAccountNr->setCurrentIndex(0);
            m_optConvertDTA[0]->setChecked(true);
        } else {
            m_cbosPostAccountNr->setCurrentIndex(row);
        }
    }
    if (m_cbosPostAccountNr->count() == 0) {
        m_optConvertDTA[1]->setEnabled(false);
        m_optConvertDTA[2]->setEnabled(false);
    }
    convertDTAToggled();
    if (m_optConvertDTA[0]->isChecked())
        m_cbosPostAccountNr->setEditText(QString());

    MQLGlobal::CenterForm(this);
    LoadCaptions();
    tabChanged(m_tabs->currentIndex());
    m_cmdTake->setEnabled(false);
    m_loaded = true;
}

// Fills the list with the account numbers of the debitors that have no bank id. If the database is
// missing or the query fails, the list stays empty, and Load then disables conversions 1 and 2.
void frmToolsOptions::loadPostalAccounts() {
    m_cbosPostAccountNr->clear();
    clsDatabase* db = modGlobal::Database();
    std::shared_ptr<JetRecordset> rs;
    if (!db ||
        !db->OpenRecordset(
            rs, QStringLiteral("SELECT DEB_AccountNr FROM Debitors WHERE DEB_BankId IS NULL"), 2)) {
        // Without the accounts the conversion options that need one stay off.
        MLog::WriteLog(QStringLiteral("Options: postal debit accounts not read ") +
                       (db ? db->LastErrorDescription() : QString()));
        return;
    }
    for (; !rs->IsEOF(); rs->MoveNext())
        m_cbosPostAccountNr->addItem(
            rs->Fields(QStringLiteral("DEB_AccountNr")).Value().toString());
    rs->Close();
}

// Called by Load and again by applyLanguage, so it must work on a window that already has
// captions. The tabs must be hidden before the call, since the width below counts only the visible
// ones.
void frmToolsOptions::LoadCaptions() {
    setWindowTitle(res(733));
    int tab = 0;
    for (const auto& [widget, number] : m_texts) {
        // The widget's type decides how the text is set; QAbstractButton covers push buttons,
        // check boxes and radio buttons alike. Label 747 is a special case whose explanation is
        // put together from texts 747 and 748.
        const QString text = res(number);
        if (!widget)
            m_tabs->setTabText(tab++, text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(number == 747 ? text + res(748) : text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(text);
    }
    // Every visible tab caption stays readable in every language: the window grows instead.
    int needed = 0;
    // Adds up the text widths plus 24 pixels for each visible tab. With six visible tabs and 600
    // pixels of text this gives 600 + 144 = 744, and with the extra 40 a minimum of 784. The
    // minimum never gets smaller, so a language with shorter captions does not shrink the window.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->isTabVisible(i))
            needed += m_tabs->tabBar()->fontMetrics().horizontalAdvance(m_tabs->tabText(i)) + 24;
    setMinimumWidth(qMax(minimumWidth(), needed + 40));
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
}

void frmToolsOptions::cmdTake_Click() {
    // Raised before the save methods run, because they only ever lower it. cmdOK_Click reads the
    // result after this call; a refusal in one method does not stop the ones after it.
    m_canClose = true;
    ScopedWaitCursor wait;
    // The language comes first, so messages from the save methods below fetch their texts after
    // the change.
    if (m_languageChanged)
        applyLanguage();
    saveOpticalReader();
    saveRemindPayments();
    saveDefaultDueDate();
    saveAutobackup();
    saveStartFormPayment();
    saveDTAConversion();
    m_cmdTake->setEnabled(false);
}

void frmToolsOptions::cmdOK_Click() {
    m_canClose = true;
    // A disabled Apply button means there is nothing to write, and the window closes without
    // touching the registry.
    if (m_cmdTake->isEnabled())
        cmdTake_Click();
    if (m_canClose)
        accept();
}

void frmToolsOptions::cmdCancel_Click() {
    reject();
}

void frmToolsOptions::applyLanguage() {
    for (int i = 3; i >= 0; --i) {
        if (m_optLanguage[i]->isChecked()) {
            // Must precede LoadCaptions, which fetches all texts anew.
            modGlobal::ChangeLanguage(kLanguageCodes[i]);
            break;
        }
    }
    LoadCaptions();
    m_languageChanged = false;
}

void frmToolsOptions::saveOpticalReader() {
    m_registry->SetLong(QStringLiteral("Optical Reader"),
                        m_optOpticalReader[0]->isChecked() ? -1 : 0);
}

// Each value goes both to the registry and to modGlobal, so the two have to be changed together.
void frmToolsOptions::saveRemindPayments() {
    const bool on = m_chkRemindPayments->isChecked();
    m_registry->SetLong(QStringLiteral("RemindPayments"), on ? -1 : 0);
    modGlobal::SetRemindPaymentsEnabled(on);
    const int interval = numericValue(m_txtRemindPaymentsInterval->text());
    m_registry->SetLong(QStringLiteral("RemindPaymentsInterval"), interval);
    modGlobal::SetRemindPaymentDays(interval);
    m_registry->SetLong(QStringLiteral("RemindPaymentsShowAlways"),
                        m_optRemindPaymentsAlways->isChecked() ? -1 : 0);
    // A changed interval resets the last reminder date; going from 7 to 14 days does, saving 7
    // again does not.
    if (interval != m_remindInterval)
        m_registry->SetLong(QStringLiteral("RemindPaymentsLastDate"), 0);
}

void frmToolsOptions::saveDefaultDueDate() {
    m_registry->SetLong(QStringLiteral("DefaultDueDate"), m_cbosDefaultDueDate->currentIndex());
    // Five days with minus ticked are stored as -5, with plus as 5. If neither is ticked the field
    // is empty and 0 is stored, which Load reads as no offset.
    const int days = numericValue(m_txtDaysOffset->text());
    m_registry->SetLong(QStringLiteral("DefaultDueDateDaysOffset"),
                        m_chkMinus->isChecked() ? -days : days);
}

void frmToolsOptions::saveAutobackup() {
    // Nothing is saved until the path stands: an automatic backup switched on with a refused
    // path would ask for a target at every program end.
    const bool on = m_chkAutobackup->isChecked();
    const int interval = numericValue(m_txtAutoBackupInterval->text());
    QString path = m_txtAutobackupPath->text().trimmed();
    const QString drive = path.left(2).toUpper();
    const bool diskette = drive == QStringLiteral("A:") || drive == QStringLiteral("B:");
    // Hides QDialog::reject within this method: it shows a message and does not close the window.
    auto reject = [this] {
        MQLGlobal::ShowMessage(res(1070), res(1686), MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    };
    if (on && !diskette) {
        const QFileInfo info(path);
        // An existing readable file is accepted as the target without a trial write.
        bool stands = info.isFile() && info.isReadable();
        // What the one rule refuses (a kept file, no regular file, a link leading nowhere) is
        // refused by name below, and never tried: a trial write would go through a link.
        const bool refused = !info.isDir() && !path.isEmpty() &&
                             !CBackupRestore::TargetRefusal(path).isEmpty() &&
                             QFileInfo(QFileInfo(path).absolutePath()).isDir();
        // A path that does not exist yet is tried out by creating the file and removing it at
        // once. If this fails, the path does not stand and is handled below.
        if (!stands && !refused && !path.isEmpty() && !info.exists()) {
            const int fd = MQLFile::CreateNewFile(path, 0600);
            if (fd >= 0) {
                ::close(fd);
                QFile::remove(path);
                stands = true;
            }
        }
        // Such a path skips the general message below and reaches the TargetRefusal check further
        // down, which gives the specific reason.
        const bool irregular = refused || (!info.isDir() && MQLFile::KindOfPath(path) ==
                                                                MQLFile::PathKind::NotRegular);
        if (!stands && !irregular) {
            // What is left here is either a folder, which gets the default file name added, or a
            // path that cannot be used. An empty path belongs to the second kind.
            if (!info.isDir()) {
                reject();
                // The tab comes before the focus, because the path box lies in a frame that is
                // disabled until its tab is current, and tabChanged moves the focus to OK.
                m_tabs->setCurrentIndex(6);
                m_txtAutobackupPath->setFocus();
                m_canClose = false;
                return;
            }
            if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
                path += QLatin1Char('/');
            path += QStringLiteral("Quillora.ql9");
        }
    } else if (on && diskette) {
        if (path.count(QLatin1Char('\\')) > 1) {
            reject();
            return;
        }
        // The two steps build on each other: "A:" first becomes "A:\", and that then gets the
        // default file name. A path that already names a file passes through unchanged.
        if (path.endsWith(QLatin1Char(':')))
            path += QLatin1Char('\\');
        if (path.endsWith(QLatin1Char('\\')))
            path += QStringLiteral("Quillora.ql9");
    }
    if (on) {
        // Checked after the path has been completed, so an added file name is covered too.
        // Returning here leaves the three stored backup settings as they were.
        if (const QString refusal = CBackupRestore::TargetRefusal(path.trimmed());
            !refusal.isEmpty()) {
            MQLGlobal::ShowMessage(res(1070), refusal, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
            m_tabs->setCurrentIndex(6);
            m_txtAutobackupPath->setFocus();
            m_canClose = false;
            return;
        }
    }
    m_registry->SetLong(QStringLiteral("Autobackup"), on ? -1 : 0);
    // The stored interval is at least 1; an empty box, as after switching the backup off, gives 0
    // and is stored as 1.
    m_registry->SetLong(QStringLiteral("AutobackupInterval"), interval == 0 ? 1 : interval);
    m_registry->SetString(QStringLiteral("AutobackupPath"), path.trimmed());
    // The box now shows the completed path. Without the block, textChanged would report this as an
    // edit by the user.
    m_txtAutobackupPath->blockSignals(true);
    m_txtAutobackupPath->setText(path.trimmed());
    m_txtAutobackupPath->blockSignals(false);
}

void frmToolsOptions::saveStartFormPayment() {
    m_registry->SetLong(QStringLiteral("StartFormPayment"),
                        m_chkStartFormPayment->isChecked() ? -1 : 0);
}

void frmToolsOptions::saveDTAConversion() {
    if (m_optConvertDTA[2]->isChecked() && m_cbosPostAccountNr->currentText().isEmpty()) {
        MQLGlobal::ShowMessage(res(1070), res(1688), MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        m_tabs->setCurrentIndex(7);
        m_cbosPostAccountNr->setFocus();
        m_canClose = false;
        return;
    }
    // The index of the checked button is the stored type, and Load uses it directly as an index
    // again, so the order of the buttons must stay.
    for (int i = 0; i < 3; ++i) {
        if (m_optConvertDTA[i]->isChecked()) {
            m_registry->SetLong(QStringLiteral("DTAConversionType"), i);
            break;
        }
    }
    m_registry->SetString(QStringLiteral("PostAccountNr"),
                          m_cbosPostAccountNr->currentText().trimmed());
}

void frmToolsOptions::cmdBrowse_Click() {
    CommonDialog& dialog = *m_dialog;
    dialog.CancelError = true;
    dialog.DialogTitle = res(240);
    dialog.DefaultExt = QStringLiteral("ql9");
    dialog.Filter = res(1112).replace(QStringLiteral("%1"), QStringLiteral("ql9"));
    dialog.FilterIndex = 1;
    dialog.Flags = 2052;
    // Where the dialog starts depends on the text in the box. An empty box leads to the database
    // folder, and a folder or a bare drive is opened with the default file name suggested.
    // Anything else is passed on as the file name.
    QString path = m_txtAutobackupPath->text();
    if (path.isEmpty()) {
        dialog.InitDir = modRegistryApp::GetDatabaseDirectory();
        dialog.FileName = QStringLiteral("Quillora.ql9");
    } else if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) {
        // Removes all trailing separators, not just one, so "/data/backup//" becomes
        // "/data/backup".
        while (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
            path.chop(1);
        dialog.InitDir = path;
        dialog.FileName = QStringLiteral("Quillora.ql9");
    } else if (path.endsWith(QLatin1Char(':'))) {
        dialog.InitDir = path + QLatin1Char('\\');
        dialog.FileName = QStringLiteral("Quillora.ql9");
    } else {
        dialog.FileName = path;
    }
    // The new text fires textChanged, which enables Apply; the path is checked only when it is
    // saved. If ShowSave returns false, the box stays as it was.
    if (dialog.ShowSave(this))
        m_txtAutobackupPath->setText(dialog.FileName);
}
