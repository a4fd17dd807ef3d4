#include "HttpTunnelMod.h"

#include "CORBA_Exception.h"
#include "CiTransportConfig.h"
#include "CiGiopCtrlData.h"
#include "HttpRequest.h"
#include "IoCtrlMsgs.h"
#include "IoDataMsg.h"
#include "IoExceptMsg.h"
#include "IoQueue.h"
#include "IoTraceGroups.h"

#include <string>

namespace {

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

    IoMsg* msg = q->get();
    if (!msg)
        return;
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
        IoDataMsg* sent = outgoing;
        outgoing = nullptr;
        putnext(q, sent);
    } catch (const IoDisconnectMsg&) {
        // The Disconnect has gone up already and the module above has taken the request
        // back: it was not written completely and is written again after the next connect.
        IoMsg::delete_unreferenced(outgoing);
        IoMsg::delete_unreferenced(msg);
        return;
    } catch (...) {
        IoMsg::delete_unreferenced(outgoing);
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
    if (msg->confirm_requested())
        m_pendingRequest = msg;
    else
        IoMsg::delete_unreferenced(msg);
    q->disable();
}

void HttpTunnelMod::putup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(httpTraceUp(), this, "HttpTunnelMod::putup");
    switch (msg->type()) {
    case IoMsg::CONFIRMED_DATA:
        if (msg->num() == m_outgoingNum) {
            m_requestWritten = true;
            IoMsg::delete_unreferenced(msg);
            return;
        }
        break;
    case IoMsg::CLOSE:
        call.tracer()->trace(httpTraceUp(), TRACE_DBG_HI, "flushing and confirming");
        m_response.clear();
        confirm_pending();
        downq()->enable();
        break;
    case IoMsg::DISCONNECT:
    case IoMsg::EXCEPTION:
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
        }
        break;
    default:
        break;
    }
    IoAquiMod::putup(q, msg);
}

std::int32_t HttpTunnelMod::message_length(IoMsg* msg) {
    IoTraceCall call(httpTraceUp(), this, "HttpTunnelMod::message_length");
    std::int32_t length;
    try {
        length = m_response.message_length(msg);
    } catch (...) {
        m_response.clear();
        m_requestWritten = false;
        confirm_pending();
        downq()->enable();
        throw;
    }
    call.leave(" = %d", length);
    return length;
}

void HttpTunnelMod::passup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(httpTraceUp(), this, "HttpTunnelMod::passup");
    BcTracer* tracer = call.tracer();
    if (m_response.in_chunk && m_response.body_length == 0) {
        tracer->trace(httpTraceUp(), TRACE_DBG_HI, "discard last HTTP chunk");
        IoMsg::delete_unreferenced(msg);
        m_response.clear_piece();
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
        IoMsg::delete_unreferenced(msg);
        m_response.clear();
        m_requestWritten = false;
        confirm_pending();
        downq()->enable();
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::HTTP_ERROR_STATUS, COMPLETED_NO);
    }
    m_requestWritten = false;
    confirm_pending();
    downq()->enable();
    if (m_response.body_length != 0) {
        msg->remove(0, static_cast<std::uint32_t>(m_response.header_length));
        m_response.clear_piece();
        putnext(q, msg);
        return;
    }
    tracer->trace(httpTraceUp(), TRACE_DBG_HI,
                  "discard empty HTTP message (probably a oneway "
                  "reply)");
    IoMsg::delete_unreferenced(msg);
    m_response.clear_piece();
}
