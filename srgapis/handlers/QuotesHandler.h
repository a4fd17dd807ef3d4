#pragma once

#include "ServiceReference.h"
#include "SecurityInfoList.h"

class SaragonService_SaragonService_0_0;

// Searches the server's securities, page by page.
class QuotesHandler {
public:
    explicit QuotesHandler(SaragonService_SaragonService_0_0* service);
    // Copies hold their own reference, so each releases only what it duplicated.
    QuotesHandler(const QuotesHandler& other) = default;
    QuotesHandler& operator=(const QuotesHandler& other) = default;
    ~QuotesHandler();

    // Asks for all matches from the options' from index on, 100 at a time, and appends them
    // to the list (emptied first when the from index is 0). The options keep the from index
    // and the recall token of the last page, so that the search can be continued.
    void getSecurityInfoList(QuotesSearchOptions& options, SecurityInfoList& list);

private:
    ServiceReference mService;
};
