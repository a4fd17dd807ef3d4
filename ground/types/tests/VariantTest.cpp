/*
 * Checks how Variant values convert: neutral results for Null and Empty, booleans as -1, dates to
 * and from text and serial numbers, and ok set to false for text that cannot be read.
 */
#include "Variant.h"

#include <gtest/gtest.h>

TEST(Variant, NullAndEmptyConvertToNeutralValues) {
    for (const Variant& v : {Variant(), Variant(Variant::Null)}) {
        EXPECT_EQ(v.toString(), "");
        EXPECT_EQ(v.toLong(), 0);
        EXPECT_FALSE(v.toBool());
        EXPECT_TRUE(v.toCurrency().isZero());
    }
    EXPECT_TRUE(Variant(Variant::Null).isNull());
    EXPECT_FALSE(Variant().isNull());
}

TEST(Variant, BooleansAreMinusOneAndAnyNonZeroIsTrue) {
    EXPECT_EQ(Variant(true).toLong(), -1);
    EXPECT_TRUE(Variant(1).toBool());
    EXPECT_TRUE(Variant(-1).toBool());
    EXPECT_FALSE(Variant(0).toBool());
    EXPECT_EQ(Variant(true).toString(), "True");
}

TEST(Variant, DatesAreNaiveAndRoundTripThroughSerialNumbers) {
    Variant d = Variant::makeDate(2004, 3, 5, 14, 7, 9);
    EXPECT_EQ(d.toString(), "2004-03-05 14:07:09");
    // The serial number is a double, so this also shows that its fraction keeps the time of day
    // exact to the second.
    EXPECT_EQ(Variant(d.toDouble()).toDate(), d.toDate());
    EXPECT_EQ(Variant(Variant::zeroDate()).toDouble(), 0.0);
    EXPECT_EQ(Variant(QString("2004-03-05 14:07:09")).toDate(), d.toDate());
    bool ok = true;
    Variant(QString("abc")).toDate(&ok);
    EXPECT_FALSE(ok);
}

TEST(Variant, NumericConversionsFollowTheRuntime) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Raw 25000 below is also
    // 2.5.
    EXPECT_EQ(Variant(2.5).toLong(), 2); // banker's rounding
    EXPECT_EQ(Variant(3.5).toLong(), 4);
    EXPECT_EQ(Variant(Currency::fromRaw(25000)).toLong(), 2);
    EXPECT_EQ(Variant(QString(" 42 ")).toLong(), 42);
    EXPECT_EQ(Variant(QString("12.5")).toCurrency(), Currency::fromRaw(125000));
    bool ok = true;
    Variant(QString("x")).toLong(&ok);
    EXPECT_FALSE(ok);
}
