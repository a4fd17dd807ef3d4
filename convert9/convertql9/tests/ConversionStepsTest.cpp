// The conversion steps on databases in the schemas of the earlier versions.

#include "ConversionError.h"
#include "ConversionTestSupport.h"
#include "JetDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

namespace {

using Rows = QList<QVariantList>;

// Builds one expected row from values of mixed types, so that a list of such rows compares
// directly with what the fixture's rows() returns. An empty QVariant() in a row stands for a NULL
// column.
QVariantList row(std::initializer_list<QVariant> values) {
    return QVariantList(values);
}

// A text that names no known version gets the newest tag, so 9.9 gives V81, while 3.0 shares the
// tag of 7.0. Versions compare as numbers: 07.5 equals 7.5, but 7.05 does not. With two versions
// in the text, the order of the rules decides and not the position: "RESTORE 8.0 7.0" gives V70,
// although 8.0 stands first.
TEST(ConversionVersionTag, VersionTextsSelectTheirTags) {
    struct Case {
        const char* text;
        const QString& tag;
    } cases[] = {
        {"7.0", VersionTag::V70},
        {"3.0", VersionTag::V70},
        {"7.5", VersionTag::V75},
        {"7.6", VersionTag::V76},
        {"8.0", VersionTag::V80},
        {"8.1", VersionTag::V81},
        {"", VersionTag::V81},
        {"9.9", VersionTag::V81},
        {"RESTORE 8.0 7.0", VersionTag::V70}, // the first rule that matches wins
        {"RESTORE7.5", VersionTag::V75},
        // The program's folder before the word does not count.
        {"/opt/quillora-7.0/CONVERT.EXE RESTORE8.0", VersionTag::V80},
        {"/home/u/ql8.1/CONVERT.EXE RESTORE7.6", VersionTag::V76},
        // A version is named whole, by its value: these name none of the rules' versions.
        {"17.0", VersionTag::V81},
        {"RESTORE17.0", VersionTag::V81},
        {"7.05", VersionTag::V81},
        {"13.0", VersionTag::V81},
        {"RESTORE 17.0 8.0", VersionTag::V80},
        {"RESTORE 07.5", VersionTag::V75},
    };
    // All rows share this one assertion, so the text is streamed into the message to tell which
    // case failed.
    for (const auto& c : cases)
        EXPECT_EQ(VersionTag::FromVersionText(QString::fromUtf8(c.text)), c.tag) << c.text;
    // The tags sort in version order: "below 7.6" is a text comparison.
    EXPECT_LT(VersionTag::V70, VersionTag::V75);
    // Comparing neighbours is enough, because text order is transitive: with these four checks V70
    // also sorts below V81. A new tag needs its own pair here.
    EXPECT_LT(VersionTag::V75, VersionTag::V76);
    EXPECT_LT(VersionTag::V76, VersionTag::V80);
    EXPECT_LT(VersionTag::V80, VersionTag::V81);
}

// Before 7.6 every contract key, and every debit account's reference to it, is raised by the
// offset GetNewContractId gives; an emptied table gives 1.
TEST(ConversionSteps, ContractKeysOfOlderVersionsMoveByTheNewOffset) {
    ConversionFixture f(QStringLiteral("7.5"));
    // Contracts has to be empty before the offset is taken, since GetNewContractId depends on the
    // highest key in the table. The last check of this test shows the other case: with keys 2 and
    // 3 present it answers 4.
    f.steps.DeleteTable(QStringLiteral("Contracts"));
    f.steps.GetClientId();
    EXPECT_EQ(f.state.clientId, 1);
    // The offset is taken once, before any contract is copied, and used for both tables. Asked for
    // again after the contracts are in, it would be 4, and the debit account of old contract 1
    // would point at 5 instead of 2.
    const long offset = f.steps.GetNewContractId();
    EXPECT_EQ(offset, 1);
    // The last argument is an SQL expression that replaces the plain copy of the source column.
    // With offset 1 it reads Contracts.CON_Id+1, so old keys 1 and 2 become 2 and 3.
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Contracts"), QStringLiteral("CON_ClientId"),
                                        QStringLiteral("CON_Id"), QStringLiteral("CON_Id"),
                                        QStringLiteral("Contracts.CON_Id+%1").arg(offset));
    // The table is emptied first so that it holds only the copied banks. The expected rows below
    // include a debit account that refers to bank 1.
    f.exec(QStringLiteral("DELETE FROM Banks"));
    f.steps.ProcessTable(QStringLiteral("Banks"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Debitors"), QStringLiteral("DEB_ClientId"),
                                        QStringLiteral("DEB_ContractId"),
                                        QStringLiteral("DEB_ContractId"),
                                        QStringLiteral("Debitors.DEB_ContractId+%1").arg(offset));
    EXPECT_EQ(f.rows(QStringLiteral(
                  "SELECT CON_Id, CON_ContractNr, CON_ClientId FROM Contracts ORDER BY CON_Id")),
              (Rows{row({2, "P-1", 1}), row({3, "B-7", 1})}));
    // Both references moved with their contracts: 1+1 = 2 and 2+1 = 3. The bank reference is not
    // shifted, and an account without a bank keeps its NULL.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT DEB_Id, DEB_ContractId, DEB_ClientId, DEB_BankId FROM "
                                    "Debitors ORDER BY DEB_Id")),
              (Rows{row({1, 2, 1, QVariant()}), row({2, 3, 1, 1})}));
    // A second conversion into the filled table goes on after its highest key.
    EXPECT_EQ(f.steps.GetNewContractId(), 4);
}

