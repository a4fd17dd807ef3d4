/*
 * Builds ten concrete payment classes by joining five payment kinds with two categories, single
 * payment and standing order, through one template. setData fills an object from the server's
 * payment structure and toCorbaStructure writes it back; in both, the template calls the category
 * first and then the kind, which also handles the shared fields of GeneralPayment. The type code
 * mPaymentType tells the classes apart: each constructor level overwrites the code set by the
 * level below it, and writing refuses an object whose code no longer matches its class.
 */
#pragma once

#include <cstdint>

#include "ApiLogger.h"
#include "PaymentOrder.h"

#include <cstddef>
#include <new>
#include <tuple>
#include <utility>

// The server's five payment kinds. Each writes and reads its own branch of the payment
// structure's kind union.

class AccountTransferPayment : public GeneralPayment {
public:
    // The values are the server's numbers and pass in both directions by a plain cast. setData and
    // toCorbaStructure accept 0 to 9, so a new enumerator needs the bound raised in both; until
    // then it fails with 76013.
    enum Conversion : std::uint32_t {
        CONVERSION_0 = 0,
        CONVERSION_1,
        CONVERSION_2,
        CONVERSION_3,
        CONVERSION_4,
        CONVERSION_5,
        CONVERSION_6,
        CONVERSION_7,
        CONVERSION_8,
        CONVERSION_9
    };

    // Leaves type code 2, which the concrete classes replace with 3 or 4.
    AccountTransferPayment();
    // beneficiary, payee and message must each point to four strings. The lines are copied, so the
    // caller keeps its arrays. conversion is stored as given and checked when the object is
    // written.
    AccountTransferPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                           SignStatusType signStatus, NotificationType notification,
                           const SaragonCalendar& executionDate, const RWCString* beneficiary,
                           const RWCString* payee, const Monetary& transferredAmount,
                           const RWCString& bookingText, const AccountNumber& debitAccount,
                           const SaragonCalendar& valuationDate,
                           const AccountNumber& beneficiaryAccount, const Monetary& payeeAmount,
                           SrgBoolean debit, Conversion conversion, const CurrencyRate& rate1,
                           const CurrencyRate& rate2, const RWCString* message);

    SrgListElem* clone() const override;
    void setData(const PaymentHeader_Payment& payment) override;
    void toCorbaStructure(PaymentHeader_Payment& payment) const override;

    SaragonCalendar getValuationDate() const { return mValuationDate; }
    // Date and time share one member: setData reads the server's executionDate and executionTime
    // together into mValuationDate. A call to setValuationDate therefore changes the result of
    // both getters.
    SaragonCalendar getExecutionTime() const { return mValuationDate; }
    AccountNumber getBeneficiaryAccountNr() const { return mBeneficiaryAccount; }
    Monetary getPayeeAmount() const { return mPayeeAmount; }
    Conversion getConversion() const { return mConversion; }
    CurrencyRate getCurrencyRate1() const { return mRate1; }
    CurrencyRate getCurrencyRate2() const { return mRate2; }
    // The caller provides room for four strings; lines[0] to lines[3] are overwritten.
    void getMessage(RWCString* lines) const { copyLines(mMessage, lines, 4); }
    SrgBoolean isDebit() const { return mDebit; }
    void setValuationDate(const SaragonCalendar& date) { mValuationDate = date; }
    void setBeneficiaryAccountNr(const AccountNumber& account) { mBeneficiaryAccount = account; }
    void setPayeeAmount(const Monetary& amount) { mPayeeAmount = amount; }
    void setDebit(SrgBoolean debit) { mDebit = debit; }
    void setConversion(Conversion conversion) { mConversion = conversion; }
    void setCurrencyRate1(const CurrencyRate& rate) { mRate1 = rate; }
    void setCurrencyRate2(const CurrencyRate& rate) { mRate2 = rate; }
    void setMessage(const RWCString* lines) { copyLines(lines, mMessage, 4); }

private:
    SaragonCalendar mValuationDate;
    AccountNumber mBeneficiaryAccount;
    Monetary mPayeeAmount;
    // setData stores 0 or 1. toCorbaStructure sends true for exactly 1, so another nonzero value
    // goes out as false.
    SrgBoolean mDebit = 0;
    Conversion mConversion = CONVERSION_1;
    CurrencyRate mRate1;
    CurrencyRate mRate2;
    RWCString mMessage[4];
};

