/*
 * Value classes for money: an amount, a currency, the two together, an exchange rate, and a list
 * of currencies with their countries. Monetary contains a Currency and an Amount, and both carry
 * decimal places of their own; setCurrency aligns them, the other ways of filling a Monetary do
 * not. CurrencyRate keeps only the codes of its two currencies. The formatted texts are stored
 * beside the numbers and are never computed from them here, so whoever changes a value must also
 * supply a new text.
 */
#pragma once

#include "SrgList.h"

#include <cstdint>

class Global_Amount;
class Global_Currency;
class Global_Monetary;
class Global_CurrencyRate;
class SessionService_CurrencyInfo;
class SessionService_CurrencyInfoList;

class Amount {
public:
    static const double MIN_VALUE;
    static const double MAX_VALUE;

    Amount() = default;
    explicit Amount(double value) : mValue(value) {}
    Amount(double value, int decimalPlaces) : mValue(value), mDecimalPlaces(decimalPlaces) {}
    Amount(double value, int decimalPlaces, SrgBoolean overflow)
        : mValue(value), mDecimalPlaces(decimalPlaces), mOverflow(overflow) {}

    double getValue() const { return mValue; }
    int getDecimalPlaces() const { return mDecimalPlaces; }
    SrgBoolean isOverflow() const { return mOverflow; }
    /* Gives the text last loaded by setData or set by setFormattedAmount. It is empty for an
       amount built from a number, and setValue leaves it unchanged. */
    RWCString toString() const { return mFormatted; }

    void setValue(double value);
    void setDecimalPlaces(int decimalPlaces);
    void setOverflow(SrgBoolean overflow);
    void setFormattedAmount(const RWCString& text) { mFormatted = text; }

    void setData(const Global_Amount& amount);
    void toCorbaStructure(Global_Amount& amount) const;
    /* The formatted text takes no part. The values are compared exactly as doubles, without a
       tolerance, and the decimal places count: 5.0 with 2 places differs from 5.0 with 0 places. */
    SrgBoolean operator==(const Amount& other) const {
        return mValue == other.mValue && mDecimalPlaces == other.mDecimalPlaces &&
               mOverflow == other.mOverflow;
    }

private:
    double mValue = 0.0;
    int mDecimalPlaces = 2;
    SrgBoolean mOverflow = 0;
    RWCString mFormatted;
};

class Currency {
public:
    Currency();
    /* Stores the code as given; the cut to three characters is made in setCode. */
    Currency(const RWCString& code, unsigned short decimalPlaces)
        : mCode(code), mDecimalPlaces(decimalPlaces) {}

    RWCString getCode() const { return mCode; }
    unsigned getDecimalPlaces() const { return mDecimalPlaces; }
    void setCode(const RWCString& code);
    void setDecimalPlaces(unsigned short decimalPlaces);

    void setData(const Global_Currency& currency);
    void toCorbaStructure(Global_Currency& currency) const;
    int operator==(const Currency& other) const {
        return mCode == other.mCode && mDecimalPlaces == other.mDecimalPlaces;
    }

private:
    RWCString mCode;
    unsigned short mDecimalPlaces = 2;
};

class Monetary {
public:
    Monetary() = default;
    /* The currency is the default one, CHF with 2 decimal places, which matches the amount's
       default of 2. */
    explicit Monetary(double value) : mAmount(value) {}
    /* Takes both parts as they are. The amount keeps its own decimal places here, whereas
       setCurrency would overwrite them with the currency's. */
    Monetary(const Amount& amount, const Currency& currency)
        : mCurrency(currency), mAmount(amount) {}

    Amount getAmount() const { return mAmount; }
    Currency getCurrency() const { return mCurrency; }
    RWCString toString() const { return mFormatted; }
    void setAmount(const Amount& amount) { mAmount = amount; }
    void setCurrency(const Currency& currency);
    void setFormattedMonetary(const RWCString& text) { mFormatted = text; }

