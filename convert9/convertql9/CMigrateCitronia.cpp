/*
 * Rewrites contracts, payments and templates of one database by direct SQL on its connection,
 * after a separate check that the caller can make first. Migration opens the transaction, changes
 * the contracts, then sets the domestic payments and hands the foreign ones to foreignRows, and
 * does the same for the templates. foreignRows counts what it deletes and changes in the counters
 * that the public totals read. An exception on the way leads to a rollback; the user setting is
 * written only after the commit.
 */
#include "CMigrateCitronia.h"

#include "AppError.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"

#include <QMap>
#include <QSet>

#include <sqlite3.h>

#include <vector>

namespace {

// A NULL column gives a null pointer here, which becomes an empty string; a caller that must tell
// NULL from '' has to ask for the column type.
QString textOf(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
}

void runSql(sqlite3* db, const QString& sql, const QList<Variant>& values = {}) {
    SqliteStatement st(db, sql);
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
    while (st.step()) {
    }
}

} // namespace

long CMigrateCitronia::counter(long index, int which) const {
    // An index other than 0 and 1 gives 0; which is not checked, so it has to stay within 0 to 2.
    if (index < 0 || index > 1)
        return 0;
    return m_counts[size_t(index)][size_t(which)];
}

bool CMigrateCitronia::CanMigrate(long vlngClientId) {
    try {
        QString sql = QStringLiteral(
            "SELECT COUNT(Payments.PAY_Id) AS CountPaymentsInPostOrder FROM Payments "
            "INNER JOIN SubOrders ON Payments.PAY_SubOrderId = SubOrders.SOD_Id "
            "INNER JOIN Orders ON SubOrders.SOD_OrderId = Orders.ORD_Id "
            "INNER JOIN Debitors ON Payments.PAY_DebitorId = Debitors.DEB_Id "
            "INNER JOIN Contracts ON Debitors.DEB_ContractId = Contracts.CON_Id "
            "WHERE Contracts.CON_Institute = 'CALVENSTROM' AND Contracts.CON_Type = 'VIDEOTEX'");
        if (vlngClientId != 0)
            sql += QStringLiteral(" AND Orders.ORD_ClientId = ?");
        m_db.Database()->prepareForWrite();
        SqliteStatement st(m_db.Database()->handle(), sql);
        if (vlngClientId != 0)
            st.bind(1, Variant(int64_t(vlngClientId)));
        return st.step() && sqlite3_column_int64(st.get(), 0) == 0;
    } catch (const JetError&) {
        return false;
    }
}

