#include "HttpTunnelMod.h"

#include "CORBA_Exception.h"
#include "CiGiopCtrlData.h"
#include "CiMinorCodes.h"
#include "CiRequest.h"
#include "CiTransportConfig.h"
#include "HttpRequest.h"
#include "IoCtrlMsgs.h"
#include "IoDataMsg.h"
#include "IoExceptMsg.h"
#include "IoMsgHold.h"
#include "IoQueue.h"
#include "IoTcpSockDrv.h"
#include "IoTraceGroups.h"
#include "NetAddress.h"

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <string>

namespace {

const char COMM_FAILURE_ID[] = "IDL:omg.org/CORBA/COMM_FAILURE:1.0";

[[noreturn]] void failDown(const char* text) {
    BcTracer::global()->trace(httpTraceDown(), TRACE_WARN, "%s", text);
    ci_raise<CORBA_COMM_FAILURE>(0, COMPLETED_NO);
}

} // namespace

HttpTunnelMod::HttpTunnelMod(const char* url, IoScheduler* scheduler, BcMemory* memory)
    : IoAquiMod(scheduler, memory) {
    IoTraceCall call(httpTrace(), this, "HttpTunnelMod::HttpTunnelMod",
                     "IoScheduler = %p, BcMemory = %p", static_cast<void*>(scheduler),
                     static_cast<void*>(memory));
    m_url.set(url);
    reset();
}

HttpTunnelMod::HttpTunnelMod(const HttpUrl& url, IoScheduler* scheduler, BcMemory* memory)
    : IoAquiMod(scheduler, memory), m_url(url) {
    IoTraceCall call(httpTrace(), this, "HttpTunnelMod::HttpTunnelMod",
                     "IoScheduler = %p, BcMemory = %p", static_cast<void*>(scheduler),
                     static_cast<void*>(memory));
    reset();
}

HttpTunnelMod::~HttpTunnelMod() = default;

IoModule* HttpTunnelMod::clone() const {
    return new (memory()) HttpTunnelMod(m_url, scheduler(), memory());
}

void HttpTunnelMod::reset() {
    downq()->autoenable(false);
    upq()->autoenable(false);
    downq()->enable();
    m_response.clear();
    m_pendingRequest = nullptr;
    m_outgoingNum = -1;
    m_requestWritten = false;
    m_awaitingReply = false;
    m_heldForFraming = false;
    m_keepAliveMs = -1;
}

std::int64_t HttpTunnelMod::keep_alive_usable_ms(std::int64_t announced_ms) {
    return announced_ms - std::min<std::int64_t>(1000, announced_ms / 2);
}

bool HttpTunnelMod::only_framing_left() const {
    return m_awaitingReply && !m_pendingRequest && m_giopExpected >= 0 &&
           m_giopSeen >= m_giopExpected;
}

std::chrono::steady_clock::time_point HttpTunnelMod::arrival_below() {
    for (IoQueue* next = downq()->next(); next; next = next->next())
        if (auto* driver = dynamic_cast<IoTcpSockDrv*>(next->owner()))
            return driver->last_arrival();
    return std::chrono::steady_clock::now();
}

void HttpTunnelMod::response_ended() {
    // The gateway's keep-alive time runs from when the end arrived here, which may be long
    // before it is read (a last chunk written on its own, read at the next request).
    m_responseEnd = arrival_below();
    m_keepAliveMs = m_response.keep_alive_ms;
    if (m_heldForFraming) {
        // The request that waited for this end goes out now, on the same connection.
        m_heldForFraming = false;
        downq()->enable();
    }
}

bool HttpTunnelMod::keep_alive_over() const {
    if (!m_keptOpen || m_keptConnection != connection_ends() || m_keepAliveMs < 0)
        return false;
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - m_responseEnd)
                          .count();
    return idle >= keep_alive_usable_ms(m_keepAliveMs);
}

void HttpTunnelMod::stop_waiting() {
    m_awaitingReply = false;
    m_requestOut = false;
    m_giopHead.clear();
    m_giopExpected = -1;
    m_giopSeen = 0;
    if (scheduler() && timeout() != NO_TIMEOUT)
        set_timeout(NO_TIMEOUT);
}

bool HttpTunnelMod::response_open() {
    return m_awaitingReply || m_response.chunked != 0 || unit_begun();
}

