// V11 credit files stored into the database as the reader's dialog does: the file check, the
// pre-scan and the store pass on a real database file. An accepted file stores every new group
// whole and nothing else, and a group once even when the file holds it twice; a refused file
// stores nothing, also when its records reach the store pass without the file check; no text
// stored holds a control character; the table stays sound. Each input starts from the same
// rows.

#include "ESRCreditStore.h"
#include "FuzzText.h"
#include "JetDatabase.h"
#include "MQLGlobal.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "V11File.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Participant numbers of accounts 1 and 2 (the user's) and 3 (another user's).
const char* const kAccounts =
    "UPDATE ESRInfo SET ESI_ESRNr='01-162-8' WHERE ESI_DebitorId=1;\n"
    "UPDATE ESRInfo SET ESI_ESRNr='01-200-2' WHERE ESI_DebitorId=2;\n"
    "INSERT INTO ESRInfo (ESI_DebitorId, ESI_ESRNr) VALUES (3, '01-300-3');\n";
const char* const kUserDebitors =
    "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
    "USD_AccountNr, USD_Description1, USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, "
    "DEB_BankId, DEB_AccountNr, DEB_Description1, 3 FROM Debitors WHERE DEB_Id IN (1, 2);";

[[noreturn]] void fail(const char* what, const QByteArray& bytes) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, bytes.left(300).toPercentEncoding(" ").constData());
    std::abort();
}

struct Store {
    TestDatabase file{TestDatabase::basicFixture() + QString::fromLatin1(kAccounts)};
    clsDatabase db;
    long long baseline = 0;

    Store() {
        MQLGlobal::setMessageHandler([](const MQLGlobal::MessageRequest& r) {
            return MQLGlobal::buttonsOfStyle(r.style).value(0, MQLGlobal::vbOK);
        });
        if (!db.Initialize(file.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            fail("the database does not open", QByteArray());
        execSql(db.Database()->handle(), QString::fromLatin1(kUserDebitors));
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        baseline = scalar("SELECT COALESCE(MAX(ESR_Id), 0) FROM ESRPayments");
    }
    long long scalar(const char* sql) {
        SqliteStatement st(db.Database()->handle(), QString::fromLatin1(sql));
        return st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
    }
    long long added(const char* where) {
        const QByteArray sql = "SELECT COUNT(*) FROM ESRPayments WHERE ESR_Id > " +
                               QByteArray::number(baseline) + " AND " + where;
        return scalar(sql.constData());
    }
    // A text of a row this input added holds a control character.
    bool controlStored() {
        SqliteStatement st(db.Database()->handle(),
                           QStringLiteral("SELECT ESR_TransactionType, ESR_ReferenceNr, "
                                          "ESR_RejectCode, ESR_TransmitReference, ESR_MicrofilmNr "
                                          "FROM ESRPayments WHERE ESR_Id > %1")
                               .arg(baseline));
        while (st.step())
            for (int i = 0; i < 5; ++i)
                if (sqlite3_column_type(st.get(), i) == SQLITE_TEXT &&
                    fuzztext::holdsControl(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i)),
                        sqlite3_column_bytes(st.get(), i))))
                    return true;
        return false;
    }
    void reset() {
        execSql(db.Database()->handle(),
                QStringLiteral("DELETE FROM ESRPayments WHERE ESR_Id > %1").arg(baseline));
    }
};

Store& store() {
    static Store value;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Store& s = store();
    s.reset();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    V11File file;
    if (file.Read(bytes)) {
        // The dialog's way: every new group whole, its "AC" row with it, nothing else.
        ESRCreditStore reader(s.db);
        QList<ESRGroupLine> lines = reader.ScanESRFile(file.Records(), false);
        reader.StoreESRRecords(file.Records(), lines, 1);
        long long taken = 0;
        long long groups = 0;
        QSet<QString> storedGroups;
        qsizetype next = 0;
        for (const ESRGroupLine& line : lines) {
            const bool stored = line.taken > 0;
            // The sign of the line's own total record tells credits from reversals.
            while (next < file.Records().size() && !file.Records()[next].total)
                ++next;
            const QChar sign = next < file.Records().size()
                                   ? QChar::fromLatin1(file.Records()[next++].raw.at(2))
                                   : QChar();
            const QString key =
                QString::number(line.debitorId) + u' ' + line.DateText() + u' ' + sign;
            if (stored && storedGroups.contains(key))
                fail("a group stored twice from one file", bytes);
            if (stored)
                storedGroups.insert(key);
            if (stored && (line.taken != line.payments || line.notRead || line.existant != 0))
                fail("a group stored in part or against the pre-scan", bytes);
            if (!stored && !line.notRead && line.existant == 0 && line.payments > 0)
                fail("a new group left out of an accepted file", bytes);
            taken += line.taken;
            groups += stored ? 1 : 0;
        }
        if (s.added("ESR_TransactionType<>'AC'") != taken || taken != reader.StoredCount() ||
            s.added("ESR_TransactionType='AC'") != groups)
            fail("the rows stored are not the groups taken", bytes);
        if (s.controlStored())
            fail("a stored text holds a control character", bytes);
    } else {
        if (s.added("1") != 0)
            fail("a refused file stored rows", bytes);
        // The same records handed to the store pass one by one: the pass checks the file
        // whole itself and stores nothing of a damaged one.
        QList<V11Record> records;
        const QList<QByteArray> framed = V11File::FrameRecords(bytes);
        for (qsizetype i = 0; i < framed.size(); ++i) {
            V11Record r;
            if (V11Record::Parse(framed[i], r)) {
                r.number = int(i + 1);
                records.append(r);
            }
        }
        V11Fault fault;
        const bool sound = V11File::CheckGroups(records, fault);
        if (!sound && (fault.kind == V11Fault::None || fault.record <= 0))
            fail("a fault that names no record", bytes);
        ESRCreditStore reader(s.db);
        QList<ESRGroupLine> lines = reader.ScanESRFile(records, false);
        reader.StoreESRRecords(records, lines, 1);
        if (!sound && s.added("1") != 0)
            fail("the store pass stored rows of a damaged file", bytes);
    }
    if (s.scalar("SELECT COUNT(*) FROM pragma_integrity_check('ESRPayments') "
                 "WHERE integrity_check <> 'ok'") != 0)
        fail("the table is not sound", bytes);
    return 0;
}
