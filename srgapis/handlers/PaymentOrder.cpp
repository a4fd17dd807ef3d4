/*
 * Moves payments between the API's objects and the server's CORBA structures and checks the enum
 * numbers in both directions. A kind's setData first tests the discriminator of the kind union,
 * then copies its own fields and ends in GeneralPayment::setData for the shared ones.
 * toCorbaStructure fills a local branch structure, stores it in the union and has GeneralPayment
 * write the rest. Values are checked while they are copied, so an exception can leave the target
 * partly filled.
 */
#include "PaymentOrder.h"

#include "ApiLogger.h"
#include "ApiMapper.h"
#include "PaymentKinds.h"
#include "saragon.h"

#include <new>

namespace {

// Being noreturn, it lets a function such as signStatusToServer end in a raise without a return
// value.
[[noreturn]] void raise(int code, const char* text, const char* file, int line) {
    throw SaragonException(code, RWCString(text), srgSourcePosition(file, line));
}
// A macro, so that __FILE__ and __LINE__ name the failing check and not this helper.
#define SRG_RAISE(code, text) raise(code, text, __FILE__, __LINE__)

// A server text member gets its own copy.
void put(CORBA_String_mgr_1_0& member, const RWCString& text) {
    // The string manager takes ownership of a char pointer assigned to it and frees it later. The
    // text behind c_str() belongs to the RWCString, so it has to be duplicated first.
    member = CORBA_string_dup(text.c_str());
}

// A server text read whole, without the mapper's cut.
RWCString whole(const CORBA_String_mgr_1_0& member) {
    // The test keeps a null pointer away from the RWCString constructor; such a member is read as
    // an empty text.
    return RWCString(member.in() ? member.in() : "");
}

// The instruction lines go into server strings but may hold no more than four characters.
void putShort(CORBA_String_mgr_1_0& member, const RWCString& text) {
    // "ABCD" passes and "ABCDE" throws. The exception is an ArrayIndexOutOfBoundsException without
    // a number, unlike the SaragonException of the other checks here.
    if (text.size() > 4)
        throw ArrayIndexOutOfBoundsException("RWCString doesn't fit into char - Array");
    put(member, text);
}

} // namespace

// Hands out a reference into payment, not a copy, so it is valid only as long as payment is.
// CategorizedPayment::setData passes it on to the category.
const PaymentHeader_PaymentCatData& srgPaymentCategory(const PaymentHeader_Payment& payment) {
    return payment.category;
}

// Gives the template in PaymentKinds.h a way to raise, which is local to this file. The file and
// line are those of the template's check.
void srgRaiseWrongPaymentClass(const char* text, const char* file, int line) {
    raise(76014, text, file, line);
}

// ---- PaymentKey

void PaymentKey::setData(const Global_PaymentKey& key) {
    // The payment id sits one level deeper than the client id, in a structure of its own;
    // toCorbaStructure writes it back to the same place.
    ApiMapper::map(key.paymentId.id, mPaymentId);
    ApiMapper::map(key.clientId, mClientId);
    mCustomer.setData(key.customerId);
}

// The strings are duplicated into key, so key stays valid after this object is gone.
void PaymentKey::toCorbaStructure(Global_PaymentKey& key) const {
    mCustomer.toCorbaStructure(key.customerId);
    put(key.clientId, mClientId);
    put(key.paymentId.id, mPaymentId);
}

// ---- GeneralPayment

GeneralPayment::GeneralPayment() = default;

// beneficiary and payee must each point to four strings. The enum values are stored unchecked;
// toCorbaStructure refuses unknown ones. The type code isn't set here but in the bodies of the
// derived constructors.
GeneralPayment::GeneralPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                               SignStatusType signStatus, NotificationType notification,
                               const SaragonCalendar& executionDate, const RWCString* beneficiary,
                               const RWCString* payee, const Monetary& transferredAmount,
                               const RWCString& bookingText, const AccountNumber& debitAccount)
    : mMaySign(maySign), mPaymentKey(key), mPaymentStatus(status), mSignStatus(signStatus),
      mNotification(notification), mExecutionDate(executionDate),
      mTransferredAmount(transferredAmount), mBookingText(bookingText),
      mDebitAccount(debitAccount) {
    copyLines(beneficiary, mBeneficiary, 4);
    copyLines(payee, mPayee, 4);
}

