#pragma once

#include <cstdint>

#include "SrgList.h"

class PaymentService_PaymentErr;
class PaymentService_PaymentErrList;

// One validation error the server reports for a payment order.
class PaymentError : public SrgListElem {
public:
    // The server's numbers; it gives them their meaning.
    enum PaymentErrorType : std::uint32_t { ERROR_TYPE_0 = 0, ERROR_TYPE_8 = 8 };
    enum PaymentErrorField : std::uint32_t { ERROR_FIELD_0 = 0, ERROR_FIELD_17 = 17 };

    PaymentError() = default;
    PaymentError(PaymentErrorType type, const RWCString& message, PaymentErrorField field)
        : mType(type), mField(field), mMessage(message) {}
    PaymentError(const PaymentError&) = default;
    PaymentError& operator=(const PaymentError&) = default;
    ~PaymentError() override = default;

    PaymentErrorType getPaymentErrorType() const { return mType; }
    RWCString getErrorMessage() const { return mMessage; }
    PaymentErrorField getErrorField() const { return mField; }

    // 76015 for an unknown field (nothing changed), 76016 for an unknown type (the field is
    // already replaced).
    void setData(const PaymentService_PaymentErr& error);

    SrgListElem* clone() const override { return new PaymentError(*this); }

private:
    PaymentErrorType mType = ERROR_TYPE_0;
    PaymentErrorField mField = ERROR_FIELD_0;
    RWCString mMessage;
};

class PaymentErrorList : public SrgTypedList<PaymentError> {
public:
    PaymentErrorList() : SrgTypedList("mpPaymentError") {}
    PaymentErrorList(const PaymentErrorList&) = default;
    PaymentErrorList& operator=(const PaymentErrorList&) = default;

    PaymentError firstPaymentError() const { return copyFirst(); }
    PaymentError lastPaymentError() const { return copyLast(); }
    PaymentError paymentErrorAt(int i) { return copyAt(i); }
    void setPaymentErrorAt(const PaymentError& error, int i) { setCopyAt(error, i); }
    void addPaymentError(const PaymentError& error) { addCopy(error); }
    void insertPaymentErrorAt(const PaymentError& error, int i) { insertCopyAt(error, i); }
    void removePaymentErrorAt(int i) { deleteAt(i); }
    void removeAllPaymentErrors() { clearList(); }

    // Empties the list, then one error per server error, in the server's order.
    void setData(const PaymentService_PaymentErrList& errors);
};
