// Feeds arbitrary bytes, read as the server's payment replies, to the payment classes that
// take them in: the payment list, the validation errors and the submit data. The first octet
// chooses the reader (bits 1-2) and the byte order (bit 0). Bytes the generated readers refuse
// end in a CORBA system exception; what they accept either fills the API's objects with values
// the API knows or is refused with a SaragonException. Nothing else may come out.

#include "PaymentErrors.h"
#include "PaymentKinds.h"
#include "PaymentOrderList.h"
#include "PaymentSubmitData.h"
#include "saragon.h"

#include "FuzzSrgReply.h"
#include "FuzzSrgTracer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

bool known(SignStatusType s) {
    return s == FULLY_SIGNED || s == PARTIALLY_SIGNED || s == NOT_SIGNED;
}

void payments(const PaymentHeader_PaymentList& server) {
    PaymentOrderList list;
    try {
        list.setData(server);
    } catch (const SaragonException&) {
    }
    if (list.size() > server.length())
        std::abort();
    for (unsigned i = 0; i < list.size(); ++i) {
        std::unique_ptr<GeneralPayment> p(list.paymentOrderAt(static_cast<int>(i)));
        const int code = p->getPaymentType();
        if (code < 3 || code > 16 || code == 5 || code == 8 || code == 11 || code == 14)
            std::abort();
        if (!known(p->getSignStatus()) || p->getNotification() < 0 || p->getNotification() > 3 ||
            p->getPaymentState() != GeneralPayment::NOT_VALIDATED)
            std::abort();
        RWCString lines[4];
        p->getBeneficiary(lines);
        for (const RWCString& line : lines)
            if (line.size() > 255)
                std::abort();
    }
}

void errors(const PaymentService_PaymentErrList& server) {
    PaymentErrorList list;
    try {
        list.setData(server);
    } catch (const SaragonException&) {
    }
    for (unsigned i = 0; i < list.size(); ++i) {
        PaymentError e = list.paymentErrorAt(static_cast<int>(i));
        if (e.getErrorField() < 0 || e.getErrorField() > 17 || e.getPaymentErrorType() < 0 ||
            e.getPaymentErrorType() > 8 || e.getErrorMessage().size() > 255)
            std::abort();
    }
}

void submitted(const PaymentHeader_SubmitData& server, NormalSubmitData& data) {
    try {
        data.setData(server);
    } catch (const SaragonException&) {
    }
    if (data.getPaymentID().size() > 255 || !known(data.getSignatureStatus()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    if (size < 1)
        return 0;
    const unsigned char order = data[0] & 1;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    switch ((data[0] >> 1) & 3) {
    case 0: {
        PaymentHeader_PaymentList list;
        if (readSrgReply(body, length, order, list))
            payments(list);
        break;
    }
    case 1: {
        PaymentService_PaymentErrList list;
        if (readSrgReply(body, length, order, list))
            errors(list);
        break;
    }
    case 2: {
        PaymentHeader_SubmitData submit;
        NormalSubmitData normal;
        if (readSrgReply(body, length, order, submit))
            submitted(submit, normal);
        break;
    }
    default: {
        PaymentHeader_SubmitData submit;
        AccountTransferSubmitData transfer;
        if (readSrgReply(body, length, order, submit))
            submitted(submit, transfer);
        break;
    }
    }
    return 0;
}
