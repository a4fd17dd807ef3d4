/*
 * Decides for one debit account whether its ESR file comes from a connector or from a web page.
 * The account row is looked up first; without a bank id the contract supplies the page, otherwise
 * the bank's entry does, unless a connector qualifies. Paths that find no answer return the source
 * with its kind as constructed, some of them after a message. The searches move the current row of
 * the recordsets passed in.
 */
#include "ESRDownloadSource.h"

#include "COrvexa.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "MTransmitOrder.h"
#include "clsBankEntry.h"
#include "clsDatabase.h"
#include "modResourceString.h"

namespace ESRDownloadSource {

namespace {

void internalError(const QString& vstrText) {
    MQLGlobal::ShowMessage(QStringLiteral("Internal Error"), vstrText, MQLGlobal::vbInformation,
                           MQLGlobal::vbOKOnly);
}

} // namespace

Source Of(clsDatabase& rDb, Recordset& rdsAccounts, Recordset& rdsBanks, long vlngDebitorId,
          COrvexa* host) {
    using modResourceString::GetResText;
    Source source;
    if (!rdsAccounts)
        return source;
    rdsAccounts->FindFirst(QStringLiteral("USD_DebitorId=") + QString::number(vlngDebitorId));
    if (rdsAccounts->NoMatch()) {
        internalError(QStringLiteral("Wrong DebitorId"));
        return source;
    }
    const Variant bankId = rdsAccounts->Value(QStringLiteral("USD_BankId"));
    if (bankId.isNull()) {
        // A postal account: the postal bank's page of the contract, never a connector.
        Recordset contract;
        const QString sql =
            QStringLiteral("SELECT * FROM Contracts WHERE CON_Id = ") +
            QString::number(rdsAccounts->Value(QStringLiteral("USD_ContractId")).toLong());
        // A failed open and a contract id without a row end in the same message.
        if (rDb.OpenRecordset(contract, sql, 4) && !(contract->IsBOF() && contract->IsEOF())) {
            source.url = MTransmitOrder::GetPostContractURL(contract);
            contract->Close();
        } else {
            internalError(QStringLiteral("Wrong Contract id"));
        }
        // The kind becomes Page only when there is a URL to open.
        if (!source.url.isEmpty())
            source.kind = Source::Kind::Page;
        return source;
    }
    if (!rdsBanks)
        return source;
    rdsBanks->FindFirst(QStringLiteral("BNK_Id = ") + QString::number(bankId.toLong()));
    if (rdsBanks->NoMatch())
        return source;
    std::shared_ptr<clsBankEntry> entry;
    MTransmitOrder::FindBankEntry(rdsBanks, entry);
    if (!entry || rdsBanks->IsEOF()) {
        MQLGlobal::ShowMessage(GetResText(1676), GetResText(1675), MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
        return source;
    }
    // Without a host the key stays empty, which leads to the page below.
    const QString key =
        host ? host->SearchInstitutes({rdsBanks->Value(QStringLiteral("BNK_Name")).toString()})
             : QString();
    // A connector needs a known institute, connection type 2 and a download the host reports as
    // available. The empty key is tested first, so a null host is never dereferenced here.
    if (key.isEmpty() || entry->ConnectionType() != 2 || !host->ESRDownloadAvailable(key)) {
        source.kind = Source::Kind::Page;
        source.url = entry->URLName();
        return source;
    }
    // The connector is addressed by its institute key, and the url is left unset.
    source.kind = Source::Kind::Connector;
    source.institute = key;
    return source;
}

} // namespace ESRDownloadSource
