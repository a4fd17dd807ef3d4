#pragma once
// The statements of the ESR credits window: the credits of the current account (kinds 0 to 3)
// and the export rows, in the engine's SQL; values are numbers or date literals only.

#include <QDate>
#include <QString>

namespace ESRQueries {

enum Kind { Credits = 0, FileDates = 1, ESRPlusCosts = 2, AllRows = 3 };

// The file-date criterion of the window: "ESR_FileDate=#...#" for a date, "" for none ("ALL").
QString FileDateCriterion(const QDate& vdatFileDate);

QString OpenESRQuery(long vlngClientId, long vlngDebitorId, const QString& vstrOrderBy,
                     const QString& vstrWhere, int vintKind);

QString OpenExportRecordset(long vlngClientId, long vlngDebitorId, const QDate& vdatFileDate,
                            const QString& vstrOrderBy, const QString& vstrWhere);

// Fee rows ("AC") whose account and file date hold no credit any more, over the whole table.
QString OrphanFeeGroups();
QString DeleteFeeGroup(long vlngDebitorId, const QDate& vdatFileDate);

} // namespace ESRQueries
