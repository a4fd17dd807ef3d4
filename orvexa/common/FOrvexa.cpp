/*
 * Runs the login window: the constructor builds the widgets of both variants, and each Execute
 * stores or sets its variant's details and hands over to run, which fills the window by mode and
 * blocks in exec. OK leads through cmdOK_Click to ValidateInput, and only a full pass sets
 * m_result to 1. Closing the window in another way leaves it at 2, and the caller's variables stay
 * untouched. In mode 1 the check also tries the target on disk and stores its folder, from which
 * GetESRFolder fills the next window. m_completing and m_deleteKey keep the completion of user ids
 * from reacting to its own changes and to deletions.
 */
#include "FOrvexa.h"

#include "CUserData.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "clsRegistry.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <unistd.h>

namespace {

// Ends in a backslash because the key names "ESR" and "Options" are appended to it directly.
const QString kSettingsRoot = QStringLiteral("Software\\vandel\\Quillora\\9.0\\");

// The date part of a proposed file name: 1 February 2024 gives 20240201, so names sort by day.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

QString formatDate(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Day, month and year as people type them: 1.2.2024, 01.02.24, 1/2/2024.
QDate parseDate(const QString& text) {
    // Tried in this order, and the first format that gives a real date wins. 01.02.24 fails the
    // first one, which wants four year digits, and is read by the second.
    static const char* const formats[] = {"d.M.yyyy", "d.M.yy", "d/M/yyyy", "d-M-yyyy", "ddMMyyyy"};
    for (const char* format : formats) {
        QDate date = QDate::fromString(text.trimmed(), QString::fromLatin1(format));
        if (date.isValid()) {
            // Qt reads a two-digit year as 19xx, so early ones move up a century: 24 is read as
            // 1924 and becomes 2024, while 50 stays 1950.
            if (date.year() < 1950)
                date = date.addYears(100);
            return date;
        }
    }
    // An invalid date means that no format fitted; callers test it with isValid.
    return QDate();
}

// An empty folder comes back as "/", the root, so a caller that must refuse an empty entry has to
// test the text before this call.
QString withSlash(QString folder) {
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Must differ from the empty text, which newFileRefusal uses for success.
const QString kNoReason = QStringLiteral("-");

// Whether the new file `path` (not there yet) can be made in its existing folder: "" when it
// can (nothing is left behind), the message naming the folder when writing there is not
// allowed, kNoReason for any other failure.
QString newFileRefusal(const QString& path) {
    // Really creates the file instead of reading permission bits, so a read-only file system is
    // noticed too. The file is closed and removed again at once.
    const int fd = MQLFile::CreateNewFile(path, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        return QString();
    }
    // errno still belongs to the failed creation here; a call put in between could overwrite it.
    // Just these three codes count as writing not being allowed.
    if (errno != EACCES && errno != EPERM && errno != EROFS)
        return kNoReason;
    return modResourceString::GetResTextArgs(
        22118, {{QStringLiteral("%1"), Variant(QFileInfo(path).absolutePath())}});
}

// A plain picture that stands for a logo: the name on a coloured field.
QPixmap logo(const QString& text, QColor colour, int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
    return pixmap;
}

// "PSR files (*.v11)|*.v11|All files (*.*)|*.*" as a file dialog filter.
QString dialogFilter(const QString& text) {
    // The parts come in pairs of label and pattern. "PSR files (*.v11)" already contains its
    // pattern and stays as it is, while "All files" with "*.*" becomes "All files (*.*)". A last
    // part without a partner is dropped.
    const QStringList parts = text.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << (parts[i].contains(parts[i + 1])
                        ? parts[i]
                        : parts[i] + QStringLiteral(" (") + parts[i + 1] + u')');
    return filters.join(QStringLiteral(";;"));
}

} // namespace

// Creates the widgets of both variants, whichever is asked for; run decides later which are
// visible and LoadCaptions gives them their texts. The widgets are children of the window, which
// deletes them.
FOrvexa::FOrvexa(Variant variant, TextFunction resText, const QString& vstrPluginFolder,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_variant(variant), m_text(std::move(resText)), m_pluginFolder(vstrPluginFolder) {
    setObjectName(QStringLiteral("FOrvexa"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    pctOrvexa = new QLabel(this);
    pctOrvexa->setObjectName(QStringLiteral("pctOrvexa"));
    pctOrvexa->setPixmap(logo(QStringLiteral("orvexa"), QColor(0x00, 0x50, 0x9E), 120, 40));
    pctLogo = new QLabel(this);
    pctLogo->setObjectName(QStringLiteral("pctLogo"));
    lblAuthorisation = new QLabel(this);
    QFont bold = lblAuthorisation->font();
    bold.setBold(true);
    lblAuthorisation->setFont(bold);
    lblUserId = new QLabel(this);
    cboUserId = new QComboBox(this);
    cboUserId->setObjectName(QStringLiteral("cboUserId"));
    cboUserId->setEditable(true);
    // Pressing Enter must not add the typed id to the list of remembered ones.
    cboUserId->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo box brings its own completer, which would compete with AutoComplete over
    // the same text.
    cboUserId->setCompleter(nullptr);
    // Lets eventFilter see Backspace and Delete before the edit box handles them, so the flag is
    // set by the time the text changes.
    cboUserId->lineEdit()->installEventFilter(this);
    lblPassword = new QLabel(this);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    lblSupplementPassword = new QLabel(this);
    txtSupplementPassword = new QLineEdit(this);
    txtSupplementPassword->setObjectName(QStringLiteral("txtSupplementPassword"));
    // ValidateInput asks for exactly four characters in both variants; here the box also stops
    // longer input.
    if (m_variant == Variant::Talvex)
        txtSupplementPassword->setMaxLength(4);
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    lblTransfer = new QLabel(this);
    lblTransfer->setFont(bold);
    lblFilename = new QLabel(this);
    txtFilename = new QLineEdit(this);
    txtFilename->setObjectName(QStringLiteral("txtFilename"));
    txtFilename->setReadOnly(true);
    cmdBrowse = new QPushButton(this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    lblDate = new QLabel(this);
    txtDate = new QLineEdit(this);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    cmdCalendar = new QPushButton(QStringLiteral("..."), this);
    cmdCalendar->setObjectName(QStringLiteral("cmdCalendar"));
    cmdCalendar->setFixedWidth(32);
    lblNotification = new QLabel(this);
    cboNotification = new QComboBox(this);
    cboNotification->setObjectName(QStringLiteral("cboNotification"));
    chkKeepSession = new QCheckBox(QStringLiteral("Start the browser"), this);
    // Stays hidden and merely carries the caller's rblnKeepSession through the window and back.
    chkKeepSession->setVisible(false);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* top = new QVBoxLayout(this);
    auto* logos = new QHBoxLayout;
    logos->addStretch();
    logos->addWidget(pctOrvexa);
    logos->addSpacing(20);
    logos->addWidget(pctLogo);
    logos->addStretch();
    top->addLayout(logos);
    top->addWidget(lblAuthorisation);
    auto* grid = new QGridLayout;
    grid->addWidget(lblUserId, 0, 0);
    grid->addWidget(cboUserId, 0, 1, 1, 2);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1, 1, 2);
    grid->addWidget(lblSupplementPassword, 2, 0);
    grid->addWidget(txtSupplementPassword, 2, 1);
    grid->setColumnStretch(1, 1);
    top->addLayout(grid);
    top->addWidget(Line1);
    top->addWidget(lblTransfer);
    auto* file = new QGridLayout;
    file->addWidget(lblFilename, 0, 0, 1, 2);
    file->addWidget(txtFilename, 1, 0);
    file->addWidget(cmdBrowse, 1, 1);
    file->addWidget(lblDate, 2, 0, 1, 2);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(txtDate);
    dateRow->addWidget(cmdCalendar);
    dateRow->addStretch();
    file->addLayout(dateRow, 3, 0);
    // Takes the same grid cells as the date label and date row. That works because run shows the
    // date for Talvex in mode 1 and the notification for XRB in mode 0, so never both.
    file->addWidget(lblNotification, 2, 0, 1, 2);
    file->addWidget(cboNotification, 3, 0, 1, 2);
    top->addLayout(file);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdCalendar, &QPushButton::clicked, this, [this] { cmdCalendar_Click(); });
    // This signal also comes when code changes the text, which is why LoadUserIds and AutoComplete
    // set m_completing around their own changes.
    connect(cboUserId, &QComboBox::editTextChanged, this,
            [this](const QString& text) { AutoComplete(text); });
}

// Takes the first non-empty entry of three: the folder ValidateInput stored after an earlier
// login, the general "DTA Directory" option, then "Data" below the plug-in folder. Whether the
// folder exists is not checked here; CheckESRFile and CheckESRFolder do that on OK.
QString FOrvexa::GetESRFolder(const QString& vstrPluginFolder) {
    QString folder;
    clsRegistry registry;
    if (!(registry.Initialize(HKEY_CURRENT_USER, kSettingsRoot + QStringLiteral("ESR")) &&
          registry.GetString(QStringLiteral("FilePath"), folder) && !folder.isEmpty())) {
        // Nothing from the failed first lookup may carry over into the second.
        folder.clear();
        clsRegistry options;
        if (!(options.RegOpen(HKEY_CURRENT_USER, kSettingsRoot + QStringLiteral("Options")) &&
              options.GetString(QStringLiteral("DTA Directory"), folder) && !folder.isEmpty()))
            folder = vstrPluginFolder + QStringLiteral("/Data");
    }
    return withSlash(folder);
}

// The Talvex entry point. The bank id has to be stored before run, which picks the logo and title
// from it; the unnamed last parameter is not used.
qint32 FOrvexa::Execute(qint16 vintMode, QString& rstrFilename, QDate& rdtESRDate,
                        QString& rstrUserId, const CUserData* vobjUserData, QString& rstrPassword,
                        QString& rstrSupplementPassword, bool& rblnKeepSession, qint32 venumBankId,
                        const QString& vstrErrorMsg, qint32) {
    m_bankId = venumBankId;
    const qint32 result = run(vintMode, rstrFilename, vobjUserData, rblnKeepSession, vstrErrorMsg);
    if (result == 1) {
        rstrUserId = cboUserId->currentText();
        rstrPassword = txtPassword->text();
        rstrSupplementPassword = txtSupplementPassword->text();
        // ValidateInput has already put a valid, fully written date into the box, so this second
        // parse succeeds.
        if (vintMode == 1)
            rdtESRDate = parseDate(txtDate->text());
    }
    return result;
}

// The XRB entry point. There is no bank to choose, so the logo is set here once, and run calls
// ShowBankLogo for Talvex alone.
qint32 FOrvexa::Execute(qint16 vintMode, QString& rstrFilename, qint32& rlngDTANotification,
                        QString& rstrUserId, const CUserData* vobjUserData, QString& rstrPassword,
                        QString& rstrSupplementPassword, bool& rblnKeepSession,
                        const QString& vstrErrorMsg) {
    setWindowTitle(m_text(5));
    pctLogo->setPixmap(logo(QStringLiteral("XRB"), QColor(0x8B, 0x00, 0x00), 120, 40));
    const qint32 result = run(vintMode, rstrFilename, vobjUserData, rblnKeepSession, vstrErrorMsg);
    if (result == 1) {
        rstrUserId = cboUserId->currentText();
        rstrPassword = txtPassword->text();
        rstrSupplementPassword = txtSupplementPassword->text();
        // The position follows the order in which LoadCaptions adds the entries, so reordering
        // them there changes what the caller receives.
        if (vintMode == 0)
            rlngDTANotification = cboNotification->currentIndex();
    }
    return result;
}

// The part common to both variants. It returns when the window closes; user id and passwords are
// left to the Execute methods to copy out.
qint32 FOrvexa::run(qint16 vintMode, QString& rstrFilename, const CUserData* vobjUserData,
                    bool& rblnKeepSession, const QString& vstrErrorMsg) {
    // Preset to "closed otherwise", so Cancel, Esc and the close button need no code of their own;
    // cmdOK_Click alone changes it.
    m_result = 2;
    m_mode = vintMode;
    m_errorMsg = vstrErrorMsg;
    // Has to come before ShowBankLogo: it sets the plain window title, which would wipe out the
    // bank name appended there.
    LoadCaptions();
    const bool talvex = m_variant == Variant::Talvex;
    if (talvex)
        ShowBankLogo(m_bankId);
    LoadUserIds(vobjUserData);
    lblDate->setVisible(talvex && vintMode == 1);
    txtDate->setVisible(talvex && vintMode == 1);
    cmdCalendar->setVisible(talvex && vintMode == 1);
    lblNotification->setVisible(!talvex && vintMode == 0);
    cboNotification->setVisible(!talvex && vintMode == 0);
    cmdBrowse->setVisible(vintMode == 1);
    // F1 on the file box opens the page of the operation.
    if (vintMode == 0)
        txtFilename->setProperty("HelpContextID", 291);
    else if (vintMode == 1)
        txtFilename->setProperty("HelpContextID", 296);
    else
        txtFilename->setProperty("HelpContextID", 295);
    // In mode 1 the user chooses the target, so the box is editable and starts with a proposal:
    // for Talvex a file such as 20240201.v11 in the last folder, for XRB the folder alone. In the
    // other modes it shows the caller's text and cannot be edited.
    if (vintMode == 1) {
        txtFilename->setReadOnly(false);
        txtFilename->setText(talvex
                                 ? GetESRFolder(m_pluginFolder) + today() + QStringLiteral(".v11")
                                 : GetESRFolder(m_pluginFolder));
        txtDate->setText(formatDate(QDate::currentDate()));
    } else {
        txtFilename->setText(rstrFilename);
        txtFilename->setReadOnly(true);
    }
    chkKeepSession->setChecked(rblnKeepSession);
    setMinimumWidth(460);
    adjustSize();
    // Blocks until accept or reject. Its own return value is ignored, since m_result carries the
    // outcome.
    exec();
    if (m_result == 1) {
        rblnKeepSession = chkKeepSession->isChecked();
        rstrFilename = txtFilename->text();
    }
    return m_result;
}

void FOrvexa::LoadCaptions() {
    const bool talvex = m_variant == Variant::Talvex;
    setWindowTitle(m_text(5));
    lblAuthorisation->setText(m_text(8));
    lblUserId->setText(m_text(21));
    lblPassword->setText(m_text(14));
    lblSupplementPassword->setText(m_text(17));
    cmdBrowse->setText(m_text(4));
    cmdOK->setText(m_text(3));
    cmdCancel->setText(m_text(2));
    // Keeps the index inside the three-element tables below for an unexpected mode: -1 reads entry
    // 0 and 5 reads entry 2. m_mode itself is not changed.
    const int mode = m_mode < 0 ? 0 : m_mode > 2 ? 2 : m_mode;
    static const int16_t headings[] = {20, 19, 18};
    lblTransfer->setText(m_text(headings[mode]));
    static const int16_t talvexFiles[] = {13, 12, 11};
    static const int16_t xrbFiles[] = {12, 11, 10};
    lblFilename->setText(m_text((talvex ? talvexFiles : xrbFiles)[mode]));
    if (talvex) {
        lblDate->setText(m_text(10));
    } else {
        lblNotification->setText(m_text(13));
        // Without this, a second Execute on the same window would add the four entries again and
        // shift nothing but double the list.
        cboNotification->clear();
        for (int16_t n : {57, 58, 55, 56})
            cboNotification->addItem(m_text(n));
        // Position 2 is the entry with text 55, the third one added above.
        cboNotification->setCurrentIndex(2);
    }
}

void FOrvexa::ShowBankLogo(qint32 venumBankId) {
    struct Bank {
        qint32 id;
        int16_t name;
        QColor colour;
    };
    // Bank id, number of the name in the string table, and logo colour. The ids have gaps, so the
    // table is searched by id and not indexed.
    static const Bank banks[] = {
        {2, 53, QColor(0x2E, 0x7D, 0x32)}, {3, 50, QColor(0xC6, 0x28, 0x28)},
        {4, 54, QColor(0x00, 0x69, 0x5C)}, {5, 52, QColor(0x45, 0x27, 0xA0)},
        {7, 51, QColor(0x15, 0x65, 0xC0)}, {8, 56, QColor(0x4E, 0x34, 0x2E)}};
    setWindowTitle(m_text(5));
    for (const Bank& bank : banks)
        if (bank.id == venumBankId) {
            const QString name = m_text(bank.name);
            setWindowTitle(windowTitle() + QStringLiteral(" - ") + name);
            pctLogo->setPixmap(logo(name, bank.colour, 160, 40));
            // This bank alone also changes the window background from the white set in the
            // constructor.
            if (bank.id == 8) {
                QPalette palette = this->palette();
                palette.setColor(QPalette::Window, QColor(0xF3, 0xEE, 0xE6));
                setPalette(palette);
            }
            return;
        }
    // Reached for an id without a row, such as 6: a neutral logo, and the title stays without a
    // bank name.
    pctLogo->setPixmap(logo(QStringLiteral("e-banking"), Qt::gray, 120, 40));
}

// With no user data, or none stored, the box keeps what it holds.
void FOrvexa::LoadUserIds(const CUserData* vobjUserData) {
    if (!vobjUserData || vobjUserData->Count() == 0)
        return;
    // Clearing, filling and selecting all change the edit text, and AutoComplete must not answer
    // those changes.
    m_completing = true;
    const QString typed = cboUserId->currentText();
    cboUserId->clear();
    // The collection counts from 1, unlike the combo box; the entry's number is kept as item data.
    for (qint32 i = 1; i <= vobjUserData->Count(); ++i)
        cboUserId->addItem(vobjUserData->Item(i)->Value(QStringLiteral("UserId")), i);
    int index = 0;
    if (!typed.isEmpty()) {
        // Text left in the box selects the first id that begins with it, ignoring case; without a
        // match the first id is chosen.
        index = cboUserId->findText(typed, Qt::MatchStartsWith);
        if (index < 0)
            index = 0;
    }
    cboUserId->setCurrentIndex(index);
    m_completing = false;
}

void FOrvexa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Waits for the next turn of the event loop, so the message box and the focus change come
    // after the show event has been dealt with.
    QTimer::singleShot(0, this, [this] {
        if (!m_errorMsg.isEmpty()) {
            // Copied and cleared before the message is shown, so another show event does not
            // repeat it.
            const QString message = m_errorMsg;
            m_errorMsg.clear();
            MQLGlobal::ShowMessage(QStringLiteral("orvexa"), message, MQLGlobal::vbCritical,
                                   MQLGlobal::vbOKOnly);
        }
        if (cboUserId->currentText().isEmpty())
            cboUserId->setFocus();
        else
            txtPassword->setFocus();
    });
}

// Only notes the key and passes the event on, so the deletion itself still happens in the edit
// box.
bool FOrvexa::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cboUserId->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            m_deleteKey = true;
    }
    return QDialog::eventFilter(watched, event);
}

// Completes a typed user id from the list: typing "ab" with "AB1234" stored gives "ab1234" with
// "1234" selected, so the next key typed replaces the proposed part.
void FOrvexa::AutoComplete(const QString& text) {
    if (m_completing)
        return;
    // After a deletion the text is left alone; otherwise the part just removed would be filled in
    // again at once.
    if (m_deleteKey) {
        m_deleteKey = false;
        return;
    }
    if (text.trimmed().isEmpty() || cboUserId->count() == 0)
        return;
    // The list's own prefix search: from after the selected entry, wrapping round.
    const int count = cboUserId->count();
    const int start = cboUserId->currentIndex();
    // With three entries and entry 0 selected the order is 1, 2, 0, so the current entry is tried
    // last. With nothing selected (-1) it is 0, 1, 2.
    for (int step = 1; step <= count; ++step) {
        const int i = (start + step + count) % count;
        const QString entry = cboUserId->itemText(i);
        if (!entry.startsWith(text, Qt::CaseInsensitive))
            continue;
        // The id is already complete, so there is nothing to add or select.
        if (entry == text)
            return;
        m_completing = true;
        QLineEdit* edit = cboUserId->lineEdit();
        // Keeps the typed letters in their own case and takes only the rest from the entry.
        // m_completing is set because this call raises the text signal again.
        edit->setText(text + entry.right(entry.size() - text.size()));
        edit->setSelection(text.size(), entry.size() - text.size());
        m_completing = false;
        return;
    }
}

// Both numbers refer to the string table; title 0 stands for the fixed title "orvexa". The wait
// cursor set by cmdOK_Click is removed first, so the user answers with a normal pointer; the later
// restore there does nothing once no override cursor is left.
void FOrvexa::Refuse(int16_t text, int16_t title, int icon, QWidget* focus) {
    QApplication::restoreOverrideCursor();
    MQLGlobal::ShowMessage(title ? m_text(title) : QStringLiteral("orvexa"), m_text(text), icon,
                           MQLGlobal::vbOKOnly);
    if (focus)
        focus->setFocus();
}

// Stops at the first refusal, with the focus on the box concerned. The plain length checks come
// first, and the disk is touched only when they pass. Lengths are measured without surrounding
// blanks, but the boxes keep them.
bool FOrvexa::ValidateInput() {
    const bool talvex = m_variant == Variant::Talvex;
    if (cboUserId->currentText().trimmed().size() < (talvex ? 6 : 4)) {
        // The first number is the Talvex text and the second the XRB text, as the two string
        // tables are numbered differently.
        Refuse(t(74, 77), 0, MQLGlobal::vbInformation, cboUserId);
        return false;
    }
    if (txtPassword->text().trimmed().size() < 6) {
        Refuse(t(72, 75), 0, MQLGlobal::vbInformation, txtPassword);
        return false;
    }
    if (txtSupplementPassword->text().trimmed().size() != 4) {
        Refuse(t(73, 76), 0, MQLGlobal::vbInformation, txtSupplementPassword);
        return false;
    }
    // The file box is an input in mode 1 only; the other modes have no target or date to check.
    if (m_mode != 1)
        return true;
    if (talvex) {
        if (txtDate->text().trimmed().isEmpty()) {
            txtDate->setText(formatDate(QDate::currentDate()));
        } else {
            const QDate date = parseDate(txtDate->text());
            if (!date.isValid()) {
                Refuse(120, 0, MQLGlobal::vbExclamation, txtDate);
                return false;
            }
            // Writes the date back in full, so 1.2.24 shows as 01.02.2024 and the user sees which
            // century was understood.
            txtDate->setText(formatDate(date));
        }
        if (!CheckESRFile())
            return false;
    } else if (!CheckESRFolder()) {
        return false;
    }
    const QString name = txtFilename->text();
    // Talvex names a file, so only the part up to the last slash is kept: /data/20240201.v11 gives
    // /data/. For XRB the box already holds the folder.
    const QString folder = talvex ? name.left(name.lastIndexOf(u'/') + 1) : name;
    clsRegistry registry;
    // Stored only after the target passed its checks. The results are not looked at, so a failure
    // to store the folder does not stop the login.
    if (registry.InitializeOnFirstWrite(HKEY_CURRENT_USER, kSettingsRoot + QStringLiteral("ESR")))
        registry.SetString(QStringLiteral("FilePath"), folder.isEmpty() ? name : folder);
    return true;
}

// True when the named file may be written: a new name that can be created, or an existing readable
// file the user agrees to overwrite. The remaining cases end in a message and false.
bool FOrvexa::CheckESRFile() {
    QString name = txtFilename->text();
    // An empty name would make the session write to no file at all.
    if (name.trimmed().isEmpty()) {
        Refuse(71, 69, MQLGlobal::vbCritical, txtFilename);
        return false;
    }
    // A folder gets today's file inside it, and that name is checked like a typed one (once:
    // a folder of that name is no regular file and is refused below).
    if (QFileInfo(name).isDir()) {
        name = withSlash(name) + today() + QStringLiteral(".v11");
        txtFilename->setText(name);
    }
    // A file the program keeps, no regular file or a new name in a missing folder is refused
    // before the overwrite question.
    if (MQLFile::RefuseTarget(name, m_text(108))) {
        txtFilename->setFocus();
        return false;
    }
    const QFileInfo info(name);
    if (info.isFile()) {
        QFile probe(name);
        if (probe.open(QIODevice::ReadOnly)) {
            probe.close();
            QApplication::restoreOverrideCursor();
            // Cancel returns false, which leaves the login window open with the name still in the
            // box.
            return MQLGlobal::ShowMessage(
                       m_text(108), m_text(70).replace(QStringLiteral("%1"), name),
                       MQLGlobal::vbExclamation, MQLGlobal::vbOKCancel) == MQLGlobal::vbOK;
        }
    } else if (!info.exists()) {
        // The trial file is removed again, so a later Cancel leaves no empty file behind.
        const QString why = newFileRefusal(name);
        if (why.isEmpty())
            return true;
        if (why != kNoReason) {
            QApplication::restoreOverrideCursor();
            MQLGlobal::ShowMessage(m_text(69), why, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
            txtFilename->setFocus();
            return false;
        }
    }
    // Reached by an existing file that cannot be opened for reading, by something that is no
    // regular file, and by a trial that failed for a reason other than missing rights.
    Refuse(71, 69, MQLGlobal::vbCritical, txtFilename);
    return false;
}

// The XRB counterpart of CheckESRFile: the target is a folder, so there is no overwrite question.
bool FOrvexa::CheckESRFolder() {
    QString typed = txtFilename->text();
    // Blanks typed around an existing folder's name are no part of it.
    if (!QFileInfo(typed).isDir() && QFileInfo(typed.trimmed()).isDir())
        typed = typed.trimmed();
    const QString folder = withSlash(typed);
    // The caller and ValidateInput read the box afterwards, so both get the folder with its
    // closing slash.
    txtFilename->setText(folder);
    // The typed text is tested and not the folder, because withSlash turns an empty entry into
    // "/", which exists.
    if (typed.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        Refuse(74, 72, MQLGlobal::vbCritical, txtFilename);
        return false;
    }
    // The folder is there: a refusal now says why it takes no file.
    const QString why = newFileRefusal(folder + QStringLiteral(".ql-esr-probe-") +
                                       QString::number(QRandomGenerator::global()->generate(), 16));
    // The random number in the trial name keeps it from meeting a file that is already in the
    // folder.
    if (why.isEmpty())
        return true;
    if (why == kNoReason) {
        Refuse(74, 72, MQLGlobal::vbCritical, txtFilename);
    } else {
        QApplication::restoreOverrideCursor();
        MQLGlobal::ShowMessage(m_text(72), why, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        txtFilename->setFocus();
    }
    return false;
}

void FOrvexa::cmdOK_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = ValidateInput();
    QApplication::restoreOverrideCursor();
    if (!ok)
        return;
    // Set before accept, which ends the exec call in run; run then reads it.
    m_result = 1;
    accept();
}

// Only fills the box; the chosen target is checked when the user presses OK. XRB needs a folder,
// but the dialog asks for a file, so "v11" is proposed as a name and cut off again below.
void FOrvexa::cmdBrowse_Click() {
    const QString start = m_variant == Variant::Talvex
                              ? txtFilename->text()
                              : GetESRFolder(m_pluginFolder) + QStringLiteral("v11");
    QString chosen;
    if (SaveDialog) {
        chosen = SaveDialog(lblFilename->text(), start);
    } else {
        // The dialog's own overwrite question is switched off because CheckESRFile asks it on OK,
        // and the user would otherwise answer twice.
        chosen = QFileDialog::getSaveFileName(
            this, lblFilename->text(), start,
            dialogFilter(m_text(m_variant == Variant::Talvex ? 55 : 59)), nullptr,
            QFileDialog::DontConfirmOverwrite);
    }
    // An empty path means Cancel, and the box keeps its text.
    if (chosen.isEmpty())
        return;
    if (m_variant == Variant::Talvex) {
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += QStringLiteral(".V11");
        txtFilename->setText(chosen);
    } else {
        // Keeps everything up to the last slash: /data/v11 gives /data/.
        txtFilename->setText(chosen.left(chosen.lastIndexOf(u'/') + 1));
    }
}

void FOrvexa::cmdCalendar_Click() {
    auto* popup = new QCalendarWidget(this);
    popup->setObjectName(QStringLiteral("calendar"));
    popup->setWindowFlags(Qt::Popup);
    // Each click creates a new calendar, so it has to delete itself when it closes.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    const QDate shown = parseDate(txtDate->text());
    popup->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    // Comes on a double click or Enter; a single click merely moves the selection and leaves the
    // calendar open.
    connect(popup, &QCalendarWidget::activated, this, [this, popup](const QDate& date) {
        txtDate->setText(formatDate(date));
        popup->close();
    });
    // The popup is a window of its own, so the point below the date box has to be given in screen
    // coordinates.
    popup->move(txtDate->mapToGlobal(QPoint(0, txtDate->height())));
    popup->show();
}
