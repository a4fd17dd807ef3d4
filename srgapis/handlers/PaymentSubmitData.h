#pragma once

#include "FileInfo.h"

class PaymentHeader_SubmitData;
class PaymentHeader_GeneralSubmitData;
class PaymentHeader_AccTransferSubmitData;

// The server's answer to a submit: the payment id and its signature status.
class NormalSubmitData {
public:
    NormalSubmitData() = default;
    NormalSubmitData(SignStatusType status, const RWCString& paymentId)
        : mPaymentId(paymentId), mSignStatus(status) {}
    NormalSubmitData(const NormalSubmitData&) = default;
    NormalSubmitData& operator=(const NormalSubmitData&) = default;
    ~NormalSubmitData() = default;

    RWCString getPaymentID() const { return mPaymentId; }
    SignStatusType getSignatureStatus() const { return mSignStatus; }
    void setPaymentID(const RWCString& id) { mPaymentId = id; }
    void setSignatureStatus(SignStatusType status) { mSignStatus = status; }

    void setData(const PaymentHeader_GeneralSubmitData& data);
    // Refuses submit data of an account transfer (76017).
    virtual void setData(const PaymentHeader_SubmitData& data);

private:
    RWCString mPaymentId;
    SignStatusType mSignStatus = NOT_SIGNED;
};

// An account transfer's submit data also carries the execution date and time.
class AccountTransferSubmitData : public NormalSubmitData {
public:
    AccountTransferSubmitData() = default;
    AccountTransferSubmitData(SignStatusType status, const RWCString& paymentId,
                              const SaragonCalendar& executionDate)
        : NormalSubmitData(status, paymentId), mExecutionDate(executionDate) {}

    SaragonCalendar getExecutionDate() const { return mExecutionDate; }
    void setExecutionDate(const SaragonCalendar& date) { mExecutionDate = date; }

    void setData(const PaymentHeader_AccTransferSubmitData& data);
    // Accepts only the account transfer's submit data (76017 otherwise).
    void setData(const PaymentHeader_SubmitData& data) override;

private:
    SaragonCalendar mExecutionDate;
};