void HttpTunnelMod::drop_connection() {
    stop_waiting();
    m_endedHere = true;
    m_heldForFraming = false;
    m_keepAliveMs = -1;
    m_response.clear();
    m_requestWritten = false;
    m_outgoingNum = -1;
    // The request in flight belongs to the connect-on-demand module above, which drops it or
    // writes it again when the end reaches it; nothing of this connection is kept for the next.
    m_pendingRequest = nullptr;
    upq()->flush();
    downq()->flush();
    downq()->enable();
    IoMsg* close = new (memory()) IoCloseMsg(memory());
    close->set_flags(close->flags() & ~std::uint32_t(IoMsg::CONFIRM));
    putnext(downq(), close);
}

void HttpTunnelMod::end_connection_before_write(const char* why, int level) {
    // What comes next on this connection would be read as the answer to the request. The
    // connection ends before anything is written to it, and the module above writes the
    // request again on the next one, as after a connection the peer closed while it was idle.
    BcTracer::global()->trace(httpTraceDown(), level,
                              "%s: its connection is closed and the request goes on a new one",
                              why);
    m_keptOpen = false;
    drop_connection();
    putnext(upq(), new (memory()) IoDisconnectMsg(memory()));
}

bool HttpTunnelMod::spoke_while_idle() {
    if (!m_keptOpen || m_keptConnection != connection_ends())
        return false;
    return spoke_below();
}

bool HttpTunnelMod::spoke_below() {
    for (IoQueue* next = downq()->next(); next; next = next->next()) {
        IoModule* below = next->owner();
        if (!below)
            continue;
        switch (below->look_while_idle()) {
        case IoModule::IdleLook::SPOKE:
            return true;
        case IoModule::IdleLook::QUIET:
            return false;
        case IoModule::IdleLook::PASS:
            break;
        }
    }
    return false;
}

bool HttpTunnelMod::octets_below() {
    for (IoQueue* next = downq()->next(); next; next = next->next()) {
        IoModule* below = next->owner();
        if (!below)
            continue;
        if (below->upq()->count() > 0)
            return true;
        const int socket = below->fd();
        if (socket == IoModule::INVALID_SOCKET)
            continue;
        // Octets, the peer's end of sending, a reset: the peer has said something.
        pollfd p{socket, POLLIN | POLLPRI | POLLRDHUP, 0};
        return ::poll(&p, 1, 0) != 0;
    }
    return false;
}

void HttpTunnelMod::fail_connection(std::uint32_t minor, std::int32_t completion, const char* why) {
    BcTracer::global()->trace(httpTraceUp(), TRACE_WARN, "%s: the connection is given up", why);
    drop_connection();
    putnext(upq(), new (memory()) IoExceptMsg(1, static_cast<std::int32_t>(minor), completion,
                                              COMM_FAILURE_ID, memory()));
}

void HttpTunnelMod::handle_timeout() {
    IoTraceCall call(httpTraceUp(), this, "HttpTunnelMod::handle_timeout");
    if (!m_awaitingReply)
        return;
    if (only_framing_left() && !m_heldForFraming) {
        // The reply has gone up and no request waits behind the rest of its response: the
        // connection stays as it is until its next request looks at it.
        return;
    }
    const bool wholeOver = std::chrono::steady_clock::now() >= m_replyDeadline;
    if (!wholeOver && octets_below()) {
        // The gateway did not keep silent: what it sent waits below, unread only because the
        // process had no turn in time. Its arrival starts the limit of silence again.
        BcTracer::global()->trace(httpTraceUp(), TRACE_DBG_LO,
                                  "silence limit reached with octets waiting: they are read");
        arm_reply_timer();
        return;
    }
    if (m_heldForFraming) {
        // The reply was taken; the response's end never came. The request waiting for it has
        // not been written: it goes on a new connection.
        end_connection_before_write("the end of the last response did not come in time");
        return;
    }
    // The request went out completely before the wait began: the gateway may have run it.
    fail_connection(CiTransportMinor::TIMEOUT, 2,
                    wholeOver ? "response not complete within ReplyTotalTimeout"
                              : "no response within the time limit");
}

void HttpTunnelMod::arm_reply_timer() {
    if (!scheduler())
        return;
    // Silence may last ReplyTimeout, the whole response no longer than ReplyTotalTimeout.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    m_replyDeadline - std::chrono::steady_clock::now())
                    .count();
    std::uint32_t ms = m_silenceMs;
    if (left < std::int64_t(ms))
        ms = left > 0 ? static_cast<std::uint32_t>(left) : 0;
    set_timeout(ms);
}

