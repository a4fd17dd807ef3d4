// Jet criteria as FindFirst/FindNext/FindLast/FindPrevious and Filter take them: on a table,
// on a sorted query of one table and on a join with a computed column, as the payment lists
// are. Finding and filtering must agree on the rows a criterion selects.

#include "FuzzDatabase.h"
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"

#include <QString>

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

const char* const kSources[] = {
    "Creditors",
    "SELECT * FROM Banks WHERE BNK_Invalid = False ORDER BY BNK_Name",
    "SELECT PAY_Id, PAY_DueDate, PAY_AmountCHF, PAY_State, PAY_ReferenceNr, "
    "IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, "
    "CRE_Name, CRE_City, Creditors.CRE_Id FROM Payments LEFT JOIN Creditors "
    "ON PAY_CreditorId = CRE_Id ORDER BY PAY_DueDate DESC, PAY_Id",
};

// The rows a criterion selects, by the key in the first column: found one after the other
// with FindFirst/FindNext, or read from the recordset Filter makes. Null when it raised.
std::optional<QStringList> found(JetRecordset& rs, const QString& criteria) {
    QStringList keys;
    try {
        rs.FindFirst(criteria);
        while (!rs.NoMatch() && keys.size() < 100) {
            keys.append(rs.Value(0).toString());
            rs.FindNext(criteria);
        }
        // Backwards, for the paths from the end.
        rs.FindLast(criteria);
        if (!rs.NoMatch())
            rs.FindPrevious(criteria);
    } catch (const JetError&) {
        return std::nullopt;
    }
    return keys;
}

std::optional<QStringList> filtered(JetRecordset& rs, const QString& criteria) {
    QStringList keys;
    try {
        rs.SetFilter(criteria);
        auto filtered = rs.OpenRecordset(Jet::dbOpenDynaset);
        for (; !filtered->IsEOF() && keys.size() < 100; filtered->MoveNext())
            keys.append(filtered->Value(0).toString());
        filtered->Close();
    } catch (const JetError&) {
        return std::nullopt;
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString criteria =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzDatabase& fixture = FuzzDatabase::instance();
    for (const char* source : kSources) {
        fixture.limitSteps(true);
        auto rs = fixture.db().OpenRecordset(QString::fromUtf8(source), Jet::dbOpenDynaset);
        std::optional<QStringList> byFind = found(*rs, criteria);
        std::optional<QStringList> byFilter = filtered(*rs, criteria);
        rs->Close();
        fixture.limitSteps(false);
        // Both read the same rows; random numbers differ from one evaluation to the next.
        if (byFind && byFilter && !criteria.contains(QLatin1String("rnd"), Qt::CaseInsensitive)) {
            byFind->sort();
            byFilter->sort();
            if (*byFind != *byFilter) {
                std::fprintf(stderr, "FindFirst/FindNext find %s, the filter keeps %s\n",
                             qPrintable(byFind->join(u',')), qPrintable(byFilter->join(u',')));
                std::abort();
            }
        }
    }
    return 0;
}
