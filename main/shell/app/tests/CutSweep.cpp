// The cut sweep: every disk write of the program's steps on a stick (exFAT, NTFS, FAT through
// FUSE) is cut in turn, the stick pulled and put back, and then the next start, the same step
// again, a restore first and a restore on another computer (a fresh home) are run from what the
// cut left. After each it checks one whole copy of the user's file under its name, words that
// are true of what the disk shows, and nothing of the step left once the program has started.
// Run by scripts/cut-sweep, not by the test suite: a full sweep takes long.
//
//   ql_cut_sweep [--steps=backup-new,backup-over,compaction,restore,dta-over,dta-new]
//                [--disks=exfat,ntfs,vfat] [--rooms=1.05,1.3,3] [--max-cuts=N]
//                [--last=K] [--cuts=FROM-TO] [--stick-mb=32] [--verbose]
//
// --max-cuts=N spreads N cuts evenly over the step's writes (all of them without it); --last=K
// adds every cut in the last K writes (where the renames and the clean-up fall); --cuts keeps to
// the cuts after FROM to TO writes (the step uncut is tried where FROM is 0).
//
// The same program is its own child for the steps the program runs in a process of their own:
//   ql_cut_sweep child start <database>         (the program's start, the compaction due)
//   ql_cut_sweep child dta <database> <file>    (order 10 written as a DTA file)
// Backups and restores run in ql_backup_trial. A child writes every message it shows to the file
// QL_SWEEP_MESSAGES names, one a line.

#include "BackupTestSupport.h"
#include "BackupVolumes.h"
#include "CaseBlindDisk.h"
#include "DbResources.h"
#include "FillerDatabase.h"
#include "JetEngine.h"
#include "JetError.h"
#include "MQLGlobal.h"
#include "TestDatabase.h"
#include "clsDTATransfer.h"
#include "clsDatabase.h"
#include "frmMain.h"
#include "modGlobal.h"
#include "modMain.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <future>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kMachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

// ---------------------------------------------------------------------------------------------
// The children.

// Every message to the file QL_SWEEP_MESSAGES names, answered with the button Enter presses.
void logMessages() {
    const QString messages = qEnvironmentVariable("QL_SWEEP_MESSAGES");
    MQLGlobal::setMessageHandler([messages](const MQLGlobal::MessageRequest& request) {
        QFile file(messages);
        if (!messages.isEmpty() && file.open(QIODevice::Append))
            file.write(request.prompt.simplified().toUtf8() + '\n');
        return MQLGlobal::defaultButtonOfStyle(request.style);
    });
}

// The program's start on the database, a compaction due at every start; exit 0 once the main
// window is shown, 1 where the start ended.
int childStart(const QString& database) {
    logMessages();
    const auto machine = [](const char* name, const QString& text) {
        modRegistryApp::SetRegString(QStringLiteral("Database"), QLatin1String(name), text,
                                     kMachineRoot, HKEY_LOCAL_MACHINE);
    };
    machine("NAME", database);
    modRegistryApp::SetRegLong(QStringLiteral("Database"), QStringLiteral("Compact Interval [d]"),
                               0, kMachineRoot, HKEY_LOCAL_MACHINE);
    modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("RemindPayments"), 0);
    modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("ShowClientSelection"),
                               0);
    modRegistryApp::SetLastUsedClient(1);
    modMain::StartApplication();
    if (!QTest::qWaitFor([] { return modMain::StartupFinished(); }, 120000)) {
        std::fprintf(stderr, "the start did not end\n");
        ::_exit(2);
    }
    const bool window = modMain::MainWindow() != nullptr;
    modMain::Shutdown();
    std::fprintf(stderr, window ? "main window\n" : "no main window\n");
    return window ? 0 : 1;
}

// Order 10 of the database written to the file, as the order dialog writes it.
int childDta(const QString& database, const QString& file) {
    logMessages();
    clsDatabase db;
    if (!db.Initialize(database, QString(), QStringLiteral("admin"), QString(), true, false) ||
        !db.OpenDatabase(true, false, true)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(database));
        return 3;
    }
    modGlobal::SetDatabase(&db);
    clsDTATransfer writer;
    writer.setToday(QDate(2024, 3, 12));
    writer.setShowProgress(false);
    const bool ok = writer.Transfer(file, QStringLiteral("MUSTR"), QStringLiteral("ORD01"), 10,
                                    QDateTime());
    modGlobal::SetDatabase(nullptr);
    db.CloseDataBase();
    return ok ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Counting the disk writes of a step: the stick's server followed as CaseBlindDisk follows it
// for its cuts (its main thread, each write to the disk at its entry, answers to the kernel not
// counted), so that a cut after N writes falls before the step's (N+1)th.