    void setData(const Global_Monetary& monetary);
    void toCorbaStructure(Global_Monetary& monetary) const;
    /* Equal only if code, value, overflow flag and both sets of decimal places agree; the
       formatted text of the pair is ignored. */
    SrgBoolean operator==(const Monetary& other) const {
        return (mCurrency == other.mCurrency) && (mAmount == other.mAmount);
    }

private:
    Currency mCurrency;
    Amount mAmount;
    RWCString mFormatted;
};

class CurrencyRate {
public:
    CurrencyRate() = default;
    /* Only the codes are taken from the currencies. Their decimal places are dropped, and the rate
       keeps those of the Amount passed in. */
    CurrencyRate(const Currency& from, const Currency& to, const Amount& rate)
        : mFrom(from.getCode()), mTo(to.getCode()), mRate(rate) {}
    CurrencyRate(const RWCString& fromCode, const RWCString& toCode, const Amount& rate)
        : mFrom(fromCode), mTo(toCode), mRate(rate) {}

    RWCString getFromCurrencyCode() const { return mFrom; }
    RWCString getToCurrencyCode() const { return mTo; }
    Amount getValue() const { return mRate; }
    void setFromCurrencyCode(const RWCString& code) { mFrom = code; }
    void setToCurrencyCode(const RWCString& code) { mTo = code; }
    void setValue(const Amount& rate) { mRate = rate; }

    void setData(const Global_CurrencyRate& rate);
    void toCorbaStructure(Global_CurrencyRate& rate) const;

private:
    RWCString mFrom;
    RWCString mTo;
    Amount mRate;
};

class CurrencyInfo : public SrgListElem {
public:
    CurrencyInfo() = default;
    CurrencyInfo(const Currency& currency, const RWCString& country)
        : mCurrency(currency), mCountry(country) {}
    /* The list element base is built afresh instead of being copied from the other element, so
       only the currency and the country are carried over. */
    CurrencyInfo(const CurrencyInfo& other)
        : SrgListElem(), mCurrency(other.mCurrency), mCountry(other.mCountry) {}
    CurrencyInfo& operator=(const CurrencyInfo&) = default;

    Currency getCurrency() const { return mCurrency; }
    RWCString getCountry() const { return mCountry; }
    int operator==(const CurrencyInfo& other) const {
        return (mCurrency == other.mCurrency) && mCountry == other.mCountry;
    }
    /* Lets elements be compared through their base class. The cast gives null for an element of
       another type, which then counts as unequal. With the cast done, the comparison picks the
       CurrencyInfo overload above, so this method does not call itself. */
    SrgBoolean operator==(const SrgListElem& other) const override {
        const CurrencyInfo* info = dynamic_cast<const CurrencyInfo*>(&other);
        return info && *this == *info;
    }
    /* The copy is made with new and belongs to the caller. */
    SrgListElem* clone() const override { return new CurrencyInfo(*this); }

    void setData(const SessionService_CurrencyInfo& info);

private:
    Currency mCurrency;
    RWCString mCountry;
};

/* Gives the typed list's operations names that speak of currencies. Entries go in and come out as
   copies, so to change one, fetch it, alter it and store it back with setCurrencyInfoAt. */
class CurrencyInfoList : public SrgTypedList<CurrencyInfo> {
public:
    CurrencyInfoList() : SrgTypedList("mpCurrencyInfo") {}

    CurrencyInfo firstCurrencyInfo() const { return copyFirst(); }
    CurrencyInfo lastCurrencyInfo() const { return copyLast(); }
    CurrencyInfo getCurrencyInfoAt(int i) const { return copyAt(i); }
    void setCurrencyInfoAt(const CurrencyInfo& info, int i) { setCopyAt(info, i); }
    void addCurrencyInfo(const CurrencyInfo& info) { addCopy(info); }
    void insertCurrencyInfoAt(const CurrencyInfo& info, int i) { insertCopyAt(info, i); }
    void removeCurrencyInfoAt(int i) { deleteAt(i); }
    void removeAllCurrencyInfos() { clearList(); }

    void setData(const SessionService_CurrencyInfoList& list);
};