TEST(ConversionSteps, SettingsRowsGoIntoTheOneRowTheNewTableHolds) {
    // The settings-rows option gives the old database more than one settings row, so the test can
    // tell which of them ends up in the new table.
    ConversionFixture f(QStringLiteral("7.5"), {QStringLiteral("settings-rows")});
    f.steps.GetClientId();
    // The row present beforehand has client 4 and the text NEW, both different from the expected
    // values. Anything UpdateTable failed to overwrite would therefore show up in the comparison.
    f.exec(QStringLiteral("DELETE FROM Telekurs; INSERT INTO Telekurs (DTA_ClientId, "
                          "DTA_SenderIdentification) VALUES (4, 'NEW')"));
    // The second argument names the column that gets the client id from the state instead of the
    // old value, which is why GetClientId has to run first. SQL column names ignore case in
    // SQLite, so DTA_ClientID and DTA_ClientId are the same column.
    f.steps.UpdateTable(QStringLiteral("Telekurs"), QStringLiteral("DTA_ClientID"));
    // The last old row's values and the client id, in the one row.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT DTA_ClientId, DTA_SenderIdentification, "
                                    "DTA_OrderIdentification FROM Telekurs")),
              (Rows{row({1, "LAST1", "99999"})}));
}

TEST(ConversionSteps, SettingsRowsFillAnEmptyTable) {
    ConversionFixture f(QStringLiteral("7.5"));
    f.steps.GetClientId();
    // An UPDATE changes nothing in a table without rows, so the row expected below appears only if
    // UpdateTable also inserts when it finds none.
    f.exec(QStringLiteral("DELETE FROM Telekurs"));
    f.steps.UpdateTable(QStringLiteral("Telekurs"), QStringLiteral("DTA_ClientID"));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT DTA_ClientId, DTA_SenderIdentification, "
                                    "DTA_OrderIdentification FROM Telekurs")),
              (Rows{row({1, "ABCDE", "00001"})}));
}

// The steps an old version's conversion runs on banks, creditors, orders, archive and
// payments, in their order.
void carryOrdersPaymentsAndArchive(ConversionFixture& f) {
    // The caller must have set the client id in the state first, as both tests do with
    // GetClientId; the creditors below are written with it.
    f.exec(QStringLiteral("DELETE FROM Banks"));
    f.steps.ProcessTable(QStringLiteral("Banks"));
    // With no client column and no source column, nothing is read from the old table for this
    // field. The target CRE_ClientId gets the given value on every copied row.
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Creditors"), QString(), QString(),
                                        QStringLiteral("CRE_ClientId"),
                                        QString::number(f.state.clientId));
    // Without a fifth argument the call is a plain rename: the value of ORD_DTAFileName arrives
    // unchanged in ORD_Filename.
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Orders"), QStringLiteral("ORD_ClientId"),
                                        QStringLiteral("ORD_DTAFileName"),
                                        QStringLiteral("ORD_Filename"));
    // These versions have orders but no sub-orders, so the sub-orders are made here from the
    // orders. This has to come after the orders and before the payments, which are linked to
    // sub-orders in the new schema.
    f.steps.ProcessSubOrders();
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Archive"), QStringLiteral("CLI_Id"),
                                        QStringLiteral("ORD_DTAFileName"),
                                        QStringLiteral("ORD_Filename"));
    // The old order key goes unchanged into PAY_SubOrderId. That works because the sub-order made
    // for an order has the same key: order 1 gets sub-order 1, and payments with PAY_OrderId 1
    // then belong to it.
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Payments"), QString(),
                                        QStringLiteral("PAY_OrderId"),
                                        QStringLiteral("PAY_SubOrderId"));
}

