#pragma once
// The control panel of the test plug-in, shared by the plug-in library and the tests: the
// results its members give, a member that should throw, and the record of every call it
// received. The tests reach the plug-in's one instance through the exported function
// QlTestOrvexaControl() of the loaded library.

#include "OrvexaTypes.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

struct TestOrvexaControl {
    // Result of each member by name (Configure, Transmit, ESRDownload, AccountTotals,
    // EditContract, EditAccount); 1 when not set.
    QMap<QString, qint32> results;
    // A member of this name throws a std::runtime_error instead of doing its work.
    QString throwIn;
    // Every call in order: "Initialize(7,3,0,true,<folder>)", "LanguageId=7", ...
    QStringList calls;
    int created = 0;
    int destroyed = 0;
    // What ESRDownload leaves in its by-reference text, and EditContract's new contract id.
    QString downloadedFiles = QStringLiteral("esr1.v11,esr2.v11");
    qint32 newContractId = 42;
    // The objects received, and the recordset AccountTotals leaves in its argument (the one
    // received when none is set).
    std::shared_ptr<JetWorkspace> workspace;
    std::shared_ptr<JetRecordset> receivedRecordset;
    std::shared_ptr<JetRecordset> replacementRecordset;

    // Run once inside Configure, as a plug-in's window might call the program back.
    std::function<void()> duringConfigure;
    // Run inside Initialize with the workspace received and when the plug-in object goes, as a
    // plug-in attaches its own database object to the workspace and lets go of it.
    std::function<void(const std::shared_ptr<JetWorkspace>&)> duringInitialize;
    std::function<void()> duringDestroy;
    // Run inside AccountTotals with the recordset received, as a plug-in writes the balances.
    std::function<void(std::shared_ptr<JetRecordset>&)> duringAccountTotals;

    qint32 result(const QString& member) const { return results.value(member, 1); }
};

using TestOrvexaControlFn = TestOrvexaControl* (*)();
