/*
 * Holds the postal settings in memory and keeps the order-number rows of SADArchive open, one
 * updatable recordset per contract. Load fills the folder, the addresses and the contract list and
 * must run first. Add and Modify then check the input, look for a duplicate date, join the shared
 * transaction through BeginChange and write. Jet and application errors are turned into text by
 * guarded; a failed write or commit goes through failed, which rolls back and reopens every
 * recordset. A recordset obtained from Rows is therefore stale after a failure or a Sort and has
 * to be fetched again.
 */
#include "PostConfiguration.h"

#include "AppError.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MDateFunctions.h"
#include "MLog.h"
#include "MSQL.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QRegularExpression>

namespace {

const char* const kAddressKeys[2] = {"LIGHT", "PROFESSIONAL"};

QString configRes(int number) {
    return modResourceString::GetResText(int16_t(number));
}

QString configFieldText(JetRecordset& rs, const QString& field) {
    const Variant value = rs.Value(field);
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

// A value that is not a date gives an invalid QDate. It differs from any valid date, so Modify
// then runs its duplicate test, and Sort does not look for the row again.
QDate rowDate(JetRecordset& rs) {
    const Variant value = rs.Value(QStringLiteral("SAD_DueDate"));
    return value.type() == VarType::Date ? value.toDate().date() : QDate();
}

// Runs the body and returns an empty string on success. An error without a description gives its
// number instead, so error 5 returns "5" and a failure is never mistaken for success. Exceptions
// of other types pass through.
template <typename F> QString guarded(F&& body) {
    try {
        body();
    } catch (const JetError& e) {
        return e.Description.isEmpty() ? QString::number(e.Number) : e.Description;
    } catch (const AppError& e) {
        return e.Description.isEmpty() ? QString::number(e.Number) : e.Description;
    }
    return QString();
}

} // namespace

PostConfiguration::PostConfiguration() = default;

PostConfiguration::~PostConfiguration() {
    // The open transaction is dropped while the recordsets still exist. Closing them is guarded
    // because an exception leaving a destructor would end the program.
    Rollback();
    for (Contract& contract : m_contracts)
        if (contract.rows)
            guarded([&] { contract.rows->Close(); });
}

void PostConfiguration::Load(long vlngClientId) {
    m_registry = std::make_unique<clsRegistry>();
    m_registry->Initialize(HKEY_CURRENT_USER,
                           modRegistryApp::GetRegistryRoot() + QStringLiteral("Options"));
    // A missing registry value and one of blanks only both fall back to the global folder. The
    // fallback is kept in memory and reaches the registry only through Apply.
    QString folder;
    if (!m_registry->GetString(QStringLiteral("EZAG Directory"), folder) ||
        folder.trimmed().isEmpty())
        folder = modGlobal::GetEZAGDirectory();
    EZAGDirectory = folder;
    for (int i = 0; i < 2; ++i)
        Address[i] = modGlobal::GetURLPost(QString::fromLatin1(kAddressKeys[i]));

    m_contracts.clear();
    clsDatabase* db = modGlobal::Database();
    // The join gives one line per debit account, so without DISTINCT a contract used by three
    // accounts would be listed three times.
    std::shared_ptr<JetRecordset> list;
    // The contract type's name is looked up here, not pasted into the query: a translation
    // with an apostrophe must not break it.
    if (!db || !db->OpenRecordset(list,
                                  QStringLiteral("SELECT DISTINCT CON_Id, CON_ContractNr, CON_Type "
                                                 "FROM Contracts INNER JOIN UserDebitors ON "
                                                 "Contracts.CON_Id = UserDebitors.USD_ContractId "
                                                 "WHERE CON_Institute='CALVENSTROM' AND "
                                                 "CON_Type<>'VIDEOTEX' AND CON_ClientId=%1 "
                                                 "ORDER BY IIF(CON_Type='LIGHT',0,1) ASC, CON_Id;")
                                      .arg(vlngClientId),
                                  4)) {
        // Page 2 stays disabled; the log says why.
        MLog::WriteLog(QStringLiteral("Post configuration: contracts not read ") +
                       (db ? db->LastErrorDescription() : QString()));
        return;
    }
    // The list is read to its end and closed before any contract's rows are opened. Until then
    // each contract's rows pointer is null.
    const QString failure = guarded([&] {
        for (; !list->IsEOF(); list->MoveNext()) {
            Contract contract;
            contract.id = int32_t(list->Value(QStringLiteral("CON_Id")).toLong());
            const bool light =
                configFieldText(*list, QStringLiteral("CON_Type")) == QLatin1String("LIGHT");
            contract.text = configFieldText(*list, QStringLiteral("CON_ContractNr")) +
                            QStringLiteral(" (") + configRes(light ? 1432 : 1431) +
                            QStringLiteral(")");
            m_contracts.append(contract);
        }
        list->Close();
    });
    // An error in the middle of the list discards the contracts already read, so the page never
    // works with part of them.
    if (!failure.isEmpty()) {
        MLog::WriteLog(QStringLiteral("Post configuration: contracts not read ") + failure);
        m_contracts.clear();
        return;
    }
    // A contract whose rows cannot be opened stays in the list with a null pointer; HasRows
    // reports false for it, and Add and Modify end in failed.
    for (Contract& contract : m_contracts)
        openRows(contract);
}

// Closes the old recordset before opening the new one in the current sort order. The pointer is
// reset first, so on failure it is null and does not refer to a closed recordset.
bool PostConfiguration::openRows(Contract& contract) {
    if (contract.rows)
        guarded([&] { contract.rows->Close(); });
    contract.rows.reset();
    clsDatabase* db = modGlobal::Database();
    std::shared_ptr<JetRecordset> rows;
    if (!db || !db->OpenRecordset(rows,
                                  QStringLiteral("SELECT SAD_ContractId, SAD_DueDate, "
                                                 "SAD_ReferenceId FROM SADArchive WHERE "
                                                 "SAD_ContractId=%1 ORDER BY %2;")
                                      .arg(contract.id)
                                      .arg(m_sortText),
                                  2))
        return false;
    contract.rows = rows;
    return true;
}

void PostConfiguration::reopenAll() {
    for (Contract& contract : m_contracts)
        openRows(contract);
}

std::shared_ptr<JetRecordset> PostConfiguration::Rows(int vintContract) const {
    if (vintContract < 0 || vintContract >= m_contracts.size())
        return nullptr;
    return m_contracts[vintContract].rows;
}

bool PostConfiguration::HasRows(int vintContract) const {
    const auto rows = Rows(vintContract);
    bool any = false;
    // BOF and EOF are both true only for an empty recordset. An error while asking leaves the
    // answer false.
    if (rows)
        guarded([&] { any = !(rows->IsBOF() && rows->IsEOF()) && rows->RecordCount() > 0; });
    return any;
}

PostConfiguration::Check PostConfiguration::FieldTest(QString& rstrDate,
                                                      const QString& vstrReferenceId) {
    if (rstrDate.trimmed().isEmpty())
        return {1690, Field::DueDate};
    const auto date = MDateFunctions::readDateText(rstrDate, MDateFunctions::YearRule::EightyPivot);
    if (!date)
        return {1692, Field::DueDate};
    // The text is rewritten as soon as the date is readable, even if the number is refused
    // afterwards. Add and Modify rely on this: they read the rewritten text again without a year
    // rule and without testing the result.
    rstrDate = MDateFunctions::FormatDate(Variant(QDateTime(date->date(), QTime(0, 0))));
    const QString number = vstrReferenceId.trimmed();
    if (number.isEmpty())
        return {1695, Field::ReferenceId};
    // Whole numbers only: a number with a decimal comma would otherwise be rounded silently.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(number).hasMatch())
        return {1694, Field::ReferenceId};
    // The conversion fails for numbers beyond 16 bits, so "70000" gets the range message 1693 just
    // like "100" or "-1". "7" passes, while "3,5" has already been refused with 1694.
    bool fits = false;
    const int value = number.toShort(&fits);
    if (!fits || value < 0 || value > 99)
        return {1693, Field::ReferenceId};
    return {};
}

// Searches only the given contract's rows, so two contracts may share a due date. Both sides use
// midnight, which the equality needs. FindFirst moves the current row; callers that need their
// position must restore it.
bool PostConfiguration::dateTaken(JetRecordset& rows, const QDate& date) {
    rows.FindFirst(QStringLiteral("SAD_DueDate=") +
                   MSQL::SqlDate(Variant(QDateTime(date, QTime(0, 0)))));
    return !rows.NoMatch();
}

bool PostConfiguration::BeginChange() {
    // Later changes join the transaction already running, so all changes since the last commit are
    // kept or lost together.
    if (m_inTransaction)
        return true;
    clsDatabase* db = modGlobal::Database();
    if (!db || !db->BeginTrans()) {
        m_lastError = db ? db->LastErrorDescription() : QString();
        return false;
    }
    m_inTransaction = true;
    return true;
}

// The rollback comes before the rows are reopened, so that they show the stored state. The error
// text is set last because callers may pass m_lastError itself. Earlier uncommitted changes are
// lost along with the failed one.
PostConfiguration::Check PostConfiguration::failed(const QString& description) {
    Rollback();
    reopenAll();
    m_lastError = description;
    return {-1, Field::DueDate};
}

PostConfiguration::Check PostConfiguration::Add(int vintContract, QString& rstrDate,
                                                const QString& vstrReferenceId) {
    Check check = FieldTest(rstrDate, vstrReferenceId);
    if (!check)
        return check;
    const auto rows = Rows(vintContract);
    if (!rows)
        return failed(QString());
    const QDate date = MDateFunctions::readDateText(rstrDate)->date();
    bool taken = false;
    QString failure = guarded([&] { taken = dateTaken(*rows, date); });
    if (!failure.isEmpty())
        return failed(failure);
    if (taken)
        return {1691, Field::DueDate};
    // The transaction starts only after all tests have passed, so refused input opens none.
    if (!BeginChange())
        return failed(m_lastError);
    failure = guarded([&] {
        rows->AddNew();
        rows->SetValue(QStringLiteral("SAD_ContractId"),
                       Variant(int(m_contracts[vintContract].id)));
        rows->SetValue(QStringLiteral("SAD_DueDate"), Variant(QDateTime(date, QTime(0, 0))));
        rows->SetValue(QStringLiteral("SAD_ReferenceId"),
                       Variant(vstrReferenceId.trimmed().toInt()));
        rows->Update();
        // After Update the recordset is not on the added row; LastModified leads to it and makes
        // it current.
        rows->SetBookmark(rows->LastModified());
    });
    if (!failure.isEmpty()) {
        // A half-finished AddNew is cancelled before the recordset is closed by failed. The result
        // of this guard is ignored, so the first error remains the one reported.
        guarded([&] {
            if (rows->EditMode() != 0)
                rows->CancelUpdate();
        });
        return failed(failure);
    }
    return {};
}

PostConfiguration::Check PostConfiguration::Modify(int vintContract, const QByteArray& vbkmRow,
                                                   QString& rstrDate,
                                                   const QString& vstrReferenceId) {
    Check check = FieldTest(rstrDate, vstrReferenceId);
    if (!check)
        return check;
    const auto rows = Rows(vintContract);
    if (!rows || vbkmRow.isEmpty())
        return failed(QString());
    const QDate date = MDateFunctions::readDateText(rstrDate)->date();
    bool taken = false;
    // The row's own date is compared first. If only the number of the 15 March row changes, a
    // search would find that same row and report it as a duplicate. The second SetBookmark undoes
    // the move made by FindFirst, since Edit works on the current row.
    QString failure = guarded([&] {
        rows->SetBookmark(vbkmRow);
        if (rowDate(*rows) != date)
            taken = dateTaken(*rows, date);
        rows->SetBookmark(vbkmRow);
    });
    if (!failure.isEmpty())
        return failed(failure);
    if (taken)
        return {1691, Field::DueDate};
    if (!BeginChange())
        return failed(m_lastError);
    failure = guarded([&] {
        rows->Edit();
        rows->SetValue(QStringLiteral("SAD_DueDate"), Variant(QDateTime(date, QTime(0, 0))));
        rows->SetValue(QStringLiteral("SAD_ReferenceId"),
                       Variant(vstrReferenceId.trimmed().toInt()));
        rows->Update();
        rows->SetBookmark(vbkmRow);
    });
    if (!failure.isEmpty()) {
        guarded([&] {
            if (rows->EditMode() != 0)
                rows->CancelUpdate();
        });
        return failed(failure);
    }
    return {};
}

// Without a transaction there is nothing to commit and the call succeeds. The flag is cleared only
// on success: after a failed commit it must still be set, or the Rollback inside failed would do
// nothing.
bool PostConfiguration::commit() {
    if (!m_inTransaction)
        return true;
    clsDatabase* db = modGlobal::Database();
    if (db && db->CommitTrans()) {
        m_inTransaction = false;
        return true;
    }
    const QString why = db ? db->LastErrorDescription() : QString();
    failed(why);
    return false;
}

bool PostConfiguration::Sort(int vintContract, QByteArray& rbkmCurrent) {
    // The order is toggled before the commit because a failed commit reopens the rows too, and
    // they must come back in the new order.
    m_sortText =
        SortAscending() ? QStringLiteral("SAD_DueDate Desc") : QStringLiteral("SAD_DueDate Asc");
    // Bookmarks do not survive reopening, so the row is remembered by its due date. The duplicate
    // test keeps that date unique within a contract, which makes it enough to find the row again.
    QDate current;
    if (const auto rows = Rows(vintContract); rows && !rbkmCurrent.isEmpty())
        guarded([&] {
            rows->SetBookmark(rbkmCurrent);
            current = rowDate(*rows);
        });
    rbkmCurrent.clear();
    const bool committed = commit();
    reopenAll();
    const auto rows = Rows(vintContract);
    if (rows && current.isValid())
        guarded([&] {
            rows->FindFirst(QStringLiteral("SAD_DueDate = ") +
                            MSQL::SqlDate(Variant(QDateTime(current, QTime(0, 0)))) +
                            QStringLiteral(" AND SAD_ContractId = ") +
                            QString::number(m_contracts[vintContract].id));
            if (!rows->NoMatch())
                rbkmCurrent = rows->Bookmark();
        });
    return committed;
}

bool PostConfiguration::Apply() {
    // The folder and the addresses are written outside the database transaction; the result tells
    // only whether the order numbers were committed.
    m_lastError.clear();
    if (m_registry)
        m_registry->SetString(QStringLiteral("EZAG Directory"), EZAGDirectory);
    for (int i = 0; i < 2; ++i)
        modGlobal::SetURLPost(QString::fromLatin1(kAddressKeys[i]), Address[i]);
    return commit();
}

void PostConfiguration::Rollback() {
    if (!m_inTransaction)
        return;
    // The flag is cleared first, so a repeated call, such as the destructor's after a Cancel, does
    // nothing.
    m_inTransaction = false;
    if (clsDatabase* db = modGlobal::Database())
        db->Rollback();
}
