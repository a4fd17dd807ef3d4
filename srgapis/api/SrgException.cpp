/*
 * Builds the library's main error object, sorts it into an error class and writes it to the log.
 * Each constructor defined here fills the fields it was given, leaves the rest at the header's
 * defaults and ends in finish(), which derives the class from code, minor and id and then logs.
 * Logging therefore happens when the object is built, whether or not it is thrown, while copying
 * one logs nothing. Server texts pass through ApiMapper before they are stored.
 */
#include "SrgException.h"

#include "ApiLogger.h"
#include "ApiMapper.h"
#include "CORBA_String.h"

#include <cstring>
#include <initializer_list>

const int SaragonException::FATAL = 70000;
const int SaragonException::MAXFATAL = 79999;
const int SaragonException::CORBAEXCEPTION = 0;
const int SaragonException::TIMEOUTCORBAEXCEPTION = 1;
const int SaragonException::DATATRANSEXCEPTION = 2;
const int SaragonException::SYSTEMEXCEPTION = 3;
const int SaragonException::USEREXCEPTION = 4;
const int SaragonException::UNKNOWNEXCEPTION = 5;

// The first "srgapis/" in the path counts, so "/b/srgapis/api/X.cpp" with 12 gives "File:
// srgapis/api/X.cpp line: 12"; a path without that folder is kept whole.
RWCString srgSourcePosition(const char* file, int line) {
    // The path from the library's own folder on, not the build machine's.
    const char* start = std::strstr(file, "srgapis/");
    return RWCString("File: ") + (start ? start : file) + " line: " + std::to_string(line);
}

namespace {

// Returns by value so that constructors can map a server text inside their initialiser lists,
// before finish() reads the members.
RWCString serverText(const CORBA_String_mgr_1_0& text) {
    RWCString result;
    ApiMapper::map(text, result);
    return result;
}

bool among(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

} // namespace

SaragonException::SaragonException() {
    finish();
}

SaragonException::SaragonException(const RWCString& message) : SrgException(message) {
    finish();
}

SaragonException::SaragonException(int code, const RWCString& customerMessage,
                                   const RWCString& internalMessage)
    : SrgException(customerMessage), mErrorCode(code), mInternalMessage(internalMessage) {
    finish();
}

SaragonException::SaragonException(int code, const CORBA_String_mgr_1_0& customerMessage,
                                   const CORBA_String_mgr_1_0& internalMessage)
    : SrgException(serverText(customerMessage)), mErrorCode(code),
      mInternalMessage(serverText(internalMessage)) {
    finish();
}

SaragonException::SaragonException(int code, const CORBA_String_mgr_1_0& customerMessage,
                                   const CORBA_String_mgr_1_0& internalMessage, std::uint32_t minor,
                                   const RWCString& id)
    : SrgException(serverText(customerMessage)), mErrorCode(code), mMinor(minor),
      mInternalMessage(serverText(internalMessage)), mId(id) {
    finish();
}

SaragonException::SaragonException(int code, const RWCString& customerMessage,
                                   const RWCString& internalMessage, std::uint32_t minor,
                                   const RWCString& id)
    : SrgException(customerMessage), mErrorCode(code), mMinor(minor),
      mInternalMessage(internalMessage), mId(id) {
    finish();
}

// The fixed code 70000 makes isFatal() true. The minor keeps its default, so the error class
// becomes USEREXCEPTION.
SaragonException::SaragonException(const RWCString& message, const RWCString& messageKey)
    : SrgException(message), mErrorCode(70000), mMessageKey(messageKey) {
    finish();
}

const char* SaragonException::getCompletionText() const {
    // There is no default branch: a value outside the enum also leaves the switch and reads as
    // maybe completed.
    switch (mCompletion) {
    case COMPLETED:
        return "completed";
    case NOT_COMPLETED:
        return "not completed";
    case MAYBE_COMPLETED:
        break;
    }
    return "maybe completed";
}

SaragonException::Completion SaragonException::completionOf(std::uint32_t completed) {
    if (completed == COMPLETED || completed == NOT_COMPLETED)
        return static_cast<Completion>(completed);
    return MAYBE_COMPLETED;
}

// Must run in the constructor bodies, once all members are initialised, because both steps read
// them. setCompletion can only follow later, so the log entries carry no completion status.
void SaragonException::finish() {
    setErrorClass(mErrorCode, static_cast<int>(mMinor), mId);
    logMessage();
}

void SaragonException::setErrorClass(int code, int minor, const RWCString& id) {
    // 79997 and 79998 settle the class alone; only 79999 looks at the id.
    if (code == 79997) {
        mErrorClass = UNKNOWNEXCEPTION;
    } else if (code == 79998) {
        mErrorClass = CORBAEXCEPTION;
    } else if (code == 79999) {
        // The upper-cased copy makes the match ignore case, and the id need only contain the
        // exception name. With a CORBA_COMM_FAILURE id, minor 13 gives TIMEOUTCORBAEXCEPTION and
        // minor 5 gives SYSTEMEXCEPTION; an empty id gives SYSTEMEXCEPTION too.
        RWCString upper = id;
        upper.toUpper();
        if (upper.contains("CORBA_COMM_FAILURE"))
            mErrorClass = among(minor, {1, 2, 3, 4, 12, 15}) ? DATATRANSEXCEPTION
                          : among(minor, {13, 14})           ? TIMEOUTCORBAEXCEPTION
                                                             : SYSTEMEXCEPTION;
        else if (upper.contains("CORBA_NO_PERMISSION"))
            mErrorClass = minor == 8 ? DATATRANSEXCEPTION : SYSTEMEXCEPTION;
        else if (upper.contains("CORBA_INTERNAL"))
            mErrorClass = among(minor, {14, 30, 53, 89, 253, 254, 255, 256, 258, 259, 260, 261,
                                        4004, 4007, 4009, 4011, 4031, 4041})
                              ? DATATRANSEXCEPTION
                          : among(minor, {278, 4010}) ? TIMEOUTCORBAEXCEPTION
                                                      : SYSTEMEXCEPTION;
        else if (upper.contains("CORBA_INITIALIZE"))
            mErrorClass = among(minor, {8, 10}) ? DATATRANSEXCEPTION : SYSTEMEXCEPTION;
        else
            mErrorClass = SYSTEMEXCEPTION;
    } else {
        // An unset minor of 0xFFFFFFFF arrives here as -1, so code 70000 without a minor is a
        // USEREXCEPTION, while the same code with minor 7 is an UNKNOWNEXCEPTION.
        mErrorClass = among(minor, {-1, -2, -3}) ? USEREXCEPTION : UNKNOWNEXCEPTION;
    }
}

void SaragonException::logMessage() {
    ApiLogger* log = ApiLogger::Instance();
    log->writeToLog(ApiLogger::ERROR, "Exception created: ");
    log->writeToLog(ApiLogger::ERROR, "[code]: " + std::to_string(mErrorCode));
    log->writeToLog(ApiLogger::ERROR, "[internal msg]: " + mInternalMessage);
    log->writeToLog(ApiLogger::ERROR, "[customer msg]: " + mMessage);
    log->writeToLog(ApiLogger::ERROR, "[CORBA id]: " + mId);
    // The signed cast logs an unset minor as -1 instead of 4294967295.
    log->writeToLog(ApiLogger::ERROR, "[minor Code]: " + std::to_string(static_cast<int>(mMinor)));
}