void HttpTunnelMod::close_after_response() {
    BcTracer::global()->trace(httpTraceUp(), TRACE_INFO,
                              "the gateway ends the connection after this response: closed here");
    m_response.clear();
    // The answer to the Close, coming back up, resets the modules on the way; the next
    // request opens a new connection instead of going into one that is ending.
    auto* close = new (memory()) IoCloseMsg(memory());
    close->request_confirm();
    putnext(downq(), close);
}

void HttpTunnelMod::confirm_pending() {
    IoMsg* request = m_pendingRequest;
    m_pendingRequest = nullptr;
    if (!request)
        return;
    request->confirm();
    putnext(upq(), request);
}

const char* HttpTunnelMod::get_dynamic_server_location() {
    const char* location = CiTransportConfig::qel_get_value("DynamicServerLocation");
    if (!location || !*location)
        return nullptr;
    // It goes into the request line as the path: a CR or LF there would begin another request.
    NetAddress::check(nullptr, nullptr, "dynamic server location", location);
    BcTracer::global()->trace(httpTrace(), TRACE_DBG_HI, "detecting dynamic server location %s",
                              location);
    return location;
}

void HttpTunnelMod::putdown(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(httpTraceDown(), this, "HttpTunnelMod::putdown");
    switch (msg->type()) {
    case IoMsg::DATA:
        q->put(msg);
        break;
    case IoMsg::CONNECT:
        q->flush();
        q->enable();
        upq()->flush();
        m_response.clear();
        // A request still pending belongs to the connect-on-demand module above, which
        // writes it again or has failed it.
        m_pendingRequest = nullptr;
        m_outgoingNum = -1;
        m_requestWritten = false;
        m_heldForFraming = false;
        m_endedHere = false;
        stop_waiting();
        putnext(q, msg);
        break;
    default:
        putnext(q, msg);
        break;
    }
}