// Both arrays must hold at least count strings, as neither the length nor a null pointer is
// checked. The fixed counts of the callers, 4 or 2, match the member arrays.
void GeneralPayment::copyLines(const RWCString* from, RWCString* to, int count) {
    for (int i = 0; i < count; ++i)
        to[i] = from[i];
}

SrgListElem* GeneralPayment::clone() const {
    // Copies the general part only, so each derived class overrides clone; without that, a copy
    // made through a base pointer would lose the derived fields. Null means there was no memory
    // for the object.
    return new (std::nothrow) GeneralPayment(*this);
}

// The API and the server number the notifications differently, so the value is an index into a
// table: 0 is sent as 2 and 3 as 1. The range test must come first, because it guards the array
// access. The parameter is an int so that negative values are caught too.
std::uint32_t GeneralPayment::notificationToServer(int notification) {
    static const std::uint32_t SERVER[] = {2, 3, 0, 1};
    if (notification < 0 || notification > 3)
        SRG_RAISE(76007, "Unknown payment notification encountered.");
    return SERVER[notification];
}

// The way back from the server's numbers: code 0 is SINGLE_NOTIFICATION and code 2
// MULTIPLE_NOTIFICATION. The code is unsigned, so one upper bound is enough. A new notification
// needs an entry in both tables and a higher bound in both functions.
NotificationType GeneralPayment::notificationFromServer(std::uint32_t code) {
    static const NotificationType API[] = {SINGLE_NOTIFICATION, SINGLE_WITH_AVIS_NOTIFICATION,
                                           MULTIPLE_NOTIFICATION, MULTIPLE_WITH_TOTAL_NOTIFICATION};
    if (code > 3)
        SRG_RAISE(76007, "Unknown payment notification encountered.");
    return API[code];
}

// Names each status instead of casting it, so the result doesn't depend on how SignStatusType is
// numbered.
std::uint32_t GeneralPayment::signStatusToServer(int status) {
    switch (status) {
    case FULLY_SIGNED:
        return 2;
    case PARTIALLY_SIGNED:
        return 1;
    case NOT_SIGNED:
        return 0;
    default:
        SRG_RAISE(76008, "Unknown payment signature encountered.");
    }
}

// The order of the table must mirror the switch in signStatusToServer: position 2 is FULLY_SIGNED,
// which is sent as 2.
SignStatusType GeneralPayment::signStatusFromServer(std::uint32_t code) {
    static const SignStatusType API[] = {NOT_SIGNED, PARTIALLY_SIGNED, FULLY_SIGNED};
    if (code > 2)
        SRG_RAISE(76008, "Unknown payment signature encountered.");
    return API[code];
}

// The kinds call this last, after their own fields. A failed check keeps what was read before it:
// with payment status 2 the key is already the new one while the debit account is still the old
// one.
void GeneralPayment::setData(const PaymentHeader_Payment& payment) {
    srgTraceEnter("GeneralPayment::setData");
    mPaymentKey.setData(payment.paymentKey);
    // The status is unsigned, so this leaves 0 and 1, and the cast below can't produce an unknown
    // value.
    if (payment.paymentStatus > 1)
        SRG_RAISE(76005, "Unknown payment status encountered.");
    mPaymentStatus = static_cast<PaymentStatus>(payment.paymentStatus);
    mDebitAccount.setData(payment.debitAccount);
    // textLines1 holds the beneficiary and textLines2 the payee; toCorbaStructure has to use the
    // same pairing.
    for (int i = 0; i < 4; ++i) {
        ApiMapper::map(payment.textLines1[i], mBeneficiary[i]);
        ApiMapper::map(payment.textLines2[i], mPayee[i]);
    }
    mTransferredAmount.setData(payment.transferredAmount);
    mExecutionDate.setData(payment.executionDate);
    mNotification = notificationFromServer(payment.notification);
    ApiMapper::map(payment.bookingText, mBookingText);
    mSignStatus = signStatusFromServer(payment.signInfo.signStatus);
    // A payment may be signed exactly while an approval is missing, so the server's flag is taken
    // over as 1 or 0.
    mMaySign = payment.signInfo.approvalMissing ? 1 : 0;
    srgTraceLeave("GeneralPayment::setData");
}