TEST(ConversionSteps, OlderVersionsCarryOrdersPaymentsAndArchiveUnderTheNewNames) {
    ConversionFixture f(QStringLiteral("7.0"));
    // Client 3 is used because GetClientId answers 1 when there is no client. An expected 3
    // therefore proves that the id was read from the table and not taken from that fallback.
    f.exec(QStringLiteral("INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description) VALUES (3, 'Neu "
                          "AG', 'Beschreibung')"));
    f.steps.GetClientId();
    EXPECT_EQ(f.state.clientId, 3);
    carryOrdersPaymentsAndArchive(f);
    EXPECT_EQ(f.rows(QStringLiteral("SELECT ORD_Id, ORD_ClientId, ORD_FileName FROM Orders")),
              (Rows{row({1, 3, "DTA0001.001"})}));
    // The total of 1250.5 equals the sum of the two payments checked below, 1000.25 + 250.25.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT SOD_Id, SOD_OrderId, SOD_TotAmount FROM SubOrders")),
              (Rows{row({1, 1, 1250.5})}));
    // Each payment points at the sub-order of its old order; the old bookable flag is left.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT PAY_Id, PAY_SubOrderId, PAY_IsBookable, PAY_AmountCHF "
                                    "FROM Payments ORDER BY PAY_Id")),
              (Rows{row({1, 1, 0, 1000.25}), row({2, 1, 0, 250.25})}));
    // The archive's CTY_BANK... column of these versions is left out.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT PAY_Id, CLI_Id, ORD_FileName FROM Archive")),
              (Rows{row({100, 3, "DTA0000.001"})}));

    // Version 7.0: fresh identifiers in the order of the keys; the client's name in the archive.
    f.steps.UpdatePayments();
    // The archive update fills in name and description of the client chosen by GetClientId, so it
    // needs both the copied archive rows and the client id in the state.
    f.steps.UpdateArchive();
    const auto uuids = f.rows(QStringLiteral("SELECT PAY_UUID FROM Payments ORDER BY PAY_Id"));
    ASSERT_EQ(uuids.size(), 2);
    EXPECT_FALSE(uuids[0][0].toString().isEmpty());
    EXPECT_NE(uuids[0][0], uuids[1][0]);
    // This compares texts, so it needs identifiers that sort in the order in which they are drawn.
    // Purely random ones would fail it about half the time.
    EXPECT_LT(uuids[0][0].toString(), uuids[1][0].toString()); // drawn in PAY_Id order
    EXPECT_EQ(f.rows(QStringLiteral(
                  "SELECT CLI_Name, CLI_Description, PAY_UUID IS NOT NULL FROM Archive")),
              (Rows{row({"Neu AG", "Beschreibung", 1})}));
}

// The 7.0 passes over payments and archive go row by row; each runs in one transaction (the
// engine syncs every transaction to disk), gives every row its own identifier and names the
// client on every archived row.
TEST(ConversionSteps, TheVersion70PassesEachRunInOneTransaction) {
    ConversionFixture f(QStringLiteral("7.0"));
    f.exec(QStringLiteral("INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description) VALUES (3, 'Neu "
                          "AG', 'Beschreibung')"));
    f.steps.GetClientId();
    // Leaves two payments and one archive row in the new database, the seed for the multiplication
    // below.
    carryOrdersPaymentsAndArchive(f);
    // Many rows, as a real database has them.
    f.exec(QStringLiteral("BEGIN"));
    // Each pass shifts the keys in the temporary copy by another 1000 and inserts it again, so
    // payment 1 comes back as 1001, 2001 and so on up to 100001. After 100 passes there are 2 +
    // 200 = 202 payments and 1 + 100 = 101 archive rows, all with different keys.
    for (const char* table : {"Payments", "Archive"}) {
        f.exec(QStringLiteral("CREATE TEMP TABLE copy%1 AS SELECT * FROM main.%1").arg(table));
        for (int i = 0; i < 100; ++i) {
            // Clearing PAY_UUID makes sure that no copy brings along an identifier from its seed
            // row; each row has to get its own from the passes tested below.
            f.exec(QStringLiteral("UPDATE temp.copy%1 SET PAY_Id = PAY_Id + 1000, PAY_UUID = NULL")
                       .arg(table));
            f.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM temp.copy%1").arg(table));
        }
        f.exec(QStringLiteral("DROP TABLE temp.copy%1").arg(table));
    }
    // The filling is committed before the commit hook is installed, so its transaction is not
    // counted.
    f.exec(QStringLiteral("COMMIT"));
    const int payments = f.value(QStringLiteral("SELECT COUNT(*) FROM Payments")).toInt();
    const int archived = f.value(QStringLiteral("SELECT COUNT(*) FROM Archive")).toInt();
    // These minimums make the commit limit below meaningful. With only a handful of rows, a pass
    // that commits after each row could stay within it.
    ASSERT_GE(payments, 200);
    ASSERT_GE(archived, 100);

    int commits = 0;
    // SQLite calls this hook at each commit on the connection. It takes a plain C function
    // pointer, so the lambda captures nothing and the counter travels through the void pointer.
    sqlite3_commit_hook(
        f.newDatabase.Database()->handle(),
        [](void* count) {
            // Returning 0 lets the commit go on; any other value would turn it into a rollback.
            ++*static_cast<int*>(count);
            return 0;
        },
        &commits);
    f.steps.UpdatePayments(); // identifiers, then two currency statements
    f.steps.UpdateArchive();  // identifiers and client names
    // The hook holds the address of the local counter, which is destroyed before the fixture
    // because it was declared later. Removing it here keeps a later commit on the connection from
    // writing to a dead variable.
    sqlite3_commit_hook(f.newDatabase.Database()->handle(), nullptr, nullptr);
    // One pass over the payments, two currency statements and one pass over the archive make at
    // most 4. A commit per row would give about 202 + 101 = 303.
    EXPECT_LE(commits, 4);
    // COUNT(DISTINCT) skips NULL, so equality with the number of rows proves two things at once:
    // no row lacks an identifier and no two rows share one.
    EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(DISTINCT PAY_UUID) FROM Payments")).toInt(),
              payments);
    EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(DISTINCT PAY_UUID) FROM Archive")).toInt(),
              archived);
    EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) FROM Archive WHERE CLI_Name = 'Neu AG' AND "
                                     "CLI_Description = 'Beschreibung'"))
                  .toInt(),
              archived);
}

