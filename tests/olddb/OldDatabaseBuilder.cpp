/*
 * Writes SQLite databases in the table layout of an older program version and fills them with test
 * rows. Build runs the current schema script in memory and reads the columns back, and oldSchema
 * changes that description into the older layout. createTable turns the result into SQL, and a
 * Writer checks each row against the same description before inserting it. The rows of basic come
 * first, so the scenarios after it can refer to its ids. A failing row stops its Writer for good,
 * and Build looks at the outcome once, just before the commit.
 */
#include "OldDatabaseBuilder.h"

#include "DbResources.h"
#include "SqliteFileCreation.h"

#include <QMap>
#include <QVariant>

#include <sqlite3.h>

#include <optional>
#include <set>

namespace {

// Describes one column as far as createTable can write it again. NOT NULL and other constraints
// are not carried over, so the rows below may leave columns out. The key flag says only that the
// column belongs to the primary key, not at which position.
struct Column {
    QString name;
    QString type;
    QString defaultValue;
    bool key = false;
};

using Schema = QMap<QString, QList<Column>>; // table -> columns, in order

// The values are ten times the version number and rise with it, so the code can compare versions
// with < and >=, and DataVersion can split them into their digits.
enum Version { V70 = 70, V75 = 75, V76 = 76, V80 = 80, V81 = 81 };

// The text must match exactly; "8" or "8.10" gives no version. A new version needs an entry here
// and in Versions(), and its number has to keep the order of the enum.
std::optional<Version> versionOf(const QString& text) {
    static const QMap<QString, Version> versions = {{QStringLiteral("7.0"), V70},
                                                    {QStringLiteral("7.5"), V75},
                                                    {QStringLiteral("7.6"), V76},
                                                    {QStringLiteral("8.0"), V80},
                                                    {QStringLiteral("8.1"), V81}};
    const auto it = versions.find(text);
    if (it == versions.end())
        return std::nullopt;
    return *it;
}

// Runs SQL that returns no rows. On failure the text of the statement is added to the message,
// since Build sends many similar ones. SQLite allocates the message, so it is freed here, after it
// has been copied.
bool exec(sqlite3* db, const QString& sql, QString* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : "SQLite error") + QStringLiteral(" in: ") + sql;
    sqlite3_free(message);
    return false;
}

// The tables the conversion reads, taken from the current schema.
const QStringList CommonTables = {QStringLiteral("Banks"),         QStringLiteral("ZIP"),
                                  QStringLiteral("ControlItem"),   QStringLiteral("Control"),
                                  QStringLiteral("Creditors"),     QStringLiteral("BookingTexts"),
                                  QStringLiteral("SortCriterias"), QStringLiteral("PmntTemplates"),
                                  QStringLiteral("Orders"),        QStringLiteral("Archive"),
                                  QStringLiteral("Payments"),      QStringLiteral("Contracts"),
                                  QStringLiteral("Debitors"),      QStringLiteral("Currencies"),
                                  QStringLiteral("Countries"),     QStringLiteral("Telekurs"),
                                  QStringLiteral("Clients"),       QStringLiteral("SubOrders"),
                                  QStringLiteral("ESRInfo")};

// Learns the current tables by running the schema script in a database in memory and asking SQLite
// for the columns, so the script stays the single source. The result goes into schema table by
// table; when false is returned it is incomplete and must not be used.
bool currentSchema(Schema* schema, QString* error) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // The registration has to come before the script, because SQLite must know a collation on the
    // connection before it can build a key with it.
    registerDatabaseFunctions(db);
    bool ok = runSqlScript(db, DbResources::schemaSql(), error);
    for (const QString& table : CommonTables) {
        if (!ok)
            break;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, type, dflt_value, pk FROM pragma_table_info(?)", -1,
                           &st, nullptr);
        const QByteArray t = table.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
        QList<Column> columns;
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto text = [&](int i) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            };
            // pk is 0 for an ordinary column and otherwise its position in the key, counted from
            // 1. A column without a default yields a null pointer here, which becomes an empty
            // string, and createTable then writes no DEFAULT.
            columns << Column{text(0), text(1), text(2), sqlite3_column_int(st, 3) > 0};
        }
        sqlite3_finalize(st);
        // SQLite reports no rows, not an error, for an unknown table, so an empty list is the sign
        // that a name in CommonTables is missing from the schema.
        if (columns.isEmpty()) {
            *error = QStringLiteral("The schema has no table ") + table;
            ok = false;
        }
        schema->insert(table, columns);
    }
    sqlite3_close(db);
    return ok;
}

// Removes the named columns without regard to case; a name that is not there is passed over in
// silence. The table must still be in the schema: the index operator would add an absent one with
// no columns, and its CREATE TABLE would then fail.
void drop(Schema& s, const QString& table, const QStringList& names) {
    auto& cols = s[table];
    for (const QString& n : names)
        cols.removeIf([&](const Column& c) { return c.name.compare(n, Qt::CaseInsensitive) == 0; });
}

// Keeps the column's place, type, default and key flag and changes only the name. As in drop, an
// unknown column changes nothing.
void rename(Schema& s, const QString& table, const QString& from, const QString& to) {
    for (auto& c : s[table])
        if (c.name.compare(from, Qt::CaseInsensitive) == 0)
            c.name = to;
}