void HttpTunnelMod::servdown(IoQueue* q) {
    IoTraceCall call(httpTraceDown(), this, "HttpTunnelMod::servdown");
    std::string login;
    if (CiTransportConfig::auth_info(login))
        m_authorization = login.c_str();
    else
        m_authorization = nullptr;

    if (q->count() > 0 && response_open()) {
        if (only_framing_left()) {
            // The reply has been taken, and the rest of its response (a last chunk that the
            // gateway writes on its own) is on its way: reading it is part of that response.
            // The request waits for it, under the limit of silence from now on.
            if (!m_heldForFraming) {
                call.tracer()->trace(httpTraceDown(), TRACE_DBG_LO,
                                     "the request waits for the end of the last response");
                m_heldForFraming = true;
                // The end is written right behind the reply: it is not waited for long, a
                // new connection costs less than a gateway that has stopped.
                m_silenceMs = std::min(m_replyTimeout, LAST_CHUNK_WAIT_MS);
                m_replyDeadline =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(m_replyTotal);
                arm_reply_timer();
            }
            q->disable();
            return;
        }
        end_connection_before_write("the last response did not end");
        return;
    }
    if (q->count() > 0 && spoke_while_idle()) {
        end_connection_before_write("the connection spoke while it was idle");
        return;
    }
    if (q->count() > 0 && keep_alive_over()) {
        // The gateway may be closing it now: a request written into that close would be lost
        // on the way, and the gateway may or may not have read it.
        end_connection_before_write("the gateway's keep-alive time for the idle connection is "
                                    "over",
                                    TRACE_INFO);
        return;
    }
    IoMsg* msg = q->get();
    if (!msg)
        return;
    // Held here while it goes down: a connection that fails in the write (its failure goes up
    // before the write returns) makes the module above drop the request or take it back.
    IoMsgHold hold(msg);
    const std::uint32_t ends = connection_ends();
    IoDataMsg* outgoing = nullptr;
    try {
        outgoing = new (memory()) IoDataMsg(memory());
        auto* control = dynamic_cast<CiGiopCtrlData*>(msg->ctrl(CiGiopCtrlData::KIND));
        if (!control)
            failDown("no or wrong control data set");
        std::string target;
        switch (control->target_text(target)) {
        case CiGiopCtrlData::NO_REQUEST:
            failDown("no request set in controll date");
        case CiGiopCtrlData::NO_TARGET:
            failDown("no target set in request");
        case CiGiopCtrlData::NO_ORB:
            failDown("no orb set in object");
        case CiGiopCtrlData::TARGET_FOUND:
            break;
        }
        if (m_authorization.c_str() && m_url.protocol() &&
            std::string(m_url.protocol()) == "http") {
            // A login never goes out in the clear, except to a test gateway allowed by name.
            if (!CiTransportConfig::qel_is_switched_on("AllowPlainHttp")) {
                call.tracer()->trace(httpTraceDown(), TRACE_ERROR,
                                     "refusing to send the login without encryption (http); "
                                     "AllowPlainHttp allows it for test gateways");
                ci_raise<CORBA_BAD_PARAM>(CiTransportMinor::PLAIN_HTTP_REFUSED, COMPLETED_NO);
            }
            call.tracer()->trace(httpTraceDown(), TRACE_WARN,
                                 "login sent to the gateway without encryption (http)");
        }
        const char* location = get_dynamic_server_location();
        std::uint32_t size = msg->size();
        std::string text = HttpRequest::create_header(
            location ? location : m_url.path(), m_url.host(), m_authorization.c_str(),
            CiTransportConfig::qel_get_value("Cookie-Out"),
            std::int64_t(size) + std::int64_t(target.size()) + 2);
        text += target;
        text += "\r\n";
        outgoing->append(text.data(), static_cast<std::uint32_t>(text.size()));
        if (size)
            outgoing->append(msg->data(), size);
        // The driver confirms once every byte is written: only then may the request have
        // reached the gateway.
        outgoing->request_confirm();
        m_outgoingNum = outgoing->num();
        m_requestWritten = false;
        m_giopHead.clear();
        m_giopExpected = -1;
        m_giopSeen = 0;
        m_replyTimeout = CiTransportConfig::timeout_ms("ReplyTimeout", DEFAULT_REPLY_TIMEOUT_MS);
        m_replyTotal =
            CiTransportConfig::timeout_ms("ReplyTotalTimeout", DEFAULT_REPLY_TOTAL_TIMEOUT_MS);
        m_replyExpected = control->request() && control->request()->response_expected();
        // Each response tells the keep-alive time anew.
        m_keepAliveMs = -1;
        IoDataMsg* sent = outgoing;
        outgoing = nullptr;
        m_requestOut = true;
        putnext(q, sent);
    } catch (const IoDisconnectMsg&) {
        // The connection ended in the write and that has gone up already: the module above
        // has taken the request back to write it on the next connection (nothing of it went
        // out) or failed it (part of it went out).
        stop_waiting();
        IoMsg::delete_unreferenced(outgoing);
        hold.release();
        return;
    } catch (...) {
        stop_waiting();
        IoMsg::delete_unreferenced(outgoing);
        hold.pass();
        // A request that cannot be sent is finished: the module above must not keep it to
        // write it again, nor take a later confirmation for it.
        if (msg->confirm_requested()) {
            msg->confirm();
            putnext(upq(), msg);
        } else {
            IoMsg::delete_unreferenced(msg);
        }
        throw;
    }
    if (ends != connection_ends()) {
        // The connection ended while the request went down: it is the module above's again.
        hold.release();
        return;
    }
    hold.pass();
    if (msg->confirm_requested())
        m_pendingRequest = msg;
    else
        IoMsg::delete_unreferenced(msg);
    q->disable();
}

