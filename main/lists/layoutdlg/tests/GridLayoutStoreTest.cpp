// The stored layout of a list without its dialog: the stored forms of the filter values and
// back, the kinds offered per account kind, the range checks, and the column and sort keys.

#include "GridLayoutStore.h"
#include "MLocale.h"
#include "ScopedLocaleOverride.h"
#include "TempHome.h"
#include "clsRegistry.h"
#include "modResourceString.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace {

// A row of a round trip: typed is converted to the stored text, and that result is converted back
// and compared with shown. Typed and shown may differ, since the trip also normalises: "1234.5"
// comes back as "1'234.50".
struct Form {
    const char* typed;  // as the field holds it
    const char* stored; // as the layout keeps it
    const char* shown;  // as the field shows the stored value again
};

} // namespace

// The texts in German, amounts and dates as in Switzerland.
class GridLayoutStoreTest : public ::testing::Test {
protected:
    // The separators are set by hand because the expected texts hold a plain apostrophe and a
    // point, while a system's Swiss locale data may group with another apostrophe character. The
    // language must be German, as the payment kinds are looked up by their German names.
    void SetUp() override {
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }
    // Built with the fixture, so it already stands when SetUp sets the separators on it.
    // GoogleTest makes a new fixture for each test, so no test sees the settings of another.
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

// The stored forms do not follow the display: amounts keep three decimals, a point and no
// grouping, dates are day/month/year with slashes and leading zeros. The shown forms have two
// decimals with grouping, and dates with points.
TEST_F(GridLayoutStoreTest, AmountsAndDatesTravelThroughTheirStoredForms) {
    // Plain and grouped input must end in the same stored text. Spaces alone count as an empty
    // field, and an empty amount must stay empty both ways instead of turning into 0.00.
    for (const Form& f : QList<Form>{{"1234.5", "1234.500", "1'234.50"},
                                     {"1'234.50", "1234.500", "1'234.50"},
                                     {"0.05", "0.050", "0.05"},
                                     {"", "", ""},
                                     {"   ", "", ""}}) {
        SCOPED_TRACE(f.typed);
        // The way back starts from the computed text, not from the table, so a wrong stored form
        // can fail both checks of a row.
        const QString stored = GridLayoutStore::StoredAmount(QString::fromUtf8(f.typed));
        EXPECT_EQ(stored, QString::fromUtf8(f.stored));
        EXPECT_EQ(GridLayoutStore::AmountText(stored), QString::fromUtf8(f.shown));
    }
    // The second row fixes the order of day and month: "1.2.2024" is the first of February and
    // must be stored as "01/02/2024".
    for (const Form& f : QList<Form>{{"31.12.2024", "31/12/2024", "31.12.2024"},
                                     {"1.2.2024", "01/02/2024", "01.02.2024"},
                                     {"", "", ""}}) {
        SCOPED_TRACE(f.typed);
        const QString stored = GridLayoutStore::StoredDate(QString::fromUtf8(f.typed));
        EXPECT_EQ(stored, QString::fromUtf8(f.stored));
        EXPECT_EQ(GridLayoutStore::DateText(stored), QString::fromUtf8(f.shown));
    }
    // Older layouts: a date without leading zeros, grouping in an amount; no date is blank.
    EXPECT_EQ(GridLayoutStore::DateText(QStringLiteral("1/2/2024")), QStringLiteral("01.02.2024"));
    // The text names a real day, but with the year first. It is not read as day/month/year, and
    // the field shows blank instead of a guessed date.
    EXPECT_EQ(GridLayoutStore::DateText(QStringLiteral("2024-02-01")), QString());
    EXPECT_EQ(GridLayoutStore::AmountText(QStringLiteral("1'234.5")), QStringLiteral("1'234.50"));
}

// PaymentTypes gives pairs of text and code. The account kinds 0 and 1 offer the same eight, kind
// 2 only six of them; the translation both ways works on the list that is passed in, so one text
// can give different codes.
TEST_F(GridLayoutStoreTest, PaymentKindsByAccountKindAndTheirStoredCodes) {
    EXPECT_EQ(GridLayoutStore::PaymentTypes(0).size(), 8);
    EXPECT_EQ(GridLayoutStore::PaymentTypes(1), GridLayoutStore::PaymentTypes(0));
    const auto postal = GridLayoutStore::PaymentTypes(2);
    EXPECT_EQ(postal.size(), 6);
    // The size alone would not tell which kinds are left out, so the codes 5 and 7 are checked by
    // themselves.
    for (const auto& [text, code] : postal)
        EXPECT_TRUE(code != 5 && code != 7) << code;

    const auto all = GridLayoutStore::PaymentTypes(0);
    const QString domestic = QStringLiteral("Banküberweisung Inland");
    EXPECT_EQ(GridLayoutStore::PaymentTypeCode(all, domestic), QStringLiteral("7"));
    // Spaces before the text must not spoil the match, or the lookup would fall back to the first
    // kind and give 2 instead of 7.
    EXPECT_EQ(GridLayoutStore::PaymentTypeCode(all, QStringLiteral("  ") + domestic),
              QStringLiteral("7"));
    EXPECT_EQ(GridLayoutStore::PaymentTypeText(all, QStringLiteral("7")), domestic);
    // Blank is no filter; an unknown text or code means the first kind offered.
    EXPECT_EQ(GridLayoutStore::PaymentTypeCode(all, QStringLiteral(" ")), QString());
    // The first kind of the full list has the code 2. The fallback therefore turns an unknown text
    // into a real filter, unlike a blank one, which gives an empty code.
    EXPECT_EQ(GridLayoutStore::PaymentTypeCode(all, QStringLiteral("kein Eintrag")),
              QStringLiteral("2"));
    EXPECT_EQ(GridLayoutStore::PaymentTypeText(all, QStringLiteral("99")),
              QStringLiteral("Blauer Einzahlungsschein (ESR)"));
    // The domestic bank transfer is no postal kind: the postal list maps it to its first.
    EXPECT_EQ(GridLayoutStore::PaymentTypeCode(postal, domestic), QStringLiteral("2"));
}

// An empty bound leaves its side open, and equal bounds form a valid range. The From amount is
// judged before the To amount, so two unreadable amounts report FromNotAmount.
TEST_F(GridLayoutStoreTest, RangeChecksOfAmountsAndDates) {
    using Check = GridLayoutStore::AmountCheck;
    struct Case {
        const char* from;
        const char* to;
        Check expected;
    };
    // The pair 12345678.91 and 12345678.90 needs more precision than a 32-bit float has. At this
    // size its steps are 1, both amounts would become 12345679, and the reversed range would pass
    // as Ok.
    for (const Case& c : QList<Case>{{"", "", Check::Ok},
                                     {"100", "", Check::Ok},
                                     {"100", "200", Check::Ok},
                                     {"12345678.91", "12345678.91", Check::Ok},
                                     {"200", "100", Check::Reversed},
                                     {"12345678.91", "12345678.90", Check::Reversed},
                                     {"12a", "100", Check::FromNotAmount},
                                     {"12a", "x", Check::FromNotAmount},
                                     {"100", "x", Check::ToNotAmount}}) {
        // The first operand has to be a std::string, because two plain char pointers cannot be
        // added.
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        EXPECT_EQ(GridLayoutStore::CheckAmounts(QString::fromUtf8(c.from), QString::fromUtf8(c.to)),
                  c.expected);
    }
    EXPECT_TRUE(
        GridLayoutStore::DatesReversed(QStringLiteral("31.12.2024"), QStringLiteral("30.12.2024")));
    // The same day on both sides is a range of one day and not reversed.
    EXPECT_FALSE(
        GridLayoutStore::DatesReversed(QStringLiteral("31.12.2024"), QStringLiteral("31.12.2024")));
    // With one side missing there is nothing to compare, whichever side it is.
    EXPECT_FALSE(GridLayoutStore::DatesReversed(QString(), QStringLiteral("30.12.2024")));
    EXPECT_FALSE(GridLayoutStore::DatesReversed(QStringLiteral("31.12.2024"), QString()));
}

// Column values are kept under a name followed by the column's number. The names with Def hold the
// design values, those without it the current ones, and the test prepares both to see which one
// each call reads or writes.
TEST_F(GridLayoutStoreTest, ColumnsSortAndFilterValuesUnderTheirKeys) {
    // Declared before the registry and so destroyed after it, which keeps the home in place for
    // the registry's whole life.
    TempHome home;
    clsRegistry registry;
    ASSERT_TRUE(registry.Initialize(HKEY_CURRENT_USER, QStringLiteral("Software\\Test\\Layout")));
    ASSERT_TRUE(registry.SetLong(QStringLiteral("DefColVisible0"), -1));
    ASSERT_TRUE(registry.SetLong(QStringLiteral("DefColVisible1"), 0));
    // The design width 1500 and the current width 900 differ on purpose: after the reset ColSize1
    // must read 1500, which shows that the old value was overwritten.
    ASSERT_TRUE(registry.SetLong(QStringLiteral("DefColSize1"), 1500));
    ASSERT_TRUE(registry.SetLong(QStringLiteral("ColSize1"), 900));
    ASSERT_TRUE(registry.SetString(QStringLiteral("ColSortString0"), QStringLiteral("PAY_Id")));

    GridLayoutStore store(registry);
    EXPECT_EQ(store.DefaultVisible(0), -1);
    EXPECT_EQ(store.DefaultVisible(1), 0);
    // A column without an entry gives no value at all, which keeps it apart from column 1, whose
    // stored 0 means hidden.
    EXPECT_EQ(store.DefaultVisible(2), std::nullopt);
    EXPECT_TRUE(store.Sortable(0));
    EXPECT_FALSE(store.Sortable(1));

    store.ResetColumnSizes(3);
    // The first list holds the hidden columns, the second the visible ones from left to right.
    // Hidden column 1 gets position -1 and visibility 0; column 2 gets position 0 and column 0
    // position 1, both with visibility -1.
    store.WriteColumns({1}, {2, 0});
    store.WriteSort(2, false);
    qint32 value = 0;
    EXPECT_TRUE(registry.GetLong(QStringLiteral("ColSize1"), value));
    EXPECT_EQ(value, 1500);
    EXPECT_FALSE(registry.GetLong(QStringLiteral("ColSize0"), value)); // no design width
    const QList<std::pair<const char*, qint32>> expected = {
        {"ColPosition1", -1}, {"ColVisible1", 0},  {"ColPosition2", 0}, {"ColVisible2", -1},
        {"ColPosition0", 1},  {"ColVisible0", -1}, {"SortColumn", 2}};
    for (const auto& [name, number] : expected) {
        // A failed read must end the test here, since value is shared by all the reads and the
        // comparison after it would mean nothing.
        ASSERT_TRUE(registry.GetLong(QString::fromLatin1(name), value)) << name;
        EXPECT_EQ(value, number) << name;
    }
    QString text;
    ASSERT_TRUE(registry.GetString(QStringLiteral("SortOrder"), text));
    EXPECT_EQ(text, QStringLiteral("Desc"));
    // Even with -1 in place of a column the order is written, so the earlier "Desc" must be
    // replaced.
    store.WriteSort(-1, true);
    ASSERT_TRUE(registry.GetString(QStringLiteral("SortOrder"), text));
    EXPECT_EQ(text, QStringLiteral("Asc"));

    // A filter that was never written has no value, while one written blank has an empty text.
    // ReadFilter's test relies on this difference.
    EXPECT_EQ(store.Filter(QStringLiteral("FilterCRE_Name")), std::nullopt);
    store.SetFilter(QStringLiteral("FilterCRE_Name"), QString());
    EXPECT_EQ(store.Filter(QStringLiteral("FilterCRE_Name")), QString());
    store.SetFilter(QStringLiteral("FilterCRE_Name"), QStringLiteral("Meier"));
    EXPECT_EQ(store.Filter(QStringLiteral("FilterCRE_Name")), QStringLiteral("Meier"));
}

TEST_F(GridLayoutStoreTest, FilterFieldsFromAndToTheirStoredForms) {
    TempHome home;
    clsRegistry registry;
    ASSERT_TRUE(registry.Initialize(HKEY_CURRENT_USER, QStringLiteral("Software\\Test\\Filter")));
    GridLayoutStore store(registry);
    const auto types = GridLayoutStore::PaymentTypes(0);
    // The text is captured by value because the returned function outlives the temporary string it
    // was made from; the cases below keep such functions for the whole loop.
    const auto listedAs = [](const QString& only) -> GridLayoutStore::Listed {
        return [only](const QString& text) { return text == only; };
    };
    const QStringList keys = {
        "FilterUSD_AccountNr", "FilterCRE_Name",         "FilterPAY_Type",
        "FilterBOK_Text",      "FilterSCT_Text",         "FilterPAY_Amount_From",
        "FilterPAY_Amount_To", "FilterPAY_DueDate_From", "FilterPAY_DueDate_To"};

    // Nothing stored yet: every field blank, and each key is written blank for the next time.
    GridLayoutStore::FilterFields f = store.ReadFilter(types, listedAs(QStringLiteral("CH01")),
                                                       listedAs(QStringLiteral("Miete")), {});
    for (const QString* field :
         {&f.account, &f.creditor, &f.paymentType, &f.bookingText, &f.sortCriterion, &f.amountFrom,
          &f.amountTo, &f.dateFrom, &f.dateTo})
        EXPECT_TRUE(field->isEmpty());
    // The comparison with an empty text also proves that the key exists now, as a missing key
    // would give no value and fail.
    for (const QString& key : keys)
        EXPECT_EQ(store.Filter(key), QString()) << key.toStdString();

    // The fields as typed travel through their stored forms.
    f.account = QStringLiteral("CH01");
    f.creditor = QStringLiteral("Meier");
    f.paymentType = QStringLiteral("Banküberweisung Inland");
    f.bookingText = QStringLiteral("Miete");
    f.sortCriterion = QStringLiteral("A");
    // Typed without the second decimal, like the date below without leading zeros, so the values
    // read back later must show the normalised forms "1'234.50" and "01.02.2024".
    f.amountFrom = QStringLiteral("1'234.5");
    f.amountTo = QStringLiteral("  ");
    f.dateFrom = QStringLiteral("1.2.2024");
    f.dateTo = QString();
    store.WriteFilter(f, types);
    const QList<std::pair<const char*, const char*>> stored = {
        {"FilterUSD_AccountNr", "CH01"}, {"FilterCRE_Name", "Meier"},
        {"FilterPAY_Type", "7"},         {"FilterBOK_Text", "Miete"},
        {"FilterSCT_Text", "A"},         {"FilterPAY_Amount_From", "1234.500"},
        {"FilterPAY_Amount_To", ""},     {"FilterPAY_DueDate_From", "01/02/2024"},
        {"FilterPAY_DueDate_To", ""}};
    // The payment kind is stored as its code, not its name, and an amount of spaces only is stored
    // empty.
    for (const auto& [key, value] : stored)
        EXPECT_EQ(store.Filter(QString::fromLatin1(key)), QString::fromUtf8(value)) << key;

    // Read back: a combo value its list does not hold, or any value of an empty list, shows
    // blank and is stored blank.
    struct Case {
        const char* what;
        GridLayoutStore::Listed accounts;
        GridLayoutStore::Listed sortCriteria;
        const char* account;
        const char* criterion;
    };
    // Each case changes one list against the stored CH01 and A. The empty function in the last
    // case stands for a list without entries, so no criterion counts as listed.
    const Case cases[] = {
        {"both listed", listedAs(QStringLiteral("CH01")), listedAs(QStringLiteral("A")), "CH01",
         "A"},
        {"account no longer listed", listedAs(QStringLiteral("CH02")),
         listedAs(QStringLiteral("A")), "", "A"},
        {"criteria list empty", listedAs(QStringLiteral("CH01")), {}, "CH01", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, because ReadFilter blanks the stored value of an unlisted
        // entry. Without this the third case would find the account already emptied by the second
        // and miss CH01.
        store.WriteFilter(f, types);
        const GridLayoutStore::FilterFields read =
            store.ReadFilter(types, c.accounts, listedAs(QStringLiteral("Miete")), c.sortCriteria);
        EXPECT_EQ(read.account, QString::fromLatin1(c.account));
        EXPECT_EQ(read.sortCriterion, QString::fromLatin1(c.criterion));
        // What is stored must agree with what is shown, so a value that was dropped does not come
        // back at the next reading.
        EXPECT_EQ(store.Filter(QStringLiteral("FilterUSD_AccountNr")), read.account);
        EXPECT_EQ(store.Filter(QStringLiteral("FilterSCT_Text")), read.sortCriterion);
        EXPECT_EQ(read.creditor, QStringLiteral("Meier"));
        EXPECT_EQ(read.paymentType, QStringLiteral("Banküberweisung Inland"));
        EXPECT_EQ(read.bookingText, QStringLiteral("Miete"));
        EXPECT_EQ(read.amountFrom, QStringLiteral("1'234.50"));
        EXPECT_EQ(read.amountTo, QString());
        EXPECT_EQ(read.dateFrom, QStringLiteral("01.02.2024"));
        EXPECT_EQ(read.dateTo, QString());
    }
}