// Appends the column at the end, without a default and outside the key. It does not look for an
// existing column of that name, so adding one twice would give a CREATE TABLE that SQLite rejects.
void add(Schema& s, const QString& table, const QString& name, const QString& type) {
    s[table] << Column{name, type, QString(), false};
}

// Works backwards from the current layout on its own copy of the schema. The changes shared by the
// older versions come first, then those of single versions, and the large step before 7.6 last.
// The column names chosen here must agree with those that basic and the scenarios write, or the
// Writer reports an error.
Schema oldSchema(Schema s, Version v) {
    drop(s, QStringLiteral("Payments"), {QStringLiteral("PAY_IsBookable")});
    // Dropping and adding, instead of renaming, gives the old column the type BIT and no default,
    // whatever the current column has.
    add(s, QStringLiteral("Payments"), QStringLiteral("PAY_Bookable"), QStringLiteral("BIT"));
    // Of the five versions only 8.1 is built without this table; basic leaves out its rows for the
    // same version.
    if (v == V81)
        s.remove(QStringLiteral("Currencies"));
    if (v < V80)
        s.remove(QStringLiteral("ESRInfo"));
    if (v == V76) {
        drop(s, QStringLiteral("Countries"),
             {QStringLiteral("CTY_Name_D"), QStringLiteral("CTY_Name_F"),
              QStringLiteral("CTY_Name_I"), QStringLiteral("CTY_Name_E")});
        add(s, QStringLiteral("Countries"), QStringLiteral("CTY_Name"), QStringLiteral("TEXT(50)"));
    }
    // The versions before 7.6 get this column further down. The exact test here keeps it from
    // being added to them twice.
    if (v == V76)
        add(s, QStringLiteral("Archive"), QStringLiteral("CTY_BankCurrencyCode"),
            QStringLiteral("TEXT(3)"));
    // 7.6, 8.0 and 8.1 are finished at this point; what follows applies to 7.0 and 7.5 only.
    if (v >= V76)
        return s;
    // Versions before 7.6: one client only, orders without sub-orders, countries in one language.
    s.remove(QStringLiteral("Clients"));
    s.remove(QStringLiteral("SubOrders"));
    drop(s, QStringLiteral("Telekurs"), {QStringLiteral("DTA_ClientId")});
    drop(s, QStringLiteral("Control"), {QStringLiteral("CTR_ClientId")});
    drop(s, QStringLiteral("ControlItem"), {QStringLiteral("CTI_ControlId")});
    drop(s, QStringLiteral("Contracts"), {QStringLiteral("CON_ClientId")});
    drop(s, QStringLiteral("Debitors"), {QStringLiteral("DEB_ClientId")});
    drop(s, QStringLiteral("Creditors"), {QStringLiteral("CRE_ClientId")});
    drop(s, QStringLiteral("BookingTexts"), {QStringLiteral("BOK_ClientId")});
    drop(s, QStringLiteral("SortCriterias"), {QStringLiteral("SCT_ClientId")});
    drop(s, QStringLiteral("PmntTemplates"), {QStringLiteral("PTM_ClientId")});
    drop(s, QStringLiteral("Orders"), {QStringLiteral("ORD_ClientId")});
    rename(s, QStringLiteral("Orders"), QStringLiteral("ORD_FileName"),
           QStringLiteral("ORD_DTAFileName"));
    // The archive repeats the client's data in each row, so without clients these columns go as
    // well.
    drop(s, QStringLiteral("Archive"),
         {QStringLiteral("CLI_Id"), QStringLiteral("CLI_Name"), QStringLiteral("CLI_Description")});
    rename(s, QStringLiteral("Archive"), QStringLiteral("ORD_FileName"),
           QStringLiteral("ORD_DTAFileName"));
    add(s, QStringLiteral("Archive"), QStringLiteral("CTY_BankCurrencyCode"),
        QStringLiteral("TEXT(3)"));
    // Without sub-orders a payment points straight at its order, so the same place in the row now
    // holds an order id.
    rename(s, QStringLiteral("Payments"), QStringLiteral("PAY_SubOrderId"),
           QStringLiteral("PAY_OrderId"));
    drop(s, QStringLiteral("Countries"),
         {QStringLiteral("CTY_Name_D"), QStringLiteral("CTY_Name_F"), QStringLiteral("CTY_Name_I"),
          QStringLiteral("CTY_Name_E"), QStringLiteral("CTY_SADCode")});
    add(s, QStringLiteral("Countries"), QStringLiteral("CTY_Name"), QStringLiteral("TEXT(50)"));
    add(s, QStringLiteral("Countries"), QStringLiteral("CTY_BankCurrencyCode"),
        QStringLiteral("TEXT(3)"));
    // Adds four columns, CTY_BankCurrencyDescription_D, _F, _I and _E. The country keeps the
    // currency's text in four languages although its own name has only one.
    for (const char* l : {"D", "F", "I", "E"})
        add(s, QStringLiteral("Countries"),
            QStringLiteral("CTY_BankCurrencyDescription_") + QLatin1String(l),
            QStringLiteral("TEXT(50)"));
    // This table is not in CommonTables, so its columns are written out by hand. The single
    // INTEGER key makes createTable number its rows automatically.
    s[QStringLiteral("VIRENTAL")] = {
        Column{QStringLiteral("VRN_Id"), QStringLiteral("INTEGER"), QString(), true},
        Column{QStringLiteral("VRN_ContractNr"), QStringLiteral("TEXT(20)"), QString(), false}};
    // 7.0 differs from 7.5 only in having no PAY_UUID, in the payments and in the archive. The row
    // builders test for V70 in the same way.
    if (v == V70) {
        drop(s, QStringLiteral("Payments"), {QStringLiteral("PAY_UUID")});
        drop(s, QStringLiteral("Archive"), {QStringLiteral("PAY_UUID")});
    }
    return s;
}

