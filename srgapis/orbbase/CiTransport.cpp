/*
 * Turns failures that reach the top of the stream into CORBA system exceptions. check_message
 * rebuilds an IoException from an exception message and gives it to raise_system_exception, which
 * picks the exception class and minor code from category and detail. comm_failure_minor holds the
 * mapping for connection failures apart, so that a code can be had without a throw.
 */
#include "CiTransport.h"

#include "CORBA_Exception.h"
#include "CiMinorCodes.h"
#include "IoExceptMsg.h"

namespace {
// The template keeps the concrete type: thrown through a base class reference, the exception would
// be sliced and miss its own catch clauses.
template <class E> [[noreturn]] void raise(const E& exception) {
    exception._trace();
    throw exception;
}
} // namespace

IoMsg* CiTransport::check_message(IoMsg* msg) {
    if (msg && msg->type() == IoMsg::EXCEPTION) {
        auto* failure = static_cast<IoExceptMsg*>(msg);
        // failure is msg itself, so its fields are read before msg is freed. The "%s" keeps
        // percent signs in the text from being taken as a format.
        IoException e(failure->category(), failure->detail(), failure->completion(), "%s",
                      failure->text());
        IoMsg::delete_unreferenced(msg);
        raise_system_exception(e);
    }
    return msg;
}

// Details 1, 4, 5 and 6 of category 102 have no case here and give CONNECTION_LOST, although
// raise_system_exception makes 1, 5 and 6 a CORBA_INTERNAL.
std::uint32_t CiTransport::comm_failure_minor(std::int32_t category, std::int32_t detail) {
    using namespace CiTransportMinor;
    if (category == 101)
        return detail == 5 ? HOST_NOT_RESOLVED : CONNECTION_LOST;
    if (category != 102)
        return CONNECTION_LOST;
    switch (detail) {
    case 2:
        return CONNECT_FAILED;
    case 3:
        return WRITE_FAILED;
    case IoPeerFailure::REFUSED:
        return CONNECTION_REFUSED;
    case IoPeerFailure::TLS_HANDSHAKE:
        return TLS_HANDSHAKE_FAILED;
    case IoPeerFailure::CERTIFICATE_NOT_TRUSTED:
        return CERTIFICATE_NOT_TRUSTED;
    case IoPeerFailure::CERTIFICATE_EXPIRED:
        return CERTIFICATE_EXPIRED;
    case IoPeerFailure::CERTIFICATE_OTHER_HOST:
        return CERTIFICATE_OTHER_HOST;
    case IoPeerFailure::TIMEOUT:
        return TIMEOUT;
    default:
        return CONNECTION_LOST;
    }
}

void CiTransport::raise_system_exception(const IoException& e) {
    auto completion = static_cast<std::uint32_t>(e.completion());
    auto detail = static_cast<std::uint32_t>(e.detail());
    switch (e.category()) {
    // Category 1 brings a finished minor code as its detail and the exception's repository id as
    // its text, as ConnectProtoMod builds them.
    case 1:
        ci_raise_system_exception(e.text(), detail, completion, false);
    case 100:
        if (detail >= 1 && detail <= 3)
            raise(CORBA_COMM_FAILURE(0x51450002, completion));
        break;
    case 101:
        // A name that cannot be resolved is the user's to mend, not an unknown failure.
        if (detail == 5)
            raise(CORBA_COMM_FAILURE(comm_failure_minor(101, 5), completion));
        break;
    case 102:
        switch (detail) {
        case IoPeerFailure::REFUSED:
        case IoPeerFailure::TLS_HANDSHAKE:
        case IoPeerFailure::CERTIFICATE_NOT_TRUSTED:
        case IoPeerFailure::CERTIFICATE_EXPIRED:
        case IoPeerFailure::CERTIFICATE_OTHER_HOST:
        case IoPeerFailure::TIMEOUT:
            raise(CORBA_COMM_FAILURE(comm_failure_minor(102, e.detail()), completion));
        case 1:
            raise(CORBA_INTERNAL(0x51450102, completion));
        case 2:
            raise(CORBA_COMM_FAILURE(0x5145000F, completion));
        case 3:
            raise(CORBA_COMM_FAILURE(0x51450001, completion));
        case 4:
            raise(CORBA_COMM_FAILURE(0x51450002, completion));
        case 5:
            raise(CORBA_INTERNAL(0x51450104, completion));
        case 6:
            raise(CORBA_INTERNAL(0x51450115, completion));
        }
        break;
    }
    // Pairs without a case above end here with the raw detail as minor code: category 101 with
    // detail 7 becomes CORBA_UNKNOWN with minor code 7.
    raise(CORBA_UNKNOWN(detail, completion));
}