// Writes the fields shared by all kinds, but neither payment.category nor payment.data; those
// belong to the category and the kind.
void GeneralPayment::toCorbaStructure(PaymentHeader_Payment& payment) const {
    srgTraceEnter("GeneralPayment::toCorbaStructure");
    mDebitAccount.toCorbaStructure(payment.debitAccount);
    mExecutionDate.toCorbaStructure(payment.executionDate);
    for (int i = 0; i < 4; ++i) {
        put(payment.textLines1[i], mBeneficiary[i]);
        put(payment.textLines2[i], mPayee[i]);
    }
    mTransferredAmount.toCorbaStructure(payment.transferredAmount);
    payment.notification = notificationToServer(mNotification);
    put(payment.bookingText, mBookingText);
    payment.signInfo.signStatus = signStatusToServer(mSignStatus);
    // Only 1 counts as true; another nonzero value would be sent as no missing approval.
    payment.signInfo.approvalMissing = mMaySign == 1;
    mPaymentKey.toCorbaStructure(payment.paymentKey);
    // Setters and constructors can leave an unknown status in the member, so it is checked again
    // on the way out. By now the other shared fields are written.
    if (mPaymentStatus != IN_PROCESS && mPaymentStatus != PAYMENT_STATUS_1)
        SRG_RAISE(76005, "Unknown payment status encountered.");
    payment.paymentStatus = static_cast<std::uint32_t>(mPaymentStatus);
    srgTraceLeave("GeneralPayment::toCorbaStructure");
}

// ---- GeneralPaymentWithDetails

GeneralPaymentWithDetails::GeneralPaymentWithDetails() {
    // Runs after the base constructor and before the body of a derived one, which replaces the 1
    // with the code of its kind, for example 8 in ForeignPayment.
    mPaymentType = 1;
}

GeneralPaymentWithDetails::GeneralPaymentWithDetails(
    SrgBoolean maySign, const PaymentKey& key, PaymentStatus status, SignStatusType signStatus,
    NotificationType notification, const SaragonCalendar& executionDate,
    const RWCString* beneficiary, const RWCString* payee, const Monetary& transferredAmount,
    const RWCString& bookingText, const AccountNumber& debitAccount,
    const RWCString& beneficiaryAccountNr, const RWCString* message)
    : GeneralPayment(maySign, key, status, signStatus, notification, executionDate, beneficiary,
                     payee, transferredAmount, bookingText, debitAccount),
      mBeneficiaryAccountNr(beneficiaryAccountNr) {
    // message must point to four strings, like beneficiary and payee.
    copyLines(message, mMessage, 4);
    mPaymentType = 1;
}

SrgListElem* GeneralPaymentWithDetails::clone() const {
    return new (std::nothrow) GeneralPaymentWithDetails(*this);
}

// A template because the foreign, PTT and Swiss bank structures are separate types that share the
// member names accountNr and addressLines. d is the active branch of payment.data, so the caller
// must have tested the discriminator first.
template <class Detail>
void GeneralPaymentWithDetails::setDetails(const PaymentHeader_Payment& payment, const Detail& d) {
    srgTraceEnter("GeneralPaymentWithDetails::setData");
    ApiMapper::map(d.accountNr, mBeneficiaryAccountNr);
    for (int i = 0; i < 4; ++i)
        mMessage[i] = whole(d.addressLines[i]);
    // The shared part comes last. The call names GeneralPayment because a plain setData would be
    // virtual and lead back to the kind that called setDetails.
    GeneralPayment::setData(payment);
    srgTraceLeave("GeneralPaymentWithDetails::setData");
}

