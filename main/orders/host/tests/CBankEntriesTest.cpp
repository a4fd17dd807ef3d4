/*
 * Checks how CBankEntries reads, finds, adds and saves bank settings in the user's registry hive.
 * The tests plant raw values with write, let CBankEntries work on them and look at the result
 * through its entries or with readBack. readBack goes to clsRegistry directly, so an error made
 * alike in reading and saving does not cancel itself out.
 */
#include "CBankEntries.h"
#include "AppError.h"
#include "TempHome.h"
#include "clsRegistry.h"

#include <gtest/gtest.h>

namespace {

const QString kBanks = QStringLiteral("Software\\vandel\\Quillora\\9.0\\Banks\\");

// The two optional members are set only when their getter succeeds, which tells a missing or
// wrongly typed value from a stored 1 or an empty text. For url and macro a missing value and an
// empty one look the same.
struct Stored {
    QString url;
    QString macro;
    std::optional<qint32> type;
    std::optional<QString> orvexa;
};

// The key must exist already: RegOpen is expected to succeed, and the bank's name is printed when
// it does not.
Stored readBack(const QString& bank) {
    clsRegistry key;
    Stored s;
    EXPECT_TRUE(key.RegOpen(HKEY_CURRENT_USER, kBanks + bank)) << bank.toStdString();
    key.GetString(QStringLiteral("URL"), s.url);
    key.GetString(QStringLiteral("VtxMacro"), s.macro);
    qint32 type = 0;
    if (key.GetLong(QStringLiteral("ConnectionType"), type))
        s.type = type;
    QString orvexa;
    if (key.GetString(QStringLiteral("orvexa"), orvexa))
        s.orvexa = orvexa;
    return s;
}

class CBankEntriesTest : public ::testing::Test {
protected:
    // The type of the QVariant decides how the value is stored: a QString becomes text, anything
    // else a number. That lets a test plant a value of the wrong type. A failing ASSERT leaves
    // only this helper, not the calling test.
    void write(const QString& bank, const QString& name, const QVariant& value) {
        clsRegistry key;
        ASSERT_TRUE(key.Initialize(HKEY_CURRENT_USER, kBanks + bank));
        if (value.typeId() == QMetaType::QString)
            ASSERT_TRUE(key.SetString(name, value.toString()));
        else
            ASSERT_TRUE(key.SetLong(name, value.toInt()));
    }
    TempHome home;
};

TEST_F(CBankEntriesTest, ReadGivesTheDefaultsOfMissingValues) {
    write(QStringLiteral("Alpha Bank Street 1"), QStringLiteral("URL"),
          QStringLiteral("https://alpha.example"));
    write(QStringLiteral("Alpha Bank Street 1"), QStringLiteral("ConnectionType"), 2);
    write(QStringLiteral("Alpha Bank Street 1"), QStringLiteral("orvexa"),
          QStringLiteral("TALVEX"));
    write(QStringLiteral("Alpha Bank Street 1"), QStringLiteral("VtxMacro"),
          QStringLiteral("m.vtx"));
    write(QStringLiteral("Beta"), QStringLiteral("ConnectionType"), 2); // no orvexa
    write(QStringLiteral("Gamma"), QStringLiteral("ConnectionType"), 1);
    write(QStringLiteral("Gamma"), QStringLiteral("orvexa"), QStringLiteral("OLD")); // not read
    // Both values of Delta have the wrong type, a text for the number and a number for the text,
    // so both must read as if they were missing.
    write(QStringLiteral("Delta"), QStringLiteral("ConnectionType"), QStringLiteral("2"));
    write(QStringLiteral("Delta"), QStringLiteral("URL"), 5);
    write(QStringLiteral("Epsilon"), QStringLiteral("ConnectionType"), 3);
    write(QStringLiteral("Epsilon"), QStringLiteral("orvexa"), QStringLiteral("KEPT?"));

    const struct {
        const char* bank;
        qint32 type;
        const char* url;
        const char* macro;
        const char* orvexa;
    } cases[] = {
        {"Alpha Bank Street 1", 2, "https://alpha.example", "m.vtx", "TALVEX"},
        {"beta", 2, "", "", ""},
        {"Gamma", 1, "", "", ""},
        {"Delta", 1, "", "", ""},   // a type stored as text counts as 1
        {"Epsilon", 3, "", "", ""}, // another number is kept, its key not read
        {"No Such Bank", 1, "", "", ""},
    };
    // One object reads all the rows, so the order of the table fixes the positions checked below:
    // beta is item 2 and Gamma item 3.
    CBankEntries entries;
    for (const auto& c : cases) {
        const auto entry = entries.Read(QString::fromLatin1(c.bank));
        EXPECT_EQ(entry->ConnectionType(), c.type) << c.bank;
        EXPECT_EQ(entry->URLName(), QString::fromLatin1(c.url)) << c.bank;
        EXPECT_EQ(entry->VtxMacro(), QString::fromLatin1(c.macro)) << c.bank;
        EXPECT_EQ(entry->Orvexa(), QString::fromLatin1(c.orvexa)) << c.bank;
        // The entry keeps the caller's spelling: beta finds the key Beta but stays beta.
        EXPECT_EQ(entry->BankName(), QString::fromLatin1(c.bank)) << c.bank;
    }
    // No Such Bank counts too, since Read adds an entry with the defaults even when there is no
    // key.
    EXPECT_EQ(entries.Count(), 6);
    EXPECT_EQ(entries.Item(2)->BankName(), QStringLiteral("beta"));
    EXPECT_EQ(entries.Search(QStringLiteral("ALPHA BANK STREET 1")), entries.Item(1));
    EXPECT_EQ(entries.Item(QStringLiteral("GAMMA")), entries.Item(3));
    // An unknown name gives an empty result from Search but an exception from Item.
    EXPECT_FALSE(entries.Search(QStringLiteral("Zeta")));
    EXPECT_THROW(entries.Read(QStringLiteral("GAMMA")), AppError) << "already read";
    EXPECT_THROW(entries.Add(QStringLiteral("gamma")), AppError);
    // Positions run from 1 to Count, so 0 and 7 are the nearest values outside six entries.
    EXPECT_THROW(entries.Item(0), AppError);
    EXPECT_THROW(entries.Item(7), AppError);
    EXPECT_THROW(entries.Item(QStringLiteral("Zeta")), AppError);
}

TEST_F(CBankEntriesTest, SaveWritesEveryValueAndKeepsOtherTypes) {
    write(QStringLiteral("Epsilon"), QStringLiteral("ConnectionType"), 3);
    write(QStringLiteral("Gamma"), QStringLiteral("ConnectionType"), 1);
    write(QStringLiteral("Gamma"), QStringLiteral("orvexa"), QStringLiteral("OLD"));
    write(QStringLiteral("Unused"), QStringLiteral("URL"), QStringLiteral("https://u.example"));

    CBankEntries entries;
    entries.Read(QStringLiteral("Epsilon"));
    entries.Read(QStringLiteral("Gamma"));
    // Reading a bank without a key still adds an entry, and Save then creates the key with the
    // defaults.
    entries.Read(QStringLiteral("New Bank")); // no key yet
    const auto added = entries.Add(QStringLiteral("  Added Bank  "));
    added->setConnectionType(2);
    added->setOrvexa(QStringLiteral("  TALVEX "));
    added->setURLName(QStringLiteral(" https://added.example "));
    added->setVtxMacro(QStringLiteral(" macro "));
    EXPECT_EQ(added->BankName(), QStringLiteral("Added Bank")) << "texts are kept trimmed";
    EXPECT_EQ(added->Orvexa(), QStringLiteral("TALVEX"));
    entries.Save();

    const Stored epsilon = readBack(QStringLiteral("Epsilon"));
    EXPECT_EQ(epsilon.type, 3);
    // An optional without a value never equals a QString, so this passes only when Save has really
    // written an empty orvexa.
    EXPECT_EQ(epsilon.orvexa, QString());
    const Stored gamma = readBack(QStringLiteral("Gamma"));
    EXPECT_EQ(gamma.type, 1);
    EXPECT_EQ(gamma.orvexa, QString()) << "the unread component key is overwritten empty";
    const Stored fresh = readBack(QStringLiteral("New Bank"));
    EXPECT_EQ(fresh.type, 1);
    EXPECT_EQ(fresh.url, QString());
    EXPECT_EQ(fresh.orvexa, QString());
    const Stored saved = readBack(QStringLiteral("Added Bank"));
    EXPECT_EQ(saved.type, 2);
    EXPECT_EQ(saved.url, QStringLiteral("https://added.example"));
    EXPECT_EQ(saved.macro, QStringLiteral("macro"));
    EXPECT_EQ(saved.orvexa, QStringLiteral("TALVEX"));

    // Round trip: a second object reads what the first wrote, and every key that ever was.
    CBankEntries again;
    // Unlike Read, which fetches one named bank, Initialize loads every key below Banks. That
    // brings in Unused, which the first object never read and so left alone.
    again.Initialize();
    again.Initialize(); // starts afresh, no duplicate
    QStringList names;
    for (const auto& entry : again)
        names.append(entry->BankName() + u'=' + QString::number(entry->ConnectionType()) + u'/' +
                     entry->Orvexa());
    // The list is compared in order, with the names in the alphabetical order of the registry.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Added Bank=2/TALVEX"),
                                  QStringLiteral("Epsilon=3/"), QStringLiteral("Gamma=1/"),
                                  QStringLiteral("New Bank=1/"), QStringLiteral("Unused=1/")}));
    EXPECT_EQ(again.Search(QStringLiteral("added bank"))->URLName(),
              QStringLiteral("https://added.example"));
}

// Nothing is written here, so the Banks key itself is missing; that must give an empty list and no
// exception.
TEST_F(CBankEntriesTest, NoBanksKey) {
    CBankEntries entries;
    entries.Initialize();
    EXPECT_EQ(entries.Count(), 0);
    EXPECT_FALSE(entries.Search(QStringLiteral("Any")));
    clsBankEntry entry;
    EXPECT_EQ(entry.ConnectionType(), 1);
    EXPECT_TRUE(entry.BankName().isEmpty());
    // The blank put between name and address is trimmed away when the address is empty.
    EXPECT_EQ(clsBankEntry::BankKeyText(QStringLiteral(" UBS "), QString()), QStringLiteral("UBS"));
    EXPECT_EQ(
        clsBankEntry::BankKeyText(QStringLiteral("UBS"), QStringLiteral("Bahnhofstrasse 45 ")),
        QStringLiteral("UBS Bahnhofstrasse 45"));
}

} // namespace