void HttpTunnelMod::putup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(httpTraceUp(), this, "HttpTunnelMod::putup");
    if (m_endedHere && (msg->type() == IoMsg::DATA || msg->type() == IoMsg::DISCONNECT ||
                        msg->type() == IoMsg::EXCEPTION)) {
        // A TLS close alert read with the last octets, the end seen below: the connection was
        // ended here already, and a second end would count as a new connection's.
        call.tracer()->trace(httpTraceUp(), TRACE_DBG_LO,
                             "what comes of the connection ended here is dropped");
        IoMsg::delete_unreferenced(msg);
        return;
    }
    switch (msg->type()) {
    case IoMsg::DATA:
        // Silence has its limit again: a response that keeps coming is cut only by the
        // limit on the whole.
        if (m_awaitingReply)
            arm_reply_timer();
        break;
    case IoMsg::CONFIRMED_DATA:
        if (msg->num() == m_outgoingNum) {
            m_requestWritten = true;
            m_keptOpen = true;
            m_keptConnection = connection_ends();
            // Written completely: the wait for the response begins.
            m_awaitingReply = true;
            m_silenceMs = m_replyTimeout;
            m_replyDeadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(m_replyTotal);
            arm_reply_timer();
            IoMsg::delete_unreferenced(msg);
            return;
        }
        break;
    case IoMsg::CLOSE:
        call.tracer()->trace(httpTraceUp(), TRACE_DBG_HI, "flushing and confirming");
        stop_waiting();
        m_heldForFraming = false;
        m_response.clear();
        confirm_pending();
        // What waits here is dropped by the connect-on-demand module above.
        downq()->flush();
        downq()->enable();
        break;
    case IoMsg::DISCONNECT:
    case IoMsg::EXCEPTION:
        if (only_framing_left()) {
            // The reply was taken whole and its call is over; the connection ended before the
            // rest of the response. A request waiting for that end has not been written: it
            // goes on the next connection.
            call.tracer()->trace(httpTraceUp(), TRACE_INFO,
                                 "connection ended before the end of a response whose reply "
                                 "was taken");
            IoMsg::delete_unreferenced(msg);
            m_keptOpen = false;
            drop_connection();
            putnext(upq(), new (memory()) IoDisconnectMsg(memory()));
            return;
        }
        if (m_awaitingReply && !m_requestWritten) {
            // The response had begun and was cut short: the gateway has run the request
            // or may have.
            std::int32_t category = 102, detail = 4;
            if (msg->type() == IoMsg::EXCEPTION) {
                category = static_cast<IoExceptMsg*>(msg)->category();
                detail = static_cast<IoExceptMsg*>(msg)->detail();
            }
            IoMsg::delete_unreferenced(msg);
            stop_waiting();
            m_response.clear();
            upq()->flush();
            downq()->flush();
            downq()->enable();
            msg = new (memory())
                IoExceptMsg(category, detail, 2, "connection ended inside the response", memory());
            break;
        }
        stop_waiting();
        if (m_pendingRequest && m_requestWritten) {
            // The gateway may have carried the request out: it must not be sent twice.
            call.tracer()->trace(httpTraceUp(), TRACE_WARN,
                                 "connection ended after the request was written; it is not "
                                 "sent again");
            std::int32_t category = 102, detail = 4;
            if (msg->type() == IoMsg::EXCEPTION) {
                category = static_cast<IoExceptMsg*>(msg)->category();
                detail = static_cast<IoExceptMsg*>(msg)->detail();
            }
            IoMsg::delete_unreferenced(msg);
            m_response.clear();
            m_requestWritten = false;
            confirm_pending();
            upq()->flush();
            msg = new (memory()) IoExceptMsg(
                category, detail, 2, "connection ended after the request was written", memory());
        } else {
            // The request in hand belongs to the module above, which drops it with a failed
            // connection or writes it again on the next: none stays in hand here. Nor does
            // one waiting here unwritten (for the end of the last response, which came with
            // the connection's end): it must not go into the connection that has ended.
            m_pendingRequest = nullptr;
            if (msg->type() == IoMsg::EXCEPTION)
                m_response.clear();
            downq()->flush();
            downq()->enable();
        }
        break;
    default:
        break;
    }
    m_framingRefused = false;
    m_spokeUnasked = false;
    try {
        IoAquiMod::putup(q, msg);
    } catch (const CORBA_COMM_FAILURE& e) {
        if (m_spokeUnasked) {
            // Nothing was asked on the connection (its last response has ended, or no request
            // has gone out on it yet): what came answers no call, not the one whose reply went
            // up before it in the same read, nor the next. The connection is spent without a
            // failure for any call; a request not yet written goes out on a new one.
            m_spokeUnasked = false;
            BcTracer::global()->trace(httpTraceUp(), TRACE_WARN,
                                      "octets arrived while no request was out: the connection "
                                      "is closed unread");
            m_keptOpen = false;
            drop_connection();
            putnext(upq(), new (memory()) IoDisconnectMsg(memory()));
            return;
        }
        if (!m_framingRefused)
            throw;
        // A response that cannot be read: the acquisition has let go of its octets (a reply
        // passed up before them is the module's above), and the connection, whose next octets
        // cannot be trusted, ends.
        m_framingRefused = false;
        const bool replyWhole = m_giopExpected >= 0 && m_giopSeen >= m_giopExpected;
        if (!m_pendingRequest && (!m_awaitingReply || replyWhole)) {
            // Octets after a whole response (or after the whole reply it carries, in a trailer
            // field): the reply has gone up and no call waits for more. The connection ends
            // without a failure for any call.
            BcTracer::global()->trace(httpTraceUp(), TRACE_WARN,
                                      "octets after the response cannot be read: the connection "
                                      "is closed");
            drop_connection();
            putnext(upq(), new (memory()) IoDisconnectMsg(memory()));
            return;
        }
        fail_connection(e.minor() == CiTransportMinor::BAD_HTTP_REPLY
                            ? CiTransportMinor::BAD_HTTP_REPLY
                            : CiTransportMinor::BAD_GIOP_MESSAGE,
                        2, "response not readable");
    }
}