// Fills the caller's local branch structure and the shared fields of payment, but doesn't store d
// in the union. The caller has to do that afterwards, since the union keeps its own copy and later
// changes to d wouldn't reach it.
template <class Detail>
void GeneralPaymentWithDetails::detailsToCorba(PaymentHeader_Payment& payment, Detail& d) const {
    put(d.accountNr, mBeneficiaryAccountNr);
    for (int i = 0; i < 4; ++i)
        put(d.addressLines[i], mMessage[i]);
    GeneralPayment::toCorbaStructure(payment);
}

// ---- SinglePayment and StandingOrder

void SinglePayment::setData(const PaymentHeader_PaymentCatData& category) {
    // A CORBA union may only be read through its active branch, so the test has to precede
    // single(). Here 0 selects the single payment and 1 the standing order.
    if (category.discriminator != 0)
        SRG_RAISE(76004, "paymentData doesn't represent a single payment.");
    const PaymentHeader_SingleData& data = category.single();
    mSalary = data.salary ? 1 : 0;
    // Status 0 to 2 is known. On a higher one mSalary is already replaced while mStatus keeps its
    // old value.
    if (data.status > 2)
        SRG_RAISE(76005, "Unknown status encountered.");
    mStatus = static_cast<SinglePaymentStatus>(data.status);
}

void SinglePayment::toCorbaStructure(PaymentHeader_Payment& payment) const {
    srgTraceEnter("SinglePayment::toCorbaStructure");
    PaymentHeader_SingleData data;
    data.salary = mSalary == 1;
    if (mStatus < 0 || mStatus > 2)
        SRG_RAISE(76005, "Unknown payment status encountered.");
    data.status = static_cast<std::uint32_t>(mStatus);
    // Stores the branch and sets the discriminator to match. As this follows the status check, an
    // unknown status leaves payment.category unchanged.
    payment.category.single(data);
    srgTraceLeave("SinglePayment::toCorbaStructure");
}

void StandingOrder::setData(const PaymentHeader_PaymentCatData& category) {
    // Discriminator 1 is the standing order; anything else gets 76009, where a single payment uses
    // 76004.
    if (category.discriminator != 1)
        SRG_RAISE(76009, "paymentData doesn't represent a standing order.");
    const PaymentHeader_StandingData& data = category.standing();
    if (data.status > 2)
        SRG_RAISE(76005, "Unknown standing order status encountered.");
    mStatus = static_cast<StandingOrderStatus>(data.status);
    // Five periodicities are known, 0 to 4. They have a code of their own, 76010, while the status
    // uses 76005. If this check fails, mStatus is already replaced and the dates are not.
    if (data.periodicity > 4)
        SRG_RAISE(76010, "Unknown standing order status encountered.");
    mPeriodicity = static_cast<Periodicity>(data.periodicity);
    mFirstExecutionDate.setData(data.firstExecutionDate);
    mLastExecutionDate.setData(data.lastExecutionDate);
    mExecutionDay = data.executionDay;
}

void StandingOrder::toCorbaStructure(PaymentHeader_Payment& payment) const {
    PaymentHeader_StandingData data;
    // Both bounds are tested because the member is an enum that a cast can fill with any number.
    // The checks work on the local structure, so payment is untouched when one fails.
    if (mStatus < 0 || mStatus > 2)
        SRG_RAISE(76005, "Unknown standing order status encountered.");
    data.status = static_cast<std::uint32_t>(mStatus);
    if (mPeriodicity < 0 || mPeriodicity > 4)
        SRG_RAISE(76010, "Unknown standing order status encountered.");
    data.periodicity = static_cast<std::uint32_t>(mPeriodicity);
    mFirstExecutionDate.toCorbaStructure(data.firstExecutionDate);
    mLastExecutionDate.toCorbaStructure(data.lastExecutionDate);
    // Keeps the low 16 bits and reads them as a signed number: 31 stays 31, and -1 becomes 65535
    // and then -1 again.
    data.executionDay = static_cast<std::int16_t>(static_cast<std::uint16_t>(mExecutionDay));
    payment.category.standing(data);
}

// ---- AccountTransferPayment

AccountTransferPayment::AccountTransferPayment() {
    // The plain kind's code; CategorizedPayment overwrites it with 3 or 4 once this constructor is
    // done.
    mPaymentType = 2;
}

