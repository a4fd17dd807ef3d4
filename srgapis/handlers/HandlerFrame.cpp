#include "HandlerFrame.h"

#include "saragon.h"

#include <exception>

void srgRaiseServerError(HandlerCatchList list, std::int32_t code,
                         const CORBA_String_mgr_1_0& text, const CORBA_String_mgr_1_0& detail,
                         std::uint32_t minor, const char* id) {
    if (list == HandlerCatchList::Custody)
        throw SaragonException(code, text, detail, 0xFFFFFFFFu, RWCString());
    throw SaragonException(code, text, detail, minor, RWCString(id ? id : ""));
}

void srgRaiseCaught(HandlerCatchList list, const char* file, int line) {
    const RWCString position = srgSourcePosition(file, line);
    const bool custody = list == HandlerCatchList::Custody;
    try {
        throw;
    } catch (const CORBA_NO_PERMISSION&) {
        throw SaragonException(79996, RWCString("Timeout! Login again first!"), position,
                               0xFFFFFFFFu, RWCString());
    } catch (const CORBA_SystemException& e) {
        if (custody)
            throw SaragonException(79999, RWCString(e.description()), position, 0xFFFFFFFFu,
                                   RWCString());
        throw SaragonException(79999, RWCString(e.description()), position, e.minor(),
                               RWCString(e._rep_id()));
    } catch (const CORBA_Exception& e) {
        if (custody)
            throw SaragonException(79998, RWCString("Unknown qel-exception"), position,
                                   0xFFFFFFFFu, RWCString());
        throw SaragonException(79998, RWCString("Unknown qel exception caught"), position,
                               0xFFFFFFFFu, RWCString(e._rep_id()));
    } catch (const SaragonException&) {
        if (list != HandlerCatchList::NoSaragonPass)
            throw;
    } catch (const RWxmsg&) {
        if (list == HandlerCatchList::Statement)
            throw SaragonException(71000, RWCString("Roguewave exception caught!"), position,
                                   0xFFFFFFFFu, RWCString());
    } catch (const FileTooLongException&) {
        if (list == HandlerCatchList::FileList)
            throw;
    } catch (...) {
    }
    throw SaragonException(79997, RWCString("Unknown exception"), position, 0xFFFFFFFFu,
                           RWCString());
}