std::int32_t HttpTunnelMod::message_length(IoMsg* msg) {
    IoTraceCall call(httpTraceUp(), this, "HttpTunnelMod::message_length");
    std::int32_t length;
    if (!m_requestOut && msg->size() > 0) {
        // Not read as a response at all: its header lines (a cookie, a login answer) must not
        // be taken either.
        m_spokeUnasked = true;
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::BAD_HTTP_REPLY, COMPLETED_NO);
    }
    m_response.reply_expected = m_replyExpected;
    try {
        length = m_response.message_length(msg);
    } catch (const CORBA_COMM_FAILURE&) {
        m_framingRefused = true;
        throw;
    } catch (...) {
        stop_waiting();
        m_response.clear();
        m_requestWritten = false;
        confirm_pending();
        downq()->enable();
        throw;
    }
    call.leave(" = %d", length);
    return length;
}

const char* HttpTunnelMod::check_giop(IoMsg* msg, std::uint32_t from, bool complete) {
    std::uint32_t size = msg && msg->size() > from ? msg->size() - from : 0;
    const unsigned char* bytes =
        size ? static_cast<const unsigned char*>(msg->data()) + from : nullptr;
    m_giopExcess = 0;
    if (m_giopExpected >= 0 && m_giopSeen >= m_giopExpected) {
        m_giopExcess = size; // the message is complete: nothing more of the body belongs to it
        return nullptr;
    }
    std::uint32_t used = 0;
    while (m_giopHead.size() < 12 && used < size)
        m_giopHead += static_cast<char>(bytes[used++]);
    m_giopSeen += size;
    if (m_giopExpected < 0 && m_giopHead.size() == 12) {
        const auto* h = reinterpret_cast<const unsigned char*>(m_giopHead.data());
        if (h[0] == 'G' && h[1] == 'I' && h[2] == 'O' && h[3] == 'P') {
            bool little = h[5] == 0 ? h[6] != 0 : (h[6] & 1) != 0;
            // Fragments (a flag of 1.1 and later, or the message type) are not joined here.
            if (h[5] >= 1 && (h[6] & 2))
                return "GIOP fragment flag set";
            if (h[7] == 7)
                return "GIOP fragment";
            std::uint32_t length = little
                                       ? std::uint32_t(h[8]) | std::uint32_t(h[9]) << 8 |
                                             std::uint32_t(h[10]) << 16 | std::uint32_t(h[11]) << 24
                                       : std::uint32_t(h[11]) | std::uint32_t(h[10]) << 8 |
                                             std::uint32_t(h[9]) << 16 | std::uint32_t(h[8]) << 24;
            if (length > MAX_GIOP_SIZE)
                return "GIOP message size beyond any reply";
            m_giopExpected = std::int64_t(length) + 12;
        }
        // Anything else is refused by the GIOP framer above.
    }
    if (m_giopExpected >= 0 && m_giopSeen > m_giopExpected)
        m_giopExcess =
            static_cast<std::uint32_t>(std::min<std::int64_t>(size, m_giopSeen - m_giopExpected));
    if (complete && m_giopExpected >= 0 && m_giopSeen < m_giopExpected)
        return "GIOP message larger than the HTTP body carrying it";
    if (complete && m_giopExpected < 0 && m_giopSeen > 0 && m_giopHead.size() < 12 &&
        std::string("GIOP").compare(0, std::min<std::size_t>(m_giopHead.size(), 4), m_giopHead, 0,
                                    std::min<std::size_t>(m_giopHead.size(), 4)) == 0)
        return "HTTP body shorter than a GIOP header";
    return nullptr;
}