AccountTransferPayment::AccountTransferPayment(
    SrgBoolean maySign, const PaymentKey& key, PaymentStatus status, SignStatusType signStatus,
    NotificationType notification, const SaragonCalendar& executionDate,
    const RWCString* beneficiary, const RWCString* payee, const Monetary& transferredAmount,
    const RWCString& bookingText, const AccountNumber& debitAccount,
    const SaragonCalendar& valuationDate, const AccountNumber& beneficiaryAccount,
    const Monetary& payeeAmount, SrgBoolean debit, Conversion conversion, const CurrencyRate& rate1,
    const CurrencyRate& rate2, const RWCString* message)
    : GeneralPayment(maySign, key, status, signStatus, notification, executionDate, beneficiary,
                     payee, transferredAmount, bookingText, debitAccount),
      mValuationDate(valuationDate), mBeneficiaryAccount(beneficiaryAccount),
      mPayeeAmount(payeeAmount), mDebit(debit), mConversion(conversion), mRate1(rate1),
      mRate2(rate2) {
    // Arrays can't be copied in the initializer list from a pointer, so the four lines are
    // assigned here.
    copyLines(message, mMessage, 4);
    mPaymentType = 2;
}

SrgListElem* AccountTransferPayment::clone() const {
    return new (std::nothrow) AccountTransferPayment(*this);
}

void AccountTransferPayment::setData(const PaymentHeader_Payment& payment) {
    // Branch 4 is the account transfer. The test comes before the first assignment, so a payment
    // of another kind leaves the object unchanged.
    if (payment.data.discriminator != 4)
        SRG_RAISE(76006, "paymentData doesn't represent an account transfer.");
    const PaymentHeader_AccountTransferData& data = payment.data.accountTransfer();
    for (int i = 0; i < 4; ++i)
        mMessage[i] = whole(data.messageLines[i]);
    // Joins the server's separate date and time in one member; toCorbaStructure splits it again
    // into the same two fields.
    mValuationDate.setData(data.executionDate, data.executionTime);
    mBeneficiaryAccount.setData(data.beneficiaryAccountNr);
    mPayeeAmount.setData(data.payeeAmount);
    mDebit = data.debit ? 1 : 0;
    // A conversion of 10 or more stops the read here: message, date, account, payee amount and
    // debit are new, while the rates and the shared fields are still the old ones.
    if (data.conversion > 9)
        SRG_RAISE(76013, "Unknown conversion type encountered.");
    mConversion = static_cast<Conversion>(data.conversion);
    mRate1.setData(data.currencyRate1);
    mRate2.setData(data.currencyRate2);
    GeneralPayment::setData(payment);
}

void AccountTransferPayment::toCorbaStructure(PaymentHeader_Payment& payment) const {
    srgTraceEnter("AccountTransferPayment::toCorbaStructure");
    PaymentHeader_AccountTransferData data;
    mValuationDate.toCorbaStructure(data.executionDate, data.executionTime);
    mBeneficiaryAccount.toCorbaStructure(data.beneficiaryAccountNr);
    mPayeeAmount.toCorbaStructure(data.payeeAmount);
    data.debit = mDebit == 1;
    // setConversion accepts anything, so the range is tested before the number goes to the server.
    // payment.data is still untouched at this point.
    if (mConversion < 0 || mConversion > 9)
        SRG_RAISE(76013, "Unknown conversion type encountered.");
    data.conversion = static_cast<std::uint32_t>(mConversion);
    mRate1.toCorbaStructure(data.currencyRate1);
    mRate2.toCorbaStructure(data.currencyRate2);
    srgTrace("initializing Payment Message");
    for (int i = 0; i < 4; ++i)
        put(data.messageLines[i], mMessage[i]);
    srgTrace("initializing Payment Message successful");
    srgTrace("initializing PaymentHeader_PaymentTypeData");
    // Builds the whole union aside and assigns it in one step, which replaces the branch and the
    // discriminator of payment.data together.
    PaymentHeader_PaymentData kind;
    kind.accountTransfer(data);
    srgTrace("initialization PaymentHeader_PaymentTypeData successful");
    payment.data = kind;
    GeneralPayment::toCorbaStructure(payment);
    srgTraceLeave("AccountTransferPayment::toCorbaStructure");
}

