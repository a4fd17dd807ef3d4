// Feeds arbitrary bytes to the generated readers of the bank server's replies: the first octet
// chooses the type (bits 1-7) and the byte order (bit 0); the rest is the reply body. Only
// CORBA system exceptions may come out, and whatever was read writes out and reads back to
// the same octets.

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "CiCDR.h"
#include "IoDataMsg.h"
#include "saragon.h"

#include "FuzzSrgTracer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string written(IoDataMsg& msg) {
    return std::string(reinterpret_cast<const char*>(msg.data()), msg.size());
}

template <class T> void check(const uint8_t* data, size_t size, unsigned char order) {
    IoDataMsg msg(data, static_cast<std::uint32_t>(size), BcBaseMemory::instance());
    CiCDR cdr(&msg);
    cdr.set_byte_order(order);
    T value;
    try {
        value._get(cdr);
    } catch (const CORBA_SystemException&) {
        if (msg.position() > msg.size())
            std::abort();
        return;
    }
    // A value that was read is complete: it writes, and what it writes reads back to itself.
    IoDataMsg first(BcBaseMemory::instance());
    CiCDR out(&first);
    value._put(out);
    std::string bytes = written(first);
    IoDataMsg again(reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<std::uint32_t>(bytes.size()), BcBaseMemory::instance());
    CiCDR in(&again);
    T copy;
    copy._get(in);
    if (again.remaining() != 0)
        std::abort();
    IoDataMsg second(BcBaseMemory::instance());
    CiCDR out2(&second);
    copy._put(out2);
    if (written(second) != bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    if (size < 1)
        return 0;
    unsigned char order = data[0] & 1;
    const uint8_t* body = data + 1;
    size_t length = size - 1;
    switch ((data[0] >> 1) % 12) {
    case 0:
        check<PaymentHeader_PaymentList>(body, length, order);
        break;
    case 1:
        check<SessionService_ClientInfo_1_2>(body, length, order);
        break;
    case 2:
        check<AccountService_Statement>(body, length, order);
        break;
    case 3:
        check<CustodyAccountService_PositionsBySecurity>(body, length, order);
        break;
    case 4:
        check<CustodyAccountService_ValuationReport>(body, length, order);
        break;
    case 5:
        check<StockExchangeService_OrderDetailsResult>(body, length, order);
        break;
    case 6:
        check<StockExchangeService_SubmitResult>(body, length, order);
        break;
    case 7:
        check<AssetReportService_IncomeAndCapitalMaturitiesReport>(body, length, order);
        break;
    case 8:
        check<FileTransferService_FileText>(body, length, order);
        break;
    case 9:
        check<CosNaming_BindingList>(body, length, order);
        break;
    case 10:
        check<StockExchangeService_CountryCodeList>(body, length, order);
        break;
    default:
        check<PaymentHeader_SubmitData>(body, length, order);
        break;
    }
    return 0;
}
