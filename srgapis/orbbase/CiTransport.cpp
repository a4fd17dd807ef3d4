#include "CiTransport.h"

#include "CORBA_Exception.h"
#include "IoExceptMsg.h"

namespace {
template <class E> [[noreturn]] void raise(const E& exception) {
    exception._trace();
    throw exception;
}
} // namespace

IoMsg* CiTransport::check_message(IoMsg* msg) {
    if (msg && msg->type() == IoMsg::EXCEPTION) {
        auto* failure = static_cast<IoExceptMsg*>(msg);
        IoException e(failure->category(), failure->detail(), failure->completion(), "%s",
                      failure->text());
        IoMsg::delete_unreferenced(msg);
        raise_system_exception(e);
    }
    return msg;
}

void CiTransport::raise_system_exception(const IoException& e) {
    auto completion = static_cast<std::uint32_t>(e.completion());
    auto detail = static_cast<std::uint32_t>(e.detail());
    switch (e.category()) {
    case 1:
        ci_raise_system_exception(e.text(), detail, completion, false);
    case 100:
        if (detail >= 1 && detail <= 3)
            raise(CORBA_COMM_FAILURE(0x51450002, completion));
        break;
    case 102:
        switch (detail) {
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
    raise(CORBA_UNKNOWN(detail, completion));
}
