/*
 * Pairs outgoing requests with the replies that come back on a connection. putdown writes the GIOP
 * request header in front of the arguments and enters each request that expects a response in
 * m_pending under its id. putup lets _handleReplyUp find and remove the request a reply answers,
 * then passes the message up with that request attached. Each table entry owns one reference,
 * which is handed on with the reply or dropped. A close, a disconnect, an exception or an unusable
 * answer fails pending requests, with a completion status that tells whether they may have run.
 */
#include "CiGiopProtoMod.h"

#include "BcHashTable.h"
#include "CORBA_Exception.h"
#include "CiCDR.h"
#include "CiCurrent.h"
#include "CiGiopCtrlData.h"
#include "CiMinorCodes.h"
#include "CiObject.h"
#include "CiPrincipal.h"
#include "CiProperties.h"
#include "CiRequest.h"
#include "CiTransport.h"
#include "GIOP_ReplyHeader.h"
#include "GIOP_RequestHeader.h"
#include "IoCtrlMsgs.h"
#include "IoDataMsg.h"
#include "IoExceptMsg.h"
#include "IoTraceGroups.h"
#include "IopTypes.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {
const char COMM_FAILURE_ID[] = "IDL:omg.org/CORBA/COMM_FAILURE:1.0";
// The GIOP message type by which a server ends a connection before answering.
constexpr std::uint32_t kGiopCloseConnection = 5;

// The id itself becomes the pointer-sized key; it is a number, not an address, so no storage has
// to outlive the entry.
BcHtWord keyOf(std::uint32_t id) {
    return reinterpret_cast<BcHtWord>(static_cast<std::uintptr_t>(id));
}

// The vendor context's data: the property text of the one long "ver#" = 0x1030100.
const CORBA_OctetSeq& vendorContext() {
    // Built on first use and then shared by every request, since the content does not vary.
    static const CORBA_OctetSeq data = [] {
        CiProperties properties;
        properties.put_long("ver#", 0x1030100);
        CORBA_OctetSeq text;
        properties.gen_component_data(text);
        return text;
    }();
    return data;
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The principal begins with four octets and then its version text "d.d.d.d".
bool hasVersionText(const CORBA_OctetSeq& principal) {
    if (principal.length() < 11)
        return false;
    const unsigned char* p = principal.get_buffer() + 4;
    return isDigit(p[0]) && p[1] == '.' && isDigit(p[2]) && p[3] == '.' && isDigit(p[4]) &&
           p[5] == '.' && isDigit(p[6]);
}
} // namespace

CiGiopProtoMod::CiGiopProtoMod(IoScheduler* scheduler, BcMemory* memory, CiCurrent* current)
    : IoModuleBase(scheduler, memory), m_current(current), m_keys(new BcHtEhUlong()),
      m_pending(new BcHashTable(m_keys, 8, memory)) {
    IoTraceCall call(ioTraceIo(), this, "CiGiopProtoMod::CiGiopProtoMod",
                     "IoScheduler = %p, BcMemory = %p", static_cast<void*>(scheduler),
                     static_cast<void*>(memory));
    if (m_current)
        m_current->add_ref();
}

CiGiopProtoMod::~CiGiopProtoMod() {
    IoTraceCall call(ioTraceIo(), this, "CiGiopProtoMod::~CiGiopProtoMod");
    BcHtWord key = nullptr, value = nullptr;
    // Collected first, because the table cannot be walked once it is deleted; each request still
    // carries the reference _genReqDown took for its entry. m_keys goes after the table, which was
    // built on it.
    std::vector<CiRequest*> left;
    for (bool more = m_pending->first(key, value); more; more = m_pending->next(key, value))
        left.push_back(static_cast<CiRequest*>(value));
    delete m_pending;
    delete m_keys;
    for (CiRequest* request : left)
        request->remove_ref();
    if (m_current)
        m_current->remove_ref();
}

