/*
 * Dials one entry and shows the progress until the line is up, the dialling fails or the user
 * cancels. Execute resets the window, has PrepareDial settle the credentials, starts the dialling
 * and then waits in exec while Progress signals set m_result and start a short closing timer.
 * Unload is the common way out: it stops the timers, hangs up unless m_result is 1 and ends exec.
 * Results are 1 for connected, 2 for cancelled or not started, and 256 for a failure while
 * dialling. MRAS::DialUp answers 256 by calling Execute again on the same object, so state must be
 * reset at each run.
 */
#include "frmInternetConnect.h"

#include "DialUpHelp.h"
#include "MHelp.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "MRAS.h"
#include "RasConnection.h"
#include "RemoteAccessServiceError.h"
#include "RemoteAccessServiceStatus.h"
#include "SettingsPhoneBook.h"
#include "frmDialupPassword.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

// Picture n: a computer and a globe with a signal dot at the n-th of four places between
// them; shown in turn the dot runs to and fro.
QPixmap progressPicture(int n) {
    QPixmap pixmap(96, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // computer
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(200, 210, 225));
    p.drawRect(QRectF(4, 8, 24, 18));
    p.setBrush(QColor(60, 110, 170));
    p.drawRect(QRectF(7, 11, 18, 12));
    p.setBrush(QColor(200, 210, 225));
    p.drawRect(QRectF(12, 26, 8, 4));
    p.drawRect(QRectF(6, 30, 20, 4));
    // globe
    p.setBrush(QColor(90, 160, 220));
    p.drawEllipse(QRectF(66, 8, 26, 26));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(73, 8, 12, 26));
    p.drawLine(QPointF(66, 21), QPointF(92, 21));
    // line with four places
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
    p.drawLine(QPointF(30, 21), QPointF(64, 21));
    for (int i = 0; i < 4; ++i) {
        const bool lit = i == n;
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? QColor(240, 170, 20) : QColor(170, 170, 170));
        const qreal r = lit ? 4.0 : 2.0;
        // The places lie 8.5 apart on the line from 30 to 64: x is 35, 43.5, 52 and 60.5.
        p.drawEllipse(QPointF(35 + i * 8.5, 21), r, r);
    }
    return pixmap;
}

} // namespace

