#pragma once

#include <cstdint>

#include "PaymentOrder.h"

class PaymentService_PaymentSelection;
class PaymentHeader_PaymentList;

// Which payment orders the server lists. The values are checked only when they are converted.
class PaymentListOptions {
public:
    // The server's numbers; it gives them their meaning.
    enum SalarySelection : std::uint32_t { SALARY_0 = 0, SALARY_1 = 1, SALARY_2 = 2 };
    enum SignatureSelection : std::uint32_t { SIGNATURE_0 = 0, SIGNATURE_1 = 1, SIGNATURE_2 = 2 };
    enum PaymentTypeSelection : std::uint32_t { PAYMENT_TYPE_0 = 0, PAYMENT_TYPE_1 = 1, PAYMENT_TYPE_2 = 2 };

    PaymentListOptions() = default;
    PaymentListOptions(SalarySelection salary, SignatureSelection signature,
                       PaymentTypeSelection paymentType);

    SalarySelection getSalarySelection() const { return mSalary; }
    SignatureSelection getSignatureSelection() const { return mSignature; }
    PaymentTypeSelection getPaymentTypeSelection() const { return mPaymentType; }
    void setSalarySelection(SalarySelection salary) { mSalary = salary; }
    void setSignatureSelection(SignatureSelection signature) { mSignature = signature; }
    void setPaymentTypeSelection(PaymentTypeSelection type) { mPaymentType = type; }

    // 76000, 76001, 76002 for a value out of range, checked in the order type, salary,
    // signature.
    void toCorbaStructure(PaymentService_PaymentSelection& selection) const;

private:
    SalarySelection mSalary = SALARY_2;
    SignatureSelection mSignature = SIGNATURE_2;
    PaymentTypeSelection mPaymentType = PAYMENT_TYPE_0;
};

// The payment orders of the server's list, each of its own concrete class. What goes in and
// what comes out are copies made by clone; the caller deletes what it is handed.
class PaymentOrderList : public SrgList {
public:
    PaymentOrderList() = default;
    PaymentOrderList(const PaymentOrderList&) = default;
    PaymentOrderList& operator=(const PaymentOrderList&) = default;
    ~PaymentOrderList() override { clearList(); }

    GeneralPayment* firstPaymentOrder() const { return copy(firstElem()); }
    GeneralPayment* lastPaymentOrder() const { return copy(lastElem()); }
    GeneralPayment* paymentOrderAt(int i) const { return copy(getInfoAt(i)); }
    void setPaymentOrderAt(const GeneralPayment& payment, int i);
    void addPaymentOrder(const GeneralPayment& payment) { append(newCopy(payment)); }
    void insertPaymentOrderAt(const GeneralPayment& payment, int i);
    void removePaymentOrderAt(int i) { delete removeAt(i); }
    void removeAllPaymentOrders() { clearList(); }

    // Empties the list, then one payment per server payment of kind 0 to 4 (others are
    // skipped); 76003 for a category other than single or standing.
    void setData(const PaymentHeader_PaymentList& payments);

private:
    static GeneralPayment* copy(const SrgListElem* elem);
    static GeneralPayment* newCopy(const GeneralPayment& payment);
};