IoModule* CiGiopProtoMod::clone() const {
    return new (memory()) CiGiopProtoMod(scheduler(), memory(), m_current);
}

std::uint32_t CiGiopProtoMod::pending_count() const {
    return m_pending->entry_count();
}

void CiGiopProtoMod::putdown(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceDown(), this, "CiGiopProtoMod::putdown");
    auto* control = dynamic_cast<CiGiopCtrlData*>(msg->ctrl(CiGiopCtrlData::KIND));
    if (!control || msg->type() != IoMsg::DATA || !control->request()) {
        putnext(q, msg);
        return;
    }
    // The header is written on its own and put in front of the arguments: the arguments
    // are not copied.
    IoDataMsg header(memory());
    // instance() returns with a reference taken, reading the member does not, so that case adds
    // one. Both cases then owe exactly one remove_ref, on the normal path and in the catch.
    CiCurrent* current = m_current ? m_current : CiCurrent::instance();
    if (m_current)
        current->add_ref();
    try {
        CiCDR codec(&header);
        _genReqDown(current, codec, control);
    } catch (...) {
        current->remove_ref();
        throw;
    }
    current->remove_ref();
    msg->insert(header.data(), header.size(), 0);
    msg->seek(0);
    putnext(q, msg);
}

void CiGiopProtoMod::_genReqDown(CiCurrent* current, QEL_Codec& codec, CiGiopCtrlData* control) {
    IoTraceCall call(ioTraceDown(), this, "CiGiopProtoMod::_genReqDown");
    CiRequest* request = control->request();
    CiObject* target = request->target();

    GIOP_RequestHeader header;
    header.service_context.length(1);
    header.service_context[0].context_id = QEL_VENDOR_ID;
    header.service_context[0].context_data = vendorContext();
    header.request_id = request->request_id();
    header.response_expected = request->response_expected() ? 1 : 0;
    if (target && target->object_key())
        header.object_key = *target->object_key();
    header.operation = CORBA_string_dup(request->operation());

    // Keeps room for the GIOP message header, which CiGiopMsgMod::putdown writes over these octets
    // once the size is known. They also count in codec.position(), so the padding below is
    // reckoned from the start of the message.
    static const unsigned char room[12] = {};
    codec.put_octet(room, 12);
    header._put_up_to_principal(codec);

    CiPrincipal* principal = current ? current->top_principal() : nullptr;
    CORBA_OctetSeq empty;
    const CORBA_OctetSeq& octets = principal ? principal->data() : empty;

    // The arguments were marshalled from their own offset 0: the header must end on a
    // multiple of their largest alignment. The missing octets go into the principal, as
    // blanks right after its version text, whose place is known; a reader skips nothing.
    std::int16_t alignment = request->codec() ? request->codec()->max_alignment() : -1;
    // The principal's length is a ulong on a multiple of 4. From position 90 it lands at 92; with
    // 21 principal octets the header would end at 92 + 4 + 21 = 117, and an alignment of 8 gives
    // pad = (8 - 5) % 8 = 3, ending at 120. The outer modulo turns a full gap of 8 into 0.
    std::uint32_t lengthAt = (codec.position() + 3u) & ~3u;
    std::uint32_t end = lengthAt + 4 + octets.length();
    std::uint32_t pad = 0;
    if (alignment > 1)
        pad = (static_cast<std::uint32_t>(alignment) - end % alignment) % alignment;
    if (pad && hasVersionText(octets)) {
        // The length written must include the blanks, so the principal is put out by hand: length,
        // the first 11 octets, the blanks, the rest. With 21 octets and a pad of 3, the length
        // written is 24.
        std::uint32_t length = octets.length() + pad;
        codec.put_ulong(&length, 1);
        codec.put_octet(octets.get_buffer(), 11);
        static const unsigned char blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        codec.put_octet(blanks, pad);
        codec.put_octet(octets.get_buffer() + 11, octets.length() - 11);
    } else {
        octets._put(codec);
        if (pad) {
            static const unsigned char zeros[8] = {};
            codec.put_octet(zeros, pad);
        }
    }
    if (principal)
        principal->remove_ref();

    // Entered before putdown sends the message on, so the reply cannot arrive ahead of its entry.
    // A request that expects no response is not entered.
    if (request->response_expected()) {
        BcHtWord key = keyOf(request->request_id());
        // An older request under the same id loses its entry and the table's reference, so one id
        // stands for one request.
        if (CiRequest* stale = static_cast<CiRequest*>(m_pending->find(key))) {
            m_pending->remove(key);
            stale->remove_ref();
        }
        request->add_ref();
        m_pending->insert(key, request);
    }
}

