/*
 * Models one payment on the client side and converts it to and from the server's payment
 * structure. GeneralPayment holds what the kinds share, GeneralPaymentWithDetails adds an account
 * text and message lines, and SinglePayment and StandingOrder are separate bases for the category
 * part. Data comes in through setData and goes out through toCorbaStructure. The inline setters
 * store what they get without checking it.
 */
#pragma once

#include <cstdint>

#include "CustomerValues.h"
#include "FileInfo.h"

class Global_PaymentKey;
class PaymentHeader_Payment;
class PaymentHeader_PaymentCatData;
class PaymentOrderHandler;

// The category union of a payment structure.
const PaymentHeader_PaymentCatData& srgPaymentCategory(const PaymentHeader_Payment& payment);

// Identity of one payment on the server.
class PaymentKey {
public:
    PaymentKey() = default;
    // The customer stands between the two ids here, while the members keep the ids together. Both
    // ids are strings, so swapping them still compiles.
    PaymentKey(const RWCString& paymentId, const CustomerID& customer, const RWCString& clientId)
        : mPaymentId(paymentId), mClientId(clientId), mCustomer(customer) {}

    RWCString getPaymentID() const { return mPaymentId; }
    RWCString getClientID() const { return mClientId; }
    CustomerID getCustomerID() const { return mCustomer; }
    void setPaymentID(const RWCString& id) { mPaymentId = id; }
    void setClientID(const RWCString& id) { mClientId = id; }
    void setCustomerID(const CustomerID& customer) { mCustomer = customer; }

    void setData(const Global_PaymentKey& key);
    void toCorbaStructure(Global_PaymentKey& key) const;

private:
    RWCString mPaymentId;
    RWCString mClientId;
    CustomerID mCustomer;
};

// What every payment order shares. The type code names the concrete class; it is set by the
// constructors only and travels with copies.
class GeneralPayment : public SrgListElem {
public:
    enum PaymentStatus : std::uint32_t { IN_PROCESS = 0, PAYMENT_STATUS_1 = 1 };
    // VALIDATED says that the server has checked the payment, not that it found no errors:
    // PaymentOrderHandler::validate sets it even when the error list is filled.
    enum PaymentState : std::uint32_t { NOT_VALIDATED = 0, VALIDATED = 1 };

