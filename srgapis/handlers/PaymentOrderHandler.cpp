/*
 * Calls the server's payment operations and copies their replies into the API's objects. The
 * public operations run their work as a lambda inside SRG_HANDLER_CALL, with the same exception
 * type and catch list. Replies arrive as raw pointers and go into a unique_ptr at once, so a later
 * exception does not leak them. Both validations share validate, while submitPayment adds an outer
 * catch for an uncertain outcome.
 */
#include "PaymentOrderHandler.h"

#include "ApiLogger.h"
#include "HandlerFrame.h"
#include "saragon.h"

#include <memory>

namespace {

constexpr HandlerCatchList PAYMENTS = HandlerCatchList::Default;
using ServiceError = PaymentService_PaymentServiceException;

} // namespace

PaymentOrderHandler::PaymentOrderHandler(SaragonService_SaragonService_0_0* const service)
    : mService(service) {}

void PaymentOrderHandler::getPaymentList(const PaymentListOptions& options,
                                         PaymentOrderList& list) {
    SRG_HANDLER_CALL(ServiceError, PAYMENTS, [&] {
        srgTrace("entering  PaymentOrderHandler::getPaymentList");
        PaymentService_PaymentSelection selection;
        // Converted before the call: a selection out of range throws here, so the server is not
        // asked and the list keeps its contents.
        options.toCorbaStructure(selection);
        srgTrace("call to server:getPaymentList");
        PaymentHeader_PaymentList* raw = nullptr;
        mService->getPaymentList(selection, raw);
        std::unique_ptr<PaymentHeader_PaymentList> reply(raw);
        srgTrace("call to server:getPaymentList successful");
        // A null reply counts as an empty result, so orders from an earlier call do not linger.
        if (reply)
            list.setData(*reply);
        else
            list.removeAllPaymentOrders();
        reply.reset();
        srgTrace("leaving PaymentOrderHandler::getPaymentList");
    });
}

// Has no handler frame of its own; both callers supply it. If the server call throws, the payment
// and its state stay as they were, because both change only afterwards.
void PaymentOrderHandler::validate(GeneralPayment& payment, PaymentErrorList& errors, bool traced) {
    if (traced)
        srgTrace("entering PaymentOrderHandler::validateNewPayment");
    PaymentHeader_Payment structure;
    payment.toCorbaStructure(structure);
    if (traced)
        srgTrace("server call: ValidateNewPayment");
    PaymentService_PaymentErrList* raw = nullptr;
    mService->validateNewPayment(structure, raw);
    std::unique_ptr<PaymentService_PaymentErrList> reply(raw);
    if (traced)
        srgTrace("server call: ValidateNewPayment successful");
    // The structure that carried the request now holds the server's version, which replaces the
    // payment's data. The state is set after this, so it stays unchanged if reading back throws.
    payment.setData(structure);
    payment.mPaymentState = GeneralPayment::VALIDATED;
    if (reply)
        errors.setData(*reply);
    else
        errors.removeAllPaymentErrors();
    reply.reset();
    if (traced)
        srgTrace("leaving PaymentOrderHandler::validateNewPayment");
}

void PaymentOrderHandler::validateNewPayment(GeneralPayment& payment, PaymentErrorList& errors) {
    SRG_HANDLER_CALL(ServiceError, PAYMENTS, [&] { validate(payment, errors, true); });
}

// The server checks a changed payment with the same operation as a new one.
void PaymentOrderHandler::validateChangedPayment(GeneralPayment& payment,
                                                 PaymentErrorList& errors) {
    SRG_HANDLER_CALL(ServiceError, PAYMENTS, [&] { validate(payment, errors, false); });
}

const char* const PaymentOrderHandler::MAYBE_SUBMITTED =
    "The payment may have been submitted. Check the payment list before submitting it again.";

void PaymentOrderHandler::submitPayment(NormalSubmitData& data) {
    try {
        SRG_HANDLER_CALL(ServiceError, PAYMENTS, [&] {
            PaymentHeader_SubmitData* raw = nullptr;
            mService->submitPayment(raw);
            std::unique_ptr<PaymentHeader_SubmitData> reply(raw);
            // The call did return, so the outcome is not in doubt: with COMPLETED, the catch below
            // passes the error on.
            if (!reply) {
                SaragonException e(76017, RWCString("wrong submit data type encountered!"),
                                   SRG_POS);
                e.setCompletion(SaragonException::COMPLETED);
                throw e;
            }
            data.setData(*reply);
        });
    } catch (const SaragonException& e) {
        // Any other completion is rethrown as it is. For an uncertain one only the message is
        // replaced; code, internal message, minor and id are carried over.
        if (e.getCompletion() != SaragonException::MAYBE_COMPLETED)
            throw;
        // Submitting again could pay twice: the caller must look first.
        SaragonException maybe(e.getErrorCode(), RWCString(MAYBE_SUBMITTED),
                               e.getInternalMessage(), e.getMinor(), e.getID());
        maybe.setCompletion(SaragonException::MAYBE_COMPLETED);
        throw maybe;
    }
}
