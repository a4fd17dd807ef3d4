#include "ESRCreditStore.h"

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

QString criterion(const QString& esrNr) {
    return QStringLiteral("ESI_ESRNr='") + modCheck::QuoteSql(esrNr) + QStringLiteral("'");
}

} // namespace

QString ESRGroupLine::AmountText() const {
    return modCheck::FormatAmount(Variant(amount));
}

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
    m_partial = false;
    m_newGroup = false;
    QList<ESRGroupLine> lines;
    for (const V11Record& record : records) {
        if (!record.total)
            continue;
        ESRGroupLine line;
        line.date = record.fileDate;
        line.esrNr = record.participant;
        line.account = FindESRAccount(record.participant, line.debitorId, line.notRead);
        line.payments = record.count;
        line.existant = CountStoredCredits(line.debitorId, record.fileDate);
        if (line.existant == line.payments)
            line.notRead = true;
        line.amount = record.totalAmount;
        if (!line.notRead)
            m_newGroup = true;
        if (line.existant > 0 && line.existant < line.payments)
            m_partial = true;
        lines.append(line);
    }
    if (!m_newGroup && vblnShowMessages)
        show(TitleWarning, MsgNothingRead, MQLGlobal::vbExclamation);
    return lines;
}

bool ESRCreditStore::storeGroup(const QList<const V11Record*>& credits, const V11Record& total,
                                const ESRGroupLine& line, Currency& rSum) {
    if (!m_db.BeginTrans()) {
        MLog::WriteLog(QStringLiteral("Error in BeginTrans (ESRPayments). Error #") +
                       QString::number(m_db.LastError()));
        return false;
    }
    try {
        SqliteStatement insert(
            m_db.Database()->handle(),
            QStringLiteral("INSERT INTO ESRPayments (ESR_DebitorId, ESR_FileDate, "
                           "ESR_TransactionType, ESR_ReferenceNr, ESR_Amount, ESR_TransmitDate, "
                           "ESR_ConfirmDate, ESR_DueDate, ESR_CostAmount, ESR_RejectCode, "
                           "ESR_TransmitReference, ESR_MicrofilmNr) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"));
        const Variant debitor(int64_t(line.debitorId));
        const Variant fileDate = dateValue(line.date);
        for (const V11Record* r : credits) {
            insert.bind(1, debitor);
            insert.bind(2, fileDate);
            insert.bindText(3, r->transactionType);
            insert.bindText(4, r->referenceNr);
            insert.bind(5, Variant(r->amount));
            insert.bind(6, dateValue(r->transmitDate));
            insert.bind(7, dateValue(r->confirmDate));
            insert.bind(8, dateValue(r->dueDate));
            insert.bind(9, Variant(r->costAmount));
            insert.bindText(10, r->rejectCode);
            insert.bindText(11, r->transmitReference);
            insert.bindText(12, r->microFilmNr);
            insert.step();
            insert.reset();
            rSum += r->amount;
        }
        // The group's "AC" row: its ESR+ costs and no credit.
        insert.bind(1, debitor);
        insert.bind(2, fileDate);
        insert.bindText(3, QStringLiteral("AC"));
        for (int i : {4, 5, 6, 7, 8, 10, 11, 12})
            insert.bind(i, Variant(Variant::Null));
        insert.bind(9, Variant(total.esrPlusCosts));
        insert.step();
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

QDate ESRCreditStore::StoreESRRecords(const QList<V11Record>& records,
                                      QList<ESRGroupLine>& rLines, long vlngCurrentDebitorId) {
    if (m_partial)
        show(TitleInformation, MsgPartlyStored, MQLGlobal::vbInformation);
    m_stored = 0;
    QDate fileDate;
    qsizetype next = 0;
    bool failed = false;
    for (ESRGroupLine& line : rLines) {
        // The group: the credits up to its own total record.
        QList<const V11Record*> credits;
        const V11Record* total = nullptr;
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
        bool mismatch = false;
        for (const V11Record* r : credits)
            mismatch = mismatch || r->participant != line.esrNr;
        Currency sum;
        if (mismatch) {
            show(TitleError, MsgMismatch, MQLGlobal::vbCritical);
        } else {
            if (line.debitorId == vlngCurrentDebitorId)
                fileDate = line.date;
            const bool taken = line.existant == 0 && !line.notRead && !failed;
            if (taken) {
                Currency expected;
                for (const V11Record* r : credits)
                    expected += r->amount;
                if (credits.size() != total->count || expected != total->totalAmount) {
                    MQLGlobal::ShowMessage(
                        GetResText(TitleError),
                        modResourceString::GetResTextArgs(
                            MsgGroupMismatch, {{QStringLiteral("%1"), Variant(line.esrNr)},
                                               {QStringLiteral("%2"), Variant(line.DateText())}}),
                        MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
                } else if (storeGroup(credits, *total, line, sum)) {
                    line.taken = long(credits.size());
                    m_stored += line.taken;
                } else {
                    sum = Currency();
                    failed = true;
                    show(TitleError, MsgStoreFailed, MQLGlobal::vbCritical);
                }
            }
        }
        line.amount = sum;
    }
    if (m_stored > 0) {
        MQLGlobal::ShowMessage(
            GetResText(TitleInformation),
            modResourceString::GetResTextArgs(MsgRead,
                                              {{QStringLiteral("%1"), Variant(int64_t(m_stored))}}),
            MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    } else {
        show(TitleWarning, MsgNothingRead, MQLGlobal::vbExclamation);
    }
    return fileDate;
}