TEST(ConversionSteps, FromVersion76OnlyTheChosenClientsRowsComeAsClientOne) {
    ConversionFixture f(QStringLiteral("7.6"), {QStringLiteral("two-clients")});
    EXPECT_EQ(f.steps.CountOldClients(), 2);
    // The old client is chosen directly in the state instead of through GetClientId. Here the id
    // selects which old rows are copied, while the value written into the new rows is the "1"
    // passed to the calls below.
    f.state.clientId = 2;
    // The second argument is the client column by which the old rows are chosen, and the last one
    // is the value the new rows get. Order 2 of old client 2 thus arrives as order 2 of client 1,
    // and its key does not change.
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Orders"), QStringLiteral("ORD_ClientId"),
                                        QStringLiteral("ORD_ClientId"),
                                        QStringLiteral("ORD_ClientId"), QStringLiteral("1"));
    // No client is named in this call, yet only sub-order 2 is expected in the new table, the one
    // that belongs to the chosen client's order 2.
    f.steps.ProcessTable(QStringLiteral("SubOrders"));
    f.exec(QStringLiteral("DELETE FROM Banks"));
    f.steps.ProcessTable(QStringLiteral("Banks"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Creditors"), QStringLiteral("CRE_ClientId"),
                                        QStringLiteral("CRE_ClientId"),
                                        QStringLiteral("CRE_ClientId"), QStringLiteral("1"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Debitors"), QStringLiteral("DEB_ClientId"),
                                        QStringLiteral("DEB_ClientId"),
                                        QStringLiteral("DEB_ClientId"), QStringLiteral("1"));
    // The payments are not given a client column either. Only payment 3 may arrive, because it
    // belongs to sub-order 2; the flag is carried in the same call under its new name.
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Payments"), QString(),
                                        QStringLiteral("PAY_Bookable"),
                                        QStringLiteral("PAY_IsBookable"));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT ORD_Id, ORD_ClientId FROM Orders")),
              (Rows{row({2, 1})}));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT SOD_Id, SOD_OrderId FROM SubOrders")),
              (Rows{row({2, 2})}));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT CRE_Id, CRE_ClientId FROM Creditors")),
              (Rows{row({2, 1})}));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT PAY_Id, PAY_SubOrderId FROM Payments")),
              (Rows{row({3, 2})}));
}

