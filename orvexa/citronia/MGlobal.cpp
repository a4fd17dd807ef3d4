/*
 * Finds or creates the contract that holds a client's accounts of one type while they belong to no
 * real contract. The lookup comes first, and creation follows only when it yields no usable id.
 * Both report failure as -1, so callers test for a positive id.
 */
#include "MGlobal.h"

#include "CorvexaBase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "clsDatabase.h"
#include "modCheck.h"

namespace citronia::MGlobal {

// All four must match: number, institute, type and client. An empty result leaves id at 0 and
// leads to creation.
qint32 GetOrCreateCitroniaContract(const CorvexaBase& owner, const QString& vstrType) {
    clsDatabase* db = owner.Database();
    if (!db)
        return -1;
    const QString type = modCheck::QuoteSql(vstrType);
    std::shared_ptr<JetRecordset> rs;
    if (db->OpenRecordset(
            rs,
            QStringLiteral("SELECT CON_Id FROM Contracts WHERE "
                           "CON_ContractNr='CALVENSTROM_") +
                type + QStringLiteral("' AND CON_Institute='CALVENSTROM' AND CON_Type='") + type +
                QStringLiteral("' AND CON_ClientId=") + QString::number(owner.ClientId()) + u';',
            4)) {
        qint32 id = 0;
        try {
            if (!rs->IsEOF())
                id = qint32(rs->Value(QStringLiteral("CON_Id")).toLong());
            rs->Close();
        } catch (const JetError&) {
            id = 0;
        }
        if (id > 0)
            return id;
    }
    return CreateCitroniaContract(owner, vstrType);
}

qint32 CreateCitroniaContract(const CorvexaBase& owner, const QString& vstrType) {
    clsDatabase* db = owner.Database();
    if (!db)
        return -1;
    std::shared_ptr<JetRecordset> rs;
    if (!db->OpenRecordset(rs,
                           QStringLiteral("SELECT CON_Id, CON_ClientId, CON_ContractNr, "
                                          "CON_Institute, CON_Type FROM Contracts WHERE "
                                          "CON_ClientId=") +
                               QString::number(owner.ClientId()) + u';',
                           2))
        return -1;
    try {
        rs->AddNew();
        rs->SetValue(QStringLiteral("CON_ClientId"), Variant(qint32(owner.ClientId())));
        // The type is stored as a field value, so it skips the QuoteSql step used for SQL text.
        // LIGHT becomes CALVENSTROM_LIGHT, the number that the lookup above and the account list
        // search for.
        rs->SetValue(QStringLiteral("CON_ContractNr"),
                     Variant(QStringLiteral("CALVENSTROM_") + vstrType));
        rs->SetValue(QStringLiteral("CON_Institute"), Variant(QStringLiteral("CALVENSTROM")));
        rs->SetValue(QStringLiteral("CON_Type"), Variant(vstrType));
        rs->Update();
        // Moves to the row just saved; without this step CON_Id would not be read from the new
        // contract.
        rs->SetBookmark(rs->LastModified());
        const qint32 id = qint32(rs->Value(QStringLiteral("CON_Id")).toLong());
        rs->Close();
        return id > 0 ? id : -1;
    } catch (const JetError&) {
        return -1;
    }
}

} // namespace citronia::MGlobal
