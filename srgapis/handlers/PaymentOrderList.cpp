/*
 * Turns the server's payment list into client objects, and list options into the server's
 * selection. For a reply, setData picks a concrete class by kind and category, fills an instance
 * and stores a clone of it. The list owns its elements, so replacing or removing one deletes it,
 * and callers receive clones of their own.
 */
#include "PaymentOrderList.h"

#include "ApiLogger.h"
#include "PaymentKinds.h"
#include "saragon.h"

#include <memory>

PaymentListOptions::PaymentListOptions(SalarySelection salary, SignatureSelection signature,
                                       PaymentTypeSelection paymentType) {
    setSalarySelection(salary);
    setSignatureSelection(signature);
    setPaymentTypeSelection(paymentType);
}

// Fields are written one by one as they pass. With payment type 0 and salary 3, the type is
// already in the selection when 76001 is thrown, so use the selection only after a normal return.
void PaymentListOptions::toCorbaStructure(PaymentService_PaymentSelection& selection) const {
    if (mPaymentType < 0 || mPaymentType > 2)
        throw SaragonException(76000, RWCString("Illegal payment type encountered."), SRG_POS);
    selection.paymentTypeSelection = static_cast<std::uint32_t>(mPaymentType);
    if (mSalary < 0 || mSalary > 2)
        throw SaragonException(76001, RWCString("Illegal salary selection encountered."), SRG_POS);
    selection.salarySelection = static_cast<std::uint32_t>(mSalary);
    if (mSignature < 0 || mSignature > 2)
        throw SaragonException(76002, RWCString("Illegal signature type encountered."), SRG_POS);
    selection.signatureSelection = static_cast<std::uint32_t>(mSignature);
}

GeneralPayment* PaymentOrderList::copy(const SrgListElem* elem) {
    return static_cast<GeneralPayment*>(elem->clone());
}

GeneralPayment* PaymentOrderList::newCopy(const GeneralPayment& payment) {
    SrgListElem* copy = payment.clone();
    if (!copy)
        throw OutOfMemoryException("No memory left to allocate for mpPaymentOrder");
    return static_cast<GeneralPayment*>(copy);
}

void PaymentOrderList::setPaymentOrderAt(const GeneralPayment& payment, int i) {
    // Copying comes first, so a failed clone leaves the old element in place. The unique_ptr lets
    // go only after insertAt has returned; if that throws, the copy is still freed.
    std::unique_ptr<GeneralPayment> copy(newCopy(payment));
    delete removeAt(i);
    insertAt(i, copy.get());
    copy.release();
}

void PaymentOrderList::insertPaymentOrderAt(const GeneralPayment& payment, int i) {
    std::unique_ptr<GeneralPayment> copy(newCopy(payment));
    insertAt(i, copy.get());
    copy.release();
}

namespace {

// make_unique returns a pointer to the concrete class; this wrapper gives the makers one return
// type, so they fit in one table.
template <class Payment> std::unique_ptr<GeneralPayment> made() {
    return std::make_unique<Payment>();
}

// The concrete class of a payment of kind 0 to 4 by its category.
std::unique_ptr<GeneralPayment> makePayment(std::uint32_t kind, std::uint32_t category) {
    using Maker = std::unique_ptr<GeneralPayment> (*)();
    // Rows follow the server's kind numbers and columns its category, so their order matters: kind
    // 3 with category 1 gives ForeignPaymentStanding. The kind is not checked here; setData skips
    // those above 4.
    static const Maker MAKERS[5][2] = {
        {made<SwissBankPaymentSingle>, made<SwissBankPaymentStanding>},
        {made<PTTPaymentSingle>, made<PTTPaymentStanding>},
        {made<ESRPaymentSingle>, made<ESRPaymentStanding>},
        {made<ForeignPaymentSingle>, made<ForeignPaymentStanding>},
        {made<AccountTransferPaymentSingle>, made<AccountTransferPaymentStanding>},
    };
    if (category > 1)
        throw SaragonException(76003, RWCString("Unknown payment order type encountered."),
                               SRG_POS);
    return MAKERS[kind][category]();
}

} // namespace

void PaymentOrderList::setData(const PaymentHeader_PaymentList& payments) {
    srgTraceEnter("PaymentOrderList::setData");
    const std::uint32_t count = payments.length();
    // From here on the old contents are gone. If two good payments are followed by one with
    // category 2, 76003 ends the loop with those two in the list.
    clearList();
    for (std::uint32_t i = 0; i < count; ++i) {
        const PaymentHeader_Payment& payment = payments[i];
        const std::uint32_t kind = payment.data.discriminator;
        // Tested before the category, so a payment of kind 5 is skipped even if its category is
        // unknown too.
        if (kind > 4)
            continue;
        std::unique_ptr<GeneralPayment> order = makePayment(kind, payment.category.discriminator);
        order->setData(payment);
        addPaymentOrder(*order);
    }
    srgTraceLeave("PaymentOrderList::setData");
}