TEST(ConversionSteps, TheBookableFlagIsCarriedWhereTheRunNamesIt) {
    ConversionFixture f(QStringLiteral("8.0"));
    f.state.clientId = 1;
    f.exec(QStringLiteral("DELETE FROM Banks"));
    f.steps.ProcessTable(QStringLiteral("Banks"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Creditors"), QStringLiteral("CRE_ClientId"),
                                        QStringLiteral("CRE_ClientId"),
                                        QStringLiteral("CRE_ClientId"), QStringLiteral("1"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Orders"), QStringLiteral("ORD_ClientId"),
                                        QStringLiteral("ORD_ClientId"),
                                        QStringLiteral("ORD_ClientId"), QStringLiteral("1"));
    f.steps.ProcessTable(QStringLiteral("SubOrders"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Debitors"), QStringLiteral("DEB_ClientId"),
                                        QStringLiteral("DEB_ClientId"),
                                        QStringLiteral("DEB_ClientId"), QStringLiteral("1"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Payments"), QString(),
                                        QStringLiteral("PAY_Bookable"),
                                        QStringLiteral("PAY_IsBookable"));
    // Both flags arrive as 1 because the call names PAY_Bookable as its source. In the 7.0 test
    // the single field change is used for the order reference, and there the flag stays 0.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT PAY_Id, PAY_IsBookable FROM Payments ORDER BY PAY_Id")),
              (Rows{row({1, 1}), row({2, 1})}));
    // The rows refer to debit accounts by key, so this runs after Debitors has been copied.
    f.steps.ProcessESRInfo();
    EXPECT_EQ(f.rows(QStringLiteral("SELECT ESI_DebitorId, ESI_ESRNr FROM ESRInfo ORDER BY 1")),
              (Rows{row({1, "01-12345-6"}), row({2, "01-99999-9"})}));
}

TEST(ConversionSteps, ArchiveColumnsOfTheBankCurrencyAreCarriedFor76Only) {
    for (const char* version : {"7.5", "7.6"}) {
        SCOPED_TRACE(version);
        ConversionFixture f(QString::fromUtf8(version));
        if (QString::fromUtf8(version) == u"7.6") {
            // A 7.6 archive that has such a column, and a new table that takes it.
            sqlite3* old = nullptr;
            // The column is added through a connection of its own, because the fixture's
            // connection has the old file attached read-only. It is closed again before the step
            // reads the file.
            ASSERT_EQ(sqlite3_open(f.oldPath().toUtf8().constData(), &old), SQLITE_OK);
            sqlite3_exec(old,
                         "ALTER TABLE Archive ADD COLUMN CTY_BankCurrencyCode TEXT; UPDATE Archive "
                         "SET CTY_BankCurrencyCode = 'EUR'",
                         nullptr, nullptr, nullptr);
            sqlite3_close(old);
            // The main prefix picks the new database, since the attached old one has a table named
            // Archive as well.
            f.exec(QStringLiteral("ALTER TABLE main.Archive ADD COLUMN CTY_BankCurrencyCode TEXT"));
        }
        f.state.clientId = 1;
        // The one field change differs by version: for 7.5 it renames the file name column, for
        // 7.6 it rewrites the client id to 1.
        const QString source = QString::fromUtf8(version) == u"7.5"
                                   ? QStringLiteral("ORD_DTAFileName")
                                   : QStringLiteral("CLI_Id");
        const QString target = QString::fromUtf8(version) == u"7.5" ? QStringLiteral("ORD_Filename")
                                                                    : QStringLiteral("CLI_Id");
        // An empty optional means that the source column is copied as it is. The other branch
        // spells out std::optional<QString>, because the two branches of the conditional need a
        // common type.
        f.steps.ProcesssTableChangeOneField(
            QStringLiteral("Archive"), QStringLiteral("CLI_Id"), source, target,
            QString::fromUtf8(version) == u"7.5" ? std::nullopt
                                                 : std::optional<QString>(QStringLiteral("1")));
        // For 7.5 this count is the whole check: the archive row has to arrive although its bank
        // currency column is left behind.
        EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) FROM Archive")).toInt(), 1);
        if (QString::fromUtf8(version) == u"7.6") {
            EXPECT_EQ(
                f.value(QStringLiteral("SELECT CTY_BankCurrencyCode FROM Archive")).toString(),
                QStringLiteral("EUR"));
        }
    }
}

TEST(ConversionSteps, CurrenciesMissingInTheNewDatabaseAreAddedWithTheirCountryTexts) {
    struct Case {
        const char* version;
        QVariant descriptionD;
    } cases[] = {
        {"7.5", "Test-Franken"}, // from the old country of the currency
        {"7.6", "Testwährung"},  // the old currency's own
        {"8.0", "Testwährung"},
    };
    // Each version gets a fresh pair of databases, so a currency added in one round cannot make
    // the next round pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ConversionFixture f(QString::fromUtf8(c.version));
        // The whole CHF row is kept for comparison, so a change to any of its columns would be
        // noticed, not just a changed description.
        const auto chfBefore =
            f.rows(QStringLiteral("SELECT * FROM Currencies WHERE CRY_Code = 'CHF'"));
        f.steps.ProcesssCurrencies();
        EXPECT_EQ(f.value(QStringLiteral(
                      "SELECT CRY_Description_D FROM Currencies WHERE CRY_Code = 'XTS'")),
                  c.descriptionD);
        // A currency the new database knows keeps its own row.
        EXPECT_EQ(f.rows(QStringLiteral("SELECT * FROM Currencies WHERE CRY_Code = 'CHF'")),
                  chfBefore);
    }
    ConversionFixture v81(QStringLiteral("8.1"));
    v81.steps.ProcesssCurrencies(); // the old database has no currencies: nothing to do
    EXPECT_EQ(
        v81.value(QStringLiteral("SELECT COUNT(*) FROM Currencies WHERE CRY_Code = 'XTS'")).toInt(),
        0);
}

TEST(ConversionSteps, CountriesMissingInTheNewDatabaseAreAddedButNeverKUW) {
    struct Case {
        const char* version;
        QVariantList zt; // names, currency, SAD code of the added country
        // How many countries the step adds in total. ZT accounts for one of them, so the older
        // versions bring one more besides it.
        int added;
    } cases[] = {
        {"7.0", row({"Testland", "Testland", "Testland", "Testland", "XTS", 0}),
         2}, // currency from the bank column
        {"7.5", row({"Testland", "Testland", "Testland", "Testland", "XTS", 0}), 2},
        {"7.6", row({"Testland", "Testland", "Testland", "Testland", "XTS", 999}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ConversionFixture f(QString::fromUtf8(c.version), {QStringLiteral("kuw")});
        const auto chBefore =
            f.rows(QStringLiteral("SELECT * FROM Countries WHERE CTY_Code = 'CH'"));
        // The total is compared as well as the ZT row, so that a country added by mistake under
        // some other code does not go unnoticed.
        const auto countBefore = f.value(QStringLiteral("SELECT COUNT(*) FROM Countries")).toInt();
        f.steps.ProcesssCountries();
        EXPECT_EQ(f.rows(QStringLiteral("SELECT CTY_Name_D, CTY_Name_F, CTY_Name_I, CTY_Name_E, "
                                        "CTY_CurrencyCode, CTY_SADCode "
                                        "FROM Countries WHERE CTY_Code = 'ZT'")),
                  (Rows{c.zt}));
        EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) FROM Countries WHERE CTY_Code = 'KUW'"))
                      .toInt(),
                  0);
        EXPECT_EQ(f.rows(QStringLiteral("SELECT * FROM Countries WHERE CTY_Code = 'CH'")),
                  chBefore);
        EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) FROM Countries")).toInt(),
                  countBefore + c.added);
    }
    ConversionFixture v80(QStringLiteral("8.0"), {QStringLiteral("kuw")});
    v80.steps.ProcesssCountries(); // 8.0 and 8.1 keep the new database's countries
    EXPECT_EQ(
        v80.value(QStringLiteral("SELECT COUNT(*) FROM Countries WHERE CTY_Code = 'ZT'")).toInt(),
        0);
}

