// Jet criteria as FindFirst/FindNext/FindLast/FindPrevious and Filter take them: on a table,
// on a sorted query of one table and on a join with a computed column, as the payment lists
// are.

#include "FuzzDatabase.h"
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"

#include <QString>

#include <cstdint>

namespace {

const char* const kSources[] = {
    "Creditors",
    "SELECT * FROM Banks WHERE BNK_Invalid = False ORDER BY BNK_Name",
    "SELECT PAY_Id, PAY_DueDate, PAY_AmountCHF, PAY_State, PAY_ReferenceNr, "
    "IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, "
    "CRE_Name, CRE_City, Creditors.CRE_Id FROM Payments LEFT JOIN Creditors "
    "ON PAY_CreditorId = CRE_Id ORDER BY PAY_DueDate DESC, PAY_Id",
};

void find(JetRecordset& rs, const QString& criteria) {
    try {
        rs.FindFirst(criteria);
        if (!rs.NoMatch())
            rs.FindNext(criteria);
        rs.FindLast(criteria);
        if (!rs.NoMatch())
            rs.FindPrevious(criteria);
    } catch (const JetError&) {
    }
}

void filter(JetRecordset& rs, const QString& criteria) {
    try {
        rs.SetFilter(criteria);
        auto filtered = rs.OpenRecordset(Jet::dbOpenDynaset);
        for (int row = 0; row < 50 && !filtered->IsEOF(); ++row)
            filtered->MoveNext();
        filtered->Close();
    } catch (const JetError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString criteria =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzDatabase& fixture = FuzzDatabase::instance();
    for (const char* source : kSources) {
        fixture.limitSteps(true);
        auto rs = fixture.db().OpenRecordset(QString::fromUtf8(source), Jet::dbOpenDynaset);
        find(*rs, criteria);
        filter(*rs, criteria);
        rs->Close();
        fixture.limitSteps(false);
    }
    return 0;
}
