/*
 * Builds the main window and carries the program from start to end. The constructor makes the
 * menus, pictures and status bar; Load then checks, repairs and opens the database and picks the
 * client, and setUserId applies the user's rights. A start that fails goes through endWithError or
 * throws AppError. Work that needs the database file closed brackets itself with
 * releaseDatabaseHolders and reopenDatabase. Unload runs once, takes everything down in order and
 * reports the exit code through programEnded.
 */
#include "frmMain.h"

#include "FESRManager.h"

#include "AppError.h"
#include "CBackupRestore.h"
#include "CExport.h"
#include "CInstituteItem.h"
#include "COrvexa.h"
#include "CommonDialog.h"
#include "FRemindPayments.h"
#include "HomeFolder.h"
#include "JetEngine.h"
#include "JetRecordset.h"
#include "KeyboardLocks.h"
#include "MDateFunctions.h"
#include "MHelp.h"
#include "MInternetSettings.h"
#include "MLocale.h"
#include "MLog.h"
#include "MMoneyOpener.h"
#include "MQLGlobal.h"
#include "MSQL.h"
#include "MasterData.h"
#include "OrderFileHandOver.h"
#include "ShellPictures.h"
#include "Variant.h"
#include "WidgetRightsWindow.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "ctlToolBar.h"
#include "frmAboutBox.h"
#include "frmArchive.h"
#include "frmDebitor.h"
#include "frmProcessing.h"
#include "frmSelectClient.h"
#include "frmToolsBankConfiguration.h"
#include "frmToolsOptions.h"
#include "frmToolsPostConfiguration.h"
#include "modGlobal.h"
#include "modGlobalDatabase.h"
#include "modGlobalDocuments.h"
#include "modGlobalHelpers.h"
#include "modGlobalSession.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>
#include <cstdlib>

namespace {

const QString kMachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");
// A twip is 1/1440 inch, so 15 of them make one pixel at 96 dots per inch: 8880 twips become 592
// pixels.
constexpr int kTwipsPerPixel = 15;

// Holds the function that replaces today's date. While it is empty, today() uses the system's
// date.
std::function<QDate()>& todaySource() {
    static std::function<QDate()> source;
    return source;
}

// The application's arguments are read at the first call made while the application exists. A list
// given to setCommandLine therefore lasts only if it is set after that point; set earlier, it is
// replaced by the next call.
QStringList& commandLine() {
    static QStringList arguments;
    static bool set = false;
    if (!set && QCoreApplication::instance()) {
        arguments = QCoreApplication::arguments();
        set = true;
    }
    return arguments;
}

// Menu entries and the German numbers of their captions; 0 keeps the design caption.
struct MenuCaption {
    const char* name;
    int16_t message;
};
constexpr MenuCaption kCaptions[] = {
    {"mnuFile", 1002},
    {"mnuFileClient", 1005},
    {"mnuFileExport", 1008},
    {"mnuFileArchive", 1003},
    {"mnuFileBackup", 1004},
    {"mnuFileRestore", 1010},
    {"mnuFileCompact", 1006},
    {"mnuFileExit", 1007},
    {"mnuTools", 1018},
    {"mnuToolsPost", 1031},
    {"mnuToolsBank", 1019},
    {"mnuToolsContract", 1021},
    {"mnuToolsCommunicationInternet", 1020},
    {"mnuToolsDisconnect", 1028},
    {"mnuToolsData", 1022},
    {"mnuToolsDataDebitors", 20700},
    {"mnuToolsDataBanks", 1023},
    {"mnuToolsDataCreditors", 1025},
    {"mnuToolsDataZIP", 1027},
    {"mnuToolsDataBookingTexts", 1024},
    {"mnuToolsDataSortcriterias", 1026},
    {"mnuToolsOptions", 1030},
    {"mnuToolsESRManager", 1029},
    {"mnuToolsUpdateAccountTotals", 1042},
    {"mnuHelp", 1011},
    {"mnuHelpFirstStep", 1014},
    {"mnuHelpTopics", 1016},
    {"mnuHelpTopicsorvexa", 1013},
    {"mnuHelpHints", 1015},
    {"mnuHelpQLWEB", 20200},
    {"mnuHelpAbout", 1012},
};

// Commands whose windows belong to parts of the program not in this build: present, disabled.
const QList<const char*> kNotBuilt;

QString res(int16_t number) {
    return modResourceString::GetResText(number);
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent), m_dlgCommon(std::make_unique<CommonDialog>()) {
    setObjectName(QStringLiteral("frmMain"));
    // A fixed single border with the close box only: without the customize hint the window
    // system adds its default minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The entries carry their object names as texts until Load calls LoadCaptions. The menus must
    // exist before the fixed size is set below, because the menu bar's height is part of it.
    buildMenus();
    buildBody();
    // A new bank account's question opens the bank settings, wherever the account was made.
    frmDebitor::SetBankConfigurationOpener([](QWidget* parent) {
        // This parent is the window that asked, handed to the callback, and not the constructor's
        // parameter of the same name. The callback captures nothing, so it does not depend on this
        // window being alive.
        frmToolsBankConfiguration bank(parent);
        bank.Execute();
    });
    // The inner area below the menu bar (toolbar and status bar included) is held at
    // 8880 x 6060 twips.
    setFixedSize(8880 / kTwipsPerPixel, 6060 / kTwipsPerPixel + menuBar()->sizeHint().height());
}

// Covers a window that is destroyed without having gone through Unload. The comparison keeps it
// from taking away a host that another main window has set; after Unload it only sets empty values
// again.
frmMain::~frmMain() {
    if (modGlobal::Orvexa() == m_orvexa.get())
        releasePluginHost();
}

// Finds menu entries, whole menus and toolbar buttons alike, because the menus' own actions are
// given object names too. The result is null for an unknown name.
QAction* frmMain::action(const QString& name) const {
    return findChild<QAction*>(name);
}

// The name serves as the text for the time being and as the key for action(). Entries without a
// slot are connected by the caller, which gets the action back for that.
QAction* frmMain::addCommand(QMenu* menu, const QString& name, void (frmMain::*slot)()) {
    auto* act = menu->addAction(name);
    act->setObjectName(name);
    if (slot)
        connect(act, &QAction::triggered, this, slot);
    return act;
}

void frmMain::buildMenus() {
    m_fileMenu = menuBar()->addMenu(QStringLiteral("mnuFile"));
    m_fileMenu->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    // The client entry is worked out anew each time the menu opens.
    connect(m_fileMenu, &QMenu::aboutToShow, this, [this] {
        action(QStringLiteral("mnuFileClient"))->setEnabled(modGlobal::ClientCount() > 1);
    });
    addCommand(m_fileMenu, QStringLiteral("mnuFileClient"), &frmMain::fileClient);
    addCommand(m_fileMenu, QStringLiteral("mnuFileExport"), &frmMain::fileExport);
    addCommand(m_fileMenu, QStringLiteral("mnuFileArchive"), &frmMain::fileArchive);
    m_fileMenu->addSeparator();
    addCommand(m_fileMenu, QStringLiteral("mnuFileBackup"), &frmMain::fileBackup);
    addCommand(m_fileMenu, QStringLiteral("mnuFileRestore"), &frmMain::fileRestore);
    m_fileMenu->addSeparator();
    addCommand(m_fileMenu, QStringLiteral("mnuFileCompact"), &frmMain::CompactDatabase);
    m_fileMenu->addSeparator();
    addCommand(m_fileMenu, QStringLiteral("mnuFileExit"), &frmMain::fileExit);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("mnuTools"));
    tools->menuAction()->setObjectName(QStringLiteral("mnuTools"));
    addCommand(tools, QStringLiteral("mnuToolsPost"), &frmMain::toolsPost);
    addCommand(tools, QStringLiteral("mnuToolsBank"), &frmMain::toolsBank);
    // Off until the user's rights find an institute to offer.
    QAction* contracts = addCommand(tools, QStringLiteral("mnuToolsContract"));
    contracts->setEnabled(false);
    connect(contracts, &QAction::triggered, this,
            [this] { masterdata::ExecuteMenuEntry(QStringLiteral("mnuToolsContract"), this); });
    tools->addSeparator();
    addCommand(tools, QStringLiteral("mnuToolsCommunicationInternet"), &frmMain::toolsInternet);
    QAction* disconnectEntry = addCommand(tools, QStringLiteral("mnuToolsDisconnect"));
    disconnectEntry->setVisible(false);
    disconnectEntry->setEnabled(false);
    tools->addSeparator();
    QMenu* data = tools->addMenu(QStringLiteral("mnuToolsData"));
    data->menuAction()->setObjectName(QStringLiteral("mnuToolsData"));
    // The entry's name is both the object name and the key for the master data call. It is
    // captured by value because the loop variable is gone when the entry is chosen.
    for (const QString& entry : masterdata::MenuEntries()) {
        QAction* act = addCommand(data, entry);
        connect(act, &QAction::triggered, this,
                [this, entry] { masterdata::ExecuteMenuEntry(entry, this); });
    }
    addCommand(tools, QStringLiteral("mnuToolsOptions"), &frmMain::toolsOptions);
    tools->addSeparator();
    connect(addCommand(tools, QStringLiteral("mnuToolsESRManager")), &QAction::triggered, this,
            [this] { FESRManager::Execute(this); });
    connect(addCommand(tools, QStringLiteral("mnuToolsUpdateAccountTotals")), &QAction::triggered,
            this, [this] {
                masterdata::ExecuteMenuEntry(QStringLiteral("mnuToolsUpdateAccountTotals"), this);
            });