// Adds two texts to the general payment and has no enum of its own to check. Its type code is 5,
// and its data travels in the esr branch of the kind union, discriminator 2.
class ESRPayment : public GeneralPayment {
public:
    ESRPayment();
    // The reference number comes before the post account number. Both are RWCString, so swapped
    // arguments still compile.
    ESRPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
               SignStatusType signStatus, NotificationType notification,
               const SaragonCalendar& executionDate, const RWCString* beneficiary,
               const RWCString* payee, const Monetary& transferredAmount,
               const RWCString& bookingText, const AccountNumber& debitAccount,
               const RWCString& referenceNr, const RWCString& postAccountNr);

    SrgListElem* clone() const override;
    void setData(const PaymentHeader_Payment& payment) override;
    void toCorbaStructure(PaymentHeader_Payment& payment) const override;

    RWCString getReferenceNr() const { return mReferenceNr; }
    RWCString getPostAccountNr() const { return mPostAccountNr; }
    void setReferenceNr(const RWCString& number) { mReferenceNr = number; }
    void setPostAccountNr(const RWCString& number) { mPostAccountNr = number; }

private:
    RWCString mReferenceNr;
    RWCString mPostAccountNr;
};

// The beneficiary account and the four message lines live in GeneralPaymentWithDetails; this class
// adds fees, instructions and the SWIFT code. Its type code is 8 and its union discriminator 3.
class ForeignPayment : public GeneralPaymentWithDetails {
public:
    // Server numbers again: above 2 they are refused with 76011, both when read and when written.
    enum Fees : std::uint32_t { FEES_0 = 0, FEES_1 = 1, FEES_2 = 2 };
    // The accepted range is 0 to 3; other values raise 76012 in either direction.
    enum InstructionOption : std::uint32_t {
        INSTRUCTION_0 = 0,
        INSTRUCTION_1 = 1,
        INSTRUCTION_2 = 2,
        INSTRUCTION_3 = 3
    };

    ForeignPayment();
    // The two instruction arrays differ in length: instructionsForXRB must point to four strings,
    // instructionsForPayeeBank to two.
    ForeignPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                   SignStatusType signStatus, NotificationType notification,
                   const SaragonCalendar& executionDate, const RWCString* beneficiary,
                   const RWCString* payee, const Monetary& transferredAmount,
                   const RWCString& bookingText, const AccountNumber& debitAccount,
                   const RWCString& beneficiaryAccountNr, const RWCString* message, Fees fees,
                   InstructionOption option, const RWCString& swiftCode,
                   const RWCString* instructionsForXRB, const RWCString* instructionsForPayeeBank);

    SrgListElem* clone() const override;
    void setData(const PaymentHeader_Payment& payment) override;
    void toCorbaStructure(PaymentHeader_Payment& payment) const override;

    Fees getFees() const { return mFees; }
    InstructionOption getInstructionOption() const { return mOption; }
    RWCString getSWIFTCode() const { return mSwift; }
    void getInstructionsForXRB(RWCString* lines) const { copyLines(mForXRB, lines, 4); }
    void getInstructionsForPayeeBank(RWCString* lines) const { copyLines(mForPayeeBank, lines, 2); }
    void setFees(Fees fees) { mFees = fees; }
    void setInstructionOption(InstructionOption option) { mOption = option; }
    void setSWIFTCode(const RWCString& code) { mSwift = code; }
    // The length of a line isn't checked here. One with more than four characters is stored and
    // makes toCorbaStructure throw later. The same holds for setInstructionsForPayeeBank.
    void setInstructionsForXRB(const RWCString* lines) { copyLines(lines, mForXRB, 4); }
    void setInstructionsForPayeeBank(const RWCString* lines) { copyLines(lines, mForPayeeBank, 2); }

private:
    Fees mFees = FEES_0;
    InstructionOption mOption = INSTRUCTION_0;
    RWCString mSwift;
    RWCString mForXRB[4];
    RWCString mForPayeeBank[2];
};

