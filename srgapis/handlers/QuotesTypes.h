/*
 * Defines the securities that a quotes search deals with and the options that drive it. The
 * security types form a chain in which each level adds text fields to those it inherits, from the
 * general data to traded, actively traded and then bond or stock data, with funds branching off at
 * the traded level. The setData methods all end in that of SecurityInfo, so an answer fills the
 * name, symbol and number, while the added fields come from constructors or setters. The options
 * hold both the search criteria and the paging state.
 */
#pragma once

#include <cstdint>

#include "SrgList.h"

class Quotes2Module_SecurityInfo;
class Quotes2Module_SecuritySearchCriteria;
class Quotes2Module_ResultSetCriteria;

// General data of a security as a quotes search answers it.
class SecurityInfo : public SrgListElem {
public:
    // The kind of instrument: 0 to 3 are valid in a search; funds are 3.
    enum InstrumentType : std::uint32_t { INSTRUMENT_0 = 0, INSTRUMENT_1 = 1, INSTRUMENT_2 = 2, INSTRUMENT_3 = 3 };

    SecurityInfo() = default;
    // The first four arguments are all strings, so the compiler does not notice a wrong order; it
    // is name, symbol, number, currency.
    SecurityInfo(const RWCString& name, const RWCString& symbol, const RWCString& number,
                 const RWCString& currency, InstrumentType type)
        : mName(name), mSymbol(symbol), mNumber(number), mCurrency(currency), mType(type) {}
    SecurityInfo(const SecurityInfo&) = default;
    SecurityInfo& operator=(const SecurityInfo&) = default;
    ~SecurityInfo() override = default;

    // Lets a list copy an element through its base pointer; the receiver owns the new object.
    SrgListElem* clone() const override { return new SecurityInfo(*this); }

    RWCString getSecurityName() const { return mName; }
    RWCString getSecuritySymbol() const { return mSymbol; }
    RWCString getSecurityNumber() const { return mNumber; }
    RWCString getCurrency() const { return mCurrency; }
    InstrumentType getInstrumentType() const { return mType; }
    void setSecurityName(const RWCString& text) { mName = text; }
    void setSecuritySymbol(const RWCString& text) { mSymbol = text; }
    void setSecurityNumber(const RWCString& text) { mNumber = text; }
    void setCurrency(const RWCString& text) { mCurrency = text; }
    void setInstrumentType(InstrumentType type) { mType = type; }

    // The answer's three names are the name, the symbol and the number.
    void setData(const Quotes2Module_SecurityInfo& info);

private:
    RWCString mName;
    RWCString mSymbol;
    RWCString mNumber;
    // Not part of what setData copies, so it keeps its former value when an object is refilled.
    RWCString mCurrency;
    // As setData does not touch the type either, INSTRUMENT_0 on a freshly filled object can
    // simply mean that no type was set.
    InstrumentType mType = INSTRUMENT_0;
};

// Adds the previous closing and the last trading date, both kept as text without parsing or
// checking.
class TradedSecurityInfo : public SecurityInfo {
public:
    TradedSecurityInfo() = default;
    TradedSecurityInfo(const RWCString& name, const RWCString& symbol, const RWCString& number,
                       const RWCString& currency, InstrumentType type,
                       const RWCString& prevDayClosing, const RWCString& lastTradingDate)
        : SecurityInfo(name, symbol, number, currency, type), mPrevDayClosing(prevDayClosing),
          mLastTradingDate(lastTradingDate) {}

    // Needed again at each level that adds fields: the inherited version would create a plain
    // SecurityInfo and lose the two fields here.
    SrgListElem* clone() const override { return new TradedSecurityInfo(*this); }

    RWCString getPrevDayClosing() const { return mPrevDayClosing; }
    RWCString getLastTradingDate() const { return mLastTradingDate; }
    void setPrevDayClosing(const RWCString& text) { mPrevDayClosing = text; }
    void setLastTradingDate(const RWCString& text) { mLastTradingDate = text; }

    // Hides the base method and forwards to it. These methods are not virtual, so a call through a
    // SecurityInfo reference goes straight to the base, with the same result.
    void setData(const Quotes2Module_SecurityInfo& info) { SecurityInfo::setData(info); }

private:
    RWCString mPrevDayClosing;
    RWCString mLastTradingDate;
};

// Both constructors set the instrument type to INSTRUMENT_3, so it is not an argument. The
// inherited setInstrumentType can still change it afterwards.
class FundsInfo : public TradedSecurityInfo {
public:
    // The type is private to SecurityInfo and starts as INSTRUMENT_0, so it is corrected through
    // the setter once the base has been built.
    FundsInfo() { setInstrumentType(INSTRUMENT_3); }
    FundsInfo(const RWCString& name, const RWCString& symbol, const RWCString& number,
              const RWCString& currency, const RWCString& prevDayClosing,
              const RWCString& lastTradingDate)
        : TradedSecurityInfo(name, symbol, number, currency, INSTRUMENT_3, prevDayClosing,
                             lastTradingDate) {}