CiRequest* CiGiopProtoMod::_handleReplyUp(CiCurrent*, CiCDR* codec) {
    IoTraceCall call(ioTraceUp(), this, "CiGiopProtoMod::_handleReplyUp", "CiCDR = %p",
                     static_cast<void*>(codec));
    GIOP_ReplyHeader header;
    header._get(*codec);
    BcHtWord key = keyOf(header.request_id);
    auto* request = static_cast<CiRequest*>(m_pending->find(key));
    // Also the outcome for a second reply with the same id, because the first one removed the
    // entry.
    if (!request) {
        call.tracer()->trace(ioTraceUp(), TRACE_WARN,
                             "got GIOP reply (request_id=%lu) for which there is no outstanding "
                             "request waiting in the queue",
                             static_cast<unsigned long>(header.request_id));
        call.leave(" = %p", static_cast<void*>(nullptr));
        return nullptr;
    }
    // The entry goes but its reference does not: it passes to the caller, and putup drops it after
    // attaching the request to the control data.
    m_pending->remove(key);
    request->set_codec(codec);
    switch (header.reply_status) {
    case GIOP_NO_EXCEPTION:
        request->set_reply_status(CiRequest::NO_EXCEPTION);
        break;
    case GIOP_USER_EXCEPTION:
        request->set_reply_status(CiRequest::USER_EXCEPTION);
        break;
    case GIOP_SYSTEM_EXCEPTION:
        try {
            CORBA_String_mgr_1_0 id(codec->get_string(0));
            // The body holds the exception's id, then the minor code and the completion status; a
            // status of 7, say, is turned into COMPLETED_MAYBE.
            std::uint32_t values[2] = {0, 0};
            codec->get_ulong(values, 2);
            // Only a completion the gateway states plainly is taken from it.
            std::uint32_t completed = values[1] <= COMPLETED_MAYBE ? values[1] : COMPLETED_MAYBE;
            request->set_system_exception(id.in(), values[0], completed);
        } catch (const CORBA_SystemException& e) {
            // An exception that cannot be read says nothing about how far the request went.
            request->set_system_exception(e._rep_id(), e.minor(), COMPLETED_MAYBE);
        }
        break;
    default: {
        // A forward to another object is not followed: a readable one says that the server
        // has not carried out the request here. One that cannot be read says nothing.
        call.tracer()->trace(ioTraceUp(), TRACE_WARN, "LOCATION_FORWARD is not supported");
        bool readable = true;
        try {
            IOP_IOR forward;
            forward._get(*codec);
            // A nil reference decodes without error but has no profiles, so it names no object to
            // forward to and counts as unreadable.
            readable = forward.profiles.length() != 0;
        } catch (const CORBA_SystemException&) {
            readable = false;
        }
        if (readable)
            request->set_system_exception(COMM_FAILURE_ID, CiTransportMinor::FORWARDED,
                                          COMPLETED_NO);
        else
            request->set_system_exception(COMM_FAILURE_ID, CiTransportMinor::BAD_GIOP_MESSAGE,
                                          COMPLETED_MAYBE);
        break;
    }
    }
    call.leave(" = %p", static_cast<void*>(request));
    return request;
}