// Builds the CREATE TABLE statement from the column list. For VIRENTAL it gives VRN_Id INTEGER
// PRIMARY KEY AUTOINCREMENT, VRN_ContractNr TEXT(20) COLLATE JETTEXT. Names are put in without
// quotes, so they must be plain identifiers.
QString createTable(const QString& table, const QList<Column>& columns) {
    // The keys are counted first because a single key and a key of several columns are declared in
    // different ways. The count is taken after oldSchema, so a key of two columns that has lost
    // one is treated as a single key.
    int keys = 0;
    for (const auto& c : columns)
        keys += c.key ? 1 : 0;
    QStringList defs, keyNames;
    for (const auto& c : columns) {
        QString def = c.name + u' ';
        // SQLite allows AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY. The
        // key is then part of the column, so the name is not added to keyNames and no second
        // PRIMARY KEY clause follows.
        if (c.key && keys == 1 && c.type.compare(u"INTEGER", Qt::CaseInsensitive) == 0) {
            def += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            def += c.type;
            // The collation is not part of the type that SQLite reports, so it is added again to
            // the text columns; otherwise they would compare by bytes.
            if (c.type.startsWith(u"TEXT", Qt::CaseInsensitive) ||
                c.type.startsWith(u"LONGTEXT", Qt::CaseInsensitive))
                def += QStringLiteral(" COLLATE JETTEXT");
            if (!c.defaultValue.isEmpty())
                def += QStringLiteral(" DEFAULT ") + c.defaultValue;
            if (c.key)
                keyNames << c.name;
        }
        defs << def;
    }
    // Keys of several columns, and single keys of another type, end up in this clause, in the
    // order of the columns in the table.
    if (!keyNames.isEmpty())
        defs << QStringLiteral("PRIMARY KEY (") + keyNames.join(QStringLiteral(", ")) + u')';
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", ")));
}