    // Adds no field, but keeps the copy a FundsInfo instead of a TradedSecurityInfo.
    SrgListElem* clone() const override { return new FundsInfo(*this); }
};

// Adds prices, the time of the last trade and the trading place, the common base of bonds and
// stocks. Prices are text, so code that calculates with them has to convert them first.
class ActivelyTradedSecurityInfo : public TradedSecurityInfo {
public:
    ActivelyTradedSecurityInfo() = default;
    // Twelve of the thirteen arguments are strings. The first seven go to the base class; the rest
    // follow the order of the fields below, bid before ask before last price.
    ActivelyTradedSecurityInfo(const RWCString& name, const RWCString& symbol,
                               const RWCString& number, const RWCString& currency,
                               InstrumentType type, const RWCString& prevDayClosing,
                               const RWCString& lastTradingDate, const RWCString& bidPrice,
                               const RWCString& askPrice, const RWCString& lastPrice,
                               const RWCString& timeOfLastTrade,
                               const RWCString& tradingPlaceSymbol,
                               const RWCString& tradingPlaceName)
        : TradedSecurityInfo(name, symbol, number, currency, type, prevDayClosing, lastTradingDate),
          mBidPrice(bidPrice), mAskPrice(askPrice), mLastPrice(lastPrice),
          mTimeOfLastTrade(timeOfLastTrade), mTradingPlaceSymbol(tradingPlaceSymbol),
          mTradingPlaceName(tradingPlaceName) {}

    SrgListElem* clone() const override { return new ActivelyTradedSecurityInfo(*this); }

    RWCString getBidPrice() const { return mBidPrice; }
    RWCString getAskPrice() const { return mAskPrice; }
    RWCString getLastPrice() const { return mLastPrice; }
    RWCString getTimeOfLastTrade() const { return mTimeOfLastTrade; }
    RWCString getTradingPlaceSymbol() const { return mTradingPlaceSymbol; }
    RWCString getTradingPlaceName() const { return mTradingPlaceName; }
    void setBidPrice(const RWCString& text) { mBidPrice = text; }
    void setAskPrice(const RWCString& text) { mAskPrice = text; }
    void setLastPrice(const RWCString& text) { mLastPrice = text; }
    void setTimeOfLastTrade(const RWCString& text) { mTimeOfLastTrade = text; }
    void setTradingPlaceSymbol(const RWCString& text) { mTradingPlaceSymbol = text; }
    void setTradingPlaceName(const RWCString& text) { mTradingPlaceName = text; }

    // The prices and the trading place are left as they were, so refilling a used object keeps
    // those of the security before it.
    void setData(const Quotes2Module_SecurityInfo& info) { TradedSecurityInfo::setData(info); }

private:
    RWCString mBidPrice;
    RWCString mAskPrice;
    RWCString mLastPrice;
    RWCString mTimeOfLastTrade;
    RWCString mTradingPlaceSymbol;
    RWCString mTradingPlaceName;
};

// Adds the maturity. It declares no setData and so uses the inherited one, which does not touch
// the maturity.
class BondInfo : public ActivelyTradedSecurityInfo {
public:
    BondInfo() = default;
    BondInfo(const RWCString& name, const RWCString& symbol, const RWCString& number,
             const RWCString& currency, InstrumentType type, const RWCString& prevDayClosing,
             const RWCString& lastTradingDate, const RWCString& bidPrice, const RWCString& askPrice,
             const RWCString& lastPrice, const RWCString& timeOfLastTrade,
             const RWCString& tradingPlaceSymbol, const RWCString& tradingPlaceName,
             const RWCString& maturity)
        : ActivelyTradedSecurityInfo(name, symbol, number, currency, type, prevDayClosing,
                                     lastTradingDate, bidPrice, askPrice, lastPrice,
                                     timeOfLastTrade, tradingPlaceSymbol, tradingPlaceName),
          mMaturity(maturity) {}

    // Without this override a copied bond would turn into an ActivelyTradedSecurityInfo and lose
    // its maturity.
    SrgListElem* clone() const override { return new BondInfo(*this); }

    RWCString getMaturity() const { return mMaturity; }
    void setMaturity(const RWCString& text) { mMaturity = text; }

private:
    RWCString mMaturity;
};

