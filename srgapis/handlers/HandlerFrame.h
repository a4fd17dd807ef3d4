#pragma once

#include "SrgException.h"
#include "saragon.h"

#include <cstdint>

class CORBA_String_mgr_1_0;

// The catch lists of the service handlers. They share one order; they differ in what a
// SaragonException raised inside the call becomes, in one extra pass-through clause and in
// the contents the custody handler gives.
enum class HandlerCatchList {
    Default,          // a SaragonException passes unchanged
    NoSaragonPass,    // a SaragonException becomes "Unknown exception" like anything else
    Statement,        // Default, plus the kit's RWxmsg as 71000
    Custody,          // Default order, no minor codes and no ids
    FileList,         // Default, plus FileTooLongException passes unchanged
};

// Raises the SaragonException for a server exception (the service's own or the technical
// one). Rows 1 and 2 of every catch list.
[[noreturn]] void srgRaiseServerError(HandlerCatchList list, std::int32_t code,
                                      const CORBA_String_mgr_1_0& text,
                                      const CORBA_String_mgr_1_0& detail, std::uint32_t minor,
                                      const char* id);

// Maps the exception in flight (any but the server exceptions) to what the catch list says,
// with "File: <file> line: <line>" as the internal message. Call only inside a catch block.
[[noreturn]] void srgRaiseCaught(HandlerCatchList list, const char* file, int line);

// Runs one handler call: every failure of body leaves as the catch list says. Results the
// body owns are held by owning pointers, so they are freed on every way out.
template <class ServiceException, class Body>
void srgHandlerCall(HandlerCatchList list, const char* file, int line, Body&& body) {
    try {
        body();
    } catch (const ServiceException& e) {
        srgRaiseServerError(list, e.errorCode, e.errorText, e.errorDetail, 0xFFFFFFFEu,
                            e._rep_id());
    } catch (const Global_TechnicalException& e) {
        srgRaiseServerError(list, e.errorCode, e.errorText, e.errorDetail, 0xFFFFFFFDu, "");
    } catch (...) {
        srgRaiseCaught(list, file, line);
    }
}

#define SRG_HANDLER_CALL(ServiceException, list, body)                                            \
    srgHandlerCall<ServiceException>(list, __FILE__, __LINE__, body)
