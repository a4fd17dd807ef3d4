/*
 * Carries one request from its encoded message to its reply or failure. send_deferred takes the
 * message out of the codec, attaches control data that points back to the request, and hands it to
 * the target's transport; get_response then receives from that transport until this request is
 * marked as answered. Whichever request is waiting records the replies of others too, through
 * reply_taken. Failures are stored by the fail methods and raised only in get_response. The
 * request holds a reference to its target and owns its codec.
 */
#include "CiRequest.h"

#include "BcBaseMemory.h"
#include "BcContext.h"
#include "BcThreadLock.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CiCDR.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CiGiopCtrlData.h"
#include "CiObject.h"
#include "CiTransport.h"
#include "CiTransportConfig.h"
#include "IoDataMsg.h"
#include "IoQueue.h"

#include <ctime>
#include <sys/socket.h>

namespace {
BcTraceGroup s_req("CiReq");

// Releases the target when the wait for the reply fails.
struct TargetOnFailure {
    // A reference to the request's own pointer, not a copy. Setting it to null in the destructor
    // below keeps ~CiRequest from releasing the target a second time.
    CiObject*& target;
    bool done = false;
    ~TargetOnFailure() {
        if (!done && target) {
            CiObject* held = target;
            target = nullptr;
            held->remove_ref();
        }
    }
};
} // namespace

// The first id is the current time in seconds, so a restarted process does not begin with the same
// ids again. The lock covers both the start and the count; after 0xFFFFFFFF the counter goes on
// with 0.
std::uint32_t CiRequest::next_request_id() {
    static BcThreadLock lock;
    static bool started = false;
    static std::uint32_t counter = 0;
    BcThreadLockGuard guard(lock);
    if (!started) {
        counter = static_cast<std::uint32_t>(std::time(nullptr));
        started = true;
    }
    return counter++;
}

CiRequest::CiRequest(const char* operation, std::uint32_t flags, CiObject* target, CiCDR* codec,
                     BcMemory* memory)
    : m_memory(memory ? memory : BcBaseMemory::instance()), m_codec(codec),
      m_operation(m_memory->dup_text(operation ? operation : "")), m_flags(flags), m_target(target),
      m_requestId(next_request_id()) {
    // This reference is given back by the destructor, or earlier by TargetOnFailure.
    if (m_target)
        m_target->add_ref();
}

CiRequest::~CiRequest() {
    m_memory->release_text(&m_operation);
    if (m_target)
        m_target->remove_ref();
    dropCodec();
}

void CiRequest::dropCodec() {
    if (!m_codec)
        return;
    if (IoMsg* message = m_codec->get_message()) {
        // The control data may point back to this request, so it comes off before the message is
        // let go.
        message->remove_ctrl(CiGiopCtrlData::KIND);
        IoMsg::delete_unreferenced(message);
    }
    delete m_codec;
    m_codec = nullptr;
}

void CiRequest::set_codec(CiCDR* codec) {
    // Setting the codec already held must change nothing, as dropCodec would delete it and the
    // deleted pointer would be stored again.
    if (codec == m_codec)
        return;
    dropCodec();
    m_codec = codec;
}

void CiRequest::set_system_exception(const char* repositoryId, std::uint32_t minor,
                                     std::uint32_t completed) {
    m_replyStatus = SYSTEM_EXCEPTION;
    m_hasSystemException = true;
    m_exceptionId = repositoryId ? repositoryId : "";
    m_exceptionMinor = minor;
    m_exceptionCompleted = completed;
}

// Marks the reply as arrived, so get_response does not wait and raises the stored exception at
// once.
void CiRequest::fail_without_reply(const char* repositoryId, std::uint32_t minor,
                                   std::uint32_t completed) {
    set_system_exception(repositoryId, minor, completed);
    m_replyArrived = true;
}

// Leaves m_replyArrived unset, unlike fail_without_reply: get_response first takes what is still
// queued on the transport and raises the exception when both queues are empty.
void CiRequest::fail_by_exception(const char* repositoryId, std::uint32_t minor,
                                  std::uint32_t completed) {
    set_system_exception(repositoryId, minor, completed);
    m_failedByException = true;
}

void CiRequest::reply_taken(std::uint32_t bodyOffset) {
    m_replyArrived = true;
    // Moves to where the body begins, so that reading the results does not start in the header.
    if (m_codec && m_codec->get_message())
        m_codec->get_message()->seek(bodyOffset);
}

