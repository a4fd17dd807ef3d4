/*
 * Converts between the server's generated types and the API's own values, one overload for each
 * pair of types. Text and number helpers do the basic steps, and the client record conversion is
 * put together from them. Bad input is met in two ways: text that is too long for a field and
 * unknown client types throw, while unknown language codes and flag values leave the target as it
 * was. Callers must therefore give those targets a sensible value first.
 */
#include "ApiMapper.h"

#include "ApiLogger.h"
#include "SrgException.h"
#include "saragon.h"

#include <cstring>

namespace {

// The length is also the most that is read, so a text without a zero byte in its first 255
// characters is not followed further.
const std::size_t MAX_SERVER_TEXT = 255;

void serverText(const char* from, RWCString& to) {
    if (!from)
        to.clear();
    else
        to.assign(from, strnlen(from, MAX_SERVER_TEXT));
}

} // namespace

void ApiMapper::map(const CORBA_String_mgr_1_0& from, RWCString& to) {
    srgTraceEnter("ApiMapper::map(CORBA_String_mgr -> RWCString)");
    serverText(from.in(), to);
    srgTraceLeave("ApiMapper::map");
}

void ApiMapper::map(const CORBA_String_sem_1_0& from, RWCString& to) {
    srgTraceEnter("ApiMapper::map(CORBA_String_sem -> RWCString)");
    serverText(from.in(), to);
    srgTraceLeave("ApiMapper::map");
}

// The field is untouched when the text does not fit, because the check comes before the copy. The
// smaller of limit and fieldSize counts, and a negative limit admits only an empty text.
void ApiMapper::mapField(const RWCString& from, char* field, std::size_t fieldSize, int limit) {
    srgTraceEnter("ApiMapper::map(RWCString -> char[])");
    // A limit beyond the field would write past it; the field decides.
    std::size_t room = limit < 0 ? 0 : static_cast<std::size_t>(limit);
    if (room > fieldSize)
        room = fieldSize;
    if (from.size() > room)
        throw ArrayIndexOutOfBoundsException("RWCString doesn't fit into char - Array");
    std::memcpy(field, from.data(), from.size());
    // Four characters in a four-byte field fill it without a zero byte, so read such fields with
    // fieldText. Bytes behind the zero byte keep their old contents.
    if (from.size() < fieldSize)
        field[from.size()] = '\0';
    srgTraceLeave("ApiMapper::map");
}

// Only 0 to 9 have a digit, so 7 gives '7' and 10 gives the character value 255.
char ApiMapper::int2char(int value) {
    return value >= 0 && value <= 9 ? static_cast<char>('0' + value) : static_cast<char>(255);
}

// The range check makes the cast valid: the accepted codes 0 to 2 are the values of the enum.
void ApiMapper::map(const std::uint32_t& from, Customer::ClientType& to) {
    if (from > 2)
        throw SaragonException(72000, RWCString("Illegal Customer::ClientType encountered."),
                               SRG_POS);
    to = static_cast<Customer::ClientType>(from);
}

void ApiMapper::map(SessionService_Language from, Language& to) {
    switch (from.code) {
    case 0:
        to = DE;
        break;
    case 1:
        to = FR;
        break;
    case 2:
        to = IT;
        break;
    case 3:
        to = EN;
        break;
    default:
        break;
    }
}

// An illegal client type throws after address, counts and language have been stored, so the target
// is then partly filled.
void ApiMapper::map(const SessionService_ClientInfo& from, ClientInfo& to) {
    RWCString formOfAddress, name, address;
    map(from.formOfAddress, formOfAddress);
    map(from.name, name);
    map(from.address, address);
    to.mAddress = ClientAddress(formOfAddress, name, address);
    // The count passes through a signed 32-bit value, so -1 would arrive as 4294967295.
    to.mNrOfAccounts = static_cast<std::uint32_t>(static_cast<std::int32_t>(from.nrOfAccounts));
    to.mNrOfCustodyAccounts =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(from.nrOfCustodyAccounts));
    to.mNrOfContracts = static_cast<std::uint32_t>(static_cast<std::int32_t>(from.nrOfContracts));
    to.mNrOfAssets = static_cast<std::uint32_t>(static_cast<std::int32_t>(from.nrOfAssets));
    to.mNrOfCustomers = 1;
    SessionService_Language language;
    language.code = from.language.code;
    language.name = from.language.name;
    map(language, to.mLanguage);
    map(from.clientType, to.mClientType);
    to.mLoginTime.setData(from.loginTime);
    // These fields are not taken from the source. Resetting them keeps a reused target from
    // showing an earlier client's data.
    to.mFaxNr.clear();
    to.mTelNr.clear();
    to.mEMail.clear();
    to.mTotalCalls = 0;
    to.mIndexOfTAN = 0;
    to.mLockStatus = ClientInfo::LockStatus(0);
    to.mLastCall.clearDate();
    to.mRegistrationDate.clearDate();
}

void ApiMapper::map(const MailMessage& from, SessionService_MailMessage& to) {
    // A CORBA string member takes ownership of the pointer assigned to it, so it gets its own
    // duplicate and not the buffer of the temporary text.
    to.subject = CORBA_string_dup(from.getSubject().c_str());
    to.receiver = CORBA_string_dup(from.getReceiver().c_str());
    to.message = CORBA_string_dup(from.getMessage().c_str());
    to.mailAddress = CORBA_string_dup(from.getMailAddress().c_str());
    to.phone = CORBA_string_dup(from.getPhone().c_str());
}

// A set flag becomes -1, not 1; test it against 0.
void ApiMapper::map(int value, int& flag) {
    if (value == 0)
        flag = 0;
    else if (value == 1)
        flag = -1;
}