    QMenu* help = menuBar()->addMenu(QStringLiteral("mnuHelp"));
    help->menuAction()->setObjectName(QStringLiteral("mnuHelp"));
    addCommand(help, QStringLiteral("mnuHelpFirstStep"), &frmMain::helpFirstSteps);
    addCommand(help, QStringLiteral("mnuHelpTopics"), &frmMain::helpTopics);
    addCommand(help, QStringLiteral("mnuHelpTopicsorvexa"), &frmMain::helpConnectorTopics);
    addCommand(help, QStringLiteral("mnuHelpHints"), &frmMain::helpHints);
    help->addSeparator();
    addCommand(help, QStringLiteral("mnuHelpQLWEB"), &frmMain::helpWeb);
    help->addSeparator();
    addCommand(help, QStringLiteral("mnuHelpAbout"), &frmMain::helpAbout);

    auto* toolbar = addToolBar(QStringLiteral("tolToolBar"));
    toolbar->setObjectName(QStringLiteral("tolToolBar"));
    toolbar->setMovable(false);
    QAction* online = toolbar->addAction(QString());
    online->setObjectName(QStringLiteral("Online"));
    online->setEnabled(false);
    // The navigation control sits at the right end, 900 twips from the window's edge.
    auto* stretch = new QWidget(toolbar);
    // The empty widget takes all the spare width and so pushes the navigation control to the
    // right, up to the margin of 900 / 15 = 60 pixels.
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(stretch);
    auto* navigation = new ctlToolBar(toolbar);
    navigation->setFixedSize(navigation->size());
    toolbar->addWidget(navigation);
    auto* margin = new QWidget(toolbar);
    margin->setFixedWidth(900 / kTwipsPerPixel);
    toolbar->addWidget(margin);
    // Comes last because it looks the actions up by name and passes over those that do not exist
    // yet.
    DisableCommandsNotBuilt();
}

