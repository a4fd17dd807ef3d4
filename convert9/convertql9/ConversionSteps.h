#pragma once
// The steps the conversion run is built from: copying tables of the old database into the new
// one (unchanged, with one column changed or added, or restricted to one client), settings
// rows, sub-orders and ESR information, the merge of currencies and countries, the per-version
// fix-ups and the deletion of old postal telebanking orders.
//
// Statements that read the old database run on the new database's connection, which has the
// old file attached read-only as "old"; every copy names its columns (SQLite matches an
// INSERT ... SELECT by position, Jet matched by name). A failing step raises ConversionError
// with the database's error number and the step's name; rows written before it stay.

#include "ConversionState.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ConversionSteps {
public:
    explicit ConversionSteps(ConversionState& state) : m_state(state) {}

    // Called with the table each step works on (the run shows it).
    std::function<void(const QString&)> ShowTableName;

    QString BuildCopyStatement(const QString& table);
    void ProcessTable(const QString& table);
    // value: an SQL expression over the old table's columns or a number; none: the source
    // column is carried under the target name (or, with an empty source, nothing is added).
    void ProcesssTableChangeOneField(const QString& table, const QString& clientColumn,
                                     const QString& sourceColumn, const QString& targetName,
                                     const std::optional<QString>& value = std::nullopt);
    void UpdateTable(const QString& table, const QString& clientColumn);
    void ProcessSubOrders();
    void ProcessESRInfo();
    void ProcessESRInfoBefore81();
    void GetClientId();
    long CountOldClients();
    long GetControlId();
    long GetNewContractId();
    void DeleteTable(const QString& table);
    void DeleteVirentalRecords();
    void ProcesssCurrencies();
    void ProcesssCountries();
    void UpdatePaymentTemplates();
    void UpdatePayments();
    void UpdateArchive();
    // The last step: every stored IBAN in the one form the program compares, as the upgrade of
    // an older revision of ours gives it.
    void PlainStoredIBANs();

    QString ClientName() const { return m_clientName; }
    QString ClientDescription() const { return m_clientDescription; }

    // The old file's path as the "old" schema of the new database's connection (read-only).
    static bool AttachOld(clsDatabase& newDatabase, const QString& oldPath, QString* error);
    static void DetachOld(clsDatabase& newDatabase);

private:
    bool below(const QString& tag) const { return m_state.versionTag < tag; }
    bool is(const QString& tag) const { return m_state.versionTag == tag; }
    void show(const QString& table);
    void recipientCurrencyPass(const QString& table, const QString& prefix);

    ConversionState& m_state;
    QString m_clientName;
    QString m_clientDescription;
};