// ---- ESRPayment

ESRPayment::ESRPayment() {
    mPaymentType = 5;
}

ESRPayment::ESRPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                       SignStatusType signStatus, NotificationType notification,
                       const SaragonCalendar& executionDate, const RWCString* beneficiary,
                       const RWCString* payee, const Monetary& transferredAmount,
                       const RWCString& bookingText, const AccountNumber& debitAccount,
                       const RWCString& referenceNr, const RWCString& postAccountNr)
    : GeneralPayment(maySign, key, status, signStatus, notification, executionDate, beneficiary,
                     payee, transferredAmount, bookingText, debitAccount),
      mReferenceNr(referenceNr), mPostAccountNr(postAccountNr) {
    // Replaced by 6 for the single payment and 7 for the standing order.
    mPaymentType = 5;
}

SrgListElem* ESRPayment::clone() const {
    return new (std::nothrow) ESRPayment(*this);
}

void ESRPayment::setData(const PaymentHeader_Payment& payment) {
    srgTraceEnter("ESRPayment::setData");
    // Discriminator 2 is the ESR branch, and esr() may be called only after this test.
    if (payment.data.discriminator != 2)
        SRG_RAISE(76006, "paymentData doesn't represent an ESR payment.");
    const PaymentHeader_EsrData& data = payment.data.esr();
    ApiMapper::map(data.postAccountNr, mPostAccountNr);
    ApiMapper::map(data.referenceNr, mReferenceNr);
    // Both own texts are already replaced if a check in the shared part throws.
    GeneralPayment::setData(payment);
    srgTraceLeave("ESRPayment::setData");
}

void ESRPayment::toCorbaStructure(PaymentHeader_Payment& payment) const {
    PaymentHeader_EsrData data;
    put(data.referenceNr, mReferenceNr);
    put(data.postAccountNr, mPostAccountNr);
    // The union takes a deep copy and switches to the esr branch, so the local structure may go
    // out of scope. Here the branch is stored before the shared fields are written; the kinds with
    // details do it the other way round.
    payment.data.esr(data);
    GeneralPayment::toCorbaStructure(payment);
}

// ---- ForeignPayment

ForeignPayment::ForeignPayment() {
    mPaymentType = 8;
}

ForeignPayment::ForeignPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                               SignStatusType signStatus, NotificationType notification,
                               const SaragonCalendar& executionDate, const RWCString* beneficiary,
                               const RWCString* payee, const Monetary& transferredAmount,
                               const RWCString& bookingText, const AccountNumber& debitAccount,
                               const RWCString& beneficiaryAccountNr, const RWCString* message,
                               Fees fees, InstructionOption option, const RWCString& swiftCode,
                               const RWCString* instructionsForXRB,
                               const RWCString* instructionsForPayeeBank)
    : GeneralPaymentWithDetails(maySign, key, status, signStatus, notification, executionDate,
                                beneficiary, payee, transferredAmount, bookingText, debitAccount,
                                beneficiaryAccountNr, message),
      mFees(fees), mOption(option), mSwift(swiftCode) {
    // Four lines for the first array and two for the second; the caller's arrays must be at least
    // that long.
    copyLines(instructionsForXRB, mForXRB, 4);
    copyLines(instructionsForPayeeBank, mForPayeeBank, 2);
    mPaymentType = 8;
}

SrgListElem* ForeignPayment::clone() const {
    return new (std::nothrow) ForeignPayment(*this);
}

