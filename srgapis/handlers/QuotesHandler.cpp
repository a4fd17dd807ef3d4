/*
 * Runs a securities search as a loop of server calls, one page each, and gathers the answers in
 * the caller's list. After each page the from index and the recall token are written back into the
 * options, and the next request window is built from them.
 */
#include "QuotesHandler.h"

#include "ApiLogger.h"
#include "HandlerFrame.h"
#include "saragon.h"

#include <memory>

namespace {

using QuotesError = Quotes2Module_Quotes2ServiceException;

} // namespace

QuotesHandler::QuotesHandler(SaragonService_SaragonService_0_0* service)
    : mService(service) {
    srgTraceEnter("QuotesHandler::QuotesHandler");
    srgTraceLeave("QuotesHandler::QuotesHandler");
}

QuotesHandler::~QuotesHandler() {
    srgTraceEnter("QuotesHandler::~QuotesHandler");
    srgTraceLeave("QuotesHandler::~QuotesHandler");
}

void QuotesHandler::getSecurityInfoList(QuotesSearchOptions& options, SecurityInfoList& list) {
    SRG_HANDLER_CALL(QuotesError, HandlerCatchList::Default, [&] {
        srgTrace("entering  QuotesHandler::getSecurityInfoList");
        Quotes2Module_SecuritySearchCriteria criteria;
        // The criteria stay the same for all pages, so they are built once; an illegal type or
        // mode throws before the server is called.
        options.toCorbaStructure(criteria);
        // Counted from where this search starts, so that a continued search asks for the
        // answers after those it has, not for those again.
        int received = options.getFromIndex();
        bool more = true;
        while (more) {
            Quotes2Module_ResultSetCriteria window;
            options.toCorbaStructure(window);
            Quotes2Module_ResultSetInfo info;
            Quotes2Module_SecurityInfoList* raw = nullptr;
            srgTrace("call to server: getSecurityInfoList");
            mService->getQuotesSecurityInfo(criteria, window, raw, info);
            // Takes ownership at once, so the page is freed even if filling the list throws.
            std::unique_ptr<Quotes2Module_SecurityInfoList> page(raw);
            srgTrace("call to server:getSecurityInfoList successful");
            if (!page)
                page = std::make_unique<Quotes2Module_SecurityInfoList>();
            // Must run before the options are advanced: the list is emptied when the from index is
            // 0, and it needs the index this page was asked with.
            list.setData(*page, options);
            const int answers = static_cast<int>(page->length());
            // A page that brings nothing would be asked for again and again.
            const long long asked = static_cast<long long>(window.maxCount) + window.fromIndex;
            // With 250 matches from index 0, the windows end at 100, 200 and 300. The first two
            // lie below 250 and go on; the third stops without advancing, so the options keep 200,
            // the start of the last page. The sum is a long long so that a large index cannot
            // overflow.
            if (info.value1 > asked && answers > 0)
                received += answers;
            else
                more = false;
            options.setRecallToken(info.value2);
            options.setFromIndex(received);
        }
        srgTrace("leaving QuotesHandler::getSecurityInfoList");
    });
}
