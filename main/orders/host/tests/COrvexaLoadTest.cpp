/*
 * Checks how COrvexa builds its plug-in list from registry entries and what it answers from that
 * list. Each test that needs entries writes them with writePlugin before it constructs the host,
 * because a host goes on working with what it has read. The ProgIDs used here have no library
 * behind them, so the results come from the stored values alone. Institutes are tested through the
 * host and, for their names, on CInstituteItem directly.
 */
#include "CInstituteItem.h"
#include "COrvexa.h"
#include "COrvexaItem.h"
#include "HostTestSupport.h"
#include "TempHome.h"

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

// Logging is a global switch, so TearDown turns it off again for the tests that follow. As a
// member, home exists before SetUp runs and is still there during TearDown.
class COrvexaLoadTest : public ::testing::Test {
protected:
    void SetUp() override { MLog::SetLogging(true); }
    void TearDown() override { MLog::SetLogging(false); }
    TempHome home;
};

TEST_F(COrvexaLoadTest, EntriesAreListedOnlyWhenComplete) {
    const QString prog = QStringLiteral("Some.Corvexa");
    // Each row that is not listed has just one required value missing or of the wrong type, so a
    // failure points at a single check. EMPTYPATTERN and DISABLED show the other side: an empty
    // text and a 0 are present values and do not keep an entry out.
    const struct {
        const char* key;
        Values values;
        bool listed;
    } cases[] = {
        {"COMPLETE", completeEntry(QStringLiteral("Complete"), prog, QStringLiteral("a*")), true},
        {"EMPTYPATTERN", completeEntry(QStringLiteral("Empty"), prog, QString()), true},
        {"DISABLED", completeEntry(QStringLiteral("Off"), prog, QStringLiteral("b*"), 0), true},
        {"NOPATTERN",
         {{QStringLiteral("DisplayName"), QStringLiteral("x")},
          {QStringLiteral("ProgId"), prog},
          {QStringLiteral("Enabled"), 1}},
         false},
        {"NONAME",
         {{QStringLiteral("ProgId"), prog},
          {QStringLiteral("Enabled"), 1},
          {QStringLiteral("Pattern"), QStringLiteral("c")}},
         false},
        {"NOPROGID",
         {{QStringLiteral("DisplayName"), QStringLiteral("x")},
          {QStringLiteral("Enabled"), 1},
          {QStringLiteral("Pattern"), QStringLiteral("c")}},
         false},
        {"NOENABLED",
         {{QStringLiteral("DisplayName"), QStringLiteral("x")},
          {QStringLiteral("ProgId"), prog},
          {QStringLiteral("Pattern"), QStringLiteral("c")}},
         false},
        {"ENABLEDASTEXT",
         {{QStringLiteral("DisplayName"), QStringLiteral("x")},
          {QStringLiteral("ProgId"), prog},
          {QStringLiteral("Enabled"), QStringLiteral("1")},
          {QStringLiteral("Pattern"), QStringLiteral("c")}},
         false},
        {"PATTERNASNUMBER",
         {{QStringLiteral("DisplayName"), QStringLiteral("x")},
          {QStringLiteral("ProgId"), prog},
          {QStringLiteral("Enabled"), 1},
          {QStringLiteral("Pattern"), 5}},
         false},
    };
    // All the entries are installed together, so the test also shows that a bad entry does not
    // stop the loading of the others.
    for (const auto& c : cases)
        writePlugin(QString::fromLatin1(c.key), c.values);

    COrvexa host;
    QStringList listed;
    for (const auto& item : host.Components())
        listed.append(item->Key());
    QStringList expectedListed;
    QStringList expectedLog;
    // Both expectations come from the listed flag; a new row needs no other change.
    for (const auto& c : cases) {
        if (c.listed)
            expectedListed.append(QString::fromLatin1(c.key));
        else
            expectedLog.append(QStringLiteral("Cannot create component for ") +
                               QString::fromLatin1(c.key));
    }
    // The registry enumerates its keys in alphabetical order.
    expectedListed.sort();
    // The log is sorted on both sides and so checked without regard to order. The listed keys are
    // compared as they come, which checks their order as well.
    expectedLog.sort();
    EXPECT_EQ(listed, expectedListed);
    QStringList log = logLines();
    log.sort();
    EXPECT_EQ(log, expectedLog);

    // The lookup ignores letter case: complete finds COMPLETE. The ASSERT after it protects the
    // lines that use the pointer.
    const auto complete = host.Component(QStringLiteral("complete"));
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->Name(), QStringLiteral("Complete"));
    EXPECT_EQ(complete->ProgId(), prog);
    EXPECT_TRUE(complete->Enabled());
    EXPECT_FALSE(complete->ESRDownloadAvailable()) << "optional flags default to 0";
    EXPECT_FALSE(complete->AccountTotalsAvailable());
    EXPECT_FALSE(complete->Institute());
    EXPECT_FALSE(host.Component(QStringLiteral("DISABLED"))->Enabled());
    EXPECT_TRUE(host.IsAvailable(QStringLiteral("COMPLETE")));
    // IsAvailable needs an item that is both listed and enabled; DISABLED fails the second
    // condition, NOPATTERN the first.
    EXPECT_FALSE(host.IsAvailable(QStringLiteral("DISABLED")));
    EXPECT_FALSE(host.IsAvailable(QStringLiteral("NOPATTERN"))) << "not listed";
}