// Type code 11, union discriminator 1. Both a post account number and a clearing number are added
// to the details in the base.
class PTTPayment : public GeneralPaymentWithDetails {
public:
    PTTPayment();
    PTTPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
               SignStatusType signStatus, NotificationType notification,
               const SaragonCalendar& executionDate, const RWCString* beneficiary,
               const RWCString* payee, const Monetary& transferredAmount,
               const RWCString& bookingText, const AccountNumber& debitAccount,
               const RWCString& beneficiaryAccountNr, const RWCString* message,
               const RWCString& postAccountNr, const RWCString& clearingNr);

    SrgListElem* clone() const override;
    void setData(const PaymentHeader_Payment& payment) override;
    void toCorbaStructure(PaymentHeader_Payment& payment) const override;

    RWCString getPostAccountNr() const { return mPostAccountNr; }
    RWCString getClearingNr() const { return mClearingNr; }
    void setPostAccountNr(const RWCString& number) { mPostAccountNr = number; }
    void setClearingNr(const RWCString& number) { mClearingNr = number; }

private:
    RWCString mPostAccountNr;
    RWCString mClearingNr;
};

// Type code 14, union discriminator 0. The clearing number is the one field this kind adds to the
// details in the base.
class SwissBankPayment : public GeneralPaymentWithDetails {
public:
    SwissBankPayment();
    SwissBankPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                     SignStatusType signStatus, NotificationType notification,
                     const SaragonCalendar& executionDate, const RWCString* beneficiary,
                     const RWCString* payee, const Monetary& transferredAmount,
                     const RWCString& bookingText, const AccountNumber& debitAccount,
                     const RWCString& beneficiaryAccountNr, const RWCString* message,
                     const RWCString& clearingNr);

    SrgListElem* clone() const override;
    void setData(const PaymentHeader_Payment& payment) override;
    void toCorbaStructure(PaymentHeader_Payment& payment) const override;

    RWCString getClearingNr() const { return mClearingNr; }
    void setClearingNr(const RWCString& number) { mClearingNr = number; }

private:
    RWCString mClearingNr;
};

// Raises 76014 with the class's text; the concrete classes call it when their type code was
// overwritten by an assignment from another kind.
[[noreturn]] void srgRaiseWrongPaymentClass(const char* text, const char* file, int line);

// A kind joined with its category: the category's data is read first and written first.
// Self is the concrete class, so that a copy keeps it. The full constructor takes the kind's
// arguments followed by the category's.
template <class Self, class Kind, class Category, int Code>
class CategorizedPayment : public Kind, public Category {
    // How many constructor arguments at the end of the list belong to the category: 2 for
    // SinglePayment, 5 for anything else. A further category with another count needs its own case
    // here.
    static constexpr std::size_t CATEGORY_ARGS = std::is_same_v<Category, SinglePayment> ? 2 : 5;

    // args is a tuple of references to the constructor arguments. K numbers those of the kind from
    // 0; C numbers those of the category and is shifted by the kind's count. An ESRPaymentSingle
    // takes 15 arguments: K runs from 0 to 12, and C, being 0 and 1, picks elements 13 and 14.
    template <class Args, std::size_t... K, std::size_t... C>
    CategorizedPayment(Args&& args, std::index_sequence<K...>, std::index_sequence<C...>)
        : Kind(std::get<K>(args)...), Category(std::get<sizeof...(K) + C>(args)...) {
        // This has to happen in the body, after the kind's constructor has stored its own code.
        // For ESRPaymentSingle the 5 set by ESRPayment becomes 6 here.
        this->mPaymentType = Code;
    }

public:
    static constexpr int TYPE_CODE = Code;

    CategorizedPayment() { this->mPaymentType = Code; }
    // The length test keeps two other calls away from this template. One argument never matches,
    // so copying a non-const object still picks the copy constructor. Nor does the three-argument
    // call to the private constructor match, since a single payment needs more than 3 arguments
    // and a standing order more than 6.
    template <class... A, std::enable_if_t<(sizeof...(A) > CATEGORY_ARGS + 1), int> = 0>
    explicit CategorizedPayment(A&&... args)
        : CategorizedPayment(std::forward_as_tuple(args...),
                             std::make_index_sequence<sizeof...(A) - CATEGORY_ARGS>(),
                             std::make_index_sequence<CATEGORY_ARGS>()) {}