class WriteCounter {
public:
    ~WriteCounter() { stop(); }
    bool start(pid_t server) {
        std::promise<bool> attached;
        std::future<bool> started = attached.get_future();
        m_server = server;
        m_thread = std::thread([this, &attached] { follow(attached); });
        if (!started.get()) {
            m_thread.join();
            return false;
        }
        return true;
    }
    // Lets the server go on alone; the writes counted.
    int stop() {
        if (m_thread.joinable()) {
            m_stop = true;
            ::kill(m_server, SIGCONT); // a stop the follower sees, to let go
            m_thread.join();
        }
        return m_count;
    }

private:
    static bool isFuseChannel(pid_t server, unsigned long long fd) {
        char link[64] = {};
        const QByteArray path = QStringLiteral("/proc/%1/fd/%2").arg(server).arg(fd).toLatin1();
        const ssize_t n = ::readlink(path.constData(), link, sizeof link - 1);
        return n > 0 && std::strcmp(link, "/dev/fuse") == 0;
    }
    void follow(std::promise<bool>& attached) {
        int status = 0;
        if (::ptrace(PTRACE_SEIZE, m_server, nullptr, PTRACE_O_TRACESYSGOOD) != 0 ||
            ::ptrace(PTRACE_INTERRUPT, m_server, nullptr, nullptr) != 0 ||
            ::waitpid(m_server, &status, __WALL) != m_server) {
            attached.set_value(false);
            return;
        }
        attached.set_value(true);
        int signal = 0;
        for (;;) {
            if (::ptrace(PTRACE_SYSCALL, m_server, nullptr, signal) != 0 ||
                ::waitpid(m_server, &status, __WALL) != m_server || !WIFSTOPPED(status))
                return;
            signal = 0;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                if (m_stop) {
                    ::ptrace(PTRACE_DETACH, m_server, nullptr, nullptr);
                    return;
                }
                if (status >> 16 == 0 && WSTOPSIG(status) != SIGTRAP)
                    signal = WSTOPSIG(status);
                continue;
            }
            user_regs_struct regs{};
            if (::ptrace(PTRACE_GETREGS, m_server, nullptr, &regs) != 0)
                return;
            const bool entry = regs.rax == static_cast<unsigned long long>(-ENOSYS);
            if (entry &&
                (regs.orig_rax == SYS_pwrite64 || regs.orig_rax == SYS_write ||
                 regs.orig_rax == SYS_pwritev || regs.orig_rax == SYS_writev) &&
                !isFuseChannel(m_server, regs.rdi))
                ++m_count;
        }
    }

    pid_t m_server = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_count = 0;
};