void frmMain::buildBody() {
    auto* body = new QLabel(this);
    body->setObjectName(QStringLiteral("imgMain"));
    body->setScaledContents(true);
    body->setAutoFillBackground(true);
    setCentralWidget(body);
    // The filter on the body catches its resizes for the background; the one on each picture below
    // catches the mouse.
    body->installEventFilter(this);
    // The order counts: a picture's index plus 1 is the number of the work window it opens.
    static const char* const names[] = {"imgEditPayments", "imgPreparePayments", "imgSendOrders"};
    for (int i = 0; i < 3; ++i) {
        auto* picture = new QLabel(body);
        picture->setObjectName(QString::fromLatin1(names[i]));
        picture->setFrameShape(QFrame::Panel);
        picture->setFrameShadow(QFrame::Raised);
        // 3000 x 675 twips make 200 x 45 pixels.
        picture->resize(3000 / kTwipsPerPixel, 675 / kTwipsPerPixel);
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
        m_clickPictures[i] = picture;
    }
    // Stays hidden until setUserId knows whether the database has users.
    m_clickPictures[1]->setVisible(false);
    m_clickBorder = new QLabel(body);
    m_clickBorder->setObjectName(QStringLiteral("ctlMainClickBorder"));
    m_clickBorder->setFrameShape(QFrame::Box);
    m_clickBorder->hide();
    auto* hint = new QLabel(body);
    hint->setObjectName(QStringLiteral("picHint"));
    hint->setPixmap(ShellPictures::picture(QStringLiteral("Hint")));
    if (hint->pixmap().isNull())
        hint->setText(QStringLiteral("?"));
    hint->setCursor(Qt::PointingHandCursor);
    hint->installEventFilter(this);
    // 592 - 29 puts the hint at 563; with its width of 24 it ends 5 pixels before the right edge,
    // the same gap that resizeEvent keeps.
    hint->setGeometry(8880 / kTwipsPerPixel - 29, 5, 24, 24);
    placeClickPictures();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stbStatusBar"));
    // The window has a fixed size: a grip would promise a resize it cannot do.
    bar->setSizeGripEnabled(false);
    setStatusBar(bar);
    // Each key becomes the label's object name, by which the panel is found later. These panels
    // stand on the left; the permanent ones added below stand on the right.
    for (const char* key : {"ShortName", "Name", "Client", "Bookkeeping", "PaymentReminder"}) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString::fromLatin1(key));
        bar->addWidget(panel);
    }
    bar->findChild<QLabel*>(QStringLiteral("PaymentReminder"))->hide();
    for (const char* key : {"CAPS", "NUM", "Time", "Date"}) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString::fromLatin1(key));
        panel->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(panel);
    }
    bar->findChild<QLabel*>(QStringLiteral("CAPS"))->setText(QStringLiteral("CAPS"));
    bar->findChild<QLabel*>(QStringLiteral("NUM"))->setText(QStringLiteral("NUM"));
    auto* clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("tmrStatusBar"));
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &frmMain::UpdateClockPanels);
    clock->start();
    // Needs the status bar in place with its panels: they are looked up by name and used without a
    // test for null.
    UpdateClockPanels();
}

// Called by the timer once a second and by LoadCaptions. Lock lights and time are polled, so a
// change shows after a second at the latest while events are being handled.
void frmMain::UpdateClockPanels() {
    QStatusBar* bar = statusBar();
    const KeyboardLocks locks;
    // Like the lock keys' panels of a Windows status bar: the text is greyed while off.
    bar->findChild<QLabel*>(QStringLiteral("CAPS"))->setEnabled(locks.CapsLock());
    bar->findChild<QLabel*>(QStringLiteral("NUM"))->setEnabled(locks.NumLock());
    const QDateTime now = QDateTime::currentDateTime();
    // Hours and minutes, as the panel of the original status bar shows them.
    QString timeFormat = MLocale::CurrentLocale().timeFormat(QLocale::ShortFormat);
    // Cuts the seconds together with the separator before them: "HH:mm:ss" becomes "HH:mm", and a
    // format without seconds is left alone.
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    bar->findChild<QLabel*>(QStringLiteral("Time"))->setText(now.time().toString(timeFormat));
    bar->findChild<QLabel*>(QStringLiteral("Date"))
        ->setText(MDateFunctions::FormatDate(Variant(now)));
}

// Without user administration the middle picture is hidden and the other two close the gap.
void frmMain::placeClickPictures() {
    // Places are relative to imgMain, which starts at the top of the central area.
    const int left = 5265 / kTwipsPerPixel;
    // With users the pictures stand at 129, 184 and 239 pixels, 55 apart. Without users the first
    // moves down to 184, the place of the hidden middle one, and the gap to the third stays 55.
    m_clickPictures[0]->move(left, (m_usersEnabled ? 1935 : 2760) / kTwipsPerPixel);
    m_clickPictures[1]->move(left, 2760 / kTwipsPerPixel);
    m_clickPictures[2]->move(left, 3585 / kTwipsPerPixel);
    // The pictures count from 0 and the work windows from 1.
    for (int i = 0; i < 3; ++i)
        m_clickPictures[i]->setEnabled(modGlobal::IsWorkWindowAvailable(i + 1));
}

// Has to run again after anything that may enable commands, which is why setUserId calls it once
// the rights are applied.
void frmMain::DisableCommandsNotBuilt() {
    for (const char* name : kNotBuilt)
        if (QAction* act = action(QString::fromLatin1(name)))
            act->setEnabled(false);
}

// Sets the texts and pictures that depend on the language, so it has to run again in full after a
// change of language. Captions whose action is not found are skipped.
void frmMain::LoadCaptions() {
    setWindowTitle(res(513));
    for (const auto& caption : kCaptions)
        if (QAction* act = action(QString::fromLatin1(caption.name)))
            act->setText(res(caption.message));
    statusBar()
        ->findChild<QLabel*>(QStringLiteral("PaymentReminder"))
        ->setText(res(514) + QStringLiteral("  "));
    findChild<QLabel*>(QStringLiteral("picHint"))->setToolTip(res(1048));
    QAction* online = action(QStringLiteral("Online"));
    online->setText(res(20201));
    online->setToolTip(res(20202));
    UpdateClockPanels();
    // Must be set before the next call, which makes the letter part of the picture names.
    m_languageLetter = modResourceString::LanguageLetter(modResourceString::GetLanguage());
    LoadButtonImages();
}

