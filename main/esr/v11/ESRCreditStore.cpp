/*
 * Turns the records of a V11 payment file into rows of ESRPayments, group by group, where a group
 * is a run of credits closed by its total record. ScanESRFile comes first: it builds one line per
 * total record, looks up the account and counts the credits already stored, which decides whether
 * the group may be read. StoreESRRecords then takes the same records and those lines in the same
 * order, checks the whole file and writes the eligible groups through storeGroup. The scan also
 * leaves m_partial behind for the store pass. A line's amount is the file's total after the scan,
 * but the sum really stored after the store pass.
 */
#include "ESRCreditStore.h"

#include "CountTexts.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "MSQL.h"
#include "SqliteStatement.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <QHash>

#include <sqlite3.h>

#include <exception>
#include <memory>

using modResourceString::GetResText;

namespace {

Variant dateValue(const QDate& date) {
    return date.isValid() ? Variant(Variant::naive(date)) : Variant(Variant::Null);
}

void show(int16_t title, int16_t text, int icon) {
    MQLGlobal::ShowMessage(GetResText(title), GetResText(text), icon, MQLGlobal::vbOKOnly);
}

// Dates as the database keeps them ("2024-03-04 00:00:00").
QByteArray dateText(const QDate& date) {
    // The template already holds the separators and the time, so only digits are overwritten. An
    // invalid date has year, month and day 0 and leaves the template as it is.
    QByteArray text("0000-00-00 00:00:00");
    char* p = text.data();
    const int parts[3][2] = {{date.year(), 4}, {date.month(), 2}, {date.day(), 2}};
    int at = 0;
    // Digits are filled from the right, which gives the leading zeros: month 3 becomes "03". The
    // offset then skips the field and its separator, so year, month and day start at 0, 5 and 8.
    for (const auto& [value, width] : parts) {
        int v = value;
        for (int i = width - 1; i >= 0; --i, v /= 10)
            p[at + i] = char('0' + v % 10);
        at += width + 1;
    }
    return text;
}

// The text stays alive until the row has been written.
void bindBytes(sqlite3_stmt* st, int index, const QByteArray& utf8) {
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes, so the array
    // passed in must be a named object that outlives the step, never a temporary.
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

// An amount as the database layer writes a currency value: whole francs as an integer.
void bindAmount(sqlite3_stmt* st, int index, Currency amount) {
    // No remainder means no fraction: 12.00 is bound as the integer 12, while 12.50 goes in as the
    // floating-point value 12.5.
    if (amount.raw() % Currency::Scale == 0)
        sqlite3_bind_int64(st, index, amount.raw() / Currency::Scale);
    else
        sqlite3_bind_double(st, index, amount.toDouble());
}

// Shared by both queries of FindESRAccount. The number comes from the payment file, so it goes
// through QuoteSql before it is placed between the quotes.
QString criterion(const QString& esrNr) {
    return QStringLiteral("ESI_ESRNr='") + modCheck::QuoteSql(esrNr) + QStringLiteral("'");
}

} // namespace

// Builds the message for a file that CheckGroups refused. In the texts with arguments %1 is the
// record number; the meaning of the others depends on the kind of fault. NoTotal and Count choose
// their text by a number, the credits found and the credits expected respectively.
QString ESRCreditStore::RefusalText(const V11Fault& vFault) {
    using modResourceString::GetResTextArgs;
    auto arg = [](int n, const Variant& value) {
        return std::pair<QString, Variant>(QStringLiteral("%") + QString::number(n), value);
    };
    const Variant record(int64_t(vFault.record));
    switch (vFault.kind) {
    case V11Fault::NotV11:
    case V11Fault::None:
        return GetResText(MsgNotPsrFile);
    case V11Fault::BadRecord:
        return GetResTextArgs(MsgBadRecord, {arg(1, record)});
    case V11Fault::NoTotal:
        return GetResTextArgs(CountTexts::Number(MsgNoTotal, vFault.foundCount),
                              {arg(1, record), arg(2, Variant(vFault.foundCount))});
    case V11Fault::Participant:
        return GetResTextArgs(MsgParticipant,
                              {arg(1, record), arg(2, Variant(vFault.otherParticipant)),
                               arg(3, Variant(int64_t(vFault.totalRecord))),
                               arg(4, Variant(vFault.participant))});
    case V11Fault::Count:
        return GetResTextArgs(CountTexts::Number(MsgCount, vFault.expectedCount),
                              {arg(1, record), arg(2, Variant(vFault.participant)),
                               arg(3, Variant(vFault.expectedCount)),
                               arg(4, Variant(vFault.foundCount))});
    case V11Fault::Amount:
        return GetResTextArgs(
            MsgAmount, {arg(1, record), arg(2, Variant(vFault.participant)),
                        arg(3, Variant(modCheck::FormatAmount(Variant(vFault.expectedAmount)))),
                        arg(4, Variant(modCheck::FormatAmount(Variant(vFault.foundAmount))))});
    }
    // Reached only when kind holds none of the listed values; the switch has no default, so a
    // compiler can warn about a new kind that is not handled.
    return GetResText(MsgNotPsrFile);
}

QString ESRGroupLine::AmountText() const {
    return modCheck::FormatAmount(Variant(amount));
}

// Returns the account number if the current user may use the account, otherwise a text to show in
// its place. Callers must therefore tell the cases apart by the output parameters, which are set
// on both paths: a refused account gives debitor id 0 and rblnNotRead true.
QString ESRCreditStore::FindESRAccount(const QString& vstrESRNr, long& rlngDebitorId,
                                       bool& rblnNotRead) {
    const QString client = QString::number(modGlobal::CurrentClientId());
    modPayDiversFunction::Recordset rs;
    modPayDiversFunction::CreateDSESRUserDebitors(
        rs, criterion(vstrESRNr) + QStringLiteral(" AND UserDebitors.USD_ClientId=") + client);
    if (rs && !(rs->IsBOF() && rs->IsEOF())) {
        rs->MoveFirst();
        rlngDebitorId = long(rs->Value(QStringLiteral("USD_DebitorId")).toLong());
        rblnNotRead = false;
        const QString account = rs->Value(QStringLiteral("USD_AccountNr")).toString();
        rs->Close();
        return account;
    }
    if (rs)
        rs->Close();
    // The 0 is relied on by ScanESRFile, which keeps no in-file count for a line without a
    // debitor.
    rlngDebitorId = 0;
    rblnNotRead = true;
    // Accounts of other users of this client: the number exists, the user may not use it.
    std::shared_ptr<JetRecordset> all;
    const QString sql =
        QStringLiteral("SELECT DISTINCTROW Debitors.*, ESRInfo.ESI_ESRNr FROM Debitors INNER JOIN "
                       "ESRInfo ON Debitors.DEB_Id=ESRInfo.ESI_DebitorId WHERE ") +
        criterion(vstrESRNr) + QStringLiteral(" AND Debitors.DEB_ClientId=") + client +
        QStringLiteral(";");
    bool exists = false;
    if (m_db.OpenRecordset(all, sql, 4)) {
        exists = !(all->IsBOF() && all->IsEOF());
        all->Close();
    } else {
        MLog::WriteLog(QStringLiteral("Error in OpenRecordset (Debitors). Error #") +
                       QString::number(m_db.LastError()));
    }
    return GetResText(exists ? TxtNoAccess : TxtNotExisting);
}

// Counts the credits stored for one account and file date. The "AC" rows are left out because
// storeGroup adds one per group for the costs; with them, a group of 3 credits would count as 4.
// Returns -1 if the query fails, so that a failure differs from an empty result.
long ESRCreditStore::CountStoredCredits(long vlngDebitorId, const QDate& vdatFileDate) {
    std::shared_ptr<JetRecordset> rs;
    const QString sql =
        QStringLiteral("SELECT COUNT(*) AS Payments FROM ESRPayments WHERE ESR_DebitorId=") +
        QString::number(vlngDebitorId) + QStringLiteral(" AND ESR_FileDate=") +
        MSQL::SqlDate(Variant(Variant::naive(vdatFileDate))) +
        QStringLiteral(" AND ESR_TransactionType<>'AC';");
    if (!m_db.OpenRecordset(rs, sql, 4)) {
        MLog::WriteLog(QStringLiteral("Error in OpenRecordset (ESRPayments). Error #") +
                       QString::number(m_db.LastError()));
        return -1;
    }
    const long count = long(rs->Value(QStringLiteral("Payments")).toLong());
    rs->Close();
    return count;
}

QList<ESRGroupLine> ESRCreditStore::ScanESRFile(const QList<V11Record>& records,
                                                bool vblnShowMessages) {
    // Both flags describe one file only, so they are cleared before each scan.
    m_partial = false;
    m_newGroup = false;
    QList<ESRGroupLine> lines;
    // Credits of the groups before, by account, file date and sign of the total record: a
    // group that repeats one of them (a file copied twice into one) counts them as stored.
    QHash<QString, long> earlier;
    for (const V11Record& record : records) {
        if (!record.total)
            continue;
        ESRGroupLine line;
        line.date = record.fileDate;
        line.esrNr = record.participant;
        line.account = FindESRAccount(record.participant, line.debitorId, line.notRead);
        line.payments = record.count;
        const long stored = CountStoredCredits(line.debitorId, record.fileDate);
        // Groups of no account of the user's are not stored; they repeat nothing.
        long none = 0;
        // A reference, so the addition further down updates the hash entry itself; a key seen for
        // the first time starts at 0. The reference must not be kept past this iteration, since a
        // later insertion can move the entries.
        long& inFile = line.debitorId
                           ? earlier[QString::number(line.debitorId) + u' ' + line.DateText() +
                                     u' ' + QChar::fromLatin1(record.raw.at(2))]
                           : none;
        // A failed count stays negative instead of being shifted by the in-file credits: -1 + 1
        // would give 0, which StoreESRRecords takes to mean that nothing is stored yet.
        line.existant = stored < 0 ? stored : stored + inFile;
        // For a group of 3 credits that occurs twice in a new file, the first pass sees 0 and
        // stays readable; the second sees 0 + 3 = 3 and is marked as not read. A group with a
        // count of 0 and nothing stored also matches and is marked.
        if (line.existant == line.payments || inFile > 0)
            line.notRead = true;
        // Added only after the test above, otherwise a group would count as a repeat of itself.
        inFile += long(record.count);
        line.amount = record.totalAmount;
        if (!line.notRead)
            m_newGroup = true;
        // With 2 of 5 credits stored the group counts as partial. Its line keeps existant at 2, so
        // StoreESRRecords does not add the missing 3 but only shows a message.
        if (stored > 0 && stored < line.payments)
            m_partial = true;
        lines.append(line);
    }
    if (!m_newGroup && vblnShowMessages)
        show(TitleWarning, MsgNothingRead, MQLGlobal::vbExclamation);
    return lines;
}

// Writes one group, its credits and a closing "AC" row, completely or not at all. On failure rSum
// may already hold some of the amounts, so the caller has to discard it.
bool ESRCreditStore::storeGroup(const QList<const V11Record*>& credits, const V11Record& total,
                                const ESRGroupLine& line, Currency& rSum) {
    if (!m_db.BeginTrans()) {
        MLog::WriteLog(QStringLiteral("Error in BeginTrans (ESRPayments). Error #") +
                       QString::number(m_db.LastError()));
        return false;
    }
    try {
        // One prepared statement serves all rows. It lives inside the try block, so it is
        // destroyed before the handler rolls back.
        SqliteStatement insert(
            m_db.Database()->handle(),
            QStringLiteral("INSERT INTO ESRPayments (ESR_DebitorId, ESR_FileDate, "
                           "ESR_TransactionType, ESR_ReferenceNr, ESR_Amount, ESR_TransmitDate, "
                           "ESR_ConfirmDate, ESR_DueDate, ESR_CostAmount, ESR_RejectCode, "
                           "ESR_TransmitReference, ESR_MicrofilmNr) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"));
        sqlite3_stmt* st = insert.get();
        const QByteArray fileDate = dateText(line.date);
        for (const V11Record* r : credits) {
            // The array owns the converted texts until the end of the iteration, past the step
            // that reads them.
            const QByteArray texts[] = {r->transactionType.toUtf8(),   r->referenceNr.toUtf8(),
                                        dateText(r->transmitDate),     dateText(r->confirmDate),
                                        dateText(r->dueDate),          r->rejectCode.toUtf8(),
                                        r->transmitReference.toUtf8(), r->microFilmNr.toUtf8()};
            // Parameters 5 and 9 are amounts and are not in the array, so the indexes drift apart:
            // texts[2] belongs to parameter 6 and texts[5] to parameter 10.
            sqlite3_bind_int64(st, 1, line.debitorId);
            bindBytes(st, 2, fileDate);
            bindBytes(st, 3, texts[0]);
            bindBytes(st, 4, texts[1]);
            bindAmount(st, 5, r->amount);
            bindBytes(st, 6, texts[2]);
            bindBytes(st, 7, texts[3]);
            bindBytes(st, 8, texts[4]);
            bindAmount(st, 9, r->costAmount);
            bindBytes(st, 10, texts[5]);
            bindBytes(st, 11, texts[6]);
            bindBytes(st, 12, texts[7]);
            insert.step();
            // SQLite refuses new bindings on a statement that has been stepped until it is reset.
            // The reset keeps the old bindings, so the next credit has to bind all twelve again.
            sqlite3_reset(st);
            rSum += r->amount;
        }
        const Variant debitor(int64_t(line.debitorId));
        const Variant fileDateValue = dateValue(line.date);
        // The group's "AC" row: its ESR+ costs and no credit.
        sqlite3_clear_bindings(st);
        // The bindings were cleared first because they still pointed into the texts of the last
        // credit, which no longer exist.
        insert.bind(1, debitor);
        insert.bind(2, fileDateValue);
        insert.bindText(3, QStringLiteral("AC"));
        for (int i : {4, 5, 6, 7, 8, 10, 11, 12})
            insert.bind(i, Variant(Variant::Null));
        insert.bind(9, Variant(total.esrPlusCosts));
        insert.step();
        // Ends the statement before the commit, as no reset follows its last step.
        insert.finalize();
    } catch (const std::exception& e) {
        MLog::WriteLog(QStringLiteral("Error storing ESR credits: ") + QString::fromUtf8(e.what()));
        m_db.Rollback();
        return false;
    }
    if (!m_db.CommitTrans()) {
        MLog::WriteLog(QStringLiteral("Error in CommitTrans (ESRPayments). Error #") +
                       QString::number(m_db.LastError()));
        m_db.Rollback();
        return false;
    }
    return true;
}

// Expects the lines ScanESRFile made from these same records, since lines and groups are matched
// by position alone. Returns the file date of the last group that belongs to vlngCurrentDebitorId,
// whether or not it was stored, or an invalid date if there is none.
QDate ESRCreditStore::StoreESRRecords(const QList<V11Record>& records, QList<ESRGroupLine>& rLines,
                                      long vlngCurrentDebitorId) {
    m_stored = 0;
    QDate fileDate;
    // A damaged file gives nothing: the whole file is checked before anything is stored.
    V11Fault fault;
    if (!V11File::CheckGroups(records, fault)) {
        MLog::WriteLog(
            QStringLiteral("PSR file record %1: %2").arg(fault.record).arg(fault.reason));
        MQLGlobal::ShowMessage(GetResText(TitleError), RefusalText(fault), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        // The lines still carry the totals read from the file; nothing was stored, so they go to
        // zero.
        for (ESRGroupLine& line : rLines)
            line.amount = Currency();
        return fileDate;
    }
    if (m_partial)
        show(TitleInformation, MsgPartlyStored, MQLGlobal::vbInformation);
    qsizetype next = 0;
    bool failed = false;
    // Each group is stored in a transaction of its own, nested in the one of the whole pass: a
    // failed group leaves nothing behind, and the pass commits once.
    const bool outer = m_db.BeginTrans();
    if (!outer) {
        MLog::WriteLog(QStringLiteral("Error in BeginTrans (ESRPayments). Error #") +
                       QString::number(m_db.LastError()));
        // The loop below still runs, but takes no group: it only finds the file date and sets the
        // amounts to zero.
        failed = true;
        show(TitleError, MsgStoreFailed, MQLGlobal::vbCritical);
    }
    for (ESRGroupLine& line : rLines) {
        // The group: the credits up to its own total record.
        QList<const V11Record*> credits;
        const V11Record* total = nullptr;
        // The position carries over from line to line. With credit, credit, total, credit, total,
        // the first line takes records 0 to 2 and the second starts at 3.
        while (next < records.size()) {
            const V11Record& r = records[next++];
            if (r.total) {
                total = &r;
                break;
            }
            credits.append(&r);
        }
        if (!total)
            break;
        Currency sum;
        if (line.debitorId == vlngCurrentDebitorId)
            fileDate = line.date;
        // Only a group with nothing stored qualifies: a partial count such as 2 and the failure
        // value -1 are both excluded. After one failure no later group is tried, but groups stored
        // earlier in the pass stay and are committed.
        const bool taken = line.existant == 0 && !line.notRead && !failed;
        if (taken) {
            if (storeGroup(credits, *total, line, sum)) {
                line.taken = long(credits.size());
                m_stored += line.taken;
            } else {
                // storeGroup may have added some amounts before it failed, and its rows are rolled
                // back.
                sum = Currency();
                failed = true;
                show(TitleError, MsgStoreFailed, MQLGlobal::vbCritical);
            }
        }
        // A group that was not taken ends up with amount 0 here.
        line.amount = sum;
    }
    if (outer && !m_db.CommitTrans()) {
        MLog::WriteLog(QStringLiteral("Error in CommitTrans (ESRPayments). Error #") +
                       QString::number(m_db.LastError()));
        // This undoes the groups that had succeeded too, so the counter and the lines must be
        // reset to match.
        m_db.Rollback();
        m_stored = 0;
        for (ESRGroupLine& line : rLines) {
            line.taken = 0;
            line.amount = Currency();
        }
        show(TitleError, MsgStoreFailed, MQLGlobal::vbCritical);
        return fileDate;
    }
    if (m_stored > 0) {
        MQLGlobal::ShowMessage(
            GetResText(TitleInformation),
            modResourceString::GetResTextArgs(CountTexts::Number(MsgRead, m_stored),
                                              {{QStringLiteral("%1"), Variant(int64_t(m_stored))}}),
            MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    } else {
        show(TitleWarning, MsgNothingRead, MQLGlobal::vbExclamation);
    }
    return fileDate;
}
