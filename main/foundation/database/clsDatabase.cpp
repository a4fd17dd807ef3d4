#include "clsDatabase.h"

#include "AppError.h"
#include "DiskNames.h"
#include "FileLock.h"
#include "JetDatabase.h"
#include "JetEngine.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetWorkspace.h"
#include "UserFileWriter.h"

#ifdef QL_HAVE_DBRESOURCES
#include "DbResources.h"
#include "modCheck.h"
#endif
#ifdef QL_HAVE_MLOG
#include "MLog.h"
#include "modResourceString.h"
#endif

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

void writeLog(const QString& text) {
#ifdef QL_HAVE_MLOG
    MLog::WriteLog(text);
#else
    Q_UNUSED(text);
#endif
}

// Options arrive as a loose value and go to the engine as a 16-bit integer.
int16_t toOptions(const Variant& value) {
    bool ok = false;
    const int64_t n = value.toLong(&ok);
    if (!ok)
        throw AppError(13, QStringLiteral("Type mismatch"));
    if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max())
        throw AppError(6, QStringLiteral("Overflow"));
    return int16_t(n);
}

void runScript(sqlite3* db, const QString& script) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString();
        sqlite3_free(message);
        throw JetError(3001, text);
    }
}

#ifdef QL_HAVE_DBRESOURCES
// Every column that holds IBANs. Rows stored before IBANs had one form (with blanks, in
// lower case) get it once, so that every lookup stays a plain comparison on the index.
constexpr std::pair<const char*, const char*> kIbanColumns[] = {
    {"Creditors", "CRE_BankAccountNr"}, {"Debitors", "DEB_AccountNr"},
    {"UserDebitors", "USD_AccountNr"},  {"Archive", "USD_AccountNr"},
    {"Archive", "CRE_BankAccountNr"},   {"SubOrders", "SOD_TaxAccountNr"},
};