// The name is put together from "Click", the command and the language letter. If there is no
// picture for it, the label keeps what it showed before, at first the raised frame.
void frmMain::LoadButtonImages() {
    static const char* const names[] = {"EditPayments", "PreparePayments", "SendOrders"};
    for (int i = 0; i < 3; ++i) {
        const QPixmap picture = ShellPictures::picture(
            QStringLiteral("Click") + QString::fromLatin1(names[i]) + m_languageLetter);
        m_clickPictures[i]->setProperty("languageLetter", m_languageLetter);
        if (!picture.isNull()) {
            m_clickPictures[i]->setFrameShape(QFrame::NoFrame);
            m_clickPictures[i]->setScaledContents(true);
            m_clickPictures[i]->setPixmap(picture);
        }
    }
}

void frmMain::EnableOnline(bool /*vbOnline*/) {
    // The online flag is never set: both stay disabled.
    action(QStringLiteral("Online"))->setEnabled(false);
    action(QStringLiteral("mnuToolsDisconnect"))->setEnabled(false);
}

// Needs Load to have run, which finds out whether there are users. The user is entered in the
// session before the rights are applied and before the debit accounts are built for the same id.
void frmMain::setUserId(long vlngUserId) {
    m_userId = vlngUserId;
    modGlobal::SetCurrentUserId(vlngUserId);
    m_clickPictures[1]->setVisible(m_usersEnabled);
    placeClickPictures();
    WidgetRightsWindow rights(this);
    modGlobal::ApplyUserRights(rights);
    DisableCommandsNotBuilt();
    // Without the session's debit accounts no list would be right: the program ends (the
    // rebuild has shown why).
    if (!modGlobal::RebuildUserDebitors(vlngUserId)) {
        endWithError();
    }
}

void frmMain::setAdministrator(bool vblnAdministrator) {
    m_administrator = vblnAdministrator;
    modGlobal::SetCurrentUserIsAdministrator(vblnAdministrator);
}

// The arguments are joined and put in capitals, so the switch is found at any place and in any
// case, even inside a longer argument. The callers negate the result to get the flag for an
// exclusive opening.
bool frmMain::IsSharedOpenRequested(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' ')).toUpper().contains(QStringLiteral("-DBSHARE"));
}

void frmMain::setCommandLine(const QStringList& arguments) {
    commandLine() = arguments;
}

QDate frmMain::today() {
    return todaySource() ? todaySource()() : QDate::currentDate();
}

void frmMain::setTodaySource(std::function<QDate()> source) {
    todaySource() = std::move(source);
}

// Compares the days since the last compaction with the interval: with 30 days, 1 March makes it
// due on 31 March. An interval of 0 makes it due at every start, and a last date in the future
// does not make it due.
bool frmMain::IsCompactionDue(const QDate& vdteToday) {
    try {
        clsRegistry key;
        if (!key.Initialize(HKEY_LOCAL_MACHINE, kMachineRoot + QStringLiteral("Database")))
            return false;
        QString lastText;
        QDate last;
        // The date is parsed only if a text was found. A missing or unreadable date is stored as
        // today, so with the usual interval the first start counts 0 days and compacts nothing.
        if (!key.GetString(QStringLiteral("Last Compact"), lastText) ||
            !(last = modRegistryApp::ParseDayMonthYear(lastText)).isValid()) {
            key.SetString(QStringLiteral("Last Compact"),
                          modRegistryApp::FormatDayMonthYear(vdteToday));
            last = vdteToday;
        }
        qint32 interval = 0;
        // A missing interval is written back as 30, so from then on the value stands in the
        // registry.
        if (!key.GetLong(QStringLiteral("Compact Interval [d]"), interval)) {
            interval = 30;
            key.SetLong(QStringLiteral("Compact Interval [d]"), interval);
        }
        return last.daysTo(vdteToday) >= interval;
    } catch (const AppError&) {
        // A registry that cannot be used only puts the compaction off; it does not stop the start.
        return false;
    }
}

// The sign of the stored interval makes no difference: 30 and -30 both give the day 30 days back.
// It is widened first because the lowest 32-bit number has no positive counterpart in 32 bits.
QDate frmMain::GetSADPurgeDate(const QDate& vdteToday) {
    const qint32 interval = modRegistryApp::GetPurgeSADArchiveInterval();
    return vdteToday.addDays(-std::abs(qint64(interval)));
}

void frmMain::PurgeSADArchive(const QDate& vdteToday) {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return;
    // Jet deletes whole rows even if the DELETE names a column. The comparison is strict, so a row
    // due on the purge date itself stays: with 30 days on 31 March, rows before 1 March go.
    db->Execute(QStringLiteral("DELETE SAD_DueDAte ") + QStringLiteral("FROM SADArchive ") +
                QStringLiteral("WHERE SAD_DueDate < ") +
                MSQL::SqlDate(Variant::makeDate(GetSADPurgeDate(vdteToday).year(),
                                                GetSADPurgeDate(vdteToday).month(),
                                                GetSADPurgeDate(vdteToday).day())) +
                QStringLiteral(";"));
}