// With no entries each question has its own empty answer: an empty list or text, false, -1 for an
// index and 2 for a call that could not be made.
TEST_F(COrvexaLoadTest, NothingInstalled) {
    COrvexa host;
    EXPECT_TRUE(host.Components().isEmpty());
    EXPECT_TRUE(host.Institutes().isEmpty());
    EXPECT_FALSE(host.IsAvailable(QString()));
    EXPECT_FALSE(host.IsAvailable(QStringLiteral("ANY")));
    EXPECT_EQ(host.SearchInstitute(QStringLiteral("Bank")), QString());
    EXPECT_EQ(host.SearchInstitutes({QStringLiteral("Bank")}), QString());
    EXPECT_EQ(host.SearchIndexInstitutes({QStringLiteral("Bank")}), -1);
    EXPECT_EQ(host.Transmit(QStringLiteral("ANY"), 1), 2);
}

TEST_F(COrvexaLoadTest, AvailabilityFlags) {
    // Everything installed is switched off: the empty key still says "installed".
    writePlugin(QStringLiteral("OFF"),
                with(completeEntry(QStringLiteral("Off"), QStringLiteral("x.y"), QString(), 0),
                     {{QStringLiteral("ESRDownloadAvailable"), 1},
                      {QStringLiteral("AccountTotalsAvailable"), 1}}));
    // Any number but 0 would do for a set flag, here 7, whereas the text 1 is of the wrong type
    // and counts as not set.
    writePlugin(QStringLiteral("ON"),
                with(completeEntry(QStringLiteral("On"), QStringLiteral("x.y"), QString()),
                     {{QStringLiteral("ESRDownloadAvailable"), 7},
                      {QStringLiteral("AccountTotalsAvailable"), QStringLiteral("1")}}));
    {
        COrvexa host;
        // An empty key asks IsAvailable whether anything is installed. The two other questions
        // have no such meaning for it and answer false, although both entries carry the ESR flag.
        EXPECT_TRUE(host.IsAvailable(QString()));
        EXPECT_FALSE(host.ESRDownloadAvailable(QString()));
        EXPECT_FALSE(host.AccountTotalsAvailable(QString()));
        EXPECT_FALSE(host.ESRDownloadAvailable(QStringLiteral("OFF"))) << "disabled";
        EXPECT_FALSE(host.AccountTotalsAvailable(QStringLiteral("OFF")));
        // The key is given in small letters and still finds ON.
        EXPECT_TRUE(host.ESRDownloadAvailable(QStringLiteral("on")));
        EXPECT_FALSE(host.AccountTotalsAvailable(QStringLiteral("ON"))) << "stored as text";
        EXPECT_FALSE(host.ESRDownloadAvailable(QStringLiteral("NONE")));

        // Save writes the flag back; this host keeps what it read.
        host.Component(QStringLiteral("OFF"))->setEnabled(true);
        // The item is looked up a second time, so the flag set just before is saved only because
        // Component hands out the same object both times.
        host.Component(QStringLiteral("OFF"))->Save();
    }
    // The first host is gone by now; a new one has to take the flag from the registry, which shows
    // that Save really wrote it.
    COrvexa later;
    EXPECT_TRUE(later.IsAvailable(QStringLiteral("OFF")));
}

