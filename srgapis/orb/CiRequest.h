#pragma once

#include "CiBaseObj.h"

#include <cstdint>
#include <string>

class BcMemory;
class CiCDR;
class CiCurrent;
class CiObject;

// One call of one operation on one object: the codec with the arguments (then the results),
// the operation name, the target and the request id. The reply module records the reply's
// status and hands over the reply's codec.
class CiRequest : public CiBaseObj {
public:
    enum ReplyStatus : std::uint32_t {
        NO_REPLY = 0,
        NO_EXCEPTION = 1,
        SYSTEM_EXCEPTION = 2,
        USER_EXCEPTION = 3
    };

    // Takes the next request id, copies the name, counts the target; the codec is owned.
    CiRequest(const char* operation, std::uint32_t flags, CiObject* target, CiCDR* codec,
              BcMemory* memory);
    ~CiRequest() override;
    CiRequest(const CiRequest&) = delete;
    CiRequest& operator=(const CiRequest&) = delete;

    // Hands the request to the target's stream; the reply module registers it for its reply.
    int send_deferred(CiCurrent* current);
    // Runs the scheduler until this request's reply is in; a system exception of the server,
    // a failed transport or a reply that cannot be read is raised here.
    int get_response(CiCurrent* current);

    // The target with one count taken, or null.
    CiObject* get_target() const;
    CiObject* target() const { return m_target; }
    const char* operation() const { return m_operation; }
    std::uint32_t flags() const { return m_flags; }
    bool response_expected() const { return (m_flags & 1) == 0; }
    std::uint32_t request_id() const { return m_requestId; }
    // Before the request is sent only.
    void set_request_id(std::uint32_t id) { m_requestId = id; }
    std::uint32_t reply_status() const { return m_replyStatus; }
    void set_reply_status(std::uint32_t status) { m_replyStatus = status; }
    CiCDR* codec() const { return m_codec; }
    // Deletes the codec held (and the message under it when unreferenced) and keeps this one.
    void set_codec(CiCDR* codec);
    // A system exception the server (or the reading of its reply) raised for this request;
    // get_response raises it.
    void set_system_exception(const char* repositoryId, std::uint32_t minor,
                              std::uint32_t completed);
    // Fails the request when no reply will come for it (the connection ended).
    void fail_without_reply(const char* repositoryId, std::uint32_t minor, std::uint32_t completed);
    // Fails the request for a failure that travels up the stream as an exception message,
    // which its waiter normally receives itself.
    void fail_by_exception(const char* repositoryId, std::uint32_t minor, std::uint32_t completed);
    // The reply's message came off the stream; it is read from its body from now on.
    void reply_taken(std::uint32_t bodyOffset);
    bool reply_arrived() const { return m_replyArrived; }
    // The request's message was written completely: after a lost connection it is not sent
    // again but fails with completion MAYBE.
    void set_written() { m_written = true; }
    bool written() const { return m_written; }

    // The process-wide counter: the time of the first request, then one more per request.
    static std::uint32_t next_request_id();

private:
    void dropCodec();

    BcMemory* m_memory;
    CiCDR* m_codec;
    char* m_operation;
    std::uint32_t m_flags;
    CiObject* m_target;
    std::uint32_t m_requestId;
    std::uint32_t m_replyStatus = NO_REPLY;
    bool m_written = false;
    bool m_replyArrived = false;
    bool m_failedByException = false;
    bool m_hasSystemException = false;
    std::string m_exceptionId;
    std::uint32_t m_exceptionMinor = 0;
    std::uint32_t m_exceptionCompleted = 0;
};
