#pragma once

#include "BcString.h"
#include "HttpResponse.h"
#include "HttpUrl.h"
#include "IoAquiMod.h"

#include <chrono>
#include <string>

// Carries each GIOP message to the bank's gateway as one HTTP/1.1 POST (the target's
// reference, CR LF, the message) and passes the GIOP replies found in the responses up. One
// request is outstanding at a time: the down queue stays disabled until the response starts.
// A request that asked for confirmation is held until its response arrives and then goes up
// as Confirmed-Data; when the connection ends after it was written completely, the call
// fails with COMM_FAILURE, completion MAYBE, and the request is not written again.
// The wait for a response has a limit of silence ("ReplyTimeout", milliseconds): every piece
// that arrives starts it again; the whole response has a limit of its own ("ReplyTotalTimeout").
// After a response with which the gateway ends the connection, the connection is closed here. A
// time-out, a broken or unexpected response, or a response cut short ends the connection; the
// modules above learn of it by an exception message. A response ends where its framing says
// (its length, its last chunk and trailer, or the connection's end): when the next request is
// to be written while the reply it carried has gone up but the rest of its framing has not come
// (a last chunk written on its own), the request waits a short while for it and then goes on
// the same connection; a response whose end does not come within it,
// or that has not ended otherwise, ends its connection, and the request goes on the next one.
// So does a kept-open connection on which anything arrived (octets or its end, not a TLS record
// without data) while no request waited for a response, and one idle for as long as the
// gateway's announced keep-alive time (counted from when the last response's end arrived),
// less a margin for the way there: it is spent, and
// nothing read on it answers a later request. A whole response ends its request: octets after
// it, in the same read or a later one, answer nothing and spend the connection at once.
class HttpTunnelMod : public IoAquiMod {
public:
    HttpTunnelMod(const char* url, IoScheduler* scheduler, BcMemory* memory);
    HttpTunnelMod(const HttpUrl& url, IoScheduler* scheduler, BcMemory* memory);
    ~HttpTunnelMod() override;

    const char* name() const override { return "CiHttpTunnelMod"; }
    void putup(IoQueue* q, IoMsg* msg) override;
    void putdown(IoQueue* q, IoMsg* msg) override;
    void servdown(IoQueue* q) override;
    IoModule* clone() const override;
    std::int32_t message_length(IoMsg* msg) override;
    void passup(IoQueue* q, IoMsg* msg) override;
    void handle_timeout() override;

    static constexpr std::uint32_t DEFAULT_REPLY_TIMEOUT_MS = 120000;
    // The limit on a whole response ("ReplyTotalTimeout"), however steadily it trickles in.
    static constexpr std::uint32_t DEFAULT_REPLY_TOTAL_TIMEOUT_MS = 600000;
    // A GIOP message larger than this is not taken, whatever its framing says.
    static constexpr std::uint32_t MAX_GIOP_SIZE = 0x10000000;
    // How long a request waits in silence for the end of the last response (its last chunk)
    // when the reply it carried has gone up; ReplyTimeout when that is shorter.
    static constexpr std::uint32_t LAST_CHUNK_WAIT_MS = 1000;
    // How long an idle connection is used after a response that announced the gateway's
    // keep-alive time: that time less the way there (a second, at most half of it), so that
    // the request is read before the gateway closes the connection.
    static std::int64_t keep_alive_usable_ms(std::int64_t announced_ms);

