/*
 * Copies the server's answer to a submit into the two submit data classes. The overload for the
 * discriminated union checks the discriminator before it reads an arm, then hands that arm to the
 * overload that copies the fields: values up to 3 take the general arm, 4 takes the account
 * transfer arm.
 */
#include "PaymentSubmitData.h"

#include "ApiMapper.h"
#include "PaymentOrder.h"
#include "saragon.h"

void NormalSubmitData::setData(const PaymentHeader_SubmitData& data) {
    if (data.discriminator > 3)
        throw SaragonException(76017, RWCString("wrong submit data type encountered!"), SRG_POS);
    const PaymentHeader_GeneralSubmitData general = data.general();
    setData(general);
}

void NormalSubmitData::setData(const PaymentHeader_GeneralSubmitData& data) {
    ApiMapper::map(data.paymentId.id, mPaymentId);
    mSignStatus = GeneralPayment::signStatusFromServer(data.signatureStatus);
}

void AccountTransferSubmitData::setData(const PaymentHeader_SubmitData& data) {
    if (data.discriminator != 4)
        throw SaragonException(76017, RWCString("wrong submit data type encountered!"), SRG_POS);
    const PaymentHeader_AccTransferSubmitData transfer = data.accTransfer();
    setData(transfer);
}

void AccountTransferSubmitData::setData(const PaymentHeader_AccTransferSubmitData& data) {
    RWCString id;
    ApiMapper::map(data.paymentId.id, id);
    // The base class keeps its fields private, so the id goes through a local string and the
    // setters.
    setPaymentID(id);
    setSignatureStatus(GeneralPayment::signStatusFromServer(data.signatureStatus));
    mExecutionDate.setData(data.executionDate);
}
