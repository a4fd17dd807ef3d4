/*
 * Turns the failures that srgHandlerCall catches into what the client sees. One function wraps the
 * server's own exceptions with their code and texts; the other sorts whatever else is in flight by
 * its type, maps it to a fixed code or lets it pass where the catch list allows. Server refusals
 * and CORBA failures also record how far the call got.
 */
#include "HandlerFrame.h"

#include "saragon.h"

#include <exception>

// Custody gives up the minor code and the id for 0xFFFFFFFF and an empty text; the other lists
// keep both, and a null id becomes an empty one.
void srgRaiseServerError(HandlerCatchList list, std::int32_t code, const CORBA_String_mgr_1_0& text,
                         const CORBA_String_mgr_1_0& detail, std::uint32_t minor, const char* id) {
    // The server answered with its refusal: the call has run its course there.
    SaragonException e = list == HandlerCatchList::Custody
                             ? SaragonException(code, text, detail, 0xFFFFFFFFu, RWCString())
                             : SaragonException(code, text, detail, minor, RWCString(id ? id : ""));
    e.setCompletion(SaragonException::COMPLETED);
    throw e;
}

namespace {
[[noreturn]] void raiseWith(SaragonException e, SaragonException::Completion completion) {
    e.setCompletion(completion);
    throw e;
}
} // namespace

void srgRaiseCaught(HandlerCatchList list, const char* file, int line) {
    const RWCString position = srgSourcePosition(file, line);
    const bool custody = list == HandlerCatchList::Custody;
    try {
        // Rethrows the exception srgHandlerCall is handling, so the clauses below can sort it by
        // type. With none in flight this ends in std::terminate.
        throw;
    } catch (const CORBA_NO_PERMISSION& e) {
        // This clause has to stand before the one for CORBA_SystemException, its base, or the
        // failure would come out as 79999.
        raiseWith(SaragonException(79996, RWCString("Timeout! Login again first!"), position,
                                   0xFFFFFFFFu, RWCString()),
                  SaragonException::completionOf(e.completed()));
    } catch (const CORBA_SystemException& e) {
        const SaragonException::Completion completion =
            SaragonException::completionOf(e.completed());
        if (custody)
            raiseWith(SaragonException(79999, RWCString(e.text().c_str()), position, 0xFFFFFFFFu,
                                       RWCString()),
                      completion);
        raiseWith(SaragonException(79999, RWCString(e.text().c_str()), position, e.minor(),
                                   RWCString(e._rep_id())),
                  completion);
    } catch (const CORBA_Exception& e) {
        // A user exception the call does not declare: the server answered.
        if (custody)
            raiseWith(SaragonException(79998, RWCString("Unknown qel-exception"), position,
                                       0xFFFFFFFFu, RWCString()),
                      SaragonException::COMPLETED);
        raiseWith(SaragonException(79998, RWCString("Unknown qel exception caught"), position,
                                   0xFFFFFFFFu, RWCString(e._rep_id())),
                  SaragonException::COMPLETED);
    } catch (const SaragonException&) {
        // Without the rethrow the clause simply ends and control runs on to 79997 below. RWxmsg
        // outside Statement and FileTooLongException outside FileList go the same way.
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
    // Nothing tells how far the call went.
    raiseWith(
        SaragonException(79997, RWCString("Unknown exception"), position, 0xFFFFFFFFu, RWCString()),
        SaragonException::MAYBE_COMPLETED);
}