frmInternetConnect::frmInternetConnect(QWidget* parent) : QDialog(parent) {
    DialUpHelp::RegisterPages();
    setObjectName(QStringLiteral("frmInternetConnect"));
    // The program's F1 reads the page from the window.
    setProperty("HelpContextID", qlonglong(HelpContextId));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // The phone book is read from the root MRAS has at this moment, so a plug-in must set its base
    // before the window is made.
    rascMain = new RasConnection(std::make_shared<SettingsPhoneBook>(MRAS::RegistryRoot()), this);
    lstConnected = new QListWidget(this);
    // Stays hidden; it just holds the names of the open connections for PrepareDial to search.
    lstConnected->hide();
    auto* pictures = new QWidget(this);
    pictures->setFixedSize(96, 48);
    for (int i = 0; i < 4; ++i) {
        imgProgress[size_t(i)] = new QLabel(pictures);
        imgProgress[size_t(i)]->setPixmap(progressPicture(i));
        // The four pictures lie on top of each other, and the animation works by changing which
        // one is visible.
        imgProgress[size_t(i)]->setGeometry(0, 0, 96, 48);
        imgProgress[size_t(i)]->setVisible(i == 0);
    }
    lblStatus = new QLabel(this);
    lblStatus->setMinimumWidth(330);
    lblStatus->setWordWrap(true);
    cmdCancel = new QPushButton(this);
    // Keeps Enter from treating Cancel as the dialog's default button.
    cmdCancel->setAutoDefault(false);
    tmrToggleImage = new QTimer(this);
    tmrToggleImage->setInterval(750);
    tmrConnect = new QTimer(this);
    tmrConnect->setSingleShot(true);

    auto* top = new QHBoxLayout;
    top->addWidget(pictures, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addWidget(lblStatus, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(rascMain, &RasConnection::Progress, this, &frmInternetConnect::rascMain_Progress);
    connect(tmrToggleImage, &QTimer::timeout, this, &frmInternetConnect::tmrToggleImage_Timer);
    connect(tmrConnect, &QTimer::timeout, this, &frmInternetConnect::tmrConnect_Timer);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInternetConnect::cmdCancel_Click);
}

// Matters when an exception leaves Execute before its own Unload: the line is still hung up and
// notification ended. rascMain is a child object and still exists here, since children are deleted
// after this body.
frmInternetConnect::~frmInternetConnect() {
    Unload();
}

void frmInternetConnect::Form_Load() {
    m_unloaded = false;
    // Starting at cancelled means that closing the window before an outcome hangs up.
    m_result = 2;
    m_picture = 0;
    m_forward = true;
    m_animate = true;
    for (int i = 0; i < 4; ++i)
        imgProgress[size_t(i)]->setVisible(i == 0);
    // Paired with SetNotify(0) in Unload.
    rascMain->SetNotify(1);
    // Must come before dialling, as rascMain_Progress reads the table.
    RemoteAccessServiceStatus::LoadRasStatusTexts();
    setWindowTitle(GetResText(447) + u' ' + m_entry + QStringLiteral("..."));
    cmdCancel->setText(GetResText(11));
    lblStatus->setText(GetResText(448));
    adjustSize();
    MQLGlobal::CenterForm(this);
    tmrToggleImage->start();
}

int16_t frmInternetConnect::Execute(const QString& vstrEntry, int16_t& rintResult) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool cursorSet = true;
    // Restores the cursor at most once, so that the stack of override cursors stays balanced.
    auto normalCursor = [&cursorSet] {
        if (cursorSet)
            QApplication::restoreOverrideCursor();
        cursorSet = false;
    };
    m_entry = vstrEntry;
    m_lastError = 0;
    // rintResult carries the previous attempt's result; 256 makes PrepareDial ask again even if
    // credentials are stored.
    m_retry = rintResult == 256;
    Form_Load();
    const int16_t prepared = PrepareDial();
    if (prepared != 1) {
        normalCursor();
        // The entry is already connected. The result must be 1 before Unload, which would
        // otherwise hang up that connection.
        if (prepared == 3)
            m_result = 1;
        Unload();
        return m_result;
    }
    m_lastError = rascMain->Dial();
    normalCursor();
    if (m_lastError != 0) {
        logFailure(m_lastError);
        ShowDialError(m_entry, m_lastError);
        // A dialling that could not start gives 2, not 256, so MRAS::DialUp stops instead of
        // asking for the password again.
        m_result = 2;
        Unload();
        return 2;
    }
    // Tells Unload that exec is running and has to be ended with done.
    m_modal = true;
    exec();
    m_modal = false;
    Unload();
    // The message comes after the window has gone; the caller then gets 256 and may try again.
    if (m_result == 256) {
        logFailure(m_lastError);
        ShowDialError(m_entry, m_lastError);
    }
    return m_result;
}

// Gives 1 when ready to dial, 2 when the user cancelled the password window and 3 when the entry
// is already connected.
int16_t frmInternetConnect::PrepareDial() {
    // The entry is named first: an entry the phone book does not know has nothing to dial.
    rascMain->SetEntryName(m_entry);
    lstConnected->clear();
    lstConnected->addItems(rascMain->EnumConnections());
    rascMain->GetEntryParams(m_entry);
    QString user = rascMain->UserName();
    QString password = rascMain->Password();
    QString domain = rascMain->Domain();
    for (int i = 0; i < lstConnected->count(); ++i) {
        if (lstConnected->item(i)->text() == m_entry)
            return 3;
    }
    // Complete stored credentials are used without a question, except after a failure, where the
    // same ones could fail again.
    if (!user.isEmpty() && !password.isEmpty() && !m_retry)
        return 1;
    int16_t answer;
    // Systems with domains ask for one; there is none on Linux (both flags stay False).
    if (MQLGlobal::IsWinNT4 || MQLGlobal::IsWinNT5) {
        answer = frmDialupPassword::Execute(m_entry, user, password, &domain, this);
    } else {
        answer = frmDialupPassword::Execute(m_entry, user, password, nullptr, this);
        // No domain was asked for, so one left from the entry's settings is dropped too.
        domain.clear();
    }
    if (answer != 1)
        return 2;
    rascMain->SetUserName(user);
    rascMain->SetPassword(password);
    rascMain->SetDomain(domain);
    return 1;
}