    const HttpUrl& url() const { return m_url; }
    const char* authorization() const { return m_authorization.c_str(); }
    const HttpResponse& response() const { return m_response; }
    IoMsg* pending_request() const { return m_pendingRequest; }

private:
    void reset();
    void confirm_pending();
    // Closes the connection below without an answer coming back and forgets all of it, the
    // request in flight too.
    void drop_connection();
    // Closes the connection below, forgets the request in flight and sends the failure up.
    void fail_connection(std::uint32_t minor, std::int32_t completion, const char* why);
    void stop_waiting();
    // A response is awaited, or has begun and not ended (a chunked one before its last chunk),
    // or octets of one wait for the rest of their piece.
    bool response_open();
    // Ends the connection before the next request is written to it (its last response did not
    // end cleanly, or it spoke while idle); the request goes on a new connection.
    void end_connection_before_write(const char* why, int level = 4);
    // The reply the response carries has gone up whole; only the rest of the response's
    // framing (its last chunk and trailer) is still to come.
    bool only_framing_left() const;
    // The response has ended as its framing says: the connection is idle from when its last
    // octets arrived.
    void response_ended();
    // When the octets read last on the connection arrived (the driver's stamp), or now.
    std::chrono::steady_clock::time_point arrival_below();
    // The gateway's announced keep-alive time, less the way there, has passed since the last
    // response on the kept-open connection ended.
    bool keep_alive_over() const;
    // The kept-open connection below said something since its last response ended: octets
    // or its end wait on its socket or in a module below. Looked at without waiting.
    bool spoke_while_idle();
    // Octets or the connection's end wait on its socket or in a module below, unread. Looked
    // at without waiting.
    bool octets_below();
    // The look before a request goes on a kept-open connection: as octets_below(), but what
    // concerns a module below alone (a TLS session ticket) is taken in by it and is no speech.
    bool spoke_below();
    // Sets the module's time-out to the nearer of the silence limit and the whole's end.
    void arm_reply_timer();
    // The gateway ends the connection after the response just passed up: it is closed here.
    void close_after_response();
    // Reads the GIOP header at the front of the response body; the reason to refuse the
    // response, or null.
    const char* check_giop(IoMsg* msg, std::uint32_t from, bool complete);
    const char* get_dynamic_server_location();

    HttpUrl m_url;
    BcString m_authorization;
    HttpResponse m_response;
    IoMsg* m_pendingRequest = nullptr;
    // The outgoing request last written and whether the driver confirmed all its bytes.
    std::int32_t m_outgoingNum = -1;
    bool m_requestWritten = false;
    // A request went out and its response is not complete yet.
    bool m_awaitingReply = false;
    // A request was put down on the connection (its write may still go on) and the response
    // that answers it has not ended: only then are octets that arrive read as a response.
    bool m_requestOut = false;
    // Octets arrived while no request was out: they are refused unread and the connection is
    // spent.
    bool m_spokeUnasked = false;
    // A request was written on the connection that is up (counted by connection_ends()): a
    // new one goes on it only when it has said nothing while idle.
    bool m_keptOpen = false;
    std::uint32_t m_keptConnection = 0;
    // The request in flight waits for a GIOP reply (not a oneway call).
    bool m_replyExpected = false;
    std::uint32_t m_replyTimeout = DEFAULT_REPLY_TIMEOUT_MS;
    std::uint32_t m_replyTotal = DEFAULT_REPLY_TOTAL_TIMEOUT_MS;
    // The limit of silence now: ReplyTimeout, or the short wait for a response's end.
    std::uint32_t m_silenceMs = DEFAULT_REPLY_TIMEOUT_MS;
    std::chrono::steady_clock::time_point m_replyDeadline;
    // The GIOP message the response carries: its first octets and how much of it came.
    std::string m_giopHead;
    std::int64_t m_giopExpected = -1;
    std::int64_t m_giopSeen = 0;
    // Octets of the piece last checked that come after the GIOP message's end.
    std::uint32_t m_giopExcess = 0;
    bool m_framingRefused = false;
    // The next request waits in the down queue for the rest of the last response's framing.
    bool m_heldForFraming = false;
    // The connection was ended here and that has gone up: what its modules below still pass
    // up of it (its end, seen there too) is no news, until the next connection begins.
    bool m_endedHere = false;
    // When the last response ended, and the keep-alive time it announced (-1: none).
    std::chrono::steady_clock::time_point m_responseEnd;
    std::int64_t m_keepAliveMs = -1;
};
