#pragma once
// Test tool: writes SQLite databases in the schemas of the earlier versions 7.0, 7.5, 7.6, 8.0
// and 8.1 (the tables the conversion reads, with the columns of that version and the data
// version in KR_QLVersion), filled with the rows of named scenarios.
//
// Scenarios (several may be combined; "basic" is always written first):
//   basic               one client's data (7.6: the archived payment's currency only as the
//                       country's bank currency): banks, postcodes, contracts, debit accounts,
//                       creditors, texts, an order with two payments, templates, an archived
//                       payment, settings rows, a new currency and a new country
//   two-clients         (7.6 and later) a second client with its own contract, debit account,
//                       order, payment, template and archived payment
//   videotex            (7.6) a postal videotex contract whose debit account has a payment in an
//                       order
//   open-postal-payment (7.0, 7.5) one postal payment in a postal telebanking order
//   open-postal-payments (7.0, 7.5) two of them
//   kuw                 a country "KUW" (and, for 8.0, a postal payment to it)
//   templates-200       templates of sub-kinds 150, 200 and 250 with countries
//   settings-rows       two settings rows in Telekurs
//   apostrophe          (8.0) a postal payment and a template to country "CI", whose name
//                       holds an apostrophe in the new database's country list

#include <QString>
#include <QStringList>

class OldDatabaseBuilder {
public:
    // "7.0", "7.5", "7.6", "8.0", "8.1"
    static QStringList Versions();
    static QStringList Scenarios();
    // The KR_QLVersion value of a version ("070500" for "7.5").
    static QString DataVersion(const QString& version);
    // False with the reason; an existing file is never replaced.
    static bool Build(const QString& path, const QString& version, const QStringList& scenarios,
                      QString* error);
};