    GeneralPayment();
    GeneralPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                   SignStatusType signStatus, NotificationType notification,
                   const SaragonCalendar& executionDate, const RWCString* beneficiary,
                   const RWCString* payee, const Monetary& transferredAmount,
                   const RWCString& bookingText, const AccountNumber& debitAccount);
    GeneralPayment(const GeneralPayment&) = default;
    // Assigning through a GeneralPayment reference copies the base members alone, type code
    // included. Use it only between objects of the same concrete class, or the code no longer fits
    // the object.
    GeneralPayment& operator=(const GeneralPayment&) = default;
    ~GeneralPayment() override = default;

    // PaymentOrderList copies through this call on a base reference, so a concrete class has to
    // override it and return its own type. Otherwise the copy would be cut down to the parent
    // class and lose the added fields.
    SrgListElem* clone() const override;
    virtual void setData(const PaymentHeader_Payment& payment);
    // The handler fills a fresh structure with this before validation. An override has to write
    // the base's fields as well as its own, or the server does not see them.
    virtual void toCorbaStructure(PaymentHeader_Payment& payment) const;

    SaragonCalendar getExecutionDate() const { return mExecutionDate; }
    // The caller provides room for four strings, since copyLines is told to copy four however many
    // lines are in use.
    void getBeneficiary(RWCString* lines) const { copyLines(mBeneficiary, lines, 4); }
    void getPayee(RWCString* lines) const { copyLines(mPayee, lines, 4); }
    Monetary getTransferredAmount() const { return mTransferredAmount; }
    RWCString getBookingText() const { return mBookingText; }
    AccountNumber getDebitAccount() const { return mDebitAccount; }
    int getPaymentType() const { return mPaymentType; }
    PaymentKey getPaymentKey() const { return mPaymentKey; }
    PaymentStatus getPaymentStatus() const { return mPaymentStatus; }
    SignStatusType getSignStatus() const { return mSignStatus; }
    NotificationType getNotification() const { return mNotification; }
    PaymentState getPaymentState() const { return mPaymentState; }

    void setExecutionDate(const SaragonCalendar& date) { mExecutionDate = date; }
    // The source comes first in copyLines, so the arguments stand the other way round than in
    // getBeneficiary. The caller's array needs four entries.
    void setBeneficiary(const RWCString* lines) { copyLines(lines, mBeneficiary, 4); }
    void setPayee(const RWCString* lines) { copyLines(lines, mPayee, 4); }
    void setTransferredAmount(const Monetary& amount) { mTransferredAmount = amount; }
    void setBookingText(const RWCString& text) { mBookingText = text; }
    void setDebitAccount(const AccountNumber& account) { mDebitAccount = account; }
    void setMaySignFlag(SrgBoolean flag) { mMaySign = flag; }
    void setPaymentKey(const PaymentKey& key) { mPaymentKey = key; }
    void setPaymentStatus(const PaymentStatus& status) { mPaymentStatus = status; }
    void setSignStatus(const SignStatusType& status) { mSignStatus = status; }
    void setNotification(const NotificationType& notification) { mNotification = notification; }

    SrgBoolean maySign() const { return mMaySign == 1; }
    SrgBoolean isInProcess() const { return mPaymentStatus == IN_PROCESS; }
    // The four notification tests compare with 0, 1, 2 and 3, so at most one holds at a time. With
    // a stored 2, hasSingleNotification is true and the other three are false.
    SrgBoolean hasMultipleNotification() const { return mNotification == 0; }
    SrgBoolean hasMultipleWithTotalNotification() const { return mNotification == 1; }
    SrgBoolean hasSingleNotification() const { return mNotification == 2; }
    SrgBoolean hasSingleWithAvisNotification() const { return mNotification == 3; }
    SrgBoolean isFullySigned() const { return mSignStatus == FULLY_SIGNED; }
    SrgBoolean isPartiallySigned() const { return mSignStatus == PARTIALLY_SIGNED; }
    SrgBoolean isNotSigned() const { return mSignStatus == NOT_SIGNED; }
    // Splits the partially signed case by the user's own right to sign. With PARTIALLY_SIGNED and
    // flag 1 this is true and isAnotherApprovalMissing is false; with flag 0 it is the reverse;
    // with NOT_SIGNED both are false.
    SrgBoolean isOnlyYourApprovalMissing() const { return isPartiallySigned() && mMaySign == 1; }
    SrgBoolean isAnotherApprovalMissing() const { return isPartiallySigned() && mMaySign == 0; }
    SrgBoolean isStatusApprovalMissing() const { return isNotSigned(); }

    // The server's codes for the API's notification and signature values, both ways.
    static std::uint32_t notificationToServer(int notification);
    static NotificationType notificationFromServer(std::uint32_t code);
    static std::uint32_t signStatusToServer(int status);
    static SignStatusType signStatusFromServer(std::uint32_t code);

    // The function sees only pointers and cannot know the length of either array, so count must
    // fit both. The calls in this header pass 4, the size of the member arrays.
    static void copyLines(const RWCString* from, RWCString* to, int count);

protected:
    int mPaymentType = 0;

private:
    friend class PaymentOrderHandler; // marks a payment as validated

    SrgBoolean mMaySign = 0;
    PaymentKey mPaymentKey;
    // Unless a constructor sets it otherwise, a new payment is not in process, since isInProcess
    // is true for 0 alone and this starts at 1.
    PaymentStatus mPaymentStatus = PAYMENT_STATUS_1;
    SignStatusType mSignStatus = NOT_SIGNED;
    NotificationType mNotification = MULTIPLE_WITH_TOTAL_NOTIFICATION;
    SaragonCalendar mExecutionDate;
    // The size is repeated as the 4 in the copyLines calls above. Changing one without the other
    // would run past the array or drop lines.
    RWCString mBeneficiary[4];
    RWCString mPayee[4];
    Monetary mTransferredAmount;
    RWCString mBookingText;
    AccountNumber mDebitAccount;
    // There is no setter: the handler writes this through the friend declaration. Defaulted
    // copying carries it along, so a copy of a validated payment counts as validated too.
    PaymentState mPaymentState = NOT_VALIDATED;
};

// The kinds that carry a beneficiary account text and message lines.
class GeneralPaymentWithDetails : public GeneralPayment {
public:
    GeneralPaymentWithDetails();
    GeneralPaymentWithDetails(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                              SignStatusType signStatus, NotificationType notification,
                              const SaragonCalendar& executionDate, const RWCString* beneficiary,
                              const RWCString* payee, const Monetary& transferredAmount,
                              const RWCString& bookingText, const AccountNumber& debitAccount,
                              const RWCString& beneficiaryAccountNr, const RWCString* message);
    GeneralPaymentWithDetails(const GeneralPaymentWithDetails&) = default;
    GeneralPaymentWithDetails& operator=(const GeneralPaymentWithDetails&) = default;