void ForeignPayment::setData(const PaymentHeader_Payment& payment) {
    // Branch 3 is the foreign payment. With another discriminator nothing in the object changes.
    if (payment.data.discriminator != 3)
        SRG_RAISE(76006, "paymentData doesn't represent a foreign bank payment.");
    const PaymentHeader_ForeignData& data = payment.data.foreign();
    // Checked before the first assignment, so unknown fees also leave the object as it was. An
    // unknown instruction option is found only after fees and SWIFT code have been replaced.
    if (data.fees > 2)
        SRG_RAISE(76011, "Unknown value for payment Fees encountered.");
    mFees = static_cast<Fees>(data.fees);
    mSwift = ApiMapper::fieldText(data.swiftCode);
    if (data.instructionOption > 3)
        SRG_RAISE(76012, "Unknown instruction for foreign payment.");
    mOption = static_cast<InstructionOption>(data.instructionOption);
    // Read whole, without a length test. The limit of four characters applies only when the lines
    // are written, so a longer line from the server can be held and shown but not sent back.
    for (int i = 0; i < 4; ++i)
        mForXRB[i] = whole(data.instructionLines1[i]);
    for (int i = 0; i < 2; ++i)
        mForPayeeBank[i] = whole(data.instructionLines2[i]);
    // Reads the account, the message lines and then the shared fields, so it closes the read.
    setDetails(payment, data);
}

void ForeignPayment::toCorbaStructure(PaymentHeader_Payment& payment) const {
    PaymentHeader_ForeignData data;
    // The SWIFT code isn't duplicated with put like the other texts but goes through the mapper,
    // with 12 as the size for this field.
    ApiMapper::map(mSwift, data.swiftCode, 12);
    if (mFees < 0 || mFees > 2)
        SRG_RAISE(76011, "Unknown value for payment Fees encountered.");
    data.fees = static_cast<std::uint32_t>(mFees);
    if (mOption < 0 || mOption > 3)
        SRG_RAISE(76012, "Unknown instruction for foreign payment.");
    data.instructionOption = static_cast<std::uint32_t>(mOption);
    // A line that is too long throws here, before detailsToCorba, so the shared fields of payment
    // and its kind union are not yet written.
    for (int i = 0; i < 4; ++i)
        putShort(data.instructionLines1[i], mForXRB[i]);
    for (int i = 0; i < 2; ++i)
        putShort(data.instructionLines2[i], mForPayeeBank[i]);
    // Must precede foreign(data), because it still fills the account and the message lines in
    // data.
    detailsToCorba(payment, data);
    payment.data.foreign(data);
}

// ---- PTTPayment

PTTPayment::PTTPayment() {
    mPaymentType = 11;
}

PTTPayment::PTTPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                       SignStatusType signStatus, NotificationType notification,
                       const SaragonCalendar& executionDate, const RWCString* beneficiary,
                       const RWCString* payee, const Monetary& transferredAmount,
                       const RWCString& bookingText, const AccountNumber& debitAccount,
                       const RWCString& beneficiaryAccountNr, const RWCString* message,
                       const RWCString& postAccountNr, const RWCString& clearingNr)
    : GeneralPaymentWithDetails(maySign, key, status, signStatus, notification, executionDate,
                                beneficiary, payee, transferredAmount, bookingText, debitAccount,
                                beneficiaryAccountNr, message),
      mPostAccountNr(postAccountNr), mClearingNr(clearingNr) {
    // The concrete classes turn this into 12 or 13.
    mPaymentType = 11;
}

SrgListElem* PTTPayment::clone() const {
    return new (std::nothrow) PTTPayment(*this);
}

void PTTPayment::setData(const PaymentHeader_Payment& payment) {
    srgTraceEnter("PTTPayment::setData");
    // The PTT branch has discriminator 1. Post account and clearing number are read first, then
    // setDetails takes the rest from the same branch.
    if (payment.data.discriminator != 1)
        SRG_RAISE(76006, "paymentData doesn't represent a PTT payment.");
    const PaymentHeader_PttData& data = payment.data.ptt();
    mClearingNr = ApiMapper::fieldText(data.clearingNr);
    ApiMapper::map(data.postAccountNr, mPostAccountNr);
    setDetails(payment, data);
    srgTraceLeave("PTTPayment::setData");
}

void PTTPayment::toCorbaStructure(PaymentHeader_Payment& payment) const {
    PaymentHeader_PttData data;
    put(data.postAccountNr, mPostAccountNr);
    // The clearing number uses the mapper with size 7, as in SwissBankPayment; a change of the
    // size has to be made in both.
    ApiMapper::map(mClearingNr, data.clearingNr, 7);
    detailsToCorba(payment, data);
    // Comes last, when data is complete. If the shared part throws in detailsToCorba, the kind
    // union of payment keeps its old content.
    payment.data.ptt(data);
}

