#pragma once

#include "ServiceReference.h"
#include "PaymentErrors.h"
#include "PaymentOrderList.h"
#include "PaymentSubmitData.h"

class SaragonService_SaragonService_0_0;

// The payment side of the server: lists payment orders, has them validated, submits them.
class PaymentOrderHandler {
public:
    explicit PaymentOrderHandler(SaragonService_SaragonService_0_0* const service);
    // Copies hold their own reference, so each releases only what it duplicated.
    PaymentOrderHandler(const PaymentOrderHandler& other) = default;
    PaymentOrderHandler& operator=(const PaymentOrderHandler& other) = default;

    void getPaymentList(const PaymentListOptions& options, PaymentOrderList& list);
    // The payment is read back as the server returned it and marked as validated.
    void validateNewPayment(GeneralPayment& payment, PaymentErrorList& errors);
    void validateChangedPayment(GeneralPayment& payment, PaymentErrorList& errors);
    // The server decides what it submits; a request that reached it is never sent again.
    // A failure after which the server may have carried the payment out has the completion
    // MAYBE_COMPLETED and the message MAYBE_SUBMITTED.
    void submitPayment(NormalSubmitData& data);
    static const char* const MAYBE_SUBMITTED;

private:
    void validate(GeneralPayment& payment, PaymentErrorList& errors, bool traced);

    ServiceReference mService;
};