void HttpTunnelMod::passup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(httpTraceUp(), this, "HttpTunnelMod::passup");
    BcTracer* tracer = call.tracer();
    if (m_response.in_chunk && m_response.body_length == 0) {
        tracer->trace(httpTraceUp(), TRACE_DBG_HI, "discard last HTTP chunk");
        IoMsg::delete_unreferenced(msg);
        m_response.clear_piece();
        // The response is complete: the message it carried must be too.
        const char* why = check_giop(nullptr, 0, true);
        if (!why && m_replyExpected && m_giopSeen == 0)
            why = "empty response to a two-way request";
        if (why) {
            fail_connection(CiTransportMinor::BAD_GIOP_MESSAGE, 2, why);
            return;
        }
        stop_waiting();
        if (m_response.close_after) {
            if (m_heldForFraming) {
                // The request that waited for this end goes on a new connection.
                end_connection_before_write("the gateway ends the connection after the last "
                                            "response",
                                            TRACE_INFO);
                return;
            }
            close_after_response();
            return;
        }
        response_ended();
        return;
    }
    if (m_response.status >= 100 && m_response.status <= 199) {
        tracer->trace(httpTraceUp(), TRACE_DBG_HI, "discard informational HTTP header");
        IoMsg::delete_unreferenced(msg);
        m_response.clear_piece();
        return;
    }
    if (m_response.status != 200) {
        tracer->trace(httpTraceUp(), TRACE_WARN, "unexpected HTTP status %d",
                      static_cast<int>(m_response.status));
        // The request has its answer: the next one must not wait for ever behind it.
        bool closes = m_response.close_after;
        std::uint32_t completion = HttpResponse::completion_after_status(m_response.status, closes);
        // A 408 on a connection that stays open may have crossed the request, which the
        // gateway then reads and may run: its answer would come on this connection, which is
        // therefore not used again.
        const bool spent = closes || m_response.status == 408;
        IoMsg::delete_unreferenced(msg);
        m_response.clear();
        m_requestWritten = false;
        stop_waiting();
        confirm_pending();
        downq()->enable();
        if (spent) {
            m_keptOpen = false;
            close_after_response();
        }
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::HTTP_ERROR_STATUS, completion);
    }
    m_requestWritten = false;
    confirm_pending();
    downq()->enable();
    if (m_response.body_length != 0) {
        bool last = !m_response.in_chunk;
        if (const char* why =
                check_giop(msg, static_cast<std::uint32_t>(m_response.header_length), last)) {
            IoMsg::delete_unreferenced(msg);
            fail_connection(CiTransportMinor::BAD_GIOP_MESSAGE, 2, why);
            return;
        }
        msg->remove(0, static_cast<std::uint32_t>(m_response.header_length));
        m_response.clear_piece();
        if (m_giopExcess > 0) {
            // Octets after the GIOP message would be taken for the start of the next reply,
            // which then could wait for octets that never come: they are dropped.
            tracer->trace(httpTraceUp(), TRACE_WARN, "%lu octets after the GIOP message dropped",
                          static_cast<unsigned long>(m_giopExcess));
            std::uint32_t keep = msg->size() > m_giopExcess ? msg->size() - m_giopExcess : 0;
            msg->remove(keep, msg->size() - keep);
        }
        if (last) {
            stop_waiting();
            if (!m_response.close_after)
                response_ended();
        }
        if (msg->size() > 0)
            putnext(q, msg);
        else
            IoMsg::delete_unreferenced(msg);
        if (last && m_response.close_after)
            close_after_response();
        return;
    }
    if (m_replyExpected && !m_response.in_chunk) {
        // Nothing more comes for this request: its caller must not wait for ever.
        IoMsg::delete_unreferenced(msg);
        fail_connection(CiTransportMinor::BAD_GIOP_MESSAGE, 2,
                        "empty response to a two-way request");
        return;
    }
    tracer->trace(httpTraceUp(), TRACE_DBG_HI,
                  "discard empty HTTP message (probably a oneway "
                  "reply)");
    bool chunk = m_response.in_chunk != 0;
    IoMsg::delete_unreferenced(msg);
    m_response.clear_piece();
    if (!chunk) {
        stop_waiting();
        if (m_response.close_after)
            close_after_response();
        else
            response_ended();
    }
}