// ---- SwissBankPayment

SwissBankPayment::SwissBankPayment() {
    mPaymentType = 14;
}

SwissBankPayment::SwissBankPayment(SrgBoolean maySign, const PaymentKey& key, PaymentStatus status,
                                   SignStatusType signStatus, NotificationType notification,
                                   const SaragonCalendar& executionDate,
                                   const RWCString* beneficiary, const RWCString* payee,
                                   const Monetary& transferredAmount, const RWCString& bookingText,
                                   const AccountNumber& debitAccount,
                                   const RWCString& beneficiaryAccountNr, const RWCString* message,
                                   const RWCString& clearingNr)
    : GeneralPaymentWithDetails(maySign, key, status, signStatus, notification, executionDate,
                                beneficiary, payee, transferredAmount, bookingText, debitAccount,
                                beneficiaryAccountNr, message),
      mClearingNr(clearingNr) {
    // Becomes 15 or 16 in the concrete classes.
    mPaymentType = 14;
}

SrgListElem* SwissBankPayment::clone() const {
    return new (std::nothrow) SwissBankPayment(*this);
}

void SwissBankPayment::setData(const PaymentHeader_Payment& payment) {
    // 0 is a real branch here, the Swiss bank payment, and doesn't mean that the union is empty.
    if (payment.data.discriminator != 0)
        SRG_RAISE(76006, "paymentData doesn't represent a swiss bank payment.");
    const PaymentHeader_SwissBankData& data = payment.data.swissBank();
    mClearingNr = ApiMapper::fieldText(data.clearingNr);
    setDetails(payment, data);
}

void SwissBankPayment::toCorbaStructure(PaymentHeader_Payment& payment) const {
    PaymentHeader_SwissBankData data;
    ApiMapper::map(mClearingNr, data.clearingNr, 7);
    // Completes data with the account and message lines and writes the shared fields, so it stands
    // before the union is set.
    detailsToCorba(payment, data);
    payment.data.swissBank(data);
}

// ---- The concrete classes' texts

#define SRG_TEXTS(Name, wrong, setDataTrace, toCorbaTrace)                                         \
    const char* const Name::WRONG_CLASS = wrong;                                                   \
    const char* const Name::SET_DATA_TRACE = setDataTrace;                                         \
    const char* const Name::TO_CORBA_TRACE = toCorbaTrace

// A null trace text turns tracing off for that method. This class traces writing only,
// ESRPaymentSingle and PTTPaymentSingle trace reading only, and the other seven have no trace of
// their own. The first text must not be null, as it becomes the message of the 76014 exception.
SRG_TEXTS(AccountTransferPaymentSingle,
          "this class doesn't represent a AccountTransferPaymentSingle", nullptr,
          "AccountTransferPaymentSingle::toCorbaStructure");
SRG_TEXTS(AccountTransferPaymentStanding,
          "this class doesn't represent a AccountTransferPaymentStanding", nullptr, nullptr);
SRG_TEXTS(ESRPaymentSingle, "this class doesn't represent a single ESR payment",
          "ESRPaymentSingle::setData", nullptr);
SRG_TEXTS(ESRPaymentStanding, "this class doesn't represent a standing ESR payment", nullptr,
          nullptr);
SRG_TEXTS(ForeignPaymentSingle, "this class doesn't represent a single foreign payment", nullptr,
          nullptr);
SRG_TEXTS(ForeignPaymentStanding, "this class doesn't represent a standing foreign payment",
          nullptr, nullptr);
SRG_TEXTS(PTTPaymentSingle, "this class doesn't represent a single PTT payment",
          "PTTPaymentSingle::setData", nullptr);
SRG_TEXTS(PTTPaymentStanding, "this class doesn't represent a standing PTT payment", nullptr,
          nullptr);
SRG_TEXTS(SwissBankPaymentSingle, "this class doesn't represent a single swiss bank payment",
          nullptr, nullptr);
SRG_TEXTS(SwissBankPaymentStanding, "this class doesn't represent a standing Swiss bank payment",
          nullptr, nullptr);