TEST(ConversionSteps, TemplateCurrenciesOfOlderVersionsLeaveSubKind200Alone) {
    ConversionFixture f(QStringLiteral("7.5"), {QStringLiteral("templates-200")});
    f.state.clientId = 1;
    f.exec(QStringLiteral("DELETE FROM Banks"));
    f.steps.ProcessTable(QStringLiteral("Banks"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Creditors"), QString(), QString(),
                                        QStringLiteral("CRE_ClientId"), QStringLiteral("1"));
    // The templates are copied first because UpdatePaymentTemplates works on the rows already in
    // the new table. PTM_ClientId has no source column and is filled with 1.
    f.steps.ProcesssTableChangeOneField(QStringLiteral("PmntTemplates"), QString(), QString(),
                                        QStringLiteral("PTM_ClientId"), QStringLiteral("1"));
    f.steps.UpdatePaymentTemplates();
    // Sub-kinds 230 and 250 get a currency and lose their country, while 200 lies outside that
    // group and keeps both its country DE and its missing currency. Sub-kind 150 is not touched
    // either.
    EXPECT_EQ(
        f.rows(QStringLiteral("SELECT PTM_Id, PTM_SubType, PTM_CountryCode, PTM_CurrencyCode, "
                              "PTM_Type FROM PmntTemplates ORDER BY PTM_Id")),
        (Rows{row({1, 110, "CH", "CHF", 6}),       // postal: currency; green slip now red
              row({2, 230, QVariant(), "EUR", 3}), // bank: currency, country gone
              row({40, 150, "DE", "EUR", 3}), row({41, 200, "DE", QVariant(), 3}), // neither group
              row({42, 250, QVariant(), "EUR", 3})}));
}

TEST(ConversionSteps, PaymentCurrenciesOfOlderVersions) {
    ConversionFixture f(QStringLiteral("7.5"));
    f.state.clientId = 1;
    f.exec(QStringLiteral("DELETE FROM Banks"));
    f.steps.ProcessTable(QStringLiteral("Banks"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Creditors"), QString(), QString(),
                                        QStringLiteral("CRE_ClientId"), QStringLiteral("1"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Orders"), QStringLiteral("ORD_ClientId"),
                                        QStringLiteral("ORD_DTAFileName"),
                                        QStringLiteral("ORD_Filename"));
    f.steps.ProcessSubOrders();
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Payments"), QString(),
                                        QStringLiteral("PAY_OrderId"),
                                        QStringLiteral("PAY_SubOrderId"));
    f.steps.UpdatePayments();
    // Unlike the 7.0 conversion, which draws fresh identifiers, this one has to keep those the old
    // payments already carry.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT PAY_Id, PAY_CountryCode, PAY_CurrencyCode, PAY_UUID "
                                    "FROM Payments ORDER BY PAY_Id")),
              (Rows{row({1, QVariant(), "EUR", "{OLD-UUID-1}"}),
                    row({2, QVariant(), "EUR", "{OLD-UUID-2}"})}));
}

// Version 8.0: postal payments and templates to other countries get the recipient's currency;
// a country name with an apostrophe is a value like any other.
TEST(ConversionSteps, RecipientCurrenciesOf80WithCountryNamesAsTheyAre) {
    // The doubled apostrophe is how SQL writes a single one inside a text, so the stored name is
    // Côte d'Ivoire. It would break any statement that pasted the name in without escaping it.
    ConversionFixture f(
        QStringLiteral("8.0"), {QStringLiteral("apostrophe"), QStringLiteral("kuw")},
        QStringLiteral("INSERT INTO Countries (CTY_Code, CTY_Name_D, CTY_CurrencyCode) "
                       "VALUES ('CJ', 'Côte d''Ivoire', 'XOF');"));
    f.state.clientId = 1;
    f.exec(QStringLiteral("DELETE FROM Banks"));
    f.steps.ProcessTable(QStringLiteral("Banks"));
    for (const char* t : {"Creditors", "Debitors", "PmntTemplates"}) {
        const QString column = QString::fromUtf8(t) == u"Creditors" ? QStringLiteral("CRE_ClientId")
                               : QString::fromUtf8(t) == u"Debitors"
                                   ? QStringLiteral("DEB_ClientId")
                                   : QStringLiteral("PTM_ClientId");
        // The same column serves as client column, source and target: rows are chosen by the old
        // client id and written with client 1.
        f.steps.ProcesssTableChangeOneField(QString::fromUtf8(t), column, column, column,
                                            QStringLiteral("1"));
    }
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Orders"), QStringLiteral("ORD_ClientId"),
                                        QStringLiteral("ORD_ClientId"),
                                        QStringLiteral("ORD_ClientId"), QStringLiteral("1"));
    f.steps.ProcessTable(QStringLiteral("SubOrders"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Payments"), QString(),
                                        QStringLiteral("PAY_Bookable"),
                                        QStringLiteral("PAY_IsBookable"));
    f.steps.UpdatePaymentTemplates();
    f.steps.UpdatePayments();
    // CI is found with its currency; another code under the same name replaces it.
    EXPECT_EQ(
        f.rows(QStringLiteral("SELECT PAY_Id, PAY_CountryCode, PAY_CurrencyCodeRecipient FROM "
                              "Payments WHERE PAY_SubType BETWEEN 141 AND 143 ORDER BY PAY_Id")),
        (Rows{row({30, "KW", "USD"}), // no country KUW: own currency, and the code KW
              row({50, "CJ", "XOF"})}));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT PTM_CountryCode, PTM_CurrencyCodeRecipient FROM "
                                    "PmntTemplates WHERE PTM_Id = 50")),
              (Rows{row({"CJ", "XOF"})}));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Archive"), QStringLiteral("CLI_Id"),
                                        QStringLiteral("CLI_Id"), QStringLiteral("CLI_Id"),
                                        QStringLiteral("1"));
    // Sub-kind 142 puts the archived payment into the range 141 to 143 that the payments are
    // checked for above. The change is made after copying, since the old database cannot be
    // written.
    f.exec(QStringLiteral("UPDATE Archive SET PAY_SubType = 142"));
    f.steps.UpdateArchive();
    EXPECT_EQ(f.value(QStringLiteral("SELECT PAY_CurrencyCodeRecipient FROM Archive")).toString(),
              QStringLiteral("EUR"));
}