// Rows are written through one statement per row with bound values; a column the version's
// table lacks is an error in the scenario, never dropped quietly.
class Writer {
public:
    // The schema is copied, while the connection is only borrowed and must stay open as long as
    // the Writer is used.
    Writer(sqlite3* db, const Schema& schema) : m_db(db), m_schema(schema) {}
    bool row(const QString& table, const QList<QPair<QString, QVariant>>& values) {
        // After the first failure further rows are ignored. That is why the functions below call
        // row without looking at its result and Build asks ok() once at the end.
        if (!m_ok)
            return false;
        if (!m_schema.contains(table))
            return fail(QStringLiteral("no table ") + table);
        QStringList names, marks;
        for (const auto& [name, value] : values) {
            // Names are compared without regard to case, as SQLite does. Checking here gives a
            // message with both table and column before any SQL is prepared.
            bool found = false;
            for (const auto& c : m_schema[table])
                found = found || c.name.compare(name, Qt::CaseInsensitive) == 0;
            if (!found)
                return fail(QStringLiteral("no column %1 in %2").arg(name, table));
            names << name;
            marks << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, names.join(u','), marks.join(u','))
                                   .toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        // Parameters count from 1 and the list from 0. A null variant such as V() becomes NULL,
        // whole numbers and doubles keep their type, and whatever else comes is bound as text.
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i].second;
            if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else {
                const QByteArray t = v.toString().toUtf8();
                // The byte array ends with this block, before the statement is stepped, so SQLite
                // has to take its own copy.
                sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        // An INSERT that works ends with SQLITE_DONE; a broken constraint shows here and not when
        // preparing. The statement is finalized before the return, so neither outcome leaves it
        // open.
        const bool done = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        if (!done)
            return fail(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in ") + table);
        return true;
    }
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

private:
    // Keeps the first reason only, and always returns false so that callers can return its result
    // directly.
    bool fail(const QString& why) {
        m_ok = false;
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }
    sqlite3* m_db;
    Schema m_schema;
    bool m_ok = true;
    QString m_error;
};

using V = QVariant;
using R = QList<QPair<QString, QVariant>>;

// Writes the rows that each database gets: two banks, a postal account (debitor 1, contract 1), a
// bank account (debitor 2, contract 2), one creditor, an order with two payments, templates and an
// archived payment. Later functions rely on these ids. Where the layout differs between versions,
// the names and columns follow oldSchema.
void basic(Writer& w, Version v) {
    // From 7.6 on the tables have client columns and sub-orders. This one flag chooses both
    // throughout the function.
    const bool clients = v >= V76;
    w.row(QStringLiteral("Banks"), {{"BNK_Id", 1},
                                    {"BNK_ClearingNr", "700"},
                                    {"BNK_Name", "Zürcher Kantonalbank"},
                                    {"BNK_ZIP", 8010},
                                    {"BNK_City", "Zürich"},
                                    {"BNK_Foreign", 0},
                                    {"BNK_Invalid", 0}});
    w.row(QStringLiteral("Banks"), {{"BNK_Id", 2},
                                    {"BNK_ClearingNr", "9999"},
                                    {"BNK_Name", "Old local bank"},
                                    {"BNK_ZIP", 3000},
                                    {"BNK_City", "Bern"},
                                    {"BNK_Foreign", 0},
                                    {"BNK_Invalid", 0}});
    w.row(QStringLiteral("ZIP"), {{"ZIP_ZIP", "8001"}, {"ZIP_City", "Zürich"}});
    w.row(QStringLiteral("ZIP"), {{"ZIP_ZIP", "1200"}, {"ZIP_City", "Genève"}});
    R control{{"CTR_Id", 5}};
    if (clients)
        control << qMakePair(QStringLiteral("CTR_ClientId"), V(1));
    w.row(QStringLiteral("Control"), control);
    // Both items belong to control 5. Before 7.6 the items have no column for it, so the link is
    // left out.
    R item1{{"CTI_Id", 1}}, item2{{"CTI_Id", 2}};
    if (clients) {
        item1 << qMakePair(QStringLiteral("CTI_ControlId"), V(5));
        item2 << qMakePair(QStringLiteral("CTI_ControlId"), V(5));
    }
    w.row(QStringLiteral("ControlItem"), item1);
    w.row(QStringLiteral("ControlItem"), item2);
    // Adds the client column from 7.6 on and returns the row unchanged for older versions, where
    // the Writer would refuse the column. The row is taken by value, so the caller's list is not
    // altered.
    auto withClient = [&](R r, const char* column, int client = 1) {
        if (clients)
            r << qMakePair(QString::fromUtf8(column), V(client));
        return r;
    };
    w.row(QStringLiteral("Contracts"), withClient({{"CON_Id", 1},
                                                   {"CON_ContractNr", "P-1"},
                                                   {"CON_Institute", "POST"},
                                                   {"CON_Type", "EZAG"},
                                                   {"CON_Name", "Muster AG"}},
                                                  "CON_ClientId"));
    w.row(QStringLiteral("Contracts"), withClient({{"CON_Id", 2},
                                                   {"CON_ContractNr", "B-7"},
                                                   {"CON_Institute", "ZKB"},
                                                   {"CON_Type", "DTA"},
                                                   {"CON_Name", "Muster AG"}},
                                                  "CON_ClientId"));
    w.row(QStringLiteral("Debitors"), withClient({{"DEB_Id", 1},
                                                  {"DEB_ContractId", 1},
                                                  {"DEB_AccountNr", "80-2-2"},
                                                  {"DEB_Name", "Muster AG"}},
                                                 "DEB_ClientId"));
    w.row(QStringLiteral("Debitors"), withClient({{"DEB_Id", 2},
                                                  {"DEB_ContractId", 2},
                                                  {"DEB_BankId", 1},
                                                  {"DEB_AccountNr", "1100-1234.567"},
                                                  {"DEB_Name", "Muster AG"}},
                                                 "DEB_ClientId"));
    w.row(QStringLiteral("Creditors"), withClient({{"CRE_Id", 1},
                                                   {"CRE_Name", "Lieferant & Co"},
                                                   {"CRE_BankId", 1},
                                                   {"CRE_City", "Zürich"}},
                                                  "CRE_ClientId"));
    w.row(QStringLiteral("BookingTexts"),
          withClient({{"BOK_Id", 1}, {"BOK_Text", "Miete"}}, "BOK_ClientId"));
    w.row(QStringLiteral("SortCriterias"),
          withClient({{"SCT_Id", 1}, {"SCT_Text", "Büro"}}, "SCT_ClientId"));
    // The totals match the two payments below: 1000.25 + 250.25 = 1250.5 in 2 payments. Change
    // them together, and the sub-order's amount with them.
    R order{{"ORD_Id", 1},          {"ORD_Description", "Bank order"},
            {"ORD_TotPayments", 2}, {"ORD_TotAmountCHF", 1250.5},
            {"ORD_State", 3},       {"ORD_Type", 2}};
    order << qMakePair(QString::fromUtf8(clients ? "ORD_FileName" : "ORD_DTAFileName"),
                       V("DTA0001.001"));
    w.row(QStringLiteral("Orders"), withClient(order, "ORD_ClientId"));
    // The sub-order has the same id as its order. The payments can therefore write 1 in either
    // layout, as PAY_SubOrderId or as PAY_OrderId, and reach the same order.
    if (clients)
        w.row(QStringLiteral("SubOrders"),
              {{"SOD_Id", 1}, {"SOD_OrderId", 1}, {"SOD_DebitorId", 2}, {"SOD_TotAmount", 1250.5}});
    // Gives payment 1 the sub-type 211 and 1000.25, payment 2 the sub-type 212 and 250.25. Both
    // belong to the bank account, debitor 2.
    for (int id : {1, 2}) {
        R p{{"PAY_Id", id},
            {"PAY_DebitorId", 2},
            {"PAY_CreditorId", 1},
            {"PAY_Type", 3},
            {"PAY_SubType", 210 + id},
            {"PAY_State", 2},
            {"PAY_DueDate", "2001-03-15 00:00:00"},
            {"PAY_AmountCHF", id == 1 ? 1000.25 : 250.25},
            {"PAY_CountryCode", "DE"},
            {"PAY_Bookable", 1},
            {"PAY_Communication1", "Rechnung " + QString::number(id)}};
        p << qMakePair(QString::fromUtf8(clients ? "PAY_SubOrderId" : "PAY_OrderId"), V(1));
        if (v != V70)
            p << qMakePair(QStringLiteral("PAY_UUID"), V("{OLD-UUID-" + QString::number(id) + "}"));
        w.row(QStringLiteral("Payments"), p);
    }
    w.row(QStringLiteral("PmntTemplates"), withClient({{"PTM_Id", 1},
                                                       {"PTM_CreditorId", 1},
                                                       {"PTM_Type", 1},
                                                       {"PTM_SubType", 110},
                                                       {"PTM_CountryCode", "CH"}},
                                                      "PTM_ClientId"));
    w.row(QStringLiteral("PmntTemplates"), withClient({{"PTM_Id", 2},
                                                       {"PTM_CreditorId", 1},
                                                       {"PTM_Type", 3},
                                                       {"PTM_SubType", 230},
                                                       {"PTM_CountryCode", "DE"}},
                                                      "PTM_ClientId"));
    // The country's currency, EUR, and the payment's own, CHF, differ on purpose of the row, so a
    // mix-up of the two columns would show.
    R archived{{"PAY_Id", 100},
               {"PAY_Type", 3},
               {"PAY_SubType", 211},
               {"PAY_AmountCHF", 99.95},
               {"CRE_Name", "Lieferant & Co"},
               {"CTY_CurrencyCode", "EUR"},
               {"PAY_CurrencyCode", "CHF"}};
    // The file name sits under a different column name on each side of 7.6. The older rows also
    // carry the country's bank currency, which 7.6 receives further down.
    if (clients)
        archived << qMakePair(QStringLiteral("CLI_Id"), V(1))
                 << qMakePair(QStringLiteral("ORD_FileName"), V("DTA0000.001"));
    else
        archived << qMakePair(QStringLiteral("ORD_DTAFileName"), V("DTA0000.001"))
                 << qMakePair(QStringLiteral("CTY_BankCurrencyCode"), V("EUR"));
    if (v != V70)
        archived << qMakePair(QStringLiteral("PAY_UUID"), V("{OLD-ARCHIVE}"));
    if (v == V76) {
        // 7.6 kept the bank currency of the payment's country beside an empty currency.
        for (auto& [name, value] : archived)
            if (name == u"CTY_CurrencyCode")
                value = V("");
        archived << qMakePair(QStringLiteral("CTY_BankCurrencyCode"), V("EUR"));
    }
    w.row(QStringLiteral("Archive"), archived);
    // CHF and XTS are written for every version that has the table, which is all but 8.1.
    if (v != V81) {
        w.row(QStringLiteral("Currencies"),
              {{"CRY_Code", "CHF"}, {"CRY_Description_D", "Old franc text"}});
        w.row(QStringLiteral("Currencies"),
              {{"CRY_Code", "XTS"}, {"CRY_Description_D", "Testwährung"}});
    }
    // The columns for the country's name and currency changed twice, so there are three forms: one
    // name with bank currency columns before 7.6, one name with CTY_SADCode in 7.6, and a name per
    // language from 8.0 on.
    if (v < V76) {
        w.row(QStringLiteral("Countries"),
              {{"CTY_Code", "CH"}, {"CTY_Name", "Old Switzerland"}, {"CTY_CurrencyCode", "CHF"}});
        // no currency of its own: the bank currency stands in
        w.row(QStringLiteral("Countries"), {{"CTY_Code", "ZT"},
                                            {"CTY_Name", "Testland"},
                                            {"CTY_CurrencyCode", V()},
                                            {"CTY_BankCurrencyCode", "XTS"}});
        // the texts of the currency come from its first country
        w.row(QStringLiteral("Countries"), {{"CTY_Code", "ZU"},
                                            {"CTY_Name", "Testinseln"},
                                            {"CTY_CurrencyCode", "XTS"},
                                            {"CTY_BankCurrencyCode", "XTS"},
                                            {"CTY_BankCurrencyDescription_D", "Test-Franken"},
                                            {"CTY_BankCurrencyDescription_F", "franc test"},
                                            {"CTY_BankCurrencyDescription_I", "franco test"},
                                            {"CTY_BankCurrencyDescription_E", "test franc"}});
    } else if (v == V76) {
        w.row(QStringLiteral("Countries"), {{"CTY_Code", "CH"},
                                            {"CTY_Name", "Old Switzerland"},
                                            {"CTY_CurrencyCode", "CHF"},
                                            {"CTY_SADCode", 756}});
        w.row(QStringLiteral("Countries"), {{"CTY_Code", "ZT"},
                                            {"CTY_Name", "Testland"},
                                            {"CTY_CurrencyCode", "XTS"},
                                            {"CTY_SADCode", 999}});
    } else {
        w.row(QStringLiteral("Countries"),
              {{"CTY_Code", "ZT"}, {"CTY_Name_D", "Testland"}, {"CTY_CurrencyCode", "XTS"}});
    }
    w.row(QStringLiteral("Telekurs"),
          withClient({{"DTA_SenderIdentification", "ABCDE"}, {"DTA_OrderIdentification", "00001"}},
                     "DTA_ClientId"));
    if (v < V76)
        w.row(QStringLiteral("VIRENTAL"), {{"VRN_Id", 1}, {"VRN_ContractNr", "VTX-1"}});
    if (clients)
        w.row(QStringLiteral("Clients"),
              {{"CLI_Id", 1}, {"CLI_Name", "Muster AG"}, {"CLI_Description", "Hauptfirma"}});
    // One row for each of the two accounts that every database has. oldSchema removes the table
    // below 8.0, so the condition must match it.
    if (v >= V80) {
        w.row(QStringLiteral("ESRInfo"), {{"ESI_DebitorId", 1}, {"ESI_ESRNr", "01-12345-6"}});
        w.row(QStringLiteral("ESRInfo"), {{"ESI_DebitorId", 2}, {"ESI_ESRNr", "01-99999-9"}});
    }
}

// Gives a second client a full chain of its own: contract 3, debitor 3, order 2, sub-order 2 and
// payment 3. The ids follow on from those in basic. The client columns are written without a test,
// so Build calls this only from 7.6 on.
void twoClients(Writer& w) {
    w.row(QStringLiteral("Clients"),
          {{"CLI_Id", 2}, {"CLI_Name", "Zweitfirma GmbH"}, {"CLI_Description", ""}});
    w.row(QStringLiteral("Control"), {{"CTR_Id", 6}, {"CTR_ClientId", 2}});
    w.row(QStringLiteral("Contracts"), {{"CON_Id", 3},
                                        {"CON_ClientId", 2},
                                        {"CON_ContractNr", "P-2"},
                                        {"CON_Institute", "POST"},
                                        {"CON_Type", "EZAG"}});
    w.row(QStringLiteral("Debitors"),
          {{"DEB_Id", 3}, {"DEB_ClientId", 2}, {"DEB_ContractId", 3}, {"DEB_AccountNr", "30-1-1"}});
    w.row(QStringLiteral("Creditors"),
          {{"CRE_Id", 2}, {"CRE_ClientId", 2}, {"CRE_Name", "Second's creditor"}});
    w.row(QStringLiteral("BookingTexts"),
          {{"BOK_Id", 2}, {"BOK_ClientId", 2}, {"BOK_Text", "Zweit"}});
    w.row(QStringLiteral("SortCriterias"),
          {{"SCT_Id", 2}, {"SCT_ClientId", 2}, {"SCT_Text", "Zweit"}});
    w.row(QStringLiteral("Orders"), {{"ORD_Id", 2},
                                     {"ORD_ClientId", 2},
                                     {"ORD_Description", "Second's order"},
                                     {"ORD_Type", 2}});
    w.row(QStringLiteral("SubOrders"), {{"SOD_Id", 2}, {"SOD_OrderId", 2}, {"SOD_DebitorId", 3}});
    w.row(QStringLiteral("Payments"), {{"PAY_Id", 3},
                                       {"PAY_DebitorId", 3},
                                       {"PAY_SubOrderId", 2},
                                       {"PAY_SubType", 120},
                                       {"PAY_State", 2}});
    w.row(QStringLiteral("PmntTemplates"),
          {{"PTM_Id", 3}, {"PTM_ClientId", 2}, {"PTM_SubType", 120}});
    w.row(QStringLiteral("Archive"), {{"PAY_Id", 101}, {"CLI_Id", 2}, {"PAY_SubType", 120}});
    w.row(QStringLiteral("Telekurs"), {{"DTA_ClientId", 2}, {"DTA_SenderIdentification", "ZWEIT"}});
}

// Adds a contract of type VIDEOTEX with an account, an order, a sub-order and a payment, linked
// through id 10. It writes sub-orders and client columns, and Build calls it for 7.6 only.
void videotex(Writer& w) {
    w.row(QStringLiteral("Contracts"), {{"CON_Id", 10},
                                        {"CON_ClientId", 1},
                                        {"CON_ContractNr", "V-1"},
                                        {"CON_Institute", "CALVENSTROM"},
                                        {"CON_Type", "VIDEOTEX"}});
    w.row(QStringLiteral("Debitors"), {{"DEB_Id", 10},
                                       {"DEB_ClientId", 1},
                                       {"DEB_ContractId", 10},
                                       {"DEB_AccountNr", "80-10-1"}});
    w.row(QStringLiteral("Orders"), {{"ORD_Id", 10},
                                     {"ORD_ClientId", 1},
                                     {"ORD_Description", "Videotex order"},
                                     {"ORD_Type", 1}});
    w.row(QStringLiteral("SubOrders"),
          {{"SOD_Id", 10}, {"SOD_OrderId", 10}, {"SOD_DebitorId", 10}});
    w.row(QStringLiteral("Payments"), {{"PAY_Id", 10},
                                       {"PAY_DebitorId", 10},
                                       {"PAY_SubOrderId", 10},
                                       {"PAY_SubType", 110},
                                       {"PAY_State", 3}});
    // a payment of the same account outside any order is not counted
    w.row(QStringLiteral("Payments"),
          {{"PAY_Id", 11}, {"PAY_DebitorId", 10}, {"PAY_SubType", 110}, {"PAY_State", 1}});
}

// Adds an order with count payments of the postal account, numbered from 10: a count of 2 gives 10
// and 11. Payments 20 and 21 have fixed ids, so count must not go above 10. videotex also starts
// at 10, but the two apply to different versions and do not meet.
void openPostal(Writer& w, int count) {
    w.row(QStringLiteral("Orders"),
          {{"ORD_Id", 10}, {"ORD_Description", "Postal telebanking"}, {"ORD_Type", 1}});
    for (int i = 0; i < count; ++i)
        w.row(
            QStringLiteral("Payments"),
            {{"PAY_Id", 10 + i}, {"PAY_DebitorId", 1}, {"PAY_OrderId", 10}, {"PAY_SubType", 110}});
    // not counted: a postal payment outside an order, a bank payment in one
    w.row(QStringLiteral("Payments"), {{"PAY_Id", 20}, {"PAY_DebitorId", 1}, {"PAY_SubType", 110}});
    w.row(QStringLiteral("Payments"),
          {{"PAY_Id", 21}, {"PAY_DebitorId", 2}, {"PAY_OrderId", 1}, {"PAY_SubType", 211}});
}

// Adds a country with the three-letter code KUW, its name in CTY_Name up to 7.6 and in CTY_Name_D
// from 8.0 on. Only 8.0 also gets a payment that uses the code.
void kuw(Writer& w, Version v) {
    if (v < V76)
        w.row(QStringLiteral("Countries"),
              {{"CTY_Code", "KUW"}, {"CTY_Name", "Kuwait"}, {"CTY_CurrencyCode", "KWD"}});
    else if (v == V76)
        w.row(QStringLiteral("Countries"),
              {{"CTY_Code", "KUW"}, {"CTY_Name", "Kuwait"}, {"CTY_CurrencyCode", "KWD"}});
    else
        w.row(QStringLiteral("Countries"),
              {{"CTY_Code", "KUW"}, {"CTY_Name_D", "Kuwait"}, {"CTY_CurrencyCode", "KWD"}});
    if (v == V80)
        w.row(QStringLiteral("Payments"), {{"PAY_Id", 30},
                                           {"PAY_DebitorId", 1},
                                           {"PAY_SubType", 142},
                                           {"PAY_CountryCode", "KUW"},
                                           {"PAY_CurrencyCode", "USD"}});
}

// Adds templates 40, 41 and 42 with the sub-types 150, 200 and 250, so there is one below, one at
// and one above 200. The client is set only where the column exists.
void templates200(Writer& w, Version v) {
    int id = 40;
    for (int sub : {150, 200, 250}) {
        R r{{"PTM_Id", id++}, {"PTM_SubType", sub}, {"PTM_CountryCode", "DE"}, {"PTM_Type", 3}};
        if (v >= V76)
            r << qMakePair(QStringLiteral("PTM_ClientId"), V(1));
        w.row(QStringLiteral("PmntTemplates"), r);
    }
}

// Adds a second Telekurs row after the one from basic. From 7.6 on it belongs to client 7, for
// whom no Clients row is written here.
void settingsRows(Writer& w, Version v) {
    R second{{"DTA_SenderIdentification", "LAST1"}, {"DTA_OrderIdentification", "99999"}};
    if (v >= V76)
        second << qMakePair(QStringLiteral("DTA_ClientId"), V(7));
    w.row(QStringLiteral("Telekurs"), second);
}

// Adds a payment and a template with the country code CI and the currency CHF. The texts
// themselves hold no apostrophe. Build calls this for 8.0 only, so the client column can be
// written without a test.
void apostrophe(Writer& w) {
    w.row(QStringLiteral("Payments"), {{"PAY_Id", 50},
                                       {"PAY_DebitorId", 1},
                                       {"PAY_SubType", 141},
                                       {"PAY_CountryCode", "CI"},
                                       {"PAY_CurrencyCode", "CHF"}});
    w.row(QStringLiteral("PmntTemplates"), {{"PTM_Id", 50},
                                            {"PTM_ClientId", 1},
                                            {"PTM_SubType", 143},
                                            {"PTM_CountryCode", "CI"},
                                            {"PTM_CurrencyCode", "CHF"}});
}

} // namespace