TEST_F(COrvexaLoadTest, InstalledEvenWhenEverythingIsSwitchedOff) {
    writePlugin(QStringLiteral("OFF"), completeEntry(QStringLiteral("Off"), QStringLiteral("x.y"),
                                                     QStringLiteral("*"), 0));
    COrvexa host;
    EXPECT_TRUE(host.IsAvailable(QString()));
    EXPECT_FALSE(host.IsAvailable(QStringLiteral("OFF")));
    // Searching does not ask whether an item is enabled: the pattern * of the switched-off entry
    // still gives its key.
    EXPECT_EQ(host.SearchInstitute(QStringLiteral("Any bank")), QStringLiteral("OFF"));
}

// Six entries yield three institutes. A2 repeats the key of A1 in small letters and is dropped, A3
// is disabled, and A6 has an empty key. A4 stays in the list but is not visible.
TEST_F(COrvexaLoadTest, InstitutesOfEnabledItemsFirstKeyWins) {
    const QString prog = QStringLiteral("x.y");
    writePlugin(QStringLiteral("A1"),
                with(completeEntry(QStringLiteral("A1"), prog, QString()),
                     {{QStringLiteral("Institute"), QStringLiteral("Erste;Première;;")},
                      {QStringLiteral("Key"), QStringLiteral("BANKX")}}));
    writePlugin(QStringLiteral("A2"), with(completeEntry(QStringLiteral("A2"), prog, QString()),
                                           {{QStringLiteral("Institute"), QStringLiteral("Zweite")},
                                            {QStringLiteral("Key"), QStringLiteral("bankx")}}));
    writePlugin(QStringLiteral("A3"), with(completeEntry(QStringLiteral("A3"), prog, QString(), 0),
                                           {{QStringLiteral("Institute"), QStringLiteral("Dritte")},
                                            {QStringLiteral("Key"), QStringLiteral("OFFBANK")}}));
    // A4 and A5 differ in AttributeInstitute: 2 gives an institute that is not visible, 3 a
    // visible one. A1, which has no such value, is visible too.
    writePlugin(QStringLiteral("A4"), with(completeEntry(QStringLiteral("A4"), prog, QString()),
                                           {{QStringLiteral("Institute"), QStringLiteral("Vierte")},
                                            {QStringLiteral("Key"), QStringLiteral("HIDDEN")},
                                            {QStringLiteral("AttributeInstitute"), 2}}));
    writePlugin(QStringLiteral("A5"), with(completeEntry(QStringLiteral("A5"), prog, QString()),
                                           {{QStringLiteral("Institute"), QStringLiteral("Fünfte")},
                                            {QStringLiteral("Key"), QStringLiteral("SHOWN")},
                                            {QStringLiteral("AttributeInstitute"), 3}}));
    writePlugin(QStringLiteral("A6"),
                with(completeEntry(QStringLiteral("A6"), prog, QString()),
                     {{QStringLiteral("Institute"), QStringLiteral("Ohne Schlüssel")},
                      {QStringLiteral("Key"), QString()}}));

    COrvexa host;
    // Each institute is put into one text, its key, its component key and v or - for visible, so
    // that one comparison covers all three and the order.
    QStringList keys;
    for (const auto& institute : host.Institutes())
        keys.append(institute->Key() + u'/' + institute->ComponentKey() + u'/' +
                    (institute->Visible() ? u'v' : u'-'));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("BANKX/A1/v"), QStringLiteral("HIDDEN/A4/-"),
                                 QStringLiteral("SHOWN/A5/v")}));
    const auto first = host.Institutes().front();
    // The argument is a language number that picks a part of the text: 7 the first, 12 the second,
    // 16 the third and 9 the fourth. Any part that is empty falls back to the first, as does a
    // number without a part, such as 8.
    EXPECT_EQ(first->Institute(7), QStringLiteral("Erste"));
    EXPECT_EQ(first->Institute(12), QStringLiteral("Première"));
    EXPECT_EQ(first->Institute(16), QStringLiteral("Erste")) << "empty part: the German name";
    EXPECT_EQ(first->Institute(9), QStringLiteral("Erste"));
    EXPECT_EQ(first->Institute(8), QStringLiteral("Erste"));
    // A disabled item keeps its institute for its own calls.
    ASSERT_TRUE(host.Component(QStringLiteral("A3"))->Institute());
    EXPECT_EQ(host.Component(QStringLiteral("A3"))->Institute()->Key(), QStringLiteral("OFFBANK"));
    EXPECT_FALSE(host.Component(QStringLiteral("A6"))->Institute()) << "no key, no institute";
}