// Foreign postal payments (or templates) of the sub-kinds 141 to 144: deleted when their
// country is not one of the postal bank's, otherwise in the country's currency or francs.
void CMigrateCitronia::foreignRows(bool templates) {
    sqlite3* db = m_db.Database()->handle();
    const QString table = templates ? QStringLiteral("PmntTemplates") : QStringLiteral("Payments");
    const QString p = templates ? QStringLiteral("PTM") : QStringLiteral("PAY");
    auto& counts = m_counts[templates ? 1 : 0];

    QMap<QString, QString> countries; // SAD country -> its currency
    {
        SqliteStatement st(db, QStringLiteral("SELECT CTY_Code, CTY_CurrencyCode FROM Countries "
                                              "WHERE CTY_SADCode <> 0"));
        while (st.step())
            countries.insert(textOf(st.get(), 0), textOf(st.get(), 1));
    }
    QSet<QString> currencies;
    {
        SqliteStatement st(
            db, QStringLiteral("SELECT CRY_Code FROM Currencies WHERE CRY_SADCode <> 0"));
        while (st.step())
            currencies.insert(textOf(st.get(), 0));
    }

    struct Row {
        int64_t id;
        bool countryNull;
        QString country;
        bool amountInChf;
    };
    std::vector<Row> rows;
    {
        QString sql = QStringLiteral("SELECT %1_Id, %1_CountryCode, %1_AmountInCHF FROM %2 WHERE "
                                     "%1_SubType BETWEEN 141 AND 144")
                          .arg(p, table);
        // Payments in a state above 5 are left as they are; templates have no such limit.
        if (!templates)
            sql += QStringLiteral(" AND PAY_State <= 5");
        sql += QStringLiteral(" ORDER BY %1_Id").arg(p);
        SqliteStatement st(db, sql);
        // The type is read before the text, since SQLite leaves the type undefined after a
        // conversion; the braces evaluate from left to right. The rows are collected first so that
        // the deletes and updates below do not run under an open query on the same table.
        while (st.step())
            rows.push_back({sqlite3_column_int64(st.get(), 0),
                            sqlite3_column_type(st.get(), 1) == SQLITE_NULL, textOf(st.get(), 1),
                            sqlite3_column_int64(st.get(), 2) != 0});
    }
    const QString setCurrency =
        QStringLiteral("UPDATE %2 SET %1_CurrencyCode = ? WHERE %1_Id = ?").arg(p, table);
    for (const Row& r : rows) {
        // A row without a country cannot be looked up: the whole migration fails.
        if (r.countryNull)
            throw AppError(94, QStringLiteral("Invalid use of Null"));
        const auto country = countries.constFind(r.country);
        if (country == countries.constEnd()) {
            runSql(db, QStringLiteral("DELETE FROM %2 WHERE %1_Id = ?").arg(p, table),
                   {Variant(r.id)});
            ++counts[1];
        } else if (!currencies.contains(*country) || r.amountInChf) {
            // Francs also apply when the country is listed but its currency is not: a country with
            // EUR gets CHF while EUR has no SAD code.
            runSql(db, setCurrency, {Variant(QStringLiteral("CHF")), Variant(r.id)});
            ++counts[2];
        } else {
            runSql(db, setCurrency, {Variant(*country), Variant(r.id)});
        }
        // Three rows, one with an unlisted country, one set to francs and one set to its country's
        // currency, give total 3, deleted 1, modified 1: the last kind counts only in the total.
        ++counts[0];
    }
}

long CMigrateCitronia::Migration(long vlngClientId) {
    // Without a connection or a transaction nothing has been written yet, so there is nothing to
    // roll back.
    if (!m_db.Database() || !m_db.BeginTrans())
        return 1;
    try {
        sqlite3* db = m_db.Database()->handle();
        QString contracts = QStringLiteral(
            "UPDATE Contracts SET CON_ContractNr = 'CALVENSTROM_LIGHT', CON_Type = 'LIGHT', "
            "CON_Name = ' ', CON_Address1 = '', CON_Address2 = '', CON_ZIP = 0, CON_City = ' ' "
            "WHERE CON_Institute = 'CALVENSTROM' AND CON_Type = 'VIDEOTEX'");
        QList<Variant> values;
        if (vlngClientId != 0) {
            contracts += QStringLiteral(" AND CON_ClientId = ?");
            values << Variant(int64_t(vlngClientId));
        }
        runSql(db, contracts, values);
        runSql(db, QStringLiteral("UPDATE Payments SET PAY_CurrencyCode = 'CHF', PAY_CountryCode = "
                                  "NULL WHERE PAY_Type IN (1, 2, 3) AND PAY_SubType < 200 AND "
                                  "PAY_State <= 5"));
        foreignRows(false);
        runSql(db, QStringLiteral("UPDATE PmntTemplates SET PTM_CurrencyCode = 'CHF', "
                                  "PTM_CountryCode = NULL WHERE PTM_Type IN (1, 2, 3) AND "
                                  "PTM_SubType < 200"));
        foreignRows(true);
    } catch (const std::exception&) {
        m_db.Rollback();
        return 1;
    }
    // A failed commit can leave the transaction open, so a rollback ends it.
    if (!m_db.CommitTrans()) {
        m_db.Rollback();
        return 1;
    }
    m_db.SetUserDefined(QStringLiteral("KR_QLContractPOST"), QStringLiteral("INTERNET"));
    return 0;
}