// The texts must be the keys that versionOf knows, since Build and DataVersion look them up there.
QStringList OldDatabaseBuilder::Versions() {
    return {QStringLiteral("7.0"), QStringLiteral("7.5"), QStringLiteral("7.6"),
            QStringLiteral("8.0"), QStringLiteral("8.1")};
}

// Build accepts only these names. A new one also needs its branch in Build, otherwise it is
// reported as having no rows for the version.
QStringList OldDatabaseBuilder::Scenarios() {
    return {QStringLiteral("basic"),
            QStringLiteral("two-clients"),
            QStringLiteral("videotex"),
            QStringLiteral("open-postal-payment"),
            QStringLiteral("open-postal-payments"),
            QStringLiteral("kuw"),
            QStringLiteral("templates-200"),
            QStringLiteral("settings-rows"),
            QStringLiteral("apostrophe")};
}

// Gives six digits: a zero, the major version, and the minor version times 100 in four places.
// "7.5" is 75, so 7 and 500 give 070500; "8.1" gives 080100. An unknown version gives an empty
// string.
QString OldDatabaseBuilder::DataVersion(const QString& version) {
    const auto v = versionOf(version);
    if (!v)
        return {};
    return QStringLiteral("0%1%2")
        .arg(int(*v) / 10)
        .arg(int(*v) % 10 * 100, 4, 10, QChar(u'0'))
        .left(6);
}

