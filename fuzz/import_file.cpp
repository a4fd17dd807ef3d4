// A payment-order file imported whole into a database of the test data: either every payment
// record of the file becomes an ordered payment, or no row of any table changes; the database
// passes its integrity check either way. Each input runs inside a transaction that is rolled
// back afterwards, so every input meets the same database. No text stored holds a control
// character.

#include "CExternalOrders.h"
#include "FuzzText.h"
#include "ImportLayout.h"
#include "ImportRecord.h"
#include "JetDatabase.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Aborting makes the fuzzer report a crash and keep the input that caused it, so each broken rule
// has to end here and not in a return value.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Members are built in the order declared and destroyed in reverse, so db goes before the test
// database it has open. The object must stay where it is, because the constructor hands out the
// address of db.
struct Setup {
    TestDatabase file{TestDatabase::basicFixture()};
    clsDatabase db;
    QString input;

    // All this runs before the first input's transaction begins, so the rows added here survive
    // each rollback and belong to the state that every input starts from.
    Setup() {
        if (!db.Initialize(file.path(), QString(), QStringLiteral("admin"), QString(), false,
                           false) ||
            !db.OpenDatabase(false, false, true))
            fail("the database does not open");
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modRegistryApp::SetLanguageSetting(9);
        modResourceString::SetLanguage(9);
        modGlobal::BuildPaymentQuery();
        // The client's accounts for the user; numbers of a SAD file's currencies and countries.
        if (!db.Execute(QStringLiteral(
                "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, "
                "USD_BankId, USD_AccountNr, USD_CurrencyCode, USD_Right) SELECT DEB_Id, "
                "DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_CurrencyCode, 3 "
                "FROM Debitors WHERE DEB_ClientId=1;")) ||
            !db.Execute(
                QStringLiteral("UPDATE Currencies SET CRY_SADCode=11 WHERE CRY_Code='EUR';")))
            fail("the test data cannot be completed");
        input = file.home().file(QStringLiteral("input.dat"));
    }

    // The checks query through the connection of db itself. Another connection would not see the
    // importer's rows, as they are still uncommitted when the checks run.
    sqlite3* handle() { return db.Database()->handle(); }

    // Every row of the tables an import may change.
    QByteArray snapshot() {
        // Rows are read in the order of their first column, so equal tables hash alike. The marks
        // keep the parts distinct: values "ab" and "c" go in as "ab|c|", but "a" and "bc" as
        // "a|bc|". A NULL goes in as "<null>", so it differs from an empty text, and "#" closes
        // each table.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* table : {"Payments", "Orders", "SubOrders", "Creditors", "Banks",
                                  "BookingTexts", "Beneficiaries", "SADArchive"}) {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
            if (sqlite3_prepare_v2(handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
                fail("a table cannot be read");
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    hash.addData(t ? QByteArray(reinterpret_cast<const char*>(t)) : "<null>");
                    hash.addData("|");
                }
            sqlite3_finalize(st);
            hash.addData("#");
        }
        return hash.result();
    }

    // A text of a row of the tables an import fills holds a control character.
    bool controlStored() {
        bool found = false;
        for (const char* table : {"Payments", "Orders", "SubOrders", "Creditors", "Banks",
                                  "BookingTexts", "Beneficiaries"}) {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = QByteArray("SELECT * FROM ") + table;
            if (sqlite3_prepare_v2(handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
                fail("a table cannot be read");
            while (!found && sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    if (sqlite3_column_type(st, i) == SQLITE_TEXT &&
                        fuzztext::holdsControl(QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                            sqlite3_column_bytes(st, i))))
                        found = true;
            sqlite3_finalize(st);
        }
        return found;
    }

    // Gives the first column of the first row, or -1 when the statement fails or has no row. A
    // count is never negative, so -1 makes the comparisons of staged and ordered payments fail
    // instead of passing unnoticed.
    int64_t scalar(const char* sql) {
        sqlite3_stmt* st = nullptr;
        int64_t value = -1;
        if (sqlite3_prepare_v2(handle(), sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return value;
    }

    // SQLite answers with the single row "ok" when it finds nothing wrong and otherwise with
    // descriptions of the problems, so the first row decides.
    bool intact() {
        sqlite3_stmt* st = nullptr;
        bool ok =
            sqlite3_prepare_v2(handle(), "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW &&
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
        return ok;
    }
};

// Built on the first call and kept for the whole run, so the cost of creating the database is paid
// once.
Setup& setup() {
    static Setup s;
    return s;
}

// The payment records of a file as the readers cut it.
int64_t paymentRecords(const QByteArray& bytes) {
    const ImportLayout::Detection found =
        ImportLayout::Detect(bytes.left(ImportLayout::DetectWindow));
    // SAD128 is cut like DTA, since both are runs of 128-character segments; the other layouts go
    // by the detected record length.
    const ImportLayout::Records cut =
        found.layout == ImportLayout::LayoutDTA || found.layout == ImportLayout::LayoutSAD128
            ? ImportLayout::CutDTARecords(bytes)
            : ImportLayout::CutFixedRecords(bytes, found.recordLength);
    int64_t payments = 0;
    for (const QByteArray& record : cut.records) {
        int16_t subType = 0;
        // Only a type of 1 or more counts as a payment. A file of five records, two of them mapped
        // to 0, must therefore yield three ordered payments.
        if (ImportRecord(found.layout, record).MapTransactionType(subType) >= 1)
            ++payments;
    }
    return payments;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = setup();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        // The block closes the file, which writes out its buffer before the importer opens it by
        // path. Truncating removes the tail of a longer earlier input.
        QFile f(s.input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            fail("the input cannot be written");
    }
    if (!s.db.BeginTrans())
        fail("no transaction");
    const QByteArray before = s.snapshot();
    // Marks off the payments already there: with a highest id of 7, only rows above 7 are counted
    // as imported. An empty table gives 0.
    const int64_t lastPayment = s.scalar("SELECT COALESCE(MAX(PAY_Id), 0) FROM Payments");
    bool imported = false;
    {
        // Declared before the importer, so the answers stay in force until the importer has been
        // destroyed.
        ScopedMessageAnswers answers;
        CExternalOrders importer(&s.db);
        imported = importer.ReadOrder(s.input);
    }
    if (!imported) {
        if (s.snapshot() != before)
            fail("a refused file changed the database");
    } else {
        const QByteArray newer = QByteArray::number(qlonglong(lastPayment));
        const int64_t staged = s.scalar(
            ("SELECT COUNT(*) FROM Payments WHERE PAY_State=12 AND PAY_Id>" + newer).constData());
        const int64_t ordered =
            s.scalar(("SELECT COUNT(*) FROM Payments WHERE PAY_State<>12 AND PAY_SubOrderId IS "
                      "NOT NULL AND PAY_Id>" +
                      newer)
                         .constData());
        if (staged != 0)
            fail("an imported file left payments staged");
        if (ordered != paymentRecords(bytes))
            fail("an imported file did not import every payment record");
        if (s.controlStored())
            fail("an imported file stored a control character");
    }
    // Checked before the rollback, while the changes of this import are still in place.
    if (!s.intact())
        fail("the database fails its integrity check");
    // Going on after a failed rollback would let this input's rows influence the results of later
    // ones.
    if (!s.db.Rollback())
        fail("the input's transaction cannot be rolled back");
    return 0;
}
