/*
 * Moves amounts, currencies, exchange rates and currency lists between the API's value classes and
 * the CORBA structures. Each setData reads a structure, and compound values hand the nested
 * structures to the setData of their parts; toCorbaStructure goes the other way in the same
 * manner. The formatted texts travel only inwards, since toCorbaStructure does not read
 * mFormatted. In the traced methods the enter and leave calls form a pair, so an early return
 * needs its own leave call.
 */
#include "MoneyValues.h"

#include "ApiLogger.h"
#include "ApiMapper.h"
#include "saragon.h"

const double Amount::MIN_VALUE = 0.0;
const double Amount::MAX_VALUE = 999999999999.99;

namespace {
const char* const DEFAULT_CURRENCY = "CHF";
} // namespace

void Amount::setValue(double value) {
    srgTraceEnter("Amount::setValue");
    mValue = value;
    srgTraceLeave("Amount::setValue");
}

void Amount::setDecimalPlaces(int decimalPlaces) {
    srgTraceEnter("Amount::setDecimalPlaces");
    mDecimalPlaces = decimalPlaces;
    srgTraceLeave("Amount::setDecimalPlaces");
}

void Amount::setOverflow(SrgBoolean overflow) {
    srgTraceEnter("Amount::setOverflow");
    mOverflow = overflow;
    srgTraceLeave("Amount::setOverflow");
}

void Amount::setData(const Global_Amount& amount) {
    srgTraceEnter("Amount::setData");
    setValue(amount.value);
    setDecimalPlaces(amount.decimalPlaces);
    ApiMapper::map(amount.formatted, mFormatted);
    // Any nonzero flag is stored as 1, so that operator==, which compares the flags as numbers,
    // treats all overflows alike.
    setOverflow(amount.overflow != 0 ? 1 : 0);
    srgTraceLeave("Amount::setData");
}

void Amount::toCorbaStructure(Global_Amount& amount) const {
    // Keeps the low 16 bits: 2 stays 2, and 65538 also becomes 2.
    amount.decimalPlaces = static_cast<std::int16_t>(mDecimalPlaces & 0xFFFF);
    amount.value = mValue;
    amount.overflow = mOverflow != 0 ? 1 : 0;
    amount.formatted = CORBA_string_dup("");
}

Currency::Currency() : mCode(DEFAULT_CURRENCY) {}

void Currency::setCode(const RWCString& code) {
    srgTraceEnter("Currency::setCode");
    // Longer codes are cut to three characters and shorter ones are kept whole: CHFX becomes CHF.
    mCode = code.first(3);
    srgTraceLeave("Currency::setCode");
}

void Currency::setDecimalPlaces(unsigned short decimalPlaces) {
    srgTraceEnter("Currency::setDecimalPlaces");
    mDecimalPlaces = decimalPlaces;
    srgTraceLeave("Currency::setDecimalPlaces");
}

void Currency::setData(const Global_Currency& currency) {
    srgTraceEnter("Currency::setData");
    setDecimalPlaces(static_cast<unsigned short>(currency.decimalPlaces));
    setCode(ApiMapper::fieldText(currency.code));
    srgTraceLeave("Currency::setData");
}

void Currency::toCorbaStructure(Global_Currency& currency) const {
    ApiMapper::map(mCode, currency.code, 4);
    currency.decimalPlaces = static_cast<std::int16_t>(mDecimalPlaces);
}

void Monetary::setCurrency(const Currency& currency) {
    mCurrency = currency;
    // The amount takes over the currency's decimal places while its value stays: 12.5 with 2
    // places, given a currency of 0 places, is still 12.5 but reports 0 places.
    mAmount.setDecimalPlaces(static_cast<int>(currency.getDecimalPlaces()));
}

void Monetary::setData(const Global_Monetary& monetary) {
    srgTraceEnter("Monetary::setData");
    // Loaded directly and not through setCurrency, so the amount ends up with the decimal places
    // of its own structure even when the currency's differ.
    mCurrency.setData(monetary.currency);
    mAmount.setData(monetary.amount);
    ApiMapper::map(monetary.formatted, mFormatted);
    srgTraceLeave("Monetary::setData");
}

void Monetary::toCorbaStructure(Global_Monetary& monetary) const {
    mAmount.toCorbaStructure(monetary.amount);
    mCurrency.toCorbaStructure(monetary.currency);
    monetary.formatted = CORBA_string_dup("");
}

void CurrencyRate::setData(const Global_CurrencyRate& rate) {
    mRate.setData(rate.rate);
    mTo = ApiMapper::fieldText(rate.toCurrency);
    mFrom = ApiMapper::fieldText(rate.fromCurrency);
}

void CurrencyRate::toCorbaStructure(Global_CurrencyRate& rate) const {
    ApiMapper::map(mFrom, rate.fromCurrency, 4);
    ApiMapper::map(mTo, rate.toCurrency, 4);
    mRate.toCorbaStructure(rate.rate);
}

void CurrencyInfo::setData(const SessionService_CurrencyInfo& info) {
    ApiMapper::map(info.country, mCountry);
    mCurrency.setData(info.currency);
}

void CurrencyInfoList::setData(const SessionService_CurrencyInfoList& list) {
    // Emptied first, so that loading twice replaces the entries and does not append to them.
    clearList();
    for (std::uint32_t i = 0; i < list.length(); ++i) {
        CurrencyInfo info;
        info.setData(list[i]);
        addCurrencyInfo(info);
    }
}