TEST(ConversionSteps, PostalTelebankingOrdersAreDeletedWithWhatTheyHold) {
    {
        // The two blocks use separate databases, because the orders to be deleted are set up
        // differently for 7.6 and 7.5.
        ConversionFixture f(QStringLiteral("7.6"), {QStringLiteral("videotex")});
        f.state.clientId = 1;
        f.exec(QStringLiteral("DELETE FROM Banks; DELETE FROM Contracts"));
        f.steps.ProcessTable(QStringLiteral("Banks"));
        for (const char* t : {"Contracts", "Debitors", "Creditors", "Orders"}) {
            // The column name is built from the first three letters of the table: Contracts gives
            // CON and so CON_ClientId. A table with any other prefix falls through to ORD, so
            // adding one to the list needs a branch of its own.
            const QString prefix = QString::fromUtf8(t).left(3).toUpper();
            const QString column = (prefix == u"CON"   ? QStringLiteral("CON")
                                    : prefix == u"DEB" ? QStringLiteral("DEB")
                                    : prefix == u"CRE" ? QStringLiteral("CRE")
                                                       : QStringLiteral("ORD")) +
                                   QStringLiteral("_ClientId");
            f.steps.ProcesssTableChangeOneField(QString::fromUtf8(t), column, column, column,
                                                QStringLiteral("1"));
        }
        f.steps.ProcessTable(QStringLiteral("SubOrders"));
        f.steps.ProcesssTableChangeOneField(QStringLiteral("Payments"), QString(),
                                            QStringLiteral("PAY_Bookable"),
                                            QStringLiteral("PAY_IsBookable"));
        // Orders, sub-orders and payments must all be in the new database by now, because the
        // deletion has to remove an order together with everything below it.
        f.steps.DeleteVirentalRecords();
        EXPECT_EQ(f.rows(QStringLiteral("SELECT ORD_Id FROM Orders")), (Rows{row({1})}));
        EXPECT_EQ(f.rows(QStringLiteral("SELECT SOD_Id FROM SubOrders")), (Rows{row({1})}));
        // the videotex payment went with its sub-order; the one outside any order stays
        EXPECT_EQ(f.rows(QStringLiteral("SELECT PAY_Id FROM Payments ORDER BY PAY_Id")),
                  (Rows{row({1}), row({2}), row({11})}));
    }
    {
        ConversionFixture f(QStringLiteral("7.5"), {QStringLiteral("open-postal-payments")});
        f.state.clientId = 1;
        // Only the orders are copied in this block, so the deletion has to work without sub-orders
        // or payments having been brought across first.
        f.steps.ProcesssTableChangeOneField(
            QStringLiteral("Orders"), QStringLiteral("ORD_ClientId"),
            QStringLiteral("ORD_DTAFileName"), QStringLiteral("ORD_Filename"));
        f.steps.DeleteVirentalRecords();
        EXPECT_EQ(f.rows(QStringLiteral("SELECT ORD_Id FROM Orders")), (Rows{row({1})}));
    }
}

