/*
 * Declares exception types of the library and the macro that records where an error was raised.
 * SrgException holds just a message; SaragonException adds code, minor, id, internal message,
 * class and completion status, and is the only one here that logs itself when constructed. The
 * small types at the end add no data, so handlers tell them apart by their catch clauses. None of
 * them derives from std::exception, so a handler for that type does not catch them.
 */
#pragma once

#include "RWStandIns.h"

#include <cstdint>

class CORBA_String_mgr_1_0;

// The internal message of an error the library raises itself: "File: <path> line: <n>".
RWCString srgSourcePosition(const char* file, int line);
// This is a macro so that __FILE__ and __LINE__ name the place of use; inside a function they
// would name that function's own position.
#define SRG_POS srgSourcePosition(__FILE__, __LINE__)

class SrgException {
public:
    SrgException() = default;
    explicit SrgException(const RWCString& message) : mMessage(message) {}
    RWCString getMessage() const { return mMessage; }

protected:
    RWCString mMessage;
};

class SaragonException : public SrgException {
public:
    // Whether the server carried out the call that failed: the completion status of the
    // ORB's system exceptions, in their order. A caller retries only NOT_COMPLETED safely.
    enum Completion { COMPLETED = 0, NOT_COMPLETED = 1, MAYBE_COMPLETED = 2 };

    static const int FATAL;
    static const int MAXFATAL;
    static const int CORBAEXCEPTION;
    static const int TIMEOUTCORBAEXCEPTION;
    static const int DATATRANSEXCEPTION;
    static const int SYSTEMEXCEPTION;
    static const int USEREXCEPTION;
    static const int UNKNOWNEXCEPTION;

    SaragonException();
    explicit SaragonException(const RWCString& message);
    SaragonException(int code, const RWCString& customerMessage, const RWCString& internalMessage);
    SaragonException(int code, const CORBA_String_mgr_1_0& customerMessage,
                     const CORBA_String_mgr_1_0& internalMessage);
    SaragonException(int code, const CORBA_String_mgr_1_0& customerMessage,
                     const CORBA_String_mgr_1_0& internalMessage, std::uint32_t minor,
                     const RWCString& id);
    SaragonException(int code, const RWCString& customerMessage, const RWCString& internalMessage,
                     std::uint32_t minor, const RWCString& id);
    SaragonException(const RWCString& message, const RWCString& messageKey);
    SaragonException(const SaragonException&) = default;
    SaragonException& operator=(const SaragonException&) = default;

    int getErrorCode() const { return mErrorCode; }
    int getErrorClass() const { return mErrorClass; }
    // An unset minor reads 0xFFFFFFFF here, but -1 in the log and in the rules of setErrorClass.
    std::uint32_t getMinor() const { return mMinor; }
    RWCString getID() const { return mId; }
    RWCString getInternalMessage() const { return mInternalMessage; }
    RWCString getMessageKey() const { return mMessageKey; }
    // Both ends count: 70000 and 79999 are fatal, the default code -1 is not.
    SrgBoolean isFatal() const { return mErrorCode >= FATAL && mErrorCode <= MAXFATAL; }
    Completion getCompletion() const { return mCompletion; }
    void setCompletion(Completion completion) { mCompletion = completion; }
    // "completed", "not completed" or "maybe completed".
    const char* getCompletionText() const;
    // The status a system exception's completion value stands for (anything unknown: maybe).
    static Completion completionOf(std::uint32_t completed);

protected:
    void setErrorClass(int code, int minor, const RWCString& id);
    void logMessage();

private:
    void finish();

    int mErrorCode = -1;
    // The initial 0 equals CORBAEXCEPTION and does not mean "none"; finish() replaces it before a
    // constructor returns.
    int mErrorClass = 0;
    std::uint32_t mMinor = 0xFFFFFFFFu;
    RWCString mMessageKey;
    RWCString mInternalMessage;
    RWCString mId;
    // No constructor takes this status, so code that raises an error for a call the server may
    // have carried out has to call setCompletion before throwing.
    Completion mCompletion = NOT_COMPLETED;
};

// The list calls firstElem and lastElem throw this on an empty list.
class NoSuchElementException : public SrgException {
public:
    using SrgException::SrgException;
};

// Thrown by the list calls that take a signed position; operator[] throws RWBoundsErr instead.
class ArrayIndexOutOfBoundsException : public SrgException {
public:
    using SrgException::SrgException;
};

class OutOfMemoryException : public SrgException {
public:
    using SrgException::SrgException;
};

class FileTooLongException : public SrgException {
public:
    using SrgException::SrgException;
};

class NoBooleanTypeException : public SrgException {
public:
    using SrgException::SrgException;
};