// Error 3356, a file held by another program, gets a text of its own. Any other number is put into
// the caption, and the database's description becomes the message.
void frmMain::showDatabaseError(long vlngError, const QString& vstrDescription) {
    if (vlngError == 3356) {
        MQLGlobal::ShowMessage(res(1065), res(1521) + QStringLiteral("\n\n") + res(20204),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    } else {
        MQLGlobal::ShowMessage(modResourceString::GetResTextArgs(
                                   1350, {{QStringLiteral("%1"), Variant(int(vlngError))}}),
                               vstrDescription, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    }
}

// The one plug-in host reads the installed plug-ins now; the menu set-up asks it for the
// institutes it offers.
void frmMain::createPluginHost() {
    m_orvexa = std::make_unique<COrvexa>();
    // The session gets a plain pointer while m_orvexa stays the owner, so the session's pointer
    // must be cleared before the host is destroyed.
    modGlobal::SetOrvexa(m_orvexa.get());
    // The host is looked up at each call and not captured, so once it is released the answer is an
    // empty list and not a dangling pointer. The flags stand in the order of the host's
    // institutes.
    modGlobal::SetInstituteVisibilitySource([] {
        QList<bool> visible;
        if (COrvexa* host = modGlobal::Orvexa())
            for (const auto& institute : host->Institutes())
                visible.append(institute->Visible());
        return visible;
    });
}

// First the ways to the host are cut, then it is destroyed, so nothing can reach it through the
// session while it goes.
void frmMain::releasePluginHost() {
    modGlobal::SetInstituteVisibilitySource(nullptr);
    modGlobal::SetOrvexa(nullptr);
    m_orvexa.reset();
}

// The exit code is set first because Unload sends it out with programEnded.
void frmMain::endWithError() {
    m_exitCode = 1;
    Unload();
}

// When this returns false, Unload has already run and the window must not be used further. A
// failed query on the clients or users throws AppError instead. The user is not set here:
// setUserId follows and relies on what is found out here.
bool frmMain::Load() {
    MLog::WriteLog(QStringLiteral("Loading main window"));
    createPluginHost();
    modGlobal::SetMoneyAvailable(false);

    if (!modGlobal::InitDatabase()) {
        // The database object is expected even after a failed set-up, since the error number and
        // text are read from it.
        clsDatabase* db = modGlobal::Database();
        showDatabaseError(db->LastError(), db->LastErrorDescription());
        MLog::WriteLog(QStringLiteral("Database could not be initialized! ") +
                       QString::number(db->LastError()));
        endWithError();
        return false;
    }
    clsDatabase* db = modGlobal::Database();
    // What a backup or restore that was interrupted left beside the database goes first.
    CBackupRestore::CleanUpInterrupted(db->DatabaseName());
    // A replace of the database that a cut left (its compaction on a stick pulled in the
    // middle of the rename) is finished before anything reads it. A kept copy it leaves
    // standing (the database written since) is told, naming both, and so is what the disk
    // lists beside the database and only a disk check takes away: at every start, as it stays.
    if (const QString standing = JetEngine::FinishInterruptedReplace(db->DatabaseName()).words();
        !standing.isEmpty()) {
        MLog::WriteLog(QStringLiteral("What an interrupted replace left beside the database: ") +
                       standing);
        MQLGlobal::ShowMessage(res(21540), standing, MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    }

    // Done before the database is opened, because compacting replaces the file by its compacted
    // copy.
    if (IsCompactionDue(today())) {
        frmProcessing wait(this);
        wait.Execute(res(1396));
        if (db->Compact()) {
            // Only a compaction that succeeded moves the date on, so one that was passed over is
            // due again at the next start.
            modRegistryApp::SetLastCompact(today());
            MLog::WriteLog(QStringLiteral("Database compacted"));
        } else if (clsDatabase::CompactionPassedOver(db->LastError())) {
            // Nothing changed; the next start tries again.
            MLog::WriteLog(QStringLiteral("Database not compacted: ") + db->LastErrorDescription());
            // Only the user can make room on a full disk: told, and the start goes on.
            if (db->LastError() == JetEngine::kCompactionNoRoom) {
                // The waiting window is closed before a message is shown. On this path CloseForm
                // is called once more after the branches.
                wait.CloseForm();
                MQLGlobal::ShowMessage(
                    res(1065), res(20981).replace(QStringLiteral("%1"), db->LastErrorDescription()),
                    MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
            }
        } else {
            wait.CloseForm();
            MLog::WriteLog(QStringLiteral("Database could not be compacted: ") +
                           QString::number(db->LastError()) + u' ' + db->LastErrorDescription());
            // The hotline's text holds no place for the cause: it goes before it.
            MQLGlobal::ShowMessage(
                modResourceString::GetResTextArgs(
                    1063, {{QStringLiteral("%1"), Variant(int(db->LastError()))}}),
                db->LastErrorDescription() + QStringLiteral("\n\n") + res(1515),
                MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
            endWithError();
            return false;
        }
        wait.CloseForm();
    }

    {
        clsRegistry money;
        if (money.RegOpen(HKEY_CLASSES_ROOT,
                          QStringLiteral("ofc.Document\\shell\\Open\\Command"))) {
            QString command;
            // Finding the key is not enough: the command also has to be readable for the program
            // to count as present.
            modGlobal::SetMoneyAvailable(money.GetString(QString(), command));
            money.RegClose();
            MLog::WriteLog(QStringLiteral("MS Money available"));
        } else {
            // Without the setting the desktop is asked for a program that opens OFC files.
            modGlobal::SetMoneyAvailable(MMoneyOpener::DesktopOpensOfcFiles());
        }
    }
    modGlobal::SetClientSelectionDue(modRegistryApp::GetShowClientSelection());

    // Without the switch the database is opened exclusively; reopenDatabase reads the same switch
    // and so keeps the mode.
    const bool shared = IsSharedOpenRequested(commandLine());
    if (!db->OpenDatabase(!shared, false, true)) {
        showDatabaseError(db->LastError(), db->LastErrorDescription());
        endWithError();
        return false;
    }
    MLog::WriteLog(QStringLiteral("Database opened"));
    // Registered only after the database is open. They let a backup or restore close everything
    // that uses the connection and open it again; Unload takes them away before the host is
    // released.
    CBackupRestore::SetDatabaseHolders(
        {[this] { releaseDatabaseHolders(); }, [this] { return reopenDatabase(); }});
    // An order file whose hand-over a crash interrupted is put in place (or removed) before
    // anything can send it.
    QList<OrderFileHandOver::Waiting> waiting;
    // One that must wait (its stick not in, its folder not readable) is told: the order is
    // marked written while its file is not in place yet. The user may let it go (a stick that
    // is lost), else the box comes again at the next start; No is the default.
    if (QString why; !OrderFileHandOver::Recover(*db, &why, &waiting) && !why.isEmpty()) {
        // With nothing in the waiting list there is nothing to let go, so the user is only told.
        // Otherwise Yes gives up the listed files, and what came of it is shown afterwards.
        if (waiting.isEmpty()) {
            MQLGlobal::ShowMessage(res(1430), why, MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        } else if (MQLGlobal::ShowMessage(res(1430), why + QStringLiteral("\n\n") + res(21514),
                                          MQLGlobal::vbExclamation | MQLGlobal::vbDefaultButton2,
                                          MQLGlobal::vbYesNo) == MQLGlobal::vbYes) {
            QString done;
            OrderFileHandOver::LetGo(*db, waiting, &done);
            if (!done.isEmpty())
                MQLGlobal::ShowMessage(res(1430), done, MQLGlobal::vbInformation,
                                       MQLGlobal::vbOKOnly);
        }
    }
    modGlobal::CheckDataVersion();
    PurgeSADArchive(today());
    const int16_t language = modResourceString::GetLanguage();
    MHelp::SetApplicationHelpFile(MHelp::GetHelpFile(language, QString(), 0, true));
    MHelp::SetHelpFile(MHelp::GetHelpFile(language, QString(), 0, false));

    std::shared_ptr<JetRecordset> clients;
    if (!db->OpenRecordset(clients,
                           QStringLiteral("SELECT CLI_Id, CLI_Name, CLI_Description ") +
                               QStringLiteral("FROM Bookkeepings INNER JOIN Clients ON "
                                              "Bookkeepings.BKP_Id = Clients.CLI_BookkeepingId ") +
                               QStringLiteral("WHERE BKP_Name='Quillora' AND BKP_Installed=TRUE;"),
                           4))
        throw AppError(db->LastError(), db->LastErrorDescription());
    // At least one client must belong to an installed bookkeeping of this program; the steps below
    // read a current client from the list.
    if (clients->IsEOF()) {
        clients->Close();
        MQLGlobal::ShowMessage(QString(), res(1634), MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        endWithError();
        return false;
    }
    long clientId = 0;
    // The client used last is tried first. Without one the first in the list is taken, and the
    // selection is marked as due so that the user can choose.
    if (auto last = modRegistryApp::GetLastUsedClient()) {
        clientId = *last;
    } else {
        clientId = long(clients->Fields(QStringLiteral("CLI_Id")).Value().toLong());
        modGlobal::SetClientSelectionDue(true);
    }
    clients->FindFirst(QStringLiteral("CLI_Id  = ") + QString::number(clientId));
    // The remembered client may no longer be in the list. The failed search is followed by a move
    // to the first row, so the name and description read below belong to the id that is set.
    if (clients->NoMatch()) {
        clients->MoveFirst();
        clientId = long(clients->Fields(QStringLiteral("CLI_Id")).Value().toLong());
        modGlobal::SetClientSelectionDue(true);
    }
    modGlobal::SetCurrentClient(clientId,
                                clients->Fields(QStringLiteral("CLI_Name")).Value().toString());
    // The description may be null in the database and is then taken as empty.
    const Variant description = clients->Fields(QStringLiteral("CLI_Description")).Value();
    modGlobal::SetCurrentClientDescription(description.isNull() ? QString()
                                                                : description.toString());
    clients->Close();

    std::shared_ptr<JetRecordset> users;
    if (!db->OpenRecordset(
            users, QStringLiteral("SELECT COUNT(USR_ShortName) AS USR_CountUser FROM Users;"), 4))
        throw AppError(db->LastError(), db->LastErrorDescription());
    setAdministrator(true);
    // A COUNT query always returns one row, so no test for an empty result is needed. One user is
    // enough to switch the user administration on.
    m_usersEnabled = users->Fields(QStringLiteral("USR_CountUser")).Value().toLong() != 0;
    users->Close();

    // Has to follow the count of users, which decides where the first picture stands.
    placeClickPictures();
    setWindowIcon(QIcon(ShellPictures::picture(QStringLiteral("2135"))));
    // A picture file in the home folder replaces the built-in one, which is drawn to the
    // inner area's size.
    m_backgroundFile = QPixmap(HomeFolder::file(QStringLiteral("QuillyP02.dat")));
    paintBackground();
    LoadCaptions();
    // From now on a resize repaints the background; before this the event filter leaves it alone.
    m_loaded = true;
    return true;
}

// Takes the program down from the inside out: the backup runs while everything is still in place,
// then holders, host and recordsets go, then the windows. Both closeEvent and endWithError come
// here, so a second call has to do nothing.
void frmMain::Unload() {
    if (m_unloaded)
        return;
    // Set before the work starts, so that a close or an error raised along the way, such as a
    // failed reopening during the backup, returns at the test above.
    m_unloaded = true;
    // There is no automatic backup while the start screen is still loaded.
    if (!modGlobal::SplashLoaded()) {
        CBackupRestore::RunAutobackupAtProgramEnd(*m_dlgCommon, this, [this] {
            // Showing the window must not bring the due-payment reminder up.
            if (!isVisible()) {
                modGlobal::SetRemindPaymentsEnabled(false);
                show();
            }
        });
    }
    CBackupRestore::SetDatabaseHolders({});
    releasePluginHost();
    modGlobal::CloseAllRecordsets();
    MHelp::CloseHelp(this);
    MLog::WriteLog(QStringLiteral("Unload Main Window") + QStringLiteral("\r\n"));
    for (long index = modGlobal::EditPaymentsIndex; index <= modGlobal::SendOrdersIndex; ++index)
        modGlobal::UnloadWorkWindow(index);
    // Closing one window can free another still to come (a dialog takes its picker along):
    // each is looked at only while it exists.
    QList<QPointer<QWidget>> others;
    // The list holds plain pointers, so each is put into a QPointer, which turns null when its
    // window is deleted.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this)
            others << window;
    for (const QPointer<QWidget>& window : others)
        if (window && window->isVisible())
            window->close();
    // Load reads this value at the next start to choose the client.
    modRegistryApp::SetLastUsedClient(qint32(modGlobal::CurrentClientId()));
    hide();
    // Comes last: whoever receives the signal finds the window hidden and the host and recordsets
    // released.
    emit programEnded(m_exitCode);
}

// Only a close that comes from the window system is held back by an open dialog. One started in
// code, as by the exit command, goes through.
void frmMain::closeEvent(QCloseEvent* event) {
    // The close box while a dialog of this window runs: the dialog is answered first.
    if (event->spontaneous() && !m_unloaded && modGlobal::WaitsForDialog(this)) {
        QApplication::beep();
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

void frmMain::fileExit() {
    // Goes through closeEvent, so the menu entry and the close box end the program the same way.
    close();
}

void frmMain::fileExport() {
    CExport exporter;
    exporter.Execute(this, CExport::intEXPORTTYPE_PAYMENTS);
}

void frmMain::fileArchive() {
    frmArchive archive(this);
    archive.Execute(QStringLiteral("ALL"));
}

// The client in force is noted first because the selection may change it while it is open. Only a
// result of 1 keeps the new client and rebuilds the debit accounts; any other result puts number,
// name and description back.
void frmMain::fileClient() {
    const long id = modGlobal::CurrentClientId();
    const QString name = modGlobal::CurrentClientName();
    const QString description = modGlobal::CurrentClientDescription();
    if (frmSelectClient::Execute(modGlobal::CurrentUserId(),
                                 modGlobal::CurrentUserIsAdministrator(), this) == 1) {
        if (!modGlobal::RebuildUserDebitors(modGlobal::CurrentUserId())) {
            endWithError();
            return;
        }
    } else {
        modGlobal::SetCurrentClient(id, name);
        modGlobal::SetCurrentClientDescription(description);
    }
    modGlobal::RefreshMainUI();
}

// Lets go from the users to the source: the work windows' recordsets, all other recordsets, the
// connector and last the connection. Each successful use has to be followed by reopenDatabase.
void frmMain::releaseDatabaseHolders() {
    for (long index = modGlobal::EditPaymentsIndex; index <= modGlobal::SendOrdersIndex; ++index)
        modGlobal::CallIfPresent(modGlobal::GetWorkWindow(index), "UnloadRecordset");
    modGlobal::CloseAllRecordsets();
    // The live bank connector holds a database object on this connection: it goes first and
    // is made again on the reopened database.
    if (COrvexa* host = modGlobal::Orvexa())
        host->DetachComponent();
    if (clsDatabase* db = modGlobal::Database())
        db->CloseDataBase();
}

// Counterpart of releaseDatabaseHolders. If the opening or the rebuild of the accounts fails, the
// program has already been ended when false is returned, so a caller should only return and not
// touch the windows.
bool frmMain::reopenDatabase() {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return false;
    const bool shared = IsSharedOpenRequested(commandLine());
    const bool reopened = db->OpenDatabase(!shared, false, true);
    COrvexa* host = modGlobal::Orvexa();
    // The connector needs the new connection, so it is attached again only after an opening that
    // succeeded.
    if (reopened && host)
        host->ReattachComponent();
    if (!reopened) {
        showDatabaseError(db->LastError(), db->LastErrorDescription());
        endWithError();
        return false;
    }
    // The session's debit accounts live in the connection: a new one starts without them.
    if (!modGlobal::RebuildUserDebitors(modGlobal::CurrentUserId())) {
        endWithError();
        return false;
    }
    return true;
}

void frmMain::setCommonDialog(std::unique_ptr<CommonDialog> dialog) {
    // The window owns the dialog and the old one is destroyed here, so this must not happen while
    // a backup or restore is using it.
    m_dlgCommon = std::move(dialog);
}

void frmMain::toolsOptions() {
    frmToolsOptions options(this);
    options.Execute(modGlobal::CurrentUserId());
}

void frmMain::toolsBank() {
    frmToolsBankConfiguration bank(this);
    bank.Execute();
}

void frmMain::toolsPost() {
    frmToolsPostConfiguration post(this);
    post.Execute();
}

void frmMain::fileBackup() {
    CBackupRestore backup(this);
    backup.Backup(*m_dlgCommon, false);
    // The backup may have had to reopen the database, and a failure there ends the program; the
    // windows are then not refreshed any more.
    if (!m_unloaded)
        modGlobal::RefreshMainUI();
}

void frmMain::fileRestore() {
    CBackupRestore restore(this);
    restore.Restore(*m_dlgCommon);
    if (!m_unloaded)
        modGlobal::RefreshMainUI();
}

// Runs the compaction on the user's command while the program is open. Success and the harmless
// refusals leave the program running with the database open again; any other error ends it after
// the message.
void frmMain::CompactDatabase() {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return;
    frmProcessing wait(this);
    wait.Execute(res(1396));
    // The file is replaced by its compacted copy: every recordset and the database itself
    // are closed first and the database is opened again in the same mode afterwards.
    releaseDatabaseHolders();
    const bool compacted = db->Compact();
    // Number and text are copied now because opening the database again may replace the last
    // error.
    const long error = compacted ? 0 : db->LastError();
    const QString description = compacted ? QString() : db->LastErrorDescription();
    const bool reopened = reopenDatabase();
    wait.CloseForm();
    // reopenDatabase has already told the user and ended the program.
    if (!reopened)
        return;
    // Refreshed before any message, since the work windows lost their recordsets when the database
    // was closed.
    modGlobal::RefreshMainUI();
    if (compacted) {
        modRegistryApp::SetLastCompact(today());
    } else if (error == 3356) {
        // Another program holds the file: say that it was not compacted instead of claiming
        // success (1521 is the text for a database that could not be opened).
        MQLGlobal::ShowMessage(res(1065), res(20100), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
        return;
    } else if (clsDatabase::CompactionPassedOver(error)) {
        // The user's rights or the database's place do not allow it: nothing changed, and
        // the program goes on.
        MQLGlobal::ShowMessage(res(1065), res(20981).replace(QStringLiteral("%1"), description),
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return;
    } else {
        MQLGlobal::ShowMessage(
            modResourceString::GetResTextArgs(1063, {{QStringLiteral("%1"), Variant(int(error))}}),
            description + QStringLiteral("\n\n") + res(1515), MQLGlobal::vbCritical,
            MQLGlobal::vbOKOnly);
        endWithError();
        return;
    }
    MQLGlobal::ShowMessage(res(1349), res(1633), MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
}

void frmMain::helpFirstSteps() {
    MHelp::ShowHelpContext(this, 1202, QString());
}

void frmMain::helpTopics() {
    MHelp::ShowHelpContents(this, QString());
}

void frmMain::helpConnectorTopics() {
    MHelp::ShowHelpContents(
        this, MHelp::GetHelpFile(modResourceString::GetLanguage(), QString(), 2, false));
}

void frmMain::helpHints() {
    MHelp::ShowHelpContext(
        this, 1050, MHelp::GetHelpFile(modResourceString::GetLanguage(), QString(), 0, false));
}

void frmMain::toolsInternet() {
    MInternetSettings::ShowInternetSettings(this);
}

void frmMain::helpAbout() {
    frmAboutBox about(this);
    about.exec();
}

void frmMain::helpWeb() {
    modGlobal::OpenDocument(modGlobal::ProductWebSite());
}

// Moves the picture 2 pixels right and down and draws the border where it stood before: the shift
// back by 2 cancels the move. releasePicture must undo exactly this amount, or the picture would
// wander with each click.
void frmMain::pressPicture(QLabel* picture) {
    picture->move(picture->pos() + QPoint(2, 2));
    m_clickBorder->setGeometry(picture->geometry().translated(-2, -2));
    m_clickBorder->show();
}

void frmMain::releasePicture(QLabel* picture) {
    picture->move(picture->pos() - QPoint(2, 2));
    m_clickBorder->hide();
    // Drawn before the window switch starts; no event runs under this handler.
    picture->parentWidget()->repaint();
}

// Handles the mouse on the pictures and the hint, and the resize of the body. A click on a picture
// takes two events: the press sets m_pressed and moves it, the release moves it back and opens the
// work window.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // The drawn background follows the inner area's size.
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        if (m_loaded)
            paintBackground();
        // False lets the label handle the resize as well.
        return false;
    }
    if (watched->objectName() == QLatin1String("picHint") &&
        event->type() == QEvent::MouseButtonRelease) {
        helpHints();
        return true;
    }
    for (long index = 0; index < 3; ++index) {
        QLabel* picture = m_clickPictures[index];
        // A picture that is disabled takes no part, so its work window cannot be opened from here.
        if (watched != picture || !picture->isEnabled())
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            // In What's-This mode a press neither moves the picture nor switches.
            if (QWhatsThis::inWhatsThisMode())
                return false;
            m_pressed = true;
            pressPicture(picture);
        } else if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
            // Cleared before the work window is shown, so events that come in during the switch
            // find no press pending.
            m_pressed = false;
            releasePicture(picture);
            // The position is relative to the picture. Letting go outside it cancels the click: at
            // a width of 200, only x from 0 to 199 counts.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (at.x() >= 0 && at.x() < picture->width() && at.y() >= 0 &&
                at.y() < picture->height())
                modGlobal::ShowWorkWindow(index + 1);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        clsDatabase* db = modGlobal::Database();
        // Every activation of the window comes here, also during the start and the end, so the
        // reminder needs both its switch on and a database that is open.
        if (modGlobal::RemindPaymentsEnabled() && db && db->Database()) {
            FRemindPayments reminder;
            reminder.Execute(false, this);
        }
        if (auto* navigation = findChild<ctlToolBar*>(QStringLiteral("ctlToolBar")))
            navigation->CheckShowPreparePayments();
    }
    return QMainWindow::event(event);
}

// The built-in picture is drawn for the body's size and the screen's pixel ratio, so it has to be
// made again after a resize. A picture from the home folder keeps its pixels and is scaled by the
// label.
void frmMain::paintBackground() {
    auto* body = findChild<QLabel*>(QStringLiteral("imgMain"));
    const QPixmap background = m_backgroundFile.isNull()
                                   ? ShellPictures::picture(QStringLiteral("QuillyP02"),
                                                            body->size(), body->devicePixelRatioF())
                                   : m_backgroundFile;
    if (!background.isNull())
        body->setPixmap(background);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_resizing || isMinimized())
        return;
    // Keeps a resize caused by the placing itself from starting the placing again.
    m_resizing = true;
    if (!m_usersEnabled)
        placeClickPictures();
    m_resizing = false;
    // Keeps the hint 5 pixels from the right edge at any width; its height in the window does not
    // change.
    if (auto* hint = findChild<QLabel*>(QStringLiteral("picHint")))
        hint->move(centralWidget()->width() - hint->width() - 5, hint->y());
}