// ---------------------------------------------------------------------------------------------
// Files.

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The loop device an exFAT stick's image is served through, written out and its cache dropped,
// so that the image file holds what the stick holds and a copy put into it is what the stick
// reads next (a cache the device keeps while another process holds it open would outlive the
// copy). Nothing to do for an image no loop device serves.
void settleLoopDevice(const QString& image) {
    const QByteArray wanted = QFileInfo(image).canonicalFilePath().toLocal8Bit();
    for (const QString& name : QDir(QStringLiteral("/sys/block")).entryList(
             {QStringLiteral("loop*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile backing(QStringLiteral("/sys/block/%1/loop/backing_file").arg(name));
        if (!backing.open(QIODevice::ReadOnly) || backing.readAll().trimmed() != wanted)
            continue;
        const int fd = ::open(QFile::encodeName(QStringLiteral("/dev/") + name).constData(),
                              O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::ioctl(fd, BLKFLSBUF, 0);
            ::close(fd);
        }
    }
}

// Byte by byte, into the same file where it is there (a loop device serves the image by its
// inode): the library's copy, through sendfile, leaves an empty file on a FAT stick's server.
bool copyFile(const QString& from, const QString& to) {
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(1 << 20, '\0');
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n)
            return false;
    }
    return out.flush();
}

// The folder as a copy of another (made anew).
bool copyFolder(const QString& from, const QString& to) {
    QDir(to).removeRecursively();
    std::error_code error;
    std::filesystem::copy(QFile::encodeName(from).constData(), QFile::encodeName(to).constData(),
                          std::filesystem::copy_options::recursive, error);
    return !error;
}

// The names in a folder (hidden ones too), sorted.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs |
                                      QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Whether a name the disk lists cannot be read (what a cut ntfs-3g rename leaves until a disk
// check).
bool unreadable(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EIO;
    char byte = 0;
    const bool failed = ::pread(fd, &byte, 1, 0) < 0 && errno == EIO;
    ::close(fd);
    return failed;
}

// The client a set holds, read back whole; "<damaged>" where it does not read whole, "<none>"
// where there is no file.
QString clientOfSet(const QString& set, const QString& scratch) {
    if (!QFileInfo(set).isFile())
        return QStringLiteral("<none>");
    // Read from a copy on the local disk: what the stick gives read by read.
    const QString copy = scratch + QStringLiteral(".set");
    if (!copyFile(set, copy))
        return QStringLiteral("<unreadable>");
    QFile::remove(scratch);
    int result = -1;
    {
        BackupVolumes::FilePayload out(scratch, true);
        BackupVolumes::SetReader reader;
        result = reader.Read(
            [&](int) { return std::make_unique<BackupVolumes::FileVolumeSource>(copy); }, out);
    }
    if (result != 0 || queryOne(scratch, "PRAGMA integrity_check") != QStringLiteral("ok"))
        return QStringLiteral("<damaged>");
    return queryOne(scratch, "SELECT CLI_Name FROM Clients");
}

// What a database holds, in a word: "<none>" without a file, "<damaged>" where it does not pass
// the integrity check, else its client and the count of its filler rows.
QString databaseContent(const QString& path) {
    if (!QFileInfo(path).isFile())
        return QStringLiteral("<none>");
    if (queryOne(path, "PRAGMA integrity_check") != QStringLiteral("ok"))
        return QStringLiteral("<damaged>");
    return queryOne(path, "SELECT CLI_Name FROM Clients") + u'/' +
           queryOne(path, "SELECT COUNT(*) FROM Filler");
}

// ---------------------------------------------------------------------------------------------
// What the program says.

QString german(int number) {
    const int16_t before = modResourceString::GetLanguage();
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    QString text = modResourceString::GetResText(int16_t(number));
    modResourceString::SetLanguage(before);
    return text.simplified();
}

struct Words {
    QStringList unchanged; // sentences that say the earlier file is unchanged, without a condition
    QStringList promised;  // that the new file is put in place at the next start
    QString backupDone;
};

const Words& words() {
    static const Words w = [] {
        Words out;
        const auto after = [](int number, const QString& from) {
            const QString text = german(number);
            return text.mid(text.lastIndexOf(from) + from.size()).trimmed();
        };
        out.unchanged << after(22106, QStringLiteral(").")) << after(21589, QStringLiteral("%2."))
                      << german(22164)
                      << german(20981).section(QRegularExpression(QStringLiteral("\\\\n|\\n")), 0,
                                               0).trimmed();
        // "... wird beim nächsten Start des Programms an ihren Platz gebracht"; "... bringt sie
        // bei seinem nächsten Schritt mit dieser Datei an ihren Platz."
        out.promised << german(22084).section(QStringLiteral("%3"), 1).section(u';', 0, 0).trimmed()
                     << after(21591, QStringLiteral("%3;"));
        out.backupDone = german(1563);
        return out;
    }();
    return w;
}

bool saysUnchanged(const QString& said) {
    for (const QString& sentence : words().unchanged)
        if (!sentence.isEmpty() && said.contains(sentence))
            return true;
    return false;
}
bool promisesThePlace(const QString& said) {
    for (const QString& sentence : words().promised)
        if (!sentence.isEmpty() && said.contains(sentence))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Running a step.

struct Run {
    int exitCode = -1; // -1: ended by a signal or did not end
    QString said;      // the messages shown, one a line
    QString log;       // stderr
    QString text() const {
        QString out = said.simplified();
        if (exitCode < 0)
            out += QStringLiteral(" [ended by a signal: ") + log.simplified().right(200) + u']';
        return out.isEmpty() ? QStringLiteral("(no words)") : out;
    }
};

// A stick's server that hangs (fusefat loops for ever in some removals on a nearly full disk)
// holds the step in the kernel until it is killed: `hung` pulls the stick, then the step ends.
Run runProgram(const QString& program, const QStringList& args, const QString& home,
               const QString& scratch, const std::function<void()>& hung = {}) {
    const QString messages = scratch + QStringLiteral("/messages.txt");
    QFile::remove(messages);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLORA_HOME"), home);
    env.insert(QStringLiteral("QL_SWEEP_MESSAGES"), messages);
    env.insert(QStringLiteral("QL_TRIAL_MESSAGES"), messages);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run run;
    if (!process.waitForFinished(150000)) {
        if (hung)
            hung();
        process.kill();
        process.waitForFinished();
        run.log = QStringLiteral("did not end in 150 seconds (the stick's server pulled)");
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.log += QString::fromUtf8(process.readAllStandardError());
    run.said = QString::fromUtf8(bytesOf(messages)).trimmed();
    return run;
}

// ---------------------------------------------------------------------------------------------
// The steps.

enum class Step { BackupNew, BackupOver, Compaction, Restore, DtaOver, DtaNew };
enum class Then { Start, Again, Restore, Elsewhere };

const char* stepName(Step s) {
    switch (s) {
    case Step::BackupNew: return "backup-new";
    case Step::BackupOver: return "backup-over";
    case Step::Compaction: return "compaction";
    case Step::Restore: return "restore";
    case Step::DtaOver: return "dta-over";
    case Step::DtaNew: return "dta-new";
    }
    return "?";
}
const char* thenName(Then t) {
    switch (t) {
    case Then::Start: return "next start";
    case Then::Again: return "the step again";
    case Then::Restore: return "a restore first";
    case Then::Elsewhere: return "a restore on another computer";
    }
    return "?";
}

// What follows a cut of each step. A restore and a compaction have the database on the stick:
// their step again is a restore, the next start a compaction. An order file's database lies in
// the home: a restore of it is the user's going back, after which its marks no longer speak of
// the order file.
QList<Then> followUps(Step s) {
    switch (s) {
    case Step::BackupNew:
    case Step::BackupOver: return {Then::Start, Then::Again, Then::Restore, Then::Elsewhere};
    case Step::Compaction: return {Then::Start, Then::Restore, Then::Elsewhere};
    case Step::Restore: return {Then::Start, Then::Again, Then::Elsewhere};
    case Step::DtaOver:
    case Step::DtaNew: return {Then::Start, Then::Again};
    }
    return {};
}

bool databaseOnTheStick(Step s) {
    return s == Step::Compaction || s == Step::Restore;
}
bool isBackup(Step s) {
    return s == Step::BackupNew || s == Step::BackupOver;
}
bool isDta(Step s) {
    return s == Step::DtaOver || s == Step::DtaNew;
}

// The files every combination starts from, made once.
struct Models {
    QString folder;
    QString alt;        // this week's database (client ALT)
    QString neu;        // last week's (NEU)
    QString neuSet;     // last week's set
    qint64 setSize = 0; // a set of ALT
    QString stickDb;    // a database a compaction makes smaller (STICK)
    QString stickContent;
    qint64 compacted = 0;
    QString fresh;      // another computer's new database (LEER)
    QString dta;        // the order database
    QByteArray dtaFile; // the order file it writes
    QByteArray earlierDta;
};

struct Outcome {
    int tried = 0;
    int passed = 0;
    int failed = 0;
    int writes = -1;
    QString first;
};

struct Options {
    QList<Step> steps{Step::BackupNew, Step::BackupOver, Step::Compaction,
                      Step::Restore,   Step::DtaOver,    Step::DtaNew};
    QList<CaseBlindDisk::Kind> disks{CaseBlindDisk::Kind::Exfat, CaseBlindDisk::Kind::Ntfs,
                                     CaseBlindDisk::Kind::Vfat};
    QList<double> rooms{1.05, 1.3, 3};
    int maxCuts = 0; // 0: every write
    int last = 0;    // the cuts in the last writes of the step, all of them
    int from = 0;    // the cuts after from..to writes only (to -1: to the last)
    int to = -1;
    int stickMegabytes = 32;
    bool verbose = false;
    bool keep = false; // the work folders (stick images, homes) kept
};

const char* kindName(CaseBlindDisk::Kind k) {
    return k == CaseBlindDisk::Kind::Exfat ? "exfat" : k == CaseBlindDisk::Kind::Ntfs ? "ntfs"
                                                                                      : "vfat";
}

QString self() {
    return QCoreApplication::applicationFilePath();
}

// One combination: a step on a stick with a room.
class Combination {
public:
    Combination(const Options& options, const Models& models, Step step,
                CaseBlindDisk::Kind kind, double room)
        : o(options), m(models), step(step), kind(kind), room(room) {}

    Outcome run();

private:
    const Options& o;
    const Models& m;
    Step step;
    CaseBlindDisk::Kind kind;
    double room;
    QTemporaryDir work;
    std::unique_ptr<CaseBlindDisk> disk;
    QString image, preparedImage, cutImage, home, preparedHome, cutHome, scratch;

    QString path(const char* name) const { return work.filePath(QLatin1String(name)); }
    QString stick() const { return disk->folder(); }
    // The folder the user's file lies in, and the file.
    QString folder() const { return isDta(step) ? stick() + QStringLiteral("/orders") : stick(); }
    QString target() const {
        if (isBackup(step))
            return stick() + QStringLiteral("/Sicherung.ql9");
        if (isDta(step))
            return folder() + QStringLiteral("/24031201.dta");
        return stick() + QStringLiteral("/Firma.mdb");
    }
    QString homeDatabase(const QString& h) const { return h + QStringLiteral("/quillora.db"); }
    // The database the program starts on.
    QString database(const QString& h) const {
        return databaseOnTheStick(step) ? target() : homeDatabase(h);
    }

    Run program(const QString& program, const QStringList& args, const QString& h) {
        return runProgram(program, args, h, scratch, [this] {
            disk->cutInARename();
            disk->cutOff();
        });
    }
    Run trial(const QStringList& args, const QString& h) {
        return program(QStringLiteral(QL_BACKUP_TRIAL), args, h);
    }
    Run start(const QString& h) {
        return program(self(), {QStringLiteral("child"), QStringLiteral("start"), database(h)}, h);
    }
    // The step itself, in the home given.
    Run doStep(const QString& h) {
        switch (step) {
        case Step::BackupNew:
        case Step::BackupOver:
            return trial({QStringLiteral("backup"), homeDatabase(h), target()}, h);
        case Step::Compaction: return start(h);
        case Step::Restore: return trial({QStringLiteral("restore"), target(), m.neuSet}, h);
        case Step::DtaOver:
        case Step::DtaNew:
            return program(self(),
                           {QStringLiteral("child"), QStringLiteral("dta"), homeDatabase(h),
                            target()},
                           h);
        }
        return {};
    }

    bool pullAndSave(const QString& to) {
        disk->cutInARename();
        if (!disk->pull())
            return false;
        settleLoopDevice(image);
        return to.isEmpty() || copyFile(image, to);
    }
    bool putBack(const QString& from) {
        settleLoopDevice(image);
        const bool copied = copyFile(from, image);
        settleLoopDevice(image);
        return copied && disk->plugIn();
    }

    // What lies under the name now, in a word the checks compare: for a set its client, for a
    // database its content, for an order file "earlier", "new", "<none>" or "<other>".
    QString underTheName() {
        const QString t = target();
        if (isBackup(step))
            return clientOfSet(t, scratch + QStringLiteral("/check.db"));
        if (databaseOnTheStick(step))
            return databaseContent(t);
        if (!QFileInfo(t).isFile())
            return QStringLiteral("<none>");
        const QByteArray bytes = bytesOf(t);
        return bytes == m.dtaFile     ? QStringLiteral("new")
               : bytes == m.earlierDta ? QStringLiteral("earlier")
                                       : QStringLiteral("<other %1 bytes>").arg(bytes.size());
    }
    // What the earlier file and the new one are, in the same words; empty where there is none.
    QString earlierWord() const {
        switch (step) {
        case Step::BackupNew:
        case Step::DtaNew: return QStringLiteral("<none>");
        case Step::BackupOver: return QStringLiteral("NEU");
        case Step::Compaction: return m.stickContent;
        case Step::Restore: return QStringLiteral("ALT/300");
        case Step::DtaOver: return QStringLiteral("earlier");
        }
        return {};
    }
    QString newWord() const {
        switch (step) {
        case Step::BackupNew:
        case Step::BackupOver: return QStringLiteral("ALT");
        case Step::Compaction: return m.stickContent;
        case Step::Restore: return QStringLiteral("NEU/300");
        case Step::DtaOver:
        case Step::DtaNew: return QStringLiteral("new");
        }
        return {};
    }
    // The new file whole somewhere in the folder (under the name or a name of the step's).
    bool wholeNewCopyIn(const QString& dir) {
        for (const QString& name : namesIn(dir)) {
            const QString p = dir + u'/' + name;
            if (name.startsWith(QLatin1String("filler")) || unreadable(p))
                continue;
            if (isBackup(step) &&
                clientOfSet(p, scratch + QStringLiteral("/check.db")) == QStringLiteral("ALT"))
                return true;
            if (isDta(step) && bytesOf(p) == m.dtaFile)
                return true;
            if (step == Step::Restore && !name.endsWith(QLatin1String(".lock")) &&
                databaseContent(p) == newWord())
                return true;
        }
        return false;
    }
    QString orderState(const QString& h) const {
        return queryOne(homeDatabase(h), "SELECT ORD_State FROM Orders WHERE ORD_Id = 10");
    }

    QStringList checkAfterTheStart(const Run& started, const QString& h, bool promised,
                                   bool newCopyAfterTheCut, Then then);
    QStringList oneCut(int writes, bool* came);
    bool prepare(QString* why);
};

bool Combination::prepare(QString* why) {
    if (o.keep) {
        work.setAutoRemove(false);
        std::printf("%s %s %.2f works in %s\n", stepName(step), kindName(kind), room,
                    qPrintable(work.path()));
    }
    scratch = path("scratch");
    QDir().mkpath(scratch);
    disk = std::make_unique<CaseBlindDisk>(path("stick"), kind, QString(),
                                           qint64(o.stickMegabytes) << 20);
    if (!disk->available()) {
        *why = disk->why();
        return false;
    }
    image = path("stick") + QStringLiteral("/disk.img");
    preparedImage = path("prepared.img");
    cutImage = path("cut.img");
    home = path("home");
    preparedHome = path("home.prepared");
    cutHome = path("home.cut");
    QDir().mkpath(home);
    // The home's database: this week's (backups), the order database, or none (on the stick).
    bool copied = true;
    if (isBackup(step))
        copied = copyFile(m.alt, homeDatabase(home));
    if (isDta(step))
        copied = copyFile(m.dta, homeDatabase(home));
    qint64 needs = 0;
    switch (step) {
    case Step::BackupNew: needs = m.setSize; break;
    case Step::BackupOver:
        copied = copied && copyFile(m.neuSet, target());
        needs = m.setSize;
        break;
    case Step::Compaction:
        copied = copied && copyFile(m.stickDb, target());
        needs = m.compacted;
        break;
    case Step::Restore:
        copied = copied && copyFile(m.alt, target());
        needs = QFileInfo(m.alt).size() + QFileInfo(m.neu).size();
        break;
    case Step::DtaOver:
        QDir().mkpath(folder());
        {
            QFile f(target());
            if (!f.open(QIODevice::WriteOnly) || f.write(m.earlierDta) != m.earlierDta.size()) {
                *why = QStringLiteral("the earlier order file cannot be written");
                return false;
            }
        }
        needs = m.dtaFile.size();
        break;
    case Step::DtaNew:
        QDir().mkpath(folder());
        needs = m.dtaFile.size();
        break;
    }
    if (!copied || underTheName() != earlierWord()) {
        *why = QStringLiteral("the earlier file cannot be put on the stick: ") + underTheName();
        return false;
    }
    if (disk->fillTo(qint64(double(needs) * room)) < 0) {
        *why = QStringLiteral("the stick cannot be filled to %1 bytes free").arg(needs * room);
        return false;
    }
    // Taken out whole: what the server holds is written.
    if (!disk->eject()) {
        *why = QStringLiteral("the stick cannot be taken out");
        return false;
    }
    settleLoopDevice(image);
    if (!copyFile(image, preparedImage) || !copyFolder(home, preparedHome)) {
        *why = QStringLiteral("the prepared stick cannot be kept");
        return false;
    }
    return true;
}

// The checks once the program has started after what followed the cut: the start shows its
// window, one whole copy lies under the name (the earlier or the new one, and for an order file
// as the database marks it), a promise of the cut step was kept, and nothing of the steps is left
// beside it but what the disk cannot read and the start told.
QStringList Combination::checkAfterTheStart(const Run& started, const QString& h, bool promised,
                                            bool newCopyAfterTheCut, Then then) {
    QStringList faults;
    if (started.exitCode != 0)
        faults << QStringLiteral("the start ended without its window: ") + started.text();
    const QString now = underTheName();
    QStringList allowed = step == Step::BackupNew || step == Step::DtaNew
                              ? QStringList{newWord(), QStringLiteral("<none>")}
                              : QStringList{earlierWord(), newWord()};
    // Last week's set restored into the database on the stick.
    if (databaseOnTheStick(step) && (then == Then::Restore || then == Then::Elsewhere))
        allowed << QStringLiteral("NEU/300");
    // Another computer's start knows nothing of a set this one wrote: there the restore speaks
    // for it (checked with the restore), and what this computer's next start takes stays.
    allowed.removeDuplicates();
    const bool others = then == Then::Elsewhere && !databaseOnTheStick(step);
    if (others)
        return faults;
    if (!allowed.contains(now))
        faults << QStringLiteral("under the name: %1 (expected %2)")
                      .arg(now, allowed.join(QStringLiteral(" or ")));
    if (then == Then::Start && promised && newCopyAfterTheCut && now != newWord())
        faults << QStringLiteral("promised in place at the next start, and the name holds ") +
                      now;
    if (isDta(step)) {
        const QString state = orderState(h);
        if ((state == QStringLiteral("3")) != (now == QStringLiteral("new")))
            faults << QStringLiteral("the order is marked %1, the name holds %2").arg(state, now);
    }
    QStringList left;
    const QString name = QFileInfo(target()).fileName();
    for (const QString& entry : namesIn(folder())) {
        if (entry == name || entry == name + QStringLiteral(".lock") ||
            entry.startsWith(QLatin1String("filler")) || entry == QLatin1String("orders"))
            continue;
        const QString p = folder() + u'/' + entry;
        // What only a disk check takes away, told by the start, is no fault of the program's.
        if (unreadable(p) && started.said.contains(entry))
            continue;
        left << entry + (started.said.contains(entry) ? QStringLiteral(" (told)") : QString());
    }
    if (!left.isEmpty())
        faults << QStringLiteral("left after the start: ") + left.join(u' ');
    return faults;
}

// One cut after `writes` disk writes of the step (-1: none, the step whole). Returns the faults.
QStringList Combination::oneCut(int writes, bool* came) {
    QStringList faults;
    if (!putBack(preparedImage) || !copyFolder(preparedHome, home))
        return {QStringLiteral("the prepared stick cannot be put back: ") + disk->why()};
    if (writes >= 0 && !disk->cutAfterDiskWrites(writes)) {
        pullAndSave(QString());
        return {QStringLiteral("the stick's server cannot be followed")};
    }
    const QString before = underTheName();
    const Run cut = doStep(home);
    *came = writes >= 0 && disk->cutInARename();
    if (!pullAndSave(cutImage) || !copyFolder(home, cutHome))
        return {QStringLiteral("the cut stick cannot be kept")};
    // What the cut step said, against what the disk holds.
    if (!disk->plugIn())
        return {QStringLiteral("the stick cannot be put back: ") + disk->why()};
    const QString afterTheCut = underTheName();
    const bool newCopy = wholeNewCopyIn(folder());
    const bool promised = promisesThePlace(cut.said);
    // The compaction's step is a start: its success is its window without a word.
    const bool toldDone = step == Step::Compaction ? cut.exitCode == 0 && cut.said.isEmpty()
                                                   : cut.exitCode == 0;
    if (toldDone && afterTheCut != newWord())
        faults << QStringLiteral("told done, and the name holds %1: %2").arg(afterTheCut,
                                                                            cut.text());
    if (saysUnchanged(cut.said) && afterTheCut != before)
        faults << QStringLiteral("told unchanged, and the name holds %1 where it held %2: %3")
                      .arg(afterTheCut, before, cut.text());
    if (cut.exitCode < 0)
        faults << QStringLiteral("the step ended by a signal: ") + cut.text();
    if (writes < 0 && cut.exitCode != 0)
        faults << QStringLiteral("not done uncut: ") + cut.text();
    if (step == Step::Compaction && writes < 0 && !cut.said.isEmpty())
        faults << QStringLiteral("the compaction said: ") + cut.text();
    pullAndSave(QString());

    for (const Then then : followUps(step)) {
        if (writes < 0 && then != Then::Start)
            continue;
        QStringList these;
        if (!putBack(cutImage)) {
            faults << QStringLiteral("the cut stick cannot be put back: ") + disk->why();
            break;
        }
        QString h = home;
        if (then == Then::Elsewhere) {
            // Another computer: a home of its own, its own new database for a set to go into.
            h = path("elsewhere");
            QDir(h).removeRecursively();
            QDir().mkpath(h);
            copyFile(m.fresh, homeDatabase(h));
        } else {
            copyFolder(cutHome, home);
        }
        Run started;
        if (then == Then::Start) {
            started = start(h);
        } else if (then == Then::Again) {
            const QString was = underTheName();
            const Run again = doStep(h);
            const QString now = underTheName();
            if (again.exitCode == 0 && now != newWord())
                these << QStringLiteral("done again, and the name holds %1: %2")
                             .arg(now, again.text());
            if (saysUnchanged(again.said) && now != was)
                these << QStringLiteral("again told unchanged, and the name holds %1 where it "
                                        "held %2: %3")
                             .arg(now, was, again.text());
            if (again.exitCode < 0)
                these << QStringLiteral("again ended by a signal: ") + again.text();
            started = start(h);
        } else {
            // A restore: of the stick's set into the home's database, or of last week's set into
            // the database on the stick.
            const QString into = isBackup(step) ? homeDatabase(h) : target();
            const QString from = isBackup(step) ? target() : m.neuSet;
            const QString was = databaseContent(into);
            const Run restored = trial({QStringLiteral("restore"), into, from}, h);
            const QString now = databaseContent(into);
            const QStringList sets = isBackup(step)
                                         ? QStringList{QStringLiteral("NEU/300"),
                                                       QStringLiteral("ALT/300")}
                                         : QStringList{QStringLiteral("NEU/300")};
            if (restored.exitCode < 0)
                these << QStringLiteral("the restore ended by a signal: ") + restored.text();
            if (restored.exitCode == 0 && !sets.contains(now))
                these << QStringLiteral("restored, and the database holds %1: %2")
                             .arg(now, restored.text());
            if (saysUnchanged(restored.said) && now != was)
                these << QStringLiteral("the restore told unchanged, and the database holds %1 "
                                        "where it held %2: %3")
                             .arg(now, was, restored.text());
            // A set that is whole on the stick is restored: the one under the name, or another
            // whose name the words give.
            if (restored.exitCode != 0 && isBackup(step)) {
                const QString scratchDb = scratch + QStringLiteral("/whole.db");
                for (const QString& entry : namesIn(folder())) {
                    const QString c = clientOfSet(folder() + u'/' + entry, scratchDb);
                    const bool underTheName = entry == QFileInfo(target()).fileName();
                    if ((c == QStringLiteral("ALT") || c == QStringLiteral("NEU")) &&
                        (underTheName || !restored.said.contains(entry)))
                        these << QStringLiteral("not restored, a whole set lies at %1: %2")
                                     .arg(entry, restored.text());
                }
            }
            started = start(h);
        }
        these << checkAfterTheStart(started, h, promised, newCopy, then);
        if (isBackup(step) && then == Then::Start) {
            // The home's database is this week's, whatever the cut did.
            if (databaseContent(homeDatabase(h)) != QStringLiteral("ALT/300"))
                these << QStringLiteral("the home's database holds ") +
                             databaseContent(homeDatabase(h));
        }
        pullAndSave(QString());
        for (const QString& fault : these)
            faults << QLatin1String(thenName(then)) + QStringLiteral(": ") + fault;
    }
    return faults;
}

Outcome Combination::run() {
    Outcome out;
    QString why;
    if (!prepare(&why)) {
        out.first = QStringLiteral("not tried: ") + why;
        out.failed = 1;
        return out;
    }
    // The step uncut, its disk writes counted.
    if (!putBack(preparedImage)) {
        out.first = QStringLiteral("not tried: ") + disk->why();
        out.failed = 1;
        return out;
    }
    {
        WriteCounter counter;
        const pid_t server = stick_support::fuseServerOf(stick());
        if (server <= 0 || !counter.start(server)) {
            out.first = QStringLiteral("not tried: the stick's server cannot be followed");
            out.failed = 1;
            return out;
        }
        copyFolder(preparedHome, home);
        doStep(home);
        out.writes = counter.stop();
    }
    pullAndSave(QString());
    QList<int> cuts;
    if (o.from == 0)
        cuts << -1;
    const int count = out.writes;
    const int first = std::min(o.from, count);
    const int last = o.to < 0 ? count - 1 : std::min(o.to, count - 1);
    const int span = last - first + 1;
    for (int i = std::max(first, last - o.last + 1); i <= last; ++i)
        cuts << i;
    if (o.maxCuts <= 0 || span <= o.maxCuts) {
        for (int i = first; i <= last; ++i)
            if (!cuts.contains(i))
                cuts << i;
    } else if (o.maxCuts == 1) {
        if (!cuts.contains(first + span / 2))
            cuts << first + span / 2;
    } else {
        for (int i = 0; i < o.maxCuts; ++i) {
            const int at = first + int(qint64(i) * (span - 1) / (o.maxCuts - 1));
            if (!cuts.contains(at))
                cuts << at;
        }
    }
    const QString combination = QStringLiteral("%1 on %2 with %3 times the room")
                                    .arg(QLatin1String(stepName(step)), QLatin1String(kindName(kind)))
                                    .arg(room);
    for (const int writes : cuts) {
        bool came = false;
        const QStringList faults = oneCut(writes, &came);
        ++out.tried;
        const QString cutName = writes < 0 ? QStringLiteral("uncut")
                                           : QStringLiteral("cut after %1 of %2 writes%3")
                                                 .arg(writes)
                                                 .arg(count)
                                                 .arg(came ? QString()
                                                           : QStringLiteral(" (the step ended "
                                                                            "before)"));
        if (faults.isEmpty()) {
            ++out.passed;
        } else {
            ++out.failed;
            if (out.first.isEmpty())
                out.first = cutName + QStringLiteral(": ") + faults.first();
        }
        if (o.verbose || !faults.isEmpty()) {
            std::printf("%s, %s: %s\n", qPrintable(combination), qPrintable(cutName),
                        faults.isEmpty() ? "passed"
                                         : qPrintable(faults.join(QStringLiteral("\n    "))));
            std::fflush(stdout);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

bool makeModels(Models& m, const QString& folder, QString* why) {
    m.folder = folder;
    const auto make = [&](const QString& path, const QString& sql) {
        QString error;
        if (!createDatabaseFile(path, sql, &error)) {
            *why = path + QStringLiteral(": ") + error;
            return false;
        }
        return true;
    };
    // No users: the start asks for no login.
    const QString noUsers = QStringLiteral("DELETE FROM Users;");
    m.alt = folder + QStringLiteral("/alt.db");
    m.neu = folder + QStringLiteral("/neu.db");
    m.stickDb = folder + QStringLiteral("/stick.db");
    m.fresh = folder + QStringLiteral("/fresh.db");
    m.dta = folder + QStringLiteral("/dta.db");
    if (!make(m.alt, fillerDatabaseSql("ALT", 300) + noUsers) ||
        !make(m.neu, fillerDatabaseSql("NEU", 300) + noUsers) ||
        !make(m.stickDb, fillerDatabaseSql("STICK", 400) + noUsers +
                             QStringLiteral("DELETE FROM Filler WHERE F_Id <= 100;")) ||
        !make(m.fresh, fillerDatabaseSql("LEER", 10) + noUsers))
        return false;
    // An order of some 1,500 payments: its DTA file about a megabyte.
    const QString fixture = QString::fromUtf8(bytesOf(QStringLiteral(QL_DTA_FIXTURE)));
    const QString more = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, "
        "PAY_BookingTextId, PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, "
        "PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, "
        "PAY_Instruction1, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_HostId) "
        "SELECT 1000 + i, 2, 3, 10, NULL, 'CHF', 3, 103, 4, '2024-03-13 00:00:00', 60, 0, -1, "
        "'', 'Rechnung ' || i, '', '', '', 0, NULL FROM n;"
        "UPDATE Orders SET ORD_TotPayments = ORD_TotPayments + 1500 WHERE ORD_Id = 10;");
    if (fixture.isEmpty() ||
        !make(m.dta, TestDatabase::basicFixture() + u'\n' + fixture + more + noUsers))
        return false;
    const QString scratch = folder + QStringLiteral("/scratch");
    QDir().mkpath(scratch);
    const QString home = folder + QStringLiteral("/home");
    QDir().mkpath(home);
    m.neuSet = folder + QStringLiteral("/Neu.ql9");
    const QString altSet = folder + QStringLiteral("/Alt.ql9");
    const Run a = runProgram(QStringLiteral(QL_BACKUP_TRIAL),
                             {QStringLiteral("backup"), m.neu, m.neuSet}, home, scratch);
    const Run b = runProgram(QStringLiteral(QL_BACKUP_TRIAL),
                             {QStringLiteral("backup"), m.alt, altSet}, home, scratch);
    if (a.exitCode != 0 || b.exitCode != 0) {
        *why = QStringLiteral("the model sets: ") + a.log + b.log;
        return false;
    }
    m.setSize = QFileInfo(altSet).size();
    // The compacted copy's size, and what the stick's database holds.
    const QString vacuum = folder + QStringLiteral("/vacuum.db");
    try {
        JetEngine::instance().CompactDatabase(m.stickDb, vacuum);
    } catch (const JetError&) {
        *why = QStringLiteral("the model compaction failed");
        return false;
    }
    m.compacted = QFileInfo(vacuum).size();
    m.stickContent = databaseContent(m.stickDb);
    // The order file, written once to the local disk.
    const QString dtaDb = folder + QStringLiteral("/dta-reference.db");
    copyFile(m.dta, dtaDb);
    const QString dtaFile = folder + QStringLiteral("/reference.dta");
    const Run d = runProgram(self(),
                             {QStringLiteral("child"), QStringLiteral("dta"), dtaDb, dtaFile},
                             home, scratch);
    m.dtaFile = bytesOf(dtaFile);
    if (d.exitCode != 0 || m.dtaFile.isEmpty()) {
        *why = QStringLiteral("the model order file: ") + d.text() + d.log;
        return false;
    }
    // The earlier order file of the name: one of the same size.
    m.earlierDta = QByteArray("an earlier order file\r\n").leftJustified(m.dtaFile.size(), 'x');
    return true;
}

int sweep(const Options& o) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty()) {
        std::fprintf(stderr, "no sweep: %s\n", qPrintable(why));
        return 2;
    }
    QTemporaryDir models;
    qputenv("QUILLORA_HOME", QFile::encodeName(models.filePath(QStringLiteral("home"))));
    Models m;
    QString why;
    if (!makeModels(m, models.path(), &why)) {
        std::fprintf(stderr, "no sweep: %s\n", qPrintable(why));
        return 2;
    }
    std::printf("set %lld bytes, compacted database %lld, restore %lld + %lld, order file %lld\n",
                m.setSize, m.compacted, QFileInfo(m.alt).size(), QFileInfo(m.neu).size(),
                qlonglong(m.dtaFile.size()));
    std::fflush(stdout);
    struct Row {
        Step step;
        CaseBlindDisk::Kind kind;
        double room;
        Outcome outcome;
        qint64 seconds;
    };
    QList<Row> rows;
    bool anyFailed = false;
    for (const Step step : o.steps)
        for (const auto kind : o.disks)
            for (const double room : o.rooms) {
                QElapsedTimer clock;
                clock.start();
                Combination combination(o, m, step, kind, room);
                const Outcome out = combination.run();
                anyFailed = anyFailed || out.failed > 0;
                rows.append({step, kind, room, out, clock.elapsed() / 1000});
                std::printf("-- %s %s %.2f: %d writes, %d cuts, %d passed, %d failed (%llds)\n",
                            stepName(step), kindName(kind), room, out.writes, out.tried,
                            out.passed, out.failed, rows.last().seconds);
                std::fflush(stdout);
            }
    std::printf("\n%-12s %-6s %5s %7s %5s %6s %6s  %s\n", "step", "disk", "room", "writes",
                "cuts", "passed", "failed", "first failure");
    for (const Row& r : rows)
        std::printf("%-12s %-6s %5.2f %7d %5d %6d %6d  %s\n", stepName(r.step), kindName(r.kind),
                    r.room, r.outcome.writes, r.outcome.tried, r.outcome.passed, r.outcome.failed,
                    qPrintable(r.outcome.first.simplified().left(400)));
    return anyFailed ? 1 : 0;
}

bool parse(const QStringList& args, Options& o) {
    for (const QString& arg : args) {
        const QString value = arg.section(u'=', 1);
        const QStringList list = value.split(u',', Qt::SkipEmptyParts);
        if (arg.startsWith(QLatin1String("--steps="))) {
            o.steps.clear();
            for (const QString& s : list) {
                bool known = false;
                for (const Step step : {Step::BackupNew, Step::BackupOver, Step::Compaction,
                                        Step::Restore, Step::DtaOver, Step::DtaNew})
                    if (s == QLatin1String(stepName(step))) {
                        o.steps << step;
                        known = true;
                    }
                if (!known)
                    return false;
            }
        } else if (arg.startsWith(QLatin1String("--disks="))) {
            o.disks.clear();
            for (const QString& s : list) {
                if (s == QLatin1String("exfat"))
                    o.disks << CaseBlindDisk::Kind::Exfat;
                else if (s == QLatin1String("ntfs"))
                    o.disks << CaseBlindDisk::Kind::Ntfs;
                else if (s == QLatin1String("vfat") || s == QLatin1String("fat"))
                    o.disks << CaseBlindDisk::Kind::Vfat;
                else
                    return false;
            }
        } else if (arg.startsWith(QLatin1String("--rooms="))) {
            o.rooms.clear();
            for (const QString& s : list) {
                bool ok = false;
                o.rooms << s.toDouble(&ok);
                if (!ok)
                    return false;
            }
        } else if (arg.startsWith(QLatin1String("--max-cuts="))) {
            o.maxCuts = value.toInt();
        } else if (arg.startsWith(QLatin1String("--last="))) {
            o.last = value.toInt();
        } else if (arg.startsWith(QLatin1String("--cuts="))) {
            // "120-140", "120-" or "130"
            bool ok = false;
            o.from = value.section(u'-', 0, 0).toInt(&ok);
            if (!ok)
                return false;
            const QString to = value.contains(u'-') ? value.section(u'-', 1) : value;
            o.to = to.isEmpty() ? -1 : to.toInt(&ok);
            if (!ok)
                return false;
        } else if (arg.startsWith(QLatin1String("--stick-mb="))) {
            o.stickMegabytes = value.toInt();
        } else if (arg == QLatin1String("--keep")) {
            o.keep = true;
        } else if (arg == QLatin1String("--verbose")) {
            o.verbose = true;
        } else {
            return false;
        }
    }
    return !o.steps.isEmpty() && !o.disks.isEmpty() && !o.rooms.isEmpty() &&
           o.stickMegabytes > 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUILLORA_TEST_MODE", "1");
    if (argc >= 3 && std::strcmp(argv[1], "child") == 0) {
        // A child that waits for an answer no one gives ends, and its silence is told.
        ::alarm(120);
        QApplication app(argc, argv);
        const QStringList args = QCoreApplication::arguments();
        if (args[2] == QLatin1String("start") && args.size() == 4)
            return childStart(args[3]);
        if (args[2] == QLatin1String("dta") && args.size() == 5)
            return childDta(args[3], args[4]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(QCoreApplication::arguments().mid(1), options)) {
        std::fprintf(stderr,
                     "usage: ql_cut_sweep [--steps=backup-new,backup-over,compaction,restore,"
                     "dta-over,dta-new] [--disks=exfat,ntfs,vfat] [--rooms=1.05,1.3,3] "
                     "[--max-cuts=N] [--last=K] [--cuts=FROM-TO] [--stick-mb=32] [--verbose]\n");
        return 2;
    }
    return sweep(options);
}