// Receives the states of the running dialling. An error outranks the state; 8192 ends it as
// connected. Otherwise the text changes: state 5 shows table entry 5, and 30, beyond the table,
// shows "Status 30".
void frmInternetConnect::rascMain_Progress(qint32 state, qint32 error) {
    using RemoteAccessServiceStatus::RasStatusTexts;
    if (error != 0) {
        m_animate = false;
        imgProgress[size_t(m_picture)]->hide();
        m_lastError = error;
        m_result = 256;
        // The window closes half a second later from the timer, so Unload and its hang-up do not
        // run inside this signal's handler.
        tmrConnect->start(500);
    } else if (state == 8192) {
        m_result = 1;
        tmrConnect->start(500);
    } else if (state == 4096) {
        lblStatus->setText(RasStatusTexts[19]);
    } else if (state > 25 || state < 0) {
        lblStatus->setText(QStringLiteral("Status ") + QString::number(state));
    } else {
        lblStatus->setText(RasStatusTexts[size_t(state)]);
    }
}

// Moves the dot one place per tick and turns at both ends: 0, 1, 2, 3, 2, 1, 0. At 750 ms a tick,
// one run to and fro takes 4.5 seconds.
void frmInternetConnect::tmrToggleImage_Timer() {
    if (!m_animate)
        return;
    int next;
    if (m_picture < 0 || m_picture > 3) {
        next = 0;
    } else if (m_forward) {
        next = m_picture + 1;
        if (next == 3)
            m_forward = false;
    } else {
        next = m_picture - 1;
        if (next == 0)
            m_forward = true;
    }
    // The new picture is shown before the old one is hidden, so the place is not blank in between.
    imgProgress[size_t(next)]->show();
    imgProgress[size_t(m_picture)]->hide();
    m_picture = next;
}

void frmInternetConnect::tmrConnect_Timer() {
    tmrConnect->stop();
    Unload();
}

void frmInternetConnect::cmdCancel_Click() {
    // Set before Unload, which decides by it. A cancel in the half second after connecting
    // therefore still drops the line.
    m_result = 2;
    rascMain->HangUp();
    Unload();
}

// QDialog calls this for Escape, which thus acts like the Cancel button.
void frmInternetConnect::reject() {
    cmdCancel_Click();
}

// Keeps the result reached so far: a connection just made stays up, while 2 or 256 hangs up.
void frmInternetConnect::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void frmInternetConnect::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        MHelp::ShowHelpContext(this, HelpContextId, QString());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Reached from the buttons, the timer, Execute and the destructor; the first call after Form_Load
// does the work and later ones return at once.
void frmInternetConnect::Unload() {
    if (m_unloaded)
        return;
    // Set before the rest, so that a call coming back through done finds the work taken.
    m_unloaded = true;
    tmrConnect->stop();
    tmrToggleImage->stop();
    // A connected line must outlive the window, so just the other results hang up.
    if (m_result != 1) {
        rascMain->HangUp();
        // The program's thread waits for the line to go down, but not for ever.
        QElapsedTimer waited;
        waited.start();
        // Status 6 ends the wait. Past 10000 ms the log says "within 10 s", the connection is
        // abandoned and closing goes on.
        while (rascMain->Status() != 6) {
            if (waited.elapsed() > MRAS::HangUpWaitMs) {
                MLog::WriteLog(QStringLiteral("Dial-up %1: the line did not go down within %2 s")
                                   .arg(m_entry)
                                   .arg(MRAS::HangUpWaitMs / 1000));
                rascMain->Abandon();
                break;
            }
        }
    }
    rascMain->SetNotify(0);
    if (m_modal)
        done(m_result);
    hide();
}

// Writes one log line, with the failure output joined by " | ": "a", a line break and "b" become
// "a | b". Trimming first keeps a final line break from leaving a separator.
void frmInternetConnect::logFailure(qint32 code) {
    QString line = QStringLiteral("Dial-up %1: error %2").arg(m_entry).arg(code);
    const QString output = rascMain->LastFailureOutput().trimmed();
    if (!output.isEmpty())
        line +=
            QStringLiteral("; output: ") + QString(output).replace(u'\n', QStringLiteral(" | "));
    MLog::WriteLog(line);
}

void frmInternetConnect::ShowDialError(const QString& entry, qint32 code) {
    using RemoteAccessServiceError::RasErrorTexts;
    // Loaded at each error, so the text is in the language current at that time.
    RemoteAccessServiceError::LoadRasErrorTexts();
    // A code without a text (also one above the table) ends after its colon.
    const QString text = code >= 0 && code < RemoteAccessServiceError::ErrorTextCount
                             ? RasErrorTexts[size_t(code)]
                             : QString();
    const QString title = entry + QStringLiteral(" - ") + GetResText(1775);
    const QString prompt = modResourceString::GetResTextArgs(
        1768, {{QStringLiteral("%1"), Variant(QString::number(code))},
               {QStringLiteral("%2"), Variant(text)}});
    MQLGlobal::ShowMessage(title, prompt, MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
}
