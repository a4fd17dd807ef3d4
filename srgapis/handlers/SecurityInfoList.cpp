/*
 * Holds the answers of a quotes search as heap elements, so each copy made here goes through the
 * virtual clone and keeps its dynamic class. setData builds a temporary of the class the search
 * asked for, fills it from one answer and appends a clone of it.
 */
#include "SecurityInfoList.h"

#include "ApiLogger.h"
#include "saragon.h"

#include <memory>
#include <new>

SecurityInfo* SecurityInfoList::copyOf(const SrgListElem* elem) {
    return static_cast<SecurityInfo*>(elem->clone());
}

SecurityInfo* SecurityInfoList::newCopy(const SecurityInfo& info) {
    try {
        return static_cast<SecurityInfo*>(info.clone());
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException(RWCString("No memory left to allocate for mpSecurityInfo"));
    }
}

// The clone is made before the old element goes, so a failed allocation leaves the list unchanged,
// and info may even be the element being replaced.
void SecurityInfoList::setSecurityInfoAt(const SecurityInfo& info, int i) {
    std::unique_ptr<SecurityInfo> copy(newCopy(info));
    delete removeAt(i);
    insertAt(i, copy.release());
}

void SecurityInfoList::insertSecurityInfoAt(const SecurityInfo& info, int i) {
    std::unique_ptr<SecurityInfo> copy(newCopy(info));
    // The unique_ptr keeps ownership until insertAt has returned; if that throws, the clone is
    // freed.
    insertAt(i, copy.get());
    copy.release();
}

void SecurityInfoList::setData(const Quotes2Module_SecurityInfoList& answers,
                               const QuotesSearchOptions& options) {
    srgTraceEnter("SecurityInfoList::setData");
    const std::uint32_t count = answers.length();
    // Later pages append: 20 answers from index 0, then 5 from index 20, leave 25 elements.
    if (options.getFromIndex() == 0)
        clearList();
    for (std::uint32_t i = 0; i < count; ++i) {
        switch (options.getInstrumentType()) {
        case SecurityInfo::INSTRUMENT_0: {
            StockTypeInfo info;
            info.setData(answers[i]);
            addSecurityInfo(info);
            break;
        }
        case SecurityInfo::INSTRUMENT_3: {
            FundsInfo info;
            info.setData(answers[i]);
            addSecurityInfo(info);
            break;
        }
        default: {
            // The library has no class of its own for these kinds; the answer keeps its kind.
            SecurityInfo info;
            info.setData(answers[i]);
            info.setInstrumentType(options.getInstrumentType());
            addSecurityInfo(info);
            break;
        }
        }
    }
    srgTraceLeave("SecurityInfoList::setData");
}