// No registry is involved, so the test needs no fixture and passes a null host.
TEST(CInstituteItemTest, NamesInFourLanguages) {
    const struct {
        const char* text;
        const char* de;
        const char* fr;
        const char* it;
        const char* en;
    } cases[] = {
        {"Bank;Banque;Banca;Bank EN", "Bank", "Banque", "Banca", "Bank EN"},
        {" Bank ; Banque ", "Bank", "Banque", "Bank", "Bank"},
        {"Bank;;;", "Bank", "Bank", "Bank", "Bank"},
        {"Bank", "Bank", "Bank", "Bank", "Bank"},
    };
    for (const auto& c : cases) {
        CInstituteItem item;
        // Create returns the item itself when it succeeds.
        EXPECT_EQ(item.Create(nullptr, QStringLiteral("C"), QStringLiteral("K"),
                              QString::fromUtf8(c.text), true),
                  &item);
        // In the second row the text has only two parts, with blanks around them. The parts are
        // trimmed, and the missing Italian and English names are replaced by Bank.
        EXPECT_EQ(item.Institute(7), QString::fromUtf8(c.de)) << c.text;
        EXPECT_EQ(item.Institute(12), QString::fromUtf8(c.fr)) << c.text;
        EXPECT_EQ(item.Institute(16), QString::fromUtf8(c.it)) << c.text;
        EXPECT_EQ(item.Institute(9), QString::fromUtf8(c.en)) << c.text;
        EXPECT_EQ(item.Institute(0), QString::fromUtf8(c.de)) << c.text;
    }
    CInstituteItem orphan;
    orphan.Create(nullptr, QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("x"), false);
    int32_t id = 0;
    // Without a host there is no plug-in to ask: Edit reports failure with 2, and GetContractType
    // gives back the text it was handed.
    EXPECT_EQ(orphan.Edit(id), 2);
    EXPECT_EQ(orphan.GetContractType(QStringLiteral("LIGHT")), QStringLiteral("LIGHT"));
}

// The search is three nested loops, items outside, then the words of an item, then the names. The
// first hit ends it, so the nesting decides which of several matches wins.
TEST_F(COrvexaLoadTest, SearchesVisitItemsThenWordsThenNames) {
    const QString prog = QStringLiteral("x.y");
    // Enumerated in this order: B1, B2, B3.
    writePlugin(QStringLiteral("B1"),
                completeEntry(QStringLiteral("B1"), prog, QStringLiteral("first*; alpha bank")));
    writePlugin(QStringLiteral("B2"),
                completeEntry(QStringLiteral("B2"), prog, QStringLiteral("second*;third*"), 0));
    // The pattern *; gives the words * and an empty one. The star takes any name, so B3 serves
    // whatever B1 and B2 have left over.
    writePlugin(QStringLiteral("B3"),
                completeEntry(QStringLiteral("B3"), prog, QStringLiteral("*;")));
    COrvexa host;

    // The index is the position of the matching name, counted from 1. In the first row B1 is asked
    // first and its word first* fits the third name, so the answer is B1 and 3; B2 would fit the
    // first name but is never reached. In the last row there is no name to compare, so even the
    // star of B3 finds nothing and the index is -1.
    const struct {
        QStringList names;
        const char* key;
        int index;
    } cases[] = {
        // The third name matches the first item, the first name the second: the item decides.
        {{QStringLiteral("Second Bank"), QStringLiteral("Other"), QStringLiteral("First Bank")},
         "B1",
         3},
        {{QStringLiteral("  ALPHA BANK ")}, "B1", 1},
        {{QStringLiteral("Third Bank")}, "B2", 1}, // a disabled item still matches
        {{QStringLiteral("Anything")}, "B3", 1},
        {{}, "", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host.SearchInstitutes(c.names), QString::fromLatin1(c.key))
            << c.names.join(u',').toStdString();
        EXPECT_EQ(host.SearchIndexInstitutes(c.names), c.index) << c.names.join(u',').toStdString();
        // SearchInstitute takes one name only and must agree with a list of one.
        if (c.names.size() == 1) {
            EXPECT_EQ(host.SearchInstitute(c.names.front()), QString::fromLatin1(c.key));
        }
    }
    // Within one item the word decides before the name: B1's first word matches the second
    // name, its second word the first name.
    EXPECT_EQ(host.SearchIndexInstitutes({QStringLiteral("Alpha Bank"), QStringLiteral("First")}),
              2);
}

} // namespace