// The caller gets a reference of its own and must release it. Without a target the result is null.
CiObject* CiRequest::get_target() const {
    if (m_target)
        m_target->add_ref();
    return m_target;
}

int CiRequest::send_deferred(CiCurrent* current) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_req, this, "CiRequest::send_deferred", nullptr);
    if (!m_target || !m_target->transport()) {
        tracer->trace(s_req, TRACE_ERROR, "CiRequest::send_deferred: the target has no transport");
        tracer->leave(s_req, nullptr);
        ci_raise<CORBA_BAD_INV_ORDER>(0, COMPLETED_NO);
    }
    // A limit or other number set since the last request that cannot be read is refused
    // before anything of the request is made or sent, not met half-way in the stack below.
    try {
        CiTransportConfig::check_numbers();
    } catch (...) {
        tracer->leave(s_req, nullptr);
        throw;
    }
    auto* control = new (m_memory) CiGiopCtrlData();
    // This is a plain pointer, so the request must stay alive while the transport may still
    // deliver its reply.
    control->set_request(this);
    control->header.message_type = 0;
    IoMsg* message = m_codec->get_message();
    // Detaches the message before it is sent; otherwise dropCodec would later find it in the codec
    // and let it go a second time.
    m_codec->set_message(nullptr);
    message->set_ctrl(control);

    int closeNow = 0;
    if (current && current->context() &&
        current->context()->qel_get_boolean(current, "", "close_now", closeNow) && closeNow) {
        // Switched off before the shutdown, so the setting acts on one request only.
        current->context()->qel_set_value(current, "", "close_now", "n");
        // Provokes a lost connection for tests of the recovery: the stream's own socket is
        // shut down, never an arbitrary descriptor of the process.
        if (IoModule* driver = m_target->transport()->driver())
            if (driver->fd() >= 0)
                ::shutdown(driver->fd(), SHUT_RDWR);
    }
    m_target->transport()->send(message);
    tracer->leave(s_req, "= %lu", 1ul);
    return 1;
}

int CiRequest::get_response(CiCurrent*) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_req, this, "CiRequest::get_response", nullptr);
    // From here until done is set, leaving by an exception releases the target and clears
    // m_target. That includes the raise just below for a target without a transport.
    TargetOnFailure guard{m_target};
    CiTransport* transport = m_target ? m_target->transport() : nullptr;
    if (!transport)
        ci_raise<CORBA_BAD_INV_ORDER>(0, COMPLETED_NO);
    // Another request's reply may come up first: it is already recorded in its request, so
    // only the control data comes off here and that request finds its reply in place.
    while (!m_replyArrived) {
        // Failed by an exception message that another waiter has taken: nothing more comes.
        if (m_failedByException && transport->upq()->count() == 0 &&
            transport->pending()->count() == 0)
            break;
        IoMsg* message = nullptr;
        transport->receive(message);
        // Receiving may yield no message; going round again tests both ways out of the loop before
        // the next receive.
        if (!message)
            continue;
        if (message->type() != IoMsg::DATA) {
            IoMsg::delete_unreferenced(message);
            continue;
        }
        auto* control = dynamic_cast<CiGiopCtrlData*>(message->ctrl(CiGiopCtrlData::KIND));
        if (!control) {
            tracer->trace(s_req, TRACE_WARN, "CiRequest::get_response: data without control data");
            IoMsg::delete_unreferenced(message);
            continue;
        }
        // The answered request may be this one, which ends the loop. If request 8 waits and the
        // reply to 7 comes up, 7 is marked here and 8 goes on waiting; a later get_response on 7
        // skips the loop.
        if (CiRequest* answered = control->request())
            answered->reply_taken(control->body_offset);
        message->remove_ctrl(CiGiopCtrlData::KIND);
    }
    // The wait is over, so the target is kept even if a stored exception is raised below.
    guard.done = true;
    if (m_hasSystemException) {
        // Cleared before the raise, so the same failure is not reported again by a later call.
        m_hasSystemException = false;
        tracer->leave(s_req, nullptr);
        ci_raise_system_exception(m_exceptionId.c_str(), m_exceptionMinor, m_exceptionCompleted,
                                  false);
    }
    tracer->leave(s_req, "= %lu", 1ul);
    return 1;
}
