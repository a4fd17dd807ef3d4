/*
 * Tests clsGenUUID against registry hives in a temporary home folder, with a fixed clock and
 * scripted random draws where the exact text matters. The state under test is the counter in the
 * first eight hex digits: it starts from the machine value "Index", is handed out from blocks
 * reserved in that value ahead of use, and an unused rest is given back when the generator is
 * destroyed. Tests that generate ids therefore create their TempHome before the generators, so
 * that these are destroyed first.
 */
#include "clsGenUUID.h"
#include "HiveFixture.h"
#include "QStringPrinter.h"
#include "clsRegistry.h"

#include <QRegularExpression>
#include <QSet>
#include <memory>

namespace {

using namespace std::chrono;

const QString database = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\Database");

// Gives nullopt both when the key is missing and when "Index" is not stored as a number, so
// comparing the result with a plain number fails in either case.
std::optional<qint32> storedIndex() {
    clsRegistry reg;
    qint32 n = 0;
    if (!reg.RegOpen(HKEY_LOCAL_MACHINE, database) || !reg.GetLong(QStringLiteral("Index"), n))
        return std::nullopt;
    return n;
}

// The ASSERTs leave just this helper, not the calling test. The parameter is unsigned so that
// tests can store counters above 0x7FFFFFFF; 0xFFFFFFFE goes into the hive as the signed number
// -2.
void setIndex(quint32 value) {
    clsRegistry reg;
    ASSERT_TRUE(reg.Initialize(HKEY_LOCAL_MACHINE, database));
    ASSERT_TRUE(reg.SetLong(QStringLiteral("Index"), qint32(value)));
}

// 2024-03-01 12:00:00 UTC
const system_clock::time_point fixedMoment = system_clock::time_point(seconds(1709294400));

clsGenUUID::Clock fixedClock() {
    return [] { return fixedMoment; };
}

// Hands out the draws in order and starts over after the last one. The list must not be empty,
// because its size is the divisor. The position sits behind a shared_ptr so that copies of the
// callable advance one common sequence.
clsGenUUID::Random fixedRandom(std::vector<double> draws) {
    auto state = std::make_shared<std::pair<std::vector<double>, size_t>>(std::move(draws), 0);
    return [state] { return state->first[state->second++ % state->first.size()]; };
}

TEST(clsGenUUID, LayoutAndParts) {
    TempHome home;
    setIndex(42);
    clsGenUUID gen(fixedClock(), fixedRandom({0.0, 0.5}));
    const QString id = gen.GenUUID();
    const QRegularExpression layout(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{16}$"));
    EXPECT_TRUE(layout.match(id).hasMatch()) << id.toStdString();
    // 8 + 4 + 4 + 16 digits and three hyphens: one hyphen fewer than the usual 36-character UUID
    // text.
    EXPECT_EQ(id.size(), 35);
    EXPECT_EQ(id[8], u'-');
    EXPECT_EQ(id[13], u'-');
    EXPECT_EQ(id[18], u'-');
    // Counter 42, draws 0 and 0.5 (0.5 * 65535 = 32767.5 -> 7FFF), then the file time.
    EXPECT_EQ(id, QStringLiteral("0000002A-0000-7FFF-01DA6BCFFC87A000"));
    EXPECT_TRUE(gen.GenUUID().startsWith(QStringLiteral("0000002B-")));

    // A real clock and random source keep the layout too.
    clsGenUUID real;
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(layout.match(real.GenUUID()).hasMatch());
}

// The Unix epoch is already 116444736000000000 units after the start of 1601. One microsecond is
// ten units, hence the 10 at the end of the last case.
TEST(clsGenUUID, FileTimeIsHundredNanosecondsSince1601) {
    const struct {
        system_clock::time_point moment;
        quint64 fileTime;
    } cases[] = {
        {system_clock::time_point(), 116444736000000000ULL},
        {fixedMoment, 0x01DA6BCFFC87A000ULL},
        {system_clock::time_point(microseconds(1)), 116444736000000010ULL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsGenUUID::fileTimeOf(c.moment), c.fileTime);
}

// The product with 65535 is cut off, not rounded: 0.9999999999 gives just under 65535 and so
// 65534. Draws of 1 and above are held at 65534, negative ones and NaN at 0.
TEST(clsGenUUID, RandomPartsNeverReadFFFF) {
    const struct {
        double draw;
        quint16 part;
    } cases[] = {
        {0.0, 0},
        {0.5, 32767},
        {0.9999999999, 65534},
        {std::nextafter(1.0, 0.0), 65534},
        // A faulty source cannot make FFFF either.
        {1.0, 65534},
        {2.5, 65534},
        {-0.1, 0},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsGenUUID::randomPart(c.draw), c.part) << c.draw;

    TempHome home;
    clsGenUUID gen(fixedClock(), fixedRandom({std::nextafter(1.0, 0.0)}));
    // The nine characters from position 9 are both random groups with their hyphen; the single
    // scripted draw serves for each group.
    EXPECT_EQ(gen.GenUUID().mid(9, 9), QStringLiteral("FFFE-FFFE"));
}

TEST(clsGenUUID, CounterStartsAtZeroAndIsStoredAtTheEnd) {
    TempHome home;
    {
        clsGenUUID gen;
        const QString first = gen.GenUUID();
        const QString second = gen.GenUUID();
        EXPECT_TRUE(first.startsWith(QStringLiteral("00000000-"))) << first.toStdString();
        EXPECT_TRUE(second.startsWith(QStringLiteral("00000001-"))) << second.toStdString();
        EXPECT_NE(first.left(8), second.left(8));
    }
    // Two ids were used, 0 and 1. The destructor has put back the rest of the reserved block, so
    // the stored value is the next free counter.
    EXPECT_EQ(storedIndex(), 2);
    // The next run continues there.
    clsGenUUID next;
    EXPECT_TRUE(next.GenUUID().startsWith(QStringLiteral("00000002-")));
}

TEST(clsGenUUID, UnreadableIndexStartsAtZero) {
    TempHome home;
    // The value exists but as text, which GetLong refuses; the generator must not take the 12 out
    // of it.
    writeHive(home, "machine.reg",
              "[SOFTWARE\\vandel\\Quillora\\9.0\\Database]\n\"Index\"=\"12\"\n");
    clsGenUUID gen;
    EXPECT_TRUE(gen.GenUUID().startsWith(QStringLiteral("00000000-")));
}

TEST(clsGenUUID, CounterWrapsInsteadOfFailing) {
    const struct {
        quint32 stored;
        std::vector<const char*> prefixes;
    } cases[] = {
        {0x7FFFFFFFu, {"7FFFFFFF-", "80000000-", "80000001-"}},
        {0xFFFFFFFEu, {"FFFFFFFE-", "FFFFFFFF-", "00000000-", "00000001-"}},
    };
    for (const auto& c : cases) {
        TempHome home;
        setIndex(c.stored);
        {
            clsGenUUID gen;
            for (const char* prefix : c.prefixes)
                EXPECT_TRUE(gen.GenUUID().startsWith(QString::fromLatin1(prefix))) << prefix;
        }
        // The sum is formed in unsigned arithmetic, where wrapping is defined: 0xFFFFFFFE + 4
        // gives 2, and 0x7FFFFFFF + 3 gives 0x80000002, which reads back as a negative qint32.
        EXPECT_EQ(storedIndex(), qint32(c.stored + quint32(c.prefixes.size())));
    }
}

TEST(clsGenUUID, AnAbnormalEndDoesNotGiveOutCountersAgain) {
    TempHome home;
    QSet<QString> counters;
    // The instance is never destroyed: the program ended without its clean-up.
    auto* crashed = new clsGenUUID;
    for (int i = 0; i < 3; ++i)
        counters.insert(crashed->GenUUID().left(8));
    clsGenUUID next;
    // Five more than a block, so the second generator also has to reserve again while the counters
    // of the first stay excluded.
    for (quint32 i = 0; i < clsGenUUID::ReservedBlock + 5; ++i) {
        const QString counter = next.GenUUID().left(8);
        EXPECT_FALSE(counters.contains(counter)) << counter.toStdString();
        counters.insert(counter);
    }
    // Intentionally leaked, see above.
    (void)crashed;
}

TEST(clsGenUUID, TwoInstancesAtOnceUseDifferentCounters) {
    TempHome home;
    QSet<QString> counters;
    // More than two blocks each, so both generators reserve repeatedly in turn and their blocks
    // interleave in the shared "Index".
    const quint32 perInstance = clsGenUUID::ReservedBlock * 2 + 3;
    {
        clsGenUUID first;
        clsGenUUID second;
        for (quint32 i = 0; i < perInstance; ++i) {
            for (clsGenUUID* gen : {&first, &second}) {
                const QString counter = gen->GenUUID().left(8);
                EXPECT_FALSE(counters.contains(counter)) << counter.toStdString();
                counters.insert(counter);
            }
        }
    }
    // A later run does not reuse the counters of either.
    clsGenUUID later;
    for (quint32 i = 0; i < clsGenUUID::ReservedBlock; ++i)
        EXPECT_FALSE(counters.contains(later.GenUUID().left(8)));
}

TEST(clsGenUUID, ReservingAheadTakesOneBlockForManyRows) {
    TempHome home;
    setIndex(100);
    QSet<QString> counters;
    {
        clsGenUUID gen;
        (void)gen.GenUUID(); // 100, from the first block of 64
        gen.ReserveAhead(1000);
        // The block is taken at once: another instance starts behind it.
        EXPECT_EQ(storedIndex(), 164 + 1000);
        for (int i = 0; i < 1000; ++i)
            counters.insert(gen.GenUUID().left(8));
        EXPECT_EQ(storedIndex(), 164 + 1000);
        EXPECT_TRUE(counters.contains(QStringLiteral("000000A4")));
        EXPECT_TRUE(counters.contains(QStringLiteral("0000048B")));
        // Enough left: nothing more is taken.
        gen.ReserveAhead(0);
        EXPECT_EQ(storedIndex(), 164 + 1000);
    }
    EXPECT_EQ(counters.size(), 1000);
    // A later run does not reuse them.
    clsGenUUID later;
    EXPECT_FALSE(counters.contains(later.GenUUID().left(8)));
}

TEST(clsGenUUID, OneProgramWideInstance) {
    EXPECT_EQ(&clsGenUUID::instance(), &clsGenUUID::instance());
}

} // namespace
