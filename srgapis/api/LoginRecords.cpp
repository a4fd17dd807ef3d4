/*
 * Copies the session service's client structure into a ClientInfo and turns application types into
 * 16-bit numbers. Text goes through ApiMapper, calendars load themselves, and coded fields are
 * checked before they are stored. An unknown language or lock status throws, and the fields
 * assigned before that point keep their new values.
 */
#include "LoginRecords.h"

#include "ApiMapper.h"
#include "saragon.h"

void ClientInfo::setData(const SessionService_ClientInfo_1_1& info) {
    RWCString formOfAddress, name, address;
    ApiMapper::map(info.formOfAddress, formOfAddress);
    ApiMapper::map(info.name, name);
    ApiMapper::map(info.address, address);
    mAddress = ClientAddress(formOfAddress, name, address);
    // Widened with their sign: -1 becomes the largest unsigned count.
    mNrOfAccounts = static_cast<std::uint32_t>(static_cast<std::int32_t>(info.nrOfAccounts));
    mNrOfCustodyAccounts =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(info.nrOfCustodyAccounts));
    mNrOfContracts = static_cast<std::uint32_t>(static_cast<std::int32_t>(info.nrOfContracts));
    mNrOfAssets = static_cast<std::uint32_t>(static_cast<std::int32_t>(info.nrOfAssets));
    mNrOfCustomers = 1;
    // The incoming codes are numbered differently from Language, so a plain cast would pick the
    // wrong one: code 0 is DE, which is 2 in Language, and code 3 is EN, which is 0.
    switch (info.language.code) {
    case 0:
        mLanguage = DE;
        break;
    case 1:
        mLanguage = FR;
        break;
    case 2:
        mLanguage = IT;
        break;
    case 3:
        mLanguage = EN;
        break;
    default:
        throw SaragonException(70004, RWCString("Unknown Language encountered."), SRG_POS);
    }
    ApiMapper::map(info.clientType, mClientType);
    mLoginTime.setData(info.loginTime);
    ApiMapper::map(info.eMail, mEMail);
    ApiMapper::map(info.faxNr, mFaxNr);
    ApiMapper::map(info.telNr, mTelNr);
    mTotalCalls = info.totalCalls;
    // Tested before the cast, so a value above 2 throws and mLockStatus keeps its old one.
    if (info.lockStatus > 2)
        throw SaragonException(
            70017, RWCString("Illegal lock status encountered: ") + std::to_string(info.lockStatus),
            SRG_POS);
    mLockStatus = static_cast<LockStatus>(info.lockStatus);
    mLastCall.setData(info.lastCall);
    mRegistrationDate.setData(info.registrationDate);
    mIndexOfTAN = info.indexOfTAN;
}

std::int16_t LoginInfo::map(ApplicationType type) {
    int value = static_cast<int>(type);
    if (value < 0 || value > 7)
        throw SaragonException(70000, RWCString("Illegal Application Type encountered"), SRG_POS);
    // The result skips 4: type 3 stays 3, 4 becomes 5 and 7 becomes 8.
    return static_cast<std::int16_t>(value < 4 ? value : value + 1);
}