TEST(ConversionSteps, EsrInformationAndClientsOfTheNewDatabase) {
    ConversionFixture f(QStringLiteral("7.6"));
    f.steps.GetClientId(); // no client: 1 and empty texts
    EXPECT_EQ(f.state.clientId, 1);
    EXPECT_TRUE(f.steps.ClientName().isEmpty());
    EXPECT_EQ(f.steps.GetControlId(), 0); // an empty Control: converted items get 0
    f.exec(QStringLiteral("DELETE FROM Banks"));
    f.steps.ProcessTable(QStringLiteral("Banks"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Debitors"), QStringLiteral("DEB_ClientId"),
                                        QStringLiteral("DEB_ClientId"),
                                        QStringLiteral("DEB_ClientId"), QStringLiteral("1"));
    f.steps.ProcessESRInfoBefore81();
    // One row per copied debit account, with the number left NULL. The 8.0 test, which uses
    // ProcessESRInfo, expects real numbers here.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT ESI_DebitorId, ESI_ESRNr FROM ESRInfo ORDER BY 1")),
              (Rows{row({1, QVariant()}), row({2, QVariant()})}));
}

TEST(ConversionSteps, AStepFailsWithItsNameWhenTheNewTableLacksAnOldColumn) {
    ConversionFixture f(QStringLiteral("7.5"));
    QStringList shown;
    // The callback receives the table name from each step. The list it fills is checked below,
    // including the entry for the step that fails.
    f.steps.ShowTableName = [&](const QString& t) { shown << t; };
    // Control of 7.5 has no client column, and ControlItem none for the control: copied as they
    // are, both work; a column the new table lacks ends the step.
    f.exec(QStringLiteral("DELETE FROM Control"));
    f.steps.ProcesssTableChangeOneField(QStringLiteral("Control"), QString(), QString(),
                                        QStringLiteral("CTR_ClientId"), QStringLiteral("1"));
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(f.oldPath().toUtf8().constData(), &old), SQLITE_OK);
    // ZIP_Canton now exists only in the old table, which is the mismatch that has to stop the
    // copy.
    sqlite3_exec(old, "ALTER TABLE ZIP ADD COLUMN ZIP_Canton TEXT", nullptr, nullptr, nullptr);
    sqlite3_close(old);
    // The table is emptied so that the count of 0 checked after the failure can only mean that no
    // part of the copy was kept.
    f.exec(QStringLiteral("DELETE FROM ZIP"));
    // A try block is used instead of EXPECT_THROW because the fields of the error are checked too.
    // FAIL leaves the test by returning, so the handler does not catch it.
    try {
        f.steps.ProcessTable(QStringLiteral("ZIP"));
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.Source, QStringLiteral("ProcessTable"));
        EXPECT_NE(e.Number, 0);
    }
    EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) FROM ZIP")).toInt(), 0); // all or nothing
    // ZIP is in the list although its step failed, so the name is reported before the copying can
    // end in an error.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Control"), QStringLiteral("ZIP")}));
    try {
        f.steps.UpdateTable(QStringLiteral("ZIP"), QStringLiteral("ZIP_Id"));
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.Source, QStringLiteral("UpdateTable"));
        EXPECT_EQ(e.Number, 3265);
    }
}

// Nothing a step runs can change the old file.
TEST(ConversionSteps, TheOldDatabaseIsReadOnly) {
    ConversionFixture f(QStringLiteral("7.6"));
    // The digest covers the content of the file, so even a change that no query would show makes
    // the comparison at the end fail.
    const QByteArray before = fileDigest(f.oldPath());
    EXPECT_THROW(f.exec(QStringLiteral("DELETE FROM old.Payments")), std::runtime_error);
    EXPECT_THROW(f.exec(QStringLiteral("INSERT INTO old.Banks (BNK_Name) VALUES ('x')")),
                 std::runtime_error);
    // An unqualified name is looked up in the main database before the attached ones, so this
    // empties the new Banks table and leaves old.Banks alone.
    f.exec(QStringLiteral("DELETE FROM Banks"));
    f.steps.ProcessTable(QStringLiteral("Banks"));
    EXPECT_EQ(fileDigest(f.oldPath()), before);
}

} // namespace

namespace {

// The old file's path is bound, never pasted into a statement: quotes, '#' and '?' in folder
// names are just characters.
TEST(ConversionSteps, AnOldFileInAFolderWithQuotesAndMarks) {
    ConversionFixture f(QStringLiteral("8.1"));
    // The fixture has already attached an old database, and a schema name can be used only once
    // per connection. It has to be detached before another file can take the name old.
    ConversionSteps::DetachOld(f.newDatabase);
    // In an SQLite file URI '#' and '?' end the path and '%' starts an escape, while an apostrophe
    // would end a quoted SQL text. One folder name covers all of these.
    const QString folder = f.newFile().home().file(QStringLiteral("o'brien #1? 100%"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString moved = folder + QStringLiteral("/old 'db'.sqlite");
    ASSERT_TRUE(QFile::copy(f.oldPath(), moved));
    QString error;
    ASSERT_TRUE(ConversionSteps::AttachOld(f.newDatabase, moved, &error)) << error.toStdString();
    // Counting rows proves that the copied file itself was opened. SQLite can create a missing
    // file on opening, so a successful attach alone would not rule out an empty database at a
    // wrongly cut path.
    EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) FROM old.Banks")).toInt(), 2);
    // SQLite reports here which file it really opened under the name old. The full path has to
    // come back unchanged, with no character cut off or decoded.
    EXPECT_EQ(f.value(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'old'"))
                  .toString(),
              moved);
}

} // namespace