// Checks the version and the scenario names and works out the old layout before the file is begun,
// so a wrong argument creates nothing. Whether a scenario suits the version is decided later,
// while the rows are written. error must point to a string, as it is set without a test.
bool OldDatabaseBuilder::Build(const QString& path, const QString& version,
                               const QStringList& scenarios, QString* error) {
    const auto v = versionOf(version);
    if (!v) {
        *error = QStringLiteral("Unknown version ") + version;
        return false;
    }
    for (const QString& s : scenarios)
        if (!Scenarios().contains(s)) {
            *error = QStringLiteral("Unknown scenario ") + s;
            return false;
        }
    Schema current;
    if (!currentSchema(&current, error))
        return false;
    const Schema schema = oldSchema(current, *v);
    return createSqliteFileAtomically(
        path,
        [&](sqlite3* db, QString* why) {
            // The tables use the collation JETTEXT, also in a key, so this connection has to know
            // it before the first CREATE TABLE.
            registerDatabaseFunctions(db);
            // Tables and rows go into one transaction. The returns below leave it uncommitted, and
            // SQLite does not write each row to disk separately.
            if (!exec(db, QStringLiteral("BEGIN"), why))
                return false;
            for (auto it = schema.begin(); it != schema.end(); ++it)
                if (!exec(db, createTable(it.key(), it.value()), why))
                    return false;
            if (!exec(db,
                      QStringLiteral("CREATE TABLE QL_DatabaseProperties (Name TEXT(64) "
                                     "COLLATE JETTEXT PRIMARY KEY NOT NULL, Type SHORT, "
                                     "Value LONGTEXT COLLATE JETTEXT)"),
                      why))
                return false;
            // The properties table is not part of the old schema, so it has a Writer with a small
            // schema of its own. That Writer looks only at the column names; the types given here
            // have no effect on the table created above.
            Writer props(
                db, Schema{{QStringLiteral("QL_DatabaseProperties"),
                            {Column{"Name", "TEXT", "", false}, Column{"Type", "SHORT", "", false},
                             Column{"Value", "TEXT", "", false}}}});
            props.row(QStringLiteral("QL_DatabaseProperties"),
                      {{"Name", "KR_QLVersion"}, {"Type", 10}, {"Value", DataVersion(version)}});
            Writer rows(db, schema);
            basic(rows, *v);
            // Each condition pairs a scenario with the versions whose columns its function writes.
            // kuw, templates-200 and settings-rows fit every version. Naming basic adds nothing,
            // as its rows are already there. A known scenario with the wrong version, such as
            // videotex with 8.0, ends in the error below instead of giving a database without its
            // rows.
            for (const QString& s : scenarios) {
                if (s == u"two-clients" && *v >= V76)
                    twoClients(rows);
                else if (s == u"videotex" && *v == V76)
                    videotex(rows);
                else if (s == u"open-postal-payment" && *v < V76)
                    openPostal(rows, 1);
                else if (s == u"open-postal-payments" && *v < V76)
                    openPostal(rows, 2);
                else if (s == u"kuw")
                    kuw(rows, *v);
                else if (s == u"templates-200")
                    templates200(rows, *v);
                else if (s == u"settings-rows")
                    settingsRows(rows, *v);
                else if (s == u"apostrophe" && *v == V80)
                    apostrophe(rows);
                else if (s != u"basic") {
                    *why = QStringLiteral("The scenario %1 has no rows for version %2")
                               .arg(s, version);
                    return false;
                }
            }
            // Failed rows come to light only here, because the calls above ignore the result of
            // row. When both Writers have failed, the properties table's error is reported.
            if (!props.ok() || !rows.ok()) {
                *why = props.ok() ? rows.error() : props.error();
                return false;
            }
            // A failing COMMIT counts as a failure of the whole build, so its result is passed on.
            return exec(db, QStringLiteral("COMMIT"), why);
        },
        error);
}