// Fails pending requests with a communication failure, each by its own written() state. With
// onlyWritten the unwritten ones stay in the table. Matches are gathered before any is removed, so
// the walk does not run over a changing table.
void CiGiopProtoMod::failPending(bool onlyWritten) {
    std::vector<std::pair<BcHtWord, CiRequest*>> failed;
    BcHtWord key = nullptr, value = nullptr;
    for (bool more = m_pending->first(key, value); more; more = m_pending->next(key, value)) {
        auto* request = static_cast<CiRequest*>(value);
        if (!onlyWritten || request->written())
            failed.emplace_back(key, request);
    }
    for (auto& [k, request] : failed) {
        m_pending->remove(k);
        request->fail_without_reply(COMM_FAILURE_ID, 0x51450002,
                                    request->written() ? COMPLETED_MAYBE : COMPLETED_NO);
        request->remove_ref();
    }
}

// Unlike failPending, gives all pending requests the same completion, for cases where the cause
// itself states it.
void CiGiopProtoMod::failPendingBy(const char* repositoryId, std::uint32_t minor,
                                   std::uint32_t completed) {
    std::vector<std::pair<BcHtWord, CiRequest*>> failed;
    BcHtWord key = nullptr, value = nullptr;
    for (bool more = m_pending->first(key, value); more; more = m_pending->next(key, value))
        failed.emplace_back(key, static_cast<CiRequest*>(value));
    for (auto& [k, request] : failed) {
        m_pending->remove(k);
        request->fail_by_exception(repositoryId, minor, completed);
        request->remove_ref();
    }
}

// Each request gets its own completion, and the worst is returned for the single exception
// refuseAnswer sends up. With two unwritten requests and one written, the two get COMPLETED_NO,
// the third COMPLETED_MAYBE, and COMPLETED_MAYBE is returned.
std::uint32_t CiGiopProtoMod::failPendingAfterAnswer(const char* repositoryId,
                                                     std::uint32_t minor) {
    std::vector<std::pair<BcHtWord, CiRequest*>> failed;
    BcHtWord key = nullptr, value = nullptr;
    for (bool more = m_pending->first(key, value); more; more = m_pending->next(key, value))
        failed.emplace_back(key, static_cast<CiRequest*>(value));
    std::uint32_t worst = COMPLETED_NO;
    for (auto& [k, request] : failed) {
        m_pending->remove(k);
        std::uint32_t completed = request->written() ? COMPLETED_MAYBE : COMPLETED_NO;
        if (completed == COMPLETED_MAYBE)
            worst = COMPLETED_MAYBE;
        request->fail_by_exception(repositoryId, minor, completed);
        request->remove_ref();
    }
    return worst;
}

// The pending requests are failed first, so they are out of the table before the exception goes up
// and the close goes down.
void CiGiopProtoMod::refuseAnswer(IoQueue* q, const char* repositoryId, std::uint32_t minor) {
    std::uint32_t completed = failPendingAfterAnswer(repositoryId, minor);
    putnext(q, new (memory())
                   IoExceptMsg(1, static_cast<std::int32_t>(minor),
                               static_cast<std::int32_t>(completed), repositoryId, memory()));
    discardConnection();
}

void CiGiopProtoMod::discardConnection() {
    auto* close = new (memory()) IoCloseMsg(memory());
    close->request_confirm();
    putnext(downq(), close);
}