// Adds the open, high and low price and the performance, again as text.
class StockTypeInfo : public ActivelyTradedSecurityInfo {
public:
    StockTypeInfo() = default;
    // The performance stands between the open and the high price, in the arguments as in the
    // fields. All are strings, so passing open, high, low, performance would compile and fill the
    // wrong fields.
    StockTypeInfo(const RWCString& name, const RWCString& symbol, const RWCString& number,
                  const RWCString& currency, InstrumentType type, const RWCString& prevDayClosing,
                  const RWCString& lastTradingDate, const RWCString& bidPrice,
                  const RWCString& askPrice, const RWCString& lastPrice,
                  const RWCString& timeOfLastTrade, const RWCString& tradingPlaceSymbol,
                  const RWCString& tradingPlaceName, const RWCString& openPrice,
                  const RWCString& performance, const RWCString& highPrice,
                  const RWCString& lowPrice)
        : ActivelyTradedSecurityInfo(name, symbol, number, currency, type, prevDayClosing,
                                     lastTradingDate, bidPrice, askPrice, lastPrice,
                                     timeOfLastTrade, tradingPlaceSymbol, tradingPlaceName),
          mOpenPrice(openPrice), mPerformance(performance), mHighPrice(highPrice),
          mLowPrice(lowPrice) {}

    SrgListElem* clone() const override { return new StockTypeInfo(*this); }

    RWCString getOpenPrice() const { return mOpenPrice; }
    RWCString getPerformance() const { return mPerformance; }
    RWCString getHighPrice() const { return mHighPrice; }
    RWCString getLowPrice() const { return mLowPrice; }
    void setOpenPrice(const RWCString& text) { mOpenPrice = text; }
    void setPerformance(const RWCString& text) { mPerformance = text; }
    void setHighPrice(const RWCString& text) { mHighPrice = text; }
    void setLowPrice(const RWCString& text) { mLowPrice = text; }

    // Open, high and low price and performance keep their values; they are filled by the
    // constructor or the setters.
    void setData(const Quotes2Module_SecurityInfo& info) {
        ActivelyTradedSecurityInfo::setData(info);
    }

private:
    RWCString mOpenPrice;
    RWCString mPerformance;
    RWCString mHighPrice;
    RWCString mLowPrice;
};

// Exported for callers; the library itself does not use it.
class GeneralSecurityInfo {
public:
    GeneralSecurityInfo& operator=(const GeneralSecurityInfo&) = default;

private:
    int mValue = 0;
};

// A search of the server's securities. The handler writes the from index and the recall token
// back, so that a search can be continued with the same options.
class QuotesSearchOptions {
public:
    // Sent to the server unchanged, unlike the instrument type, which is sent one higher.
    enum SearchMode : std::uint32_t { MODE_0 = 0, MODE_1 = 1 };

    static const RWCString ALL;
    // Equal to the default of the year field. The conversion tests for the literal 0, so changing
    // this constant alone would not change which year means all of them.
    static const int ALL_YEARS;

    QuotesSearchOptions() = default;
    // The year and the flag are neighbouring ints, the year first, so a swapped pair compiles. The
    // from index and the recall token are not arguments; both start at 0.
    QuotesSearchOptions(SecurityInfo::InstrumentType type, SearchMode mode,
                        const RWCString& firstText, const RWCString& secondText,
                        const RWCString& thirdText, int year, int flag)
        : mType(type), mMode(mode), mText1(firstText), mText2(secondText), mText3(thirdText),
          mFlag(flag), mYear(year) {}

    int getFromIndex() const { return mFromIndex; }
    SecurityInfo::InstrumentType getInstrumentType() const { return mType; }
    // Setting 0 makes the next search start over and empty the result list; a higher index
    // continues and appends.
    void setFromIndex(int index) { mFromIndex = index; }
    void setRecallToken(int token) { mRecallToken = token; }

    // 77000 for an unknown instrument type, 77001 for an unknown search mode.
    void toCorbaStructure(Quotes2Module_SecuritySearchCriteria& criteria) const;
    // Carries the paging state and has to be called afresh for each page, after the index and the
    // token have been updated. Nothing is refused here.
    void toCorbaStructure(Quotes2Module_ResultSetCriteria& criteria) const;

protected:
    // The page size. The handler reads it back from the converted window, so its paging follows a
    // change made here.
    static const int MAXANSWERS;
    static const RWCString PATTERN;

private:
    SecurityInfo::InstrumentType mType = SecurityInfo::INSTRUMENT_0;
    // Default options search with MODE_1, not with the first value of the enum.
    SearchMode mMode = MODE_1;
    RWCString mText1;
    RWCString mText2;
    RWCString mText3;
    // Reduced to 0 or 1 when sent, so 5 has the same effect as 1.
    int mFlag = 0;
    int mYear = 0;
    // The number of matches to skip: 200 makes the next page begin after the first 200.
    int mFromIndex = 0;
    // Comes from the server's last answer and goes back with the next window. Resetting the from
    // index does not reset it.
    int mRecallToken = 0;
};
