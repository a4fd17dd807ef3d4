// Feeds arbitrary bytes to the replies of the custody and quotes services and hands what was
// read to the library's own report, list and value classes: the first octet chooses the reply
// (bits 1-7) and the byte order (bit 0). Only a CORBA system exception of the reader or a
// SaragonException of the classes' own checks may come out.

#include "CustodyAccountHandler.h"
#include "SecurityInfoList.h"
#include "saragon.h"

#include "FuzzSrgReply.h"
#include "FuzzSrgTracer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <class T, class Fill>
void check(const uint8_t* data, size_t size, unsigned char order, Fill fill) {
    T reply;
    if (!readSrgReply(data, size, order, reply))
        return;
    try {
        fill(reply);
    } catch (const SaragonException& e) {
        // Only the classes' own refusals of unknown server values.
        const int code = e.getErrorCode();
        if (code != 75000 && code != 75002 && code != 75004 && code != 75005 && code != 75006)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    if (size < 1)
        return 0;
    const unsigned char order = data[0] & 1;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    switch ((data[0] >> 1) % 7) {
    case 0:
        check<CustodyAccountService_CustodyAccountDetailList>(body, length, order, [](auto& r) {
            CustodyAccountDetailList list;
            list.setData(r);
            if (list.size() != r.length())
                std::abort();
        });
        break;
    case 1:
        check<CustodyAccountService_PositionsByCustodyAccount>(body, length, order, [](auto& r) {
            PositionsByCustodyAccount report;
            report.setData(r);
        });
        break;
    case 2:
        check<CustodyAccountService_PositionsBySecurity>(body, length, order, [](auto& r) {
            PositionsPerSecurity report;
            report.setData(r);
        });
        break;
    case 3:
        check<CustodyAccountService_MovementsByCustodyAccount>(body, length, order, [](auto& r) {
            MovementsByCustodyAccount report;
            report.setData(r);
        });
        break;
    case 4:
        check<CustodyAccountService_ValuationReport>(body, length, order, [](auto& r) {
            MarketValuationReport market;
            GenericValuationReport generic;
            try {
                market.setData(r);
            } catch (const SaragonException&) {
            }
            generic.setData(r);
        });
        break;
    case 5:
        check<Quotes2Module_SecurityInfoList>(body, length, order, [](auto& r) {
            for (int type = 0; type < 4; ++type) {
                QuotesSearchOptions options(static_cast<SecurityInfo::InstrumentType>(type),
                                            QuotesSearchOptions::MODE_1, "", "", "", 0, 0);
                SecurityInfoList list;
                list.setData(r, options);
                if (list.size() != r.length())
                    std::abort();
            }
        });
        break;
    default:
        check<Quotes2Module_ResultSetInfo>(body, length, order, [](auto&) {});
        break;
    }
    return 0;
}