    // The cast holds because each concrete class passes itself as Self. The result is null if
    // there is no memory for the object, so callers must test it; an exception from copying a
    // member still gets through.
    SrgListElem* clone() const override {
        return new (std::nothrow) Self(static_cast<const Self&>(*this));
    }
    void setData(const PaymentHeader_Payment& payment) override;
    void toCorbaStructure(PaymentHeader_Payment& payment) const override;
};

// The three texts are only declared here. Each class also needs its SRG_TEXTS entry in
// PaymentOrder.cpp, or the program doesn't link. The constructors are inherited, so a concrete
// class takes exactly the arguments the template accepts.
#define SRG_CONCRETE_PAYMENT(Name, Kind, Category, Code)                                           \
    class Name : public CategorizedPayment<Name, Kind, Category, Code> {                           \
    public:                                                                                        \
        using CategorizedPayment::CategorizedPayment;                                              \
        /* 76014's text, and the traces around setData and toCorbaStructure (or null) */           \
        static const char* const WRONG_CLASS;                                                      \
        static const char* const SET_DATA_TRACE;                                                   \
        static const char* const TO_CORBA_TRACE;                                                   \
    }

// Codes go in threes: the plain kind, its single payment, its standing order. Account transfers
// have 2, 3 and 4, Swiss bank payments 14, 15 and 16. Code 1 belongs to GeneralPaymentWithDetails.
// A code must stay unique, since toCorbaStructure recognises the class by it.
SRG_CONCRETE_PAYMENT(AccountTransferPaymentSingle, AccountTransferPayment, SinglePayment, 3);
SRG_CONCRETE_PAYMENT(AccountTransferPaymentStanding, AccountTransferPayment, StandingOrder, 4);
SRG_CONCRETE_PAYMENT(ESRPaymentSingle, ESRPayment, SinglePayment, 6);
SRG_CONCRETE_PAYMENT(ESRPaymentStanding, ESRPayment, StandingOrder, 7);
SRG_CONCRETE_PAYMENT(ForeignPaymentSingle, ForeignPayment, SinglePayment, 9);
SRG_CONCRETE_PAYMENT(ForeignPaymentStanding, ForeignPayment, StandingOrder, 10);
SRG_CONCRETE_PAYMENT(PTTPaymentSingle, PTTPayment, SinglePayment, 12);
SRG_CONCRETE_PAYMENT(PTTPaymentStanding, PTTPayment, StandingOrder, 13);
SRG_CONCRETE_PAYMENT(SwissBankPaymentSingle, SwissBankPayment, SinglePayment, 15);
SRG_CONCRETE_PAYMENT(SwissBankPaymentStanding, SwissBankPayment, StandingOrder, 16);

#undef SRG_CONCRETE_PAYMENT

template <class Self, class Kind, class Category, int Code>
void CategorizedPayment<Self, Kind, Category, Code>::setData(const PaymentHeader_Payment& payment) {
    if (Self::SET_DATA_TRACE)
        srgTraceEnter(Self::SET_DATA_TRACE);
    // With the category first, a standing order given to a single payment throws 76004 before any
    // member of the kind has changed.
    Category::setData(srgPaymentCategory(payment));
    // Naming the base switches off virtual dispatch; a virtual call would come straight back to
    // this method. The type code isn't touched, as it belongs to the class and not to the data.
    Kind::setData(payment);
    if (Self::SET_DATA_TRACE)
        srgTraceLeave(Self::SET_DATA_TRACE);
}

template <class Self, class Kind, class Category, int Code>
void CategorizedPayment<Self, Kind, Category, Code>::toCorbaStructure(
    PaymentHeader_Payment& payment) const {
    if (Self::TO_CORBA_TRACE)
        srgTraceEnter(Self::TO_CORBA_TRACE);
    // The check stands before the first write, so a refused object leaves payment as it was. An
    // ESRPaymentSingle that took over the code of a PTTPaymentSingle holds 12 instead of 6 and
    // stops here.
    if (this->getPaymentType() != Code)
        srgRaiseWrongPaymentClass(Self::WRONG_CLASS, __FILE__, __LINE__);
    // The category fills payment.category, the kind fills payment.data and the shared fields. If
    // the kind throws, the category is already written, so the caller shouldn't send the structure
    // after an exception.
    Category::toCorbaStructure(payment);
    Kind::toCorbaStructure(payment);
    if (Self::TO_CORBA_TRACE)
        srgTraceLeave(Self::TO_CORBA_TRACE);
}