void upgradeSchema(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int revision = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        revision = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // 0: no database of ours (a file being converted or checked); later ones are left alone.
    if (revision < 1 || revision >= DbResources::kSchemaRevision)
        return;
    const QString steps = DbResources::upgradeSql(revision);
    if (steps.isEmpty())
        return;
    try {
        runScript(db, QStringLiteral("BEGIN IMMEDIATE;\n") + steps);
        if (revision < 3)
            clsDatabase::PlainStoredIBANs(db);
        runScript(db, QStringLiteral("COMMIT;\n"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
#endif

} // namespace

#ifdef QL_HAVE_DBRESOURCES
void clsDatabase::PlainStoredIBANs(sqlite3* db) {
    for (const auto& [table, column] : kIbanColumns) {
        // A row already in the stored form holds capitals and digits only; any other row is
        // handed to PlainIBAN, which alone decides what a group blank is.
        const QString select =
            QStringLiteral("SELECT rowid, %2 FROM %1 WHERE %2 GLOB '*[^0-9A-Z]*'")
                .arg(QLatin1String(table), QLatin1String(column));
        const QString update = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2")
                                   .arg(QLatin1String(table), QLatin1String(column));
        std::vector<std::pair<sqlite3_int64, QString>> changes;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, select.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            const QString text = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            throw JetError(3001, text);
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const QString stored = QString::fromUtf8(raw ? raw : "");
            const QString plain = modCheck::PlainIBAN(stored);
            if (plain != stored)
                changes.emplace_back(sqlite3_column_int64(st, 0), plain);
        }
        sqlite3_finalize(st);
        for (const auto& [row, plain] : changes) {
            st = nullptr;
            const QByteArray text = plain.toUtf8();
            const bool done =
                sqlite3_prepare_v2(db, update.toUtf8().constData(), -1, &st, nullptr) ==
                    SQLITE_OK &&
                sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) ==
                    SQLITE_OK &&
                sqlite3_bind_int64(st, 2, row) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
            const QString error = done ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            if (!done)
                throw JetError(3001, error);
        }
    }
}
#endif

clsDatabase::clsDatabase() : m_hold(std::make_unique<FileLock>()) {}

clsDatabase::~clsDatabase() {
    if (m_attached)
        return;
    try {
        if (m_database)
            m_database->Close();
    } catch (...) {
    }
    try {
        if (m_workspace)
            m_workspace->Close();
    } catch (...) {
    }
}

QString clsDatabase::PathTooLongText(const QString& vstrPath, long vlngExtra) {
    const qsizetype bytes = JetEngine::PathBytes(vstrPath);
    const qsizetype limit = JetEngine::PathLimit() - vlngExtra;
    if (bytes <= limit)
        return QString();
#ifdef QL_HAVE_MLOG
    QString text = modResourceString::GetResText(20973);
#else
    QString text;
#endif
    if (text.isEmpty())
        text = QStringLiteral("The path of %1 is too long: it has %2 bytes, and the database "
                              "engine takes at most %3 here. Please move the file to a folder "
                              "with a shorter path.");
    // The path goes in last: a "%3" in it stays as it is.
    return text.replace(QStringLiteral("%2"), QString::number(bytes))
        .replace(QStringLiteral("%3"), QString::number(limit))
        .replace(QStringLiteral("%1"), vstrPath);
}

void clsDatabase::fail(long number, const QString& description) {
    m_lastError = number;
    m_lastErrorDescription = description;
    // A path longer than the engine takes is no missing or damaged file.
    if (number == 3044)
        if (const QString tooLong = PathTooLongText(m_databaseName); !tooLong.isEmpty())
            m_lastErrorDescription = tooLong;
#ifdef QL_HAVE_MLOG
    // A compaction that found no room is told in the user's words, the engine's naming the file
    // after them; a write that found none is the engine's own full disk.
    if (number == JetEngine::kCompactionNoRoom && !m_compacting.isEmpty())
        m_lastErrorDescription =
            modResourceString::GetResText(20411).replace(QStringLiteral("%1"), m_compacting) +
            QStringLiteral("\n\n") + description;
    // The engine's words are English; the user reads which file it is in the own language.
    if (number == 3343)
        m_lastErrorDescription =
            modResourceString::GetResText(22062).replace(QStringLiteral("%1"), m_databaseName);
#endif
}

template <typename F> bool clsDatabase::guarded(F&& body) {
    try {
        body();
        return true;
    } catch (const JetError& e) {
        fail(e.Number, e.Description);
    } catch (const AppError& e) {
        fail(e.Number, e.Description);
    }
    return false;
}

bool clsDatabase::Initialize(const QString& rstrDatabase, const QString& rstrSystemDatabase,
                             const QString& rstrUser, const QString& rstrPassword, bool, bool) {
    m_databaseName = rstrDatabase;
    m_systemDatabaseName = rstrSystemDatabase;
    m_hold->unlock();
    return guarded([&] {
        JetEngine& engine = JetEngine::instance();
        writeLog(QStringLiteral("Assigning user and password"));
        engine.SetDefaultPassword(rstrPassword);
        engine.SetDefaultUser(rstrUser);
        writeLog(QStringLiteral("Assigning SystemDB: ") + rstrSystemDatabase);
        engine.SetSystemDB(rstrSystemDatabase);
        writeLog(QStringLiteral("Creating workspace"));
        m_workspace = engine.CreateWorkspace(QString(), rstrUser, rstrPassword);
        m_attached = false;
        writeLog(QStringLiteral("Workspace created"));
        writeLog(QStringLiteral("DBEngine initialized, version: ") + engine.Version());
    });
}

bool clsDatabase::OpenDatabase(bool vblnExclusive, bool vblnReadOnly, bool) {
    return guarded([&] {
        if (!m_workspace)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        // The hold a compaction kept goes to this open, or goes with its failure.
        std::shared_ptr<JetDatabase> db;
        try {
            db = m_workspace->OpenDatabase(m_databaseName, vblnExclusive, vblnReadOnly,
                                           m_hold.get());
        } catch (...) {
            m_hold->unlock();
            throw;
        }
        try {
#ifdef QL_HAVE_DBRESOURCES
            // A database of an earlier revision of ours gets what this one adds, once.
            if (!vblnReadOnly)
                upgradeSchema(db->handle());
            // The per-session table lives on this connection only.
            runScript(db->handle(), DbResources::tempTablesSql());
#endif
        } catch (...) {
            db->Close();
            throw;
        }
        m_database = db;
        writeLog(QStringLiteral("DataBase Version: ") + m_database->Version());
    });
}

bool clsDatabase::OpenRecordset(std::shared_ptr<JetRecordset>& rrsResult, const QString& rstrSQL,
                                long vlngType, const Variant& vvntOptions) {
    return guarded([&] {
        if (!m_database)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        const int options = vvntOptions.isEmpty() ? 0 : toOptions(vvntOptions);
        auto rs = m_database->OpenRecordset(rstrSQL, int(vlngType), options);
        rrsResult = rs;
    });
}

bool clsDatabase::Execute(const QString& rstrSQL, const Variant& vvntOptions) {
    return guarded([&] {
        if (!m_database)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        const int options = vvntOptions.isEmpty() ? 0 : toOptions(vvntOptions);
        m_database->Execute(rstrSQL, options);
    });
}

bool clsDatabase::BeginTrans() {
    return guarded([&] {
        if (!m_workspace)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        m_workspace->BeginTrans();
    });
}

bool clsDatabase::CommitTrans() {
    return guarded([&] {
        if (!m_workspace)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        m_workspace->CommitTrans(0);
    });
}

bool clsDatabase::Rollback() {
    return guarded([&] {
        if (!m_workspace)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        m_workspace->Rollback();
    });
}

bool clsDatabase::Compact(const Variant& rvntDatabase) {
    const bool compacted = guarded([&] {
        const QString file = rvntDatabase.isEmpty() ? m_databaseName : rvntDatabase.toString();
        m_compacting = file;
        // The copy is made beside the file the name leads to (a link of the database's name
        // may lead into another file system, where the copy could not be renamed over it),
        // under a writer's temporary name: its path is the database's and a tail, which must
        // fit the engine's limit too. Told naming the database before anything is touched.
        if (const QString tooLong = PathTooLongText(QFile::decodeName(DiskNames::resolve(file)),
                                                    DiskNames::kTemporaryTail);
            !tooLong.isEmpty())
            throw JetError(3044, tooLong);
        // The stored database stays held for the open that follows.
        m_hold->unlock();
        JetEngine::instance().CompactDatabaseInPlace(file, file == m_databaseName ? m_hold.get()
                                                                                  : nullptr);
    });
    m_compacting.clear();
    return compacted;
}

#ifdef QL_HAVE_MLOG
namespace {

// The string table's number of each engine text (the text of an unknown number first).
constexpr long kEngineWordsUnknown = 21001;
const QHash<long, long>& engineWordNumbers() {
    static const QHash<long, long> numbers = {
        {5, 21002},    {6, 21003},    {11, 21004},   {13, 21005},   {91, 21006},   {94, 21007},
        {3001, 21008}, {3005, 21009}, {3006, 21010}, {3008, 21011}, {3009, 21012}, {3010, 21013},
        {3011, 21014}, {3012, 21015}, {3015, 21016}, {3019, 21017}, {3020, 21018}, {3021, 21019},
        {3022, 21020}, {3024, 21022}, {3026, 21023}, {3027, 21024}, {3029, 21025}, {3031, 21026},
        {3033, 21027}, {3034, 21028}, {3035, 21029}, {3043, 21030}, {3044, 21031}, {3045, 21032},
        {3046, 21033}, {3049, 21034}, {3050, 21035}, {3051, 21036}, {3055, 21037}, {3061, 21038},
        {3065, 21039}, {3066, 21040}, {3067, 21041}, {3070, 21042}, {3071, 21043}, {3073, 21044},
        {3075, 21045}, {3077, 21046}, {3078, 21047}, {3079, 21048}, {3085, 21049}, {3086, 21050},
        {3093, 21051}, {3094, 21052}, {3096, 21053}, {3113, 21054}, {3122, 21055}, {3125, 21056},
        {3126, 21057}, {3127, 21058}, {3128, 21059}, {3129, 21060}, {3131, 21061}, {3134, 21062},
        {3135, 21063}, {3138, 21064}, {3141, 21065}, {3142, 21066}, {3144, 21067}, {3145, 21068},
        {3146, 21069}, {3159, 21070}, {3163, 21071}, {3164, 21072}, {3167, 21073}, {3186, 21074},
        {3187, 21075}, {3188, 21076}, {3197, 21077}, {3200, 21078}, {3201, 21079}, {3202, 21080},
        {3211, 21081}, {3218, 21082}, {3219, 21083}, {3251, 21084}, {3259, 21085}, {3260, 21086},
        {3262, 21087}, {3265, 21088}, {3270, 21089}, {3273, 21090}, {3290, 21091}, {3291, 21092},
        {3292, 21093}, {3293, 21094}, {3295, 21095}, {3296, 21096}, {3306, 21097}, {3307, 21098},
        {3314, 21099}, {3315, 21100}, {3317, 21101}, {3343, 21102}, {3346, 21103}, {3354, 21104},
        {3356, 21105}, {3376, 21106}, {3420, 21107}, {3421, 21108}, {3464, 21109},
    };
    return numbers;
}

QString engineWords(long number, bool known) {
    if (!known)
        return modResourceString::GetResText(kEngineWordsUnknown);
    const long text = engineWordNumbers().value(number);
    return text ? modResourceString::GetResText(text) : QString();
}

// Every program that reaches its database through this class (the main program, the
// conversion, the bank connectors' host) tells the engine's refusals in the user's language.
[[maybe_unused]] const bool g_engineWordsGiven = (setJetErrorWords(&engineWords), true);

} // namespace
#endif

void clsDatabase::UseTheUsersLanguageForEngineTexts() {
#ifdef QL_HAVE_MLOG
    setJetErrorWords(&engineWords);
#endif
}

bool clsDatabase::CompactionPassedOver(long vlngError) {
    return vlngError == 3356 || vlngError == JetEngine::kCompactionNotPermitted ||
           vlngError == JetEngine::kCompactionNoRoom || vlngError == 3050 || vlngError == 3045 ||
           vlngError == 3044;
}

QString clsDatabase::UserDefined(const QString& vstrPropertyName) const {
    if (!m_database || !m_database->IsOpen())
        return QString();
    try {
        return m_database->UserDefined().Value(vstrPropertyName).toString();
    } catch (const JetError&) {
    } catch (const AppError&) {
    }
    return QString();
}

void clsDatabase::SetUserDefined(const QString& vstrPropertyName, const QString& vstrValue) {
    if (!m_database || !m_database->IsOpen())
        return;
    try {
        m_database->UserDefined().SetValue(vstrPropertyName, Variant(vstrValue));
    } catch (const JetError&) {
    } catch (const AppError&) {
    }
}

JetDocument clsDatabase::UsersDefined() const {
    return JetDocument(m_database);
}

void clsDatabase::Clone(std::shared_ptr<JetWorkspace> vwksSession, long vlngDBIndex) {
    if (!vwksSession)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    auto db = vwksSession->Database(int(vlngDBIndex));
    m_workspace = std::move(vwksSession);
    m_database = db;
    m_databaseName = db->Name();
    m_systemDatabaseName = JetEngine::instance().SystemDB();
    m_attached = true;
}

bool clsDatabase::CloseDataBase() {
    m_hold->unlock();
    if (!m_database)
        return false;
    try {
        const auto recordsets = m_database->Recordsets();
        for (int i = int(recordsets.size()) - 1; i >= 0; --i) {
            writeLog(QStringLiteral("Recordset open: ") + recordsets[i]->Name());
            recordsets[i]->Close();
        }
        m_database->Close();
        m_database.reset();
        return true;
    } catch (...) {
        return false;
    }
}
