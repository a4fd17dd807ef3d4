#pragma once
// Where the credit files of a debit account come from: a postal account's from the postal
// bank's page of its contract, a bank account's through its connector when the connector
// downloads ESR files, else from the bank's page. An account, contract or bank entry that
// cannot be found is told to the user.

#include <QString>

#include <memory>

class COrvexa;
class JetRecordset;
class clsDatabase;

namespace ESRDownloadSource {

using Recordset = std::shared_ptr<JetRecordset>;

struct Source {
    enum class Kind { Nothing, Page, Connector };
    Kind kind = Kind::Nothing;
    QString url;       // Page: the address to open
    QString institute; // Connector: the connector's key of the bank
};

// rdsAccounts: the client's accounts with ESR numbers, left on the account asked for;
// rdsBanks: the banks; host: the connectors (none: no connector serves).
Source Of(clsDatabase& rDb, Recordset& rdsAccounts, Recordset& rdsBanks, long vlngDebitorId,
          COrvexa* host);

} // namespace ESRDownloadSource
