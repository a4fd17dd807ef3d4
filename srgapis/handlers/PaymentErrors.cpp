/*
 * Copies the server's payment errors into the API's error list, checking each field and type
 * number against the highest known value before it is cast to an enum.
 */
#include "PaymentErrors.h"

#include "ApiMapper.h"
#include "saragon.h"

void PaymentError::setData(const PaymentService_PaymentErr& error) {
    if (error.errorField > 17)
        throw SaragonException(76015, RWCString("Unknown payment field encountered."), SRG_POS);
    mField = static_cast<PaymentErrorField>(error.errorField);
    if (error.errorType > 8)
        throw SaragonException(76016, RWCString("Unknown payment error type encountered."),
                               SRG_POS);
    mType = static_cast<PaymentErrorType>(error.errorType);
    ApiMapper::map(error.errorMessage, mMessage);
}

void PaymentErrorList::setData(const PaymentService_PaymentErrList& errors) {
    clearList();
    // An unknown number in errors[i] throws out of the loop, and the list keeps the i errors added
    // before it.
    for (std::uint32_t i = 0; i < errors.length(); ++i) {
        PaymentError error;
        error.setData(errors[i]);
        addPaymentError(error);
    }
}