void CiGiopProtoMod::putup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceUp(), this, "CiGiopProtoMod::putup");
    auto* control = dynamic_cast<CiGiopCtrlData*>(msg->ctrl(CiGiopCtrlData::KIND));
    switch (msg->type()) {
    case IoMsg::DATA:
        break;
    case IoMsg::CONFIRMED_DATA:
        // From here on failPending and failPendingAfterAnswer report this request as
        // COMPLETED_MAYBE.
        if (control && control->request())
            control->request()->set_written();
        putnext(q, msg);
        return;
    case IoMsg::CLOSE:
        failPending(false);
        putnext(q, msg);
        return;
    case IoMsg::DISCONNECT:
        // What was written may have been carried out: it is not sent again. The rest is
        // written again by the connect-on-demand module below after the next connect.
        failPending(true);
        putnext(q, msg);
        return;
    case IoMsg::EXCEPTION: {
        auto* failure = static_cast<IoExceptMsg*>(msg);
        // In category 1 the text is already a repository id and the detail its minor code; the
        // other categories are mapped to COMM_FAILURE. The fields are read before putnext, which
        // hands the message on.
        if (failure->category() == 1)
            failPendingBy(failure->text(), static_cast<std::uint32_t>(failure->detail()),
                          static_cast<std::uint32_t>(failure->completion()));
        else
            failPendingBy(COMM_FAILURE_ID,
                          CiTransport::comm_failure_minor(failure->category(), failure->detail()),
                          static_cast<std::uint32_t>(failure->completion()));
        putnext(q, msg);
        discardConnection();
        return;
    }
    default:
        putnext(q, msg);
        return;
    }
    if (!control) {
        putnext(q, msg);
        return;
    }
    if (control->header.message_type != 1) {
        // CloseConnection, MessageError or a message a client never gets: no request on this
        // connection is answered any more.
        std::uint32_t type = control->header.message_type;
        call.tracer()->trace(ioTraceUp(), TRACE_WARN, "GIOP message of type %lu refused",
                             static_cast<unsigned long>(type));
        // The type was copied out beforehand because control is reached through the message
        // deleted here.
        IoMsg::delete_unreferenced(msg);
        if (type == kGiopCloseConnection) {
            // The gateway's own word that it ran none of them.
            failPendingBy(COMM_FAILURE_ID, CiTransportMinor::GATEWAY_CLOSED, COMPLETED_NO);
            putnext(q, new (memory()) IoExceptMsg(
                           1, static_cast<std::int32_t>(CiTransportMinor::GATEWAY_CLOSED),
                           COMPLETED_NO, COMM_FAILURE_ID, memory()));
            discardConnection();
        } else {
            // Not an answer to what was written: the gateway may have run it all the same.
            refuseAnswer(q, COMM_FAILURE_ID, CiTransportMinor::BAD_GIOP_MESSAGE);
        }
        return;
    }
    msg->seek(control->body_offset);
    auto* codec = new CiCDR(msg);
    // Bit 0 of the GIOP flags gives the sender's byte order, which must be set before the reply
    // header is read.
    codec->set_byte_order(control->header.flags & 1);
    CiRequest* request = nullptr;
    try {
        request = _handleReplyUp(nullptr, codec);
    } catch (const CORBA_SystemException& e) {
        // A reply header that cannot be read ends here, before set_codec has given the codec to a
        // request, so it still has to be deleted.
        delete codec;
        IoMsg::delete_unreferenced(msg);
        // The reply cannot be matched: no pending request can count on its answer, and the
        // one written may have been run.
        refuseAnswer(q, e._rep_id(), e.minor());
        return;
    }
    if (!request) {
        delete codec;
        IoMsg::delete_unreferenced(msg);
        if (m_pending->entry_count() == 0) {
            call.tracer()->trace(ioTraceUp(), TRACE_WARN, "unexpected reply: connection ended");
            discardConnection();
            return;
        }
        // Nobody waits for that id: the connection does not answer what was asked, and the
        // answer awaited will not come on it.
        call.tracer()->trace(ioTraceUp(), TRACE_WARN,
                             "reply for another request: connection ended");
        refuseAnswer(q, COMM_FAILURE_ID, CiTransportMinor::BAD_GIOP_MESSAGE);
        return;
    }
    // set_request takes its own reference, so the one carried over from the table can be dropped.
    control->set_request(request);
    request->remove_ref();
    // The body now begins where _handleReplyUp stopped reading, past the reply header.
    control->body_offset = msg->position();
    putnext(q, msg);
}