    SrgListElem* clone() const override;
    using GeneralPayment::setData;
    using GeneralPayment::toCorbaStructure;

    RWCString getBeneficiaryAccountNr() const { return mBeneficiaryAccountNr; }
    void getMessage(RWCString* lines) const { copyLines(mMessage, lines, 4); }
    void setBeneficiaryAccountNr(RWCString number) { mBeneficiaryAccountNr = number; }
    void setMessage(const RWCString* lines) { copyLines(lines, mMessage, 4); }

protected:
    // Detail is one of the server's branches that begin with the account text, the clearing
    // number and the four message texts.
    template <class Detail> void setDetails(const PaymentHeader_Payment& payment, const Detail& d);
    // The counterpart of setDetails. As a template it fits any branch that has the members it
    // names, with no common base needed, but its definition or an explicit instantiation must be
    // available to the kinds that call it.
    template <class Detail> void detailsToCorba(PaymentHeader_Payment& payment, Detail& d) const;

private:
    RWCString mBeneficiaryAccountNr;
    RWCString mMessage[4];
};

// Category mix-in of a single payment.
class SinglePayment {
public:
    enum SinglePaymentStatus : std::uint32_t { SINGLE_STATUS_0 = 0, SINGLE_STATUS_1 = 1, SINGLE_STATUS_2 = 2 };

    SinglePayment() = default;
    SinglePayment(SinglePaymentStatus status, SrgBoolean salary)
        : mStatus(status), mSalary(salary) {}

    SinglePaymentStatus getSinglePaymentStatus() const { return mStatus; }
    SrgBoolean isSalary() const { return mSalary; }
    void setSinglePaymentStatus(SinglePaymentStatus status) { mStatus = status; }
    void setSalaryFlag(SrgBoolean salary) { mSalary = salary; }

    // A class that derives from both this and GeneralPayment inherits two members of this name, so
    // it has to name the base when it calls one of them.
    void setData(const PaymentHeader_PaymentCatData& category);
    void toCorbaStructure(PaymentHeader_Payment& payment) const;

private:
    SinglePaymentStatus mStatus = SINGLE_STATUS_2;
    SrgBoolean mSalary = 0;
};

// Category mix-in of a standing order.
class StandingOrder {
public:
    enum StandingOrderStatus : std::uint32_t {
        STANDING_STATUS_0 = 0,
        STANDING_STATUS_1 = 1,
        STANDING_STATUS_2 = 2
    };
    enum Periodicity : std::uint32_t {
        PERIODICITY_0 = 0,
        PERIODICITY_1 = 1,
        PERIODICITY_2 = 2,
        PERIODICITY_3 = 3,
        PERIODICITY_4 = 4
    };

    StandingOrder() = default;
    StandingOrder(StandingOrderStatus status, Periodicity periodicity,
                  const SaragonCalendar& firstExecutionDate,
                  const SaragonCalendar& lastExecutionDate, int executionDay)
        : mStatus(status), mPeriodicity(periodicity), mFirstExecutionDate(firstExecutionDate),
          mLastExecutionDate(lastExecutionDate), mExecutionDay(executionDay) {}

    StandingOrderStatus getStandingOrderStatus() const { return mStatus; }
    Periodicity getPeriodicity() const { return mPeriodicity; }
    SaragonCalendar getFirstExecutionDate() const { return mFirstExecutionDate; }
    SaragonCalendar getLastExecutionDate() const { return mLastExecutionDate; }
    int getExecutionDay() const { return mExecutionDay; }
    void setStandingOrderStatus(StandingOrderStatus status) { mStatus = status; }
    void setPeriodicity(Periodicity periodicity) { mPeriodicity = periodicity; }
    void setFirstExecutionDate(const SaragonCalendar& date) { mFirstExecutionDate = date; }
    void setLastExecutionDate(const SaragonCalendar& date) { mLastExecutionDate = date; }
    void setExecutionDay(int day) { mExecutionDay = day; }

    // Not virtual, like its namesake in SinglePayment: a call through a GeneralPayment reference
    // gets here only if the concrete class's own setData passes the category on.
    void setData(const PaymentHeader_PaymentCatData& category);
    void toCorbaStructure(PaymentHeader_Payment& payment) const;

private:
    // An order built without arguments has status 1, periodicity 0 and day 1, with both dates as
    // SaragonCalendar's default constructor leaves them.
    StandingOrderStatus mStatus = STANDING_STATUS_1;
    Periodicity mPeriodicity = PERIODICITY_0;
    SaragonCalendar mFirstExecutionDate;
    SaragonCalendar mLastExecutionDate;
    int mExecutionDay = 1;
};
