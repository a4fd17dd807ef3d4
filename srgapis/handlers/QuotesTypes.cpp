/*
 * Fills a SecurityInfo from a search answer and turns the search options into the two CORBA
 * structures of a request: the criteria, which say what to find, and the result set window, which
 * says which part of the matches to return.
 */
#include "QuotesTypes.h"

#include "ApiMapper.h"
#include "CORBA_String.h"
#include "saragon.h"

#include <string>

const RWCString QuotesSearchOptions::ALL = "";
const int QuotesSearchOptions::ALL_YEARS = 0;
const int QuotesSearchOptions::MAXANSWERS = 100;
const RWCString QuotesSearchOptions::PATTERN = "";

void SecurityInfo::setData(const Quotes2Module_SecurityInfo& info) {
    ApiMapper::map(info.names.name1, mName);
    ApiMapper::map(info.names.name2, mSymbol);
    ApiMapper::map(info.names.name3, mNumber);
}

void QuotesSearchOptions::toCorbaStructure(Quotes2Module_SecuritySearchCriteria& criteria) const {
    const int type = static_cast<int>(mType);
    if (type < 0 || type > 3)
        throw SaragonException(77000, RWCString("Illegal security type encountered."), SRG_POS);
    // The server's numbering starts at 1, so types 0 to 3 are sent as 1 to 4.
    criteria.instrumentType = static_cast<std::uint32_t>(type + 1);
    const int mode = static_cast<int>(mMode);
    if (mode != 0 && mode != 1)
        throw SaragonException(77001, RWCString("Illegal security type encountered."), SRG_POS);
    criteria.searchMode = static_cast<std::uint32_t>(mode);
    criteria.text1 = CORBA_string_dup(mText1.c_str());
    criteria.text2 = CORBA_string_dup(mText2.c_str());
    criteria.text3 = CORBA_string_dup(mText3.c_str());
    // Year 0 sends ALL, while 1999 is sent as the text "1999". The temporary string lives until
    // the end of the statement, long enough to be duplicated.
    criteria.text4 = CORBA_string_dup(mYear != 0 ? std::to_string(mYear).c_str() : ALL.c_str());
    criteria.flag = mFlag != 0 ? 1 : 0;
}

void QuotesSearchOptions::toCorbaStructure(Quotes2Module_ResultSetCriteria& criteria) const {
    criteria.maxCount = MAXANSWERS;
    criteria.fromIndex = mFromIndex;
    criteria.pattern = CORBA_string_dup(PATTERN.c_str());
    criteria.recallToken = mRecallToken;
}
