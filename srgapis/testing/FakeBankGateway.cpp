/*
 * Plays the bank's HTTP or HTTPS gateway for tests: it answers GIOP 1.0 requests from a table of
 * prepared answers and misbehaves as they prescribe. One thread accepts and serves one connection
 * at a time. For each request, serve collects the octets, respond decodes and records them and
 * picks the answer by operation name, and serve then writes the response and carries out what
 * respond left in members about pauses, closing and idle traffic. The answer table, the recorded
 * requests, the greeting and the next intake are shared with the test's threads under m_mutex.
 */
#include "FakeBankGateway.h"

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "CiCDR.h"
#include "HttpBase64.h"
#include "IOP_TaggedSeq.h"
#include "IoDataMsg.h"
#include "IopTypes.h"
#include "ServerConnection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace {

// The longest time from the start of one write to the end of the next.
class SilenceClock {
public:
    // Keeps the start of the write before this one, since writeEnded measures from there. With
    // writes starting at 0 and 100 ms and the second ending at 105 ms, the longest time is 105 ms.
    void writeBegins() {
        m_previous = m_begun;
        m_begun = std::chrono::steady_clock::now();
    }
    // The first write has no predecessor and adds nothing, so a response sent in one write leaves
    // the result at zero.
    void writeEnded() {
        if (m_previous)
            m_longest = std::max(m_longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::steady_clock::now() - *m_previous));
    }
    std::chrono::microseconds longest() const { return m_longest; }

private:
    std::optional<std::chrono::steady_clock::time_point> m_begun, m_previous;
    std::chrono::microseconds m_longest{0};
};

// Compares names without regard to case and begins behind the first line break, so the request
// line cannot match. The head has to end with the line break of its last header, which marks where
// that value stops. A missing header and an empty value both give an empty text.
std::string headerValue(const std::string& head, const char* name) {
    std::size_t at = 0;
    std::size_t length = std::strlen(name);
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (::strncasecmp(head.c_str() + at, name, length) == 0 && head[at + length] == ':') {
            std::size_t start = head.find_first_not_of(' ', at + length + 1);
            std::size_t end = head.find("\r\n", start);
            return head.substr(start, end - start);
        }
    }
    return "";
}

std::string octets(const CORBA_OctetSeq& sequence) {
    return std::string(reinterpret_cast<const char*>(sequence.get_buffer()), sequence.length());
}

// The request header of a GIOP 1.0 request, read with the library's codec; then the
// arguments, when a reader is given.
void decode(FakeBankGateway::Request& request,
            const std::function<void(QEL_Codec&)>& arguments = nullptr) {
    // Reads the fields in the order GIOP 1.0 lays them down; each has to be decoded, even if
    // unused, to bring the codec to the next one. Octets that end too early surface as CORBA
    // exceptions, which respond turns into request.error.
    IoDataMsg msg(request.giop.data(), static_cast<std::uint32_t>(request.giop.size()),
                  BcBaseMemory::instance());
    CiCDR codec(&msg);
    GIOP_MessageHeader_1_x header;
    // Message type 0 is a Request; replies and other GIOP messages are turned away here.
    if (!header._decode(codec) || header.message_type != 0) {
        request.error = "no GIOP request";
        return;
    }
    // The size in the header leaves out the 12 octets of the header itself, so a message of 100
    // octets has to announce 88.
    if (header.message_size + 12 != request.giop.size()) {
        request.error = "message size " + std::to_string(header.message_size) + " for " +
                        std::to_string(request.giop.size()) + " octets";
        return;
    }
    IOP_ServiceContextList contexts;
    contexts._get(codec);
    codec.get_ulong(&request.requestId, 1);
    unsigned char flags[4] = {};
    codec.get_octet(flags, 4); // response_expected and the three reserved octets
    request.responseExpected = flags[0] != 0;
    CORBA_OctetSeq key;
    key._get(codec);
    request.objectKey = octets(key);
    CORBA_String_mgr_1_0 operation(codec.get_string(0));
    request.operation = operation.in();
    CORBA_OctetSeq principal;
    principal._get(codec);
    request.principal = octets(principal);
    // Counted from the start of the message, header included. readArguments uses it later to find
    // the arguments again.
    request.bodyOffset = codec.position();
    if (arguments)
        arguments(codec);
}

// Builds a GIOP Reply back to front: first the body behind 12 empty octets, then the header over
// them, since the message size is known only at the end. Writing the room first also lets CDR
// alignment count from the start of the message, as the reader's will.
std::string giopReply(const FakeBankGateway::Request& request,
                      const FakeBankGateway::Answer& answer) {
    const std::uint32_t id = request.requestId;
    IoDataMsg msg(BcBaseMemory::instance());
    CiCDR codec(&msg);
    const unsigned char room[12] = {};
    codec.put_octet(room, 12);
    std::uint32_t status = 0;
    switch (answer.kind) {
    case FakeBankGateway::Kind::UserException:
        status = 1;
        break;
    case FakeBankGateway::Kind::SystemException:
        status = 2;
        break;
    default:
        break;
    }
    // The leading 0 is the length of an empty service context list. It is followed by the
    // request's id, by which the client matches the reply, and the status: 0 for a result, 1 for a
    // user and 2 for a system exception.
    const std::uint32_t words[3] = {0, id, status};
    codec.put_ulong(words, 3);
    if (answer.kind == FakeBankGateway::Kind::SystemException) {
        codec.put_string(answer.repositoryId.c_str(), 0);
        const std::uint32_t values[2] = {answer.minor, answer.completed};
        codec.put_ulong(values, 2);
    } else {
        if (answer.kind == FakeBankGateway::Kind::UserException)
            codec.put_string(answer.repositoryId.c_str(), 0);
        // bodyFor wins over body when both are set. For a user exception either one writes the
        // members behind the repository id.
        if (answer.bodyFor)
            answer.bodyFor(request, codec);
        else if (answer.body)
            answer.body(codec);
    }
    GIOP_MessageHeader_1_x header;
    header.init(0);
    header.message_type = 1;
    // A result without a body takes 12 + 12 = 24 octets and so announces 12.
    header.message_size = msg.size() - 12;
    // Goes back to the start and writes through a fresh codec, so the header lands on the room
    // left for it.
    msg.seek(0);
    CiCDR head(&msg);
    header._put(head);
    return std::string(reinterpret_cast<const char*>(msg.data()), msg.size());
}

// Chunk sizes are written in hexadecimal without a prefix: 26 gives "1a".
std::string hexLength(std::size_t n) {
    char digits[20];
    std::snprintf(digits, sizeof digits, "%zx", n);
    return digits;
}

} // namespace

// The thread starts last, because run uses the listener and the TLS context right away.
FakeBankGateway::FakeBankGateway(const std::string& certificateFile, const std::string& keyFile) {
    m_tls = ServerTlsContext("FakeBankGateway", certificateFile, keyFile);
    m_listener = ListenOnLoopback("FakeBankGateway", m_port);
    m_thread = std::thread([this] { run(); });
}

// The thread is joined before the listener and the TLS context are released, as it uses both until
// it ends. It notices the flag between its short polls.
FakeBankGateway::~FakeBankGateway() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
    if (m_tls)
        SSL_CTX_free(m_tls);
}

std::string FakeBankGateway::url(const std::string& host, const std::string& path) const {
    return std::string(m_tls ? "https" : "http") + "://" + host + ":" + std::to_string(m_port) +
           path;
}

// The answer stays in force for each later request of that operation until another one replaces
// it; respond works on a copy.
void FakeBankGateway::answer(const std::string& operation, const Answer& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[operation] = answer;
}

// Returns a copy made under the lock, because the gateway's thread may append to the list at the
// same time.
std::vector<FakeBankGateway::Request> FakeBankGateway::requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

FakeBankGateway::Answer FakeBankGateway::result(std::function<void(QEL_Codec&)> body) {
    Answer a;
    a.body = std::move(body);
    return a;
}

// The members are written behind the repository id, so the function given must not write the id
// again.
FakeBankGateway::Answer FakeBankGateway::userException(const std::string& repositoryId,
                                                       std::function<void(QEL_Codec&)> members) {
    Answer a;
    a.kind = Kind::UserException;
    a.repositoryId = repositoryId;
    a.body = std::move(members);
    return a;
}

FakeBankGateway::Answer FakeBankGateway::systemException(const std::string& repositoryId,
                                                         std::uint32_t minor,
                                                         std::uint32_t completed) {
    Answer a;
    a.kind = Kind::SystemException;
    a.repositoryId = repositoryId;
    a.minor = minor;
    a.completed = completed;
    return a;
}

// The text travels Base64 encoded in a header of the HTTP response, without a GIOP reply.
FakeBankGateway::Answer FakeBankGateway::refusal(const std::string& text) {
    Answer a;
    a.kind = Kind::Refusal;
    a.refusal = text;
    return a;
}

// Decodes a recorded request a second time, up to its arguments, and lets the reader take them. It
// throws for a request that did not decode, since bodyOffset then marks no arguments.
void FakeBankGateway::readArguments(const Request& request,
                                    const std::function<void(QEL_Codec&)>& reader) {
    if (!request.error.empty() || request.bodyOffset < 12)
        throw std::runtime_error("no arguments in the request: " + request.error);
    IoDataMsg msg(request.giop.data(), static_cast<std::uint32_t>(request.giop.size()),
                  BcBaseMemory::instance());
    CiCDR codec(&msg);
    GIOP_MessageHeader_1_x header;
    header._decode(codec); // sets the byte order
    // Skips the request header by reading it through the codec, which keeps position and alignment
    // in step with the message. With bodyOffset 84, 72 octets follow the 12 already decoded.
    std::string skipped(request.bodyOffset - 12, '\0');
    codec.get_octet(reinterpret_cast<unsigned char*>(&skipped[0]),
                    static_cast<std::uint32_t>(skipped.size()));
    reader(codec);
}

// The body is written when a request is answered and can depend on it. The function runs on the
// gateway's thread.
FakeBankGateway::Answer
FakeBankGateway::resultFor(std::function<void(const Request&, QEL_Codec&)> body) {
    Answer a;
    a.bodyFor = std::move(body);
    return a;
}

FakeBankGateway::Answer FakeBankGateway::disconnect() {
    Answer a;
    a.kind = Kind::Disconnect;
    return a;
}

void FakeBankGateway::run() {
    // A TLS write (a close alert) to a client that has gone must not end the test program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Blocks the signal for this thread alone, which is the one that writes to the clients; the
    // test's own threads keep their handling.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // Waits at most 20 ms at a time so that a stop is noticed without a client. While serve
        // runs, the next connection stays in the listener's queue, which nextConnectionWaits
        // depends on.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        // Connections are numbered from 1. m_finished catches up when serve returns, so the two
        // counters differ while a connection is being served.
        serve(socket, ++m_connections);
        m_finished = m_connections.load();
    }
}

// Affects connections set up afterwards, as OpenSSL copies the limit from the context when a
// session object is created. Without TLS it does nothing.
void FakeBankGateway::limitTlsVersion(int newest) {
    if (m_tls)
        SSL_CTX_set_max_proto_version(m_tls, newest);
}

void FakeBankGateway::sendIdleRecord(ServerConnection& connection, Answer::IdleRecord record) {
    using R = Answer::IdleRecord;
    switch (record) {
    case R::None:
        break;
    case R::Ticket:
        connection.send_ticket();
        break;
    case R::KeyUpdate:
    case R::KeyUpdateRequested:
        connection.send_key_update(record == R::KeyUpdateRequested);
        break;
    case R::HelloRequest:
        connection.send_hello_request();
        break;
    case R::CloseNotify:
        connection.close_notify();
        break;
    case R::DataRecord:
        // Only a status line without an end to its header, sent although no request is open.
        connection.write("HTTP/1.1 200 OK\r\n");
        break;
    // The lengths are given because the literals contain zero octets; as plain C strings this one
    // would end after three octets and the client would get a broken record head.
    case R::HalfRecord:
        // The head of an application data record of 64 octets, and 10 of them.
        connection.write_raw(std::string("\x17\x03\x03\x00\x40", 5) + std::string(10, '\x5a'));
        break;
    case R::UnreadableRecord:
        // A fatal alert (handshake failure) in the clear, which the client cannot decrypt.
        connection.write_raw(std::string("\x15\x03\x03\x00\x02\x02\x28", 7));
        break;
    }
}

// True if the client kept silent for the whole pause. Incoming data and the client's close both
// make the socket readable and give false. With a cue asked for, the cue replaces the pause; the
// flag is taken here, so a second wait after the same response goes by time again.
bool FakeBankGateway::stayedIdle(int socket) {
    if (std::exchange(m_onCue, false))
        return cued(socket);
    pollfd p{socket, POLLIN, 0};
    return ::poll(&p, 1, m_idlePauseMs) == 0;
}

// Waits until the test gives a cue and uses it up. Gives false if the client sends something or
// closes first, or if the gateway stops. A cue given beforehand is taken at once, without looking
// at the socket.
bool FakeBankGateway::cued(int socket) {
    pollfd p{socket, POLLIN, 0};
    while (!m_stop && m_cues == 0)
        if (::poll(&p, 1, 5) != 0)
            return false;
    if (m_stop)
        return false;
    --m_cues;
    return true;
}

// Holds for one connection: serve puts Intake::Whole back as it takes the value. It does not touch
// a connection already being served.
void FakeBankGateway::failNextIntake(Intake intake) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nextIntake = intake;
}

// Used once, by the next connection served with a whole intake. The wish to close counts only
// together with octets to send, as serve ignores an empty greeting.
void FakeBankGateway::greetNextConnection(const std::string& octets, bool close) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_greeting = octets;
    m_greetingCloses = close;
}

// Looks without waiting. The serving thread accepts nothing meanwhile, so a readable listener
// means that the client has opened another connection.
bool FakeBankGateway::nextConnectionWaits() const {
    pollfd p{m_listener, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

void FakeBankGateway::failIntake(int socket, Intake intake) {
    if (intake == Intake::CloseAtOnce || intake == Intake::ResetAtOnce) {
        if (intake == Intake::ResetAtOnce) {
            // Lingering switched on with zero seconds makes close send a reset in place of an
            // orderly end.
            linger reset{1, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        ::close(socket);
        return;
    }
    if (intake == Intake::NeverRead || intake == Intake::Trickle) {
        // Full at once: a large request waits for room from its start.
        const int small = 4096;
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    ServerConnection connection(socket, m_tls);
    if (!connection.start(m_stop))
        return;
    char buffer[4096];
    if (intake == Intake::CloseAfter64K || intake == Intake::ResetAfter64K) {
        // Stops at the first read that reaches 65536, so up to 4095 octets more may have been
        // taken. It also ends when the client already opens its next connection, which cannot be
        // served before this one returns.
        for (std::size_t read = 0; read < 65536 && !m_stop && !nextConnectionWaits();) {
            long n = connection.read(buffer, sizeof buffer);
            if (n < 0)
                return;
            read += static_cast<std::size_t>(n);
        }
        if (intake == Intake::ResetAfter64K) {
            linger reset{1, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        return; // an ordinary close, which the octets still coming turn into a reset
    }
    // Open, and read from slowly or not at all, until the client has given the connection up
    // and opened its next one.
    while (!m_stop && !nextConnectionWaits()) {
        // Trickle takes at most 1024 octets in each round of 10 ms, while NeverRead only sleeps. A
        // failed read means that the client has gone.
        if (intake == Intake::Trickle && connection.read(buffer, 1024) < 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Takes effect when the socket is closed, so the client sees a reset and no orderly end.
    linger reset{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

// Serves one connection to its end. Each round takes a complete request from the input, answers it
// and plays what the answer asks for: first the ways to close, then, on a connection that is kept,
// the crossing octets, the idle record, the timed close and the idle octets. Each of these
// settings is taken out of its member when used, so it does not carry over to the next request.
void FakeBankGateway::serve(int socket, int number) {
    Intake intake = Intake::Whole;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping takes the value and restores the default in one step under the lock, so the
        // failure strikes a single connection.
        std::swap(intake, m_nextIntake);
    }
    if (intake != Intake::Whole) {
        failIntake(socket, intake);
        return;
    }
    ServerConnection connection(socket, m_tls);
    if (!connection.start(m_stop))
        return;
    std::string greeting;
    bool greetingCloses = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        greeting.swap(m_greeting);
        std::swap(greetingCloses, m_greetingCloses);
    }
    // Goes out before anything of a request is read, so the client finds octets it has not asked
    // for. m_greeted tells the test which connection that was.
    if (!greeting.empty()) {
        m_greeted = number;
        connection.write(greeting);
        if (greetingCloses)
            return;
    }
    std::string input;
    char buffer[8192];
    while (!m_stop) {
        std::size_t headEnd = input.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            // Keeps the line break of the last header, which headerValue needs to find the end of
            // its value.
            std::string head = input.substr(0, headEnd + 2);
            std::string lengthText = headerValue(head, "Content-Length");
            std::size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
            // With the head ending at 100 and a length of 50, 154 octets are needed. Until they
            // are there the loop falls through to the read below. A missing Content-Length counts
            // as 0.
            if (input.size() >= headEnd + 4 + length) {
                std::string body = input.substr(headEnd + 4, length);
                // Octets behind the request stay in the input. They are the start of the next
                // request, and the idle steps below hold back because of them.
                input.erase(0, headEnd + 4 + length);
                std::string response = respond(head, body, number);
                // Set by respond for an answer that disconnects: the connection ends without an
                // octet of response.
                if (m_hangUp) {
                    m_hangUp = false;
                    return;
                }
                // How long the client may have had nothing new of the response, however the
                // machine ran: from the start of one write to the end of the next (or of a
                // write that found the client gone).
                SilenceClock silence;
                if (m_pieces > 1) {
                    // The added one keeps rounding from producing an extra piece: 100 octets in 4
                    // pieces give 26, 26, 26 and 22. A very short response may need fewer pieces
                    // than asked for.
                    std::size_t piece = response.size() / std::size_t(m_pieces) + 1;
                    // A client that has given the response up gets no more of it: its next
                    // connection is served at once.
                    for (std::size_t at = 0; at < response.size() && !m_stop; at += piece) {
                        if (at)
                            std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
                        silence.writeBegins();
                        const bool written = connection.write(response.substr(at, piece));
                        silence.writeEnded();
                        if (!written) {
                            // Both members have to go back to their defaults on this way out too.
                            // respond leaves them alone when it answers with a 400 or a refusal,
                            // so such a response on the next connection would inherit them.
                            noteSilence(silence.longest());
                            m_pieces = 1;
                            m_after = After::Keep;
                            return;
                        }
                    }
                    noteSilence(silence.longest());
                } else if (!m_writes.empty()) {
                    std::vector<std::string> writes;
                    writes.swap(m_writes);
                    // Takes the cue for the last write, so that stayedIdle does not wait for
                    // another one after the response.
                    const bool lastOnCue = std::exchange(m_onCue, false);
                    for (std::size_t i = 0; i < writes.size() && !m_stop; ++i) {
                        // A single write goes out at once, as there is nothing before it to hold
                        // it back from. The last of several waits for the cue and is sent whether
                        // the cue came or the client stirred first.
                        if (lastOnCue && i + 1 == writes.size() && i)
                            cued(socket);
                        else if (i)
                            std::this_thread::sleep_for(
                                std::chrono::milliseconds(m_writesPauseMs));
                        silence.writeBegins();
                        const bool written = connection.write(writes[i]);
                        silence.writeEnded();
                        if (!written) {
                            noteSilence(silence.longest());
                            m_after = After::Keep;
                            return;
                        }
                    }
                    noteSilence(silence.longest());
                } else {
                    connection.write(response);
                }
                m_lastResponseEnd = std::chrono::steady_clock::now();
                ++m_responsesWritten;
                m_pieces = 1;
                // Taken out before it is acted on, since most ways below leave the function.
                After after = m_after;
                m_after = After::Keep;
                if (after == After::Close) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(m_closeDelayMs));
                    return;
                }
                if (after == After::Reset) {
                    // Only marks the connection; the reset comes when it ends on return.
                    connection.reset_at_end();
                    return;
                }
                if (after == After::CloseNotify) {
                    // The alert alone: the TCP connection stays until the client closes it.
                    connection.close_notify();
                    while (!m_stop && connection.read_raw(buffer, sizeof buffer) >= 0) {
                    }
                    return;
                }
                if (after == After::Stall) {
                    // Silent until the client gives the connection up.
                    while (!m_stop && connection.read(buffer, sizeof buffer) >= 0) {
                    }
                    return;
                }
                std::string cross;
                cross.swap(m_crossOctets);
                const bool crossClose = m_crossClose;
                m_crossClose = false;
                if (!cross.empty()) {
                    // Written once the next request begins to arrive, before it is read.
                    pollfd p{socket, POLLIN, 0};
                    // Octets already in the input are the next request's beginning, so then there
                    // is nothing to wait for.
                    while (!m_stop && input.empty() && ::poll(&p, 1, 20) == 0) {
                    }
                    connection.write(cross);
                    if (crossClose)
                        return;
                }
                const Answer::IdleRecord record = m_idleRecord;
                m_idleRecord = Answer::IdleRecord::None;
                if (record != Answer::IdleRecord::None) {
                    // The record is dropped if the client speaks first; it is not kept for a later
                    // pause.
                    if (input.empty() && stayedIdle(socket)) {
                        sendIdleRecord(connection, record);
                        ++m_spokeWhileIdle;
                        if (record == Answer::IdleRecord::CloseNotify) {
                            // Reads below TLS, as the session has been closed from this side, and
                            // discards what comes until the client ends the TCP connection.
                            while (!m_stop && connection.read_raw(buffer, sizeof buffer) >= 0) {
                            }
                            return;
                        }
                    }
                }
                const int idleCloseMs = m_idleCloseMs;
                const int lateMs = m_lateMs;
                m_idleCloseMs = 0;
                m_lateMs = 0;
                if (idleCloseMs > 0 && input.empty()) {
                    // Measured from the response's last write, as the gateway's timer runs.
                    const auto closing = std::chrono::steady_clock::now() +
                                         std::chrono::milliseconds(idleCloseMs);
                    pollfd p{socket, POLLIN, 0};
                    // With idleCloseMs 500 and lateMs 100, a request within the first 400 ms is
                    // served as usual. One that comes in the last 100 ms stays unread, and the
                    // connection closes at 500 ms.
                    if (::poll(&p, 1, std::max(0, idleCloseMs - lateMs)) == 0) {
                        // What arrives from now on is too late: the connection is closed at
                        // its time, unread.
                        if (::poll(&p, 1, std::max(0, lateMs)) > 0) {
                            char peek;
                            // Peeks to tell late data from the client's own close, which also
                            // wakes the poll but yields no octet. Only data is counted.
                            if (::recv(socket, &peek, 1, MSG_PEEK | MSG_DONTWAIT) > 0)
                                ++m_closedOnLate;
                            std::this_thread::sleep_until(closing);
                        }
                        ++m_idleCloses;
                        return;
                    }
                }
                std::string idle;
                idle.swap(m_idleOctets);
                const bool closeIdle = m_closeAfterIdle;
                m_closeAfterIdle = false;
                if (!idle.empty() || closeIdle) {
                    // Speaks only to an idle client: a request that comes first is served.
                    if (input.empty() && stayedIdle(socket)) {
                        if (!idle.empty())
                            connection.write(idle);
                        // Counted also when nothing is written and the connection is merely
                        // closed, so a test can wait for either.
                        ++m_spokeWhileIdle;
                        if (closeIdle)
                            return;
                    }
                }
                continue;
            }
        }
        long n = connection.read(buffer, sizeof buffer);
        if (n < 0)
            return;
        input.append(buffer, static_cast<std::size_t>(n));
    }
}

// Decodes and records a request, chooses its answer and returns the full response, leaving the
// behaviour around it in members for serve. The members cleared first would otherwise keep the
// wishes of an earlier answer whenever this one returns early.
std::string FakeBankGateway::respond(const std::string& head, const std::string& body, int number) {
    m_idleOctets.clear();
    m_closeAfterIdle = false;
    m_crossOctets.clear();
    m_crossClose = false;
    m_writes.clear();
    m_idleRecord = Answer::IdleRecord::None;
    m_idleCloseMs = 0;
    m_lateMs = 0;
    m_onCue = false;
    Request request;
    request.head = head;
    request.connection = number;
    std::size_t space = head.find(' ');
    // Takes what lies between the first two spaces: "POST /bank HTTP/1.1" gives "/bank".
    request.path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
    std::string login = headerValue(head, "QEL-Authorization");
    if (!login.empty()) {
        try {
            request.authorization = base64_decode(login.c_str());
        } catch (const CORBA_Exception&) {
            request.authorization = "<not Base64>";
        }
    }
    // The body's first line names the target and the rest is the GIOP message. Only the first line
    // break separates them, as the binary part may contain more. Without one the message is empty,
    // which decode reports as an error.
    std::size_t lineEnd = body.find("\r\n");
    request.target = body.substr(0, lineEnd);
    request.giop = lineEnd == std::string::npos ? "" : body.substr(lineEnd + 2);
    try {
        decode(request);
    } catch (const CORBA_Exception& e) {
        request.error = e._rep_id();
    }

    Answer answer;
    bool known = false;
    {
        // The request is recorded before any response leaves, and also when it is faulty, so a
        // client that has its answer finds the request in the list. The answer is copied, so its
        // functions run later without the lock and may call requests().
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        m_answering = m_requests.size() - 1;
        auto found = m_answers.find(request.operation);
        if (found != m_answers.end()) {
            answer = found->second;
            known = true;
        }
    }
    if (!request.error.empty())
        return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
    // An operation without a prepared answer gets BAD_OPERATION; the 1 is the CORBA completion
    // status COMPLETED_NO.
    if (!known)
        answer = systemException("IDL:omg.org/CORBA/BAD_OPERATION:1.0", 0, 1);
    if (answer.kind == Kind::Disconnect) {
        m_hangUp = true;
        return "";
    }
    // Returns before the settings below are taken over, so pieces, pauses and closing wishes of a
    // refusal have no effect.
    if (answer.kind == Kind::Refusal)
        return "HTTP/1.1 200 OK\r\nContent-Type: application/x-qelweb-auth\r\nQEL-Authenticate: " +
               base64_encode(answer.refusal) + "\r\nContent-Length: 0\r\n\r\n";
    m_after = answer.after;
    m_pieces = answer.pieces;
    m_pauseMs = answer.pauseMs;
    m_closeDelayMs = answer.closeDelayMs;
    m_idleOctets = answer.idleOctets ? answer.idleOctets(request) : std::string();
    m_idlePauseMs = answer.idlePauseMs;
    m_closeAfterIdle = answer.closeAfterIdle;
    m_crossOctets = answer.crossOctets;
    m_crossClose = answer.crossClose;
    // idleTicket takes precedence over a record chosen in idleRecord.
    m_idleRecord = answer.idleTicket ? Answer::IdleRecord::Ticket : answer.idleRecord;
    m_idleCloseMs = answer.idleCloseMs;
    m_lateMs = answer.lateMs;
    m_onCue = answer.onCue;
    // A request that expects no response still gets an HTTP response, with an empty body.
    std::string response =
        framed(request.responseExpected ? giopReply(request, answer) : "", answer.framing);
    // The order matters: shape sees the framed response alone, behind adds octets that shape does
    // not touch, and writes divides the whole of it. serve uses that division only if the answer
    // does not ask for pieces.
    if (answer.shape)
        response = answer.shape(response);
    if (answer.behind)
        response += answer.behind(request);
    if (answer.writes) {
        m_writes = answer.writes(response);
        m_writesPauseMs = answer.writesPauseMs;
    }
    return response;
}

// Builds the response as it would look for another request id, for example to send a reply that
// belongs to no open request. Neither responseExpected nor the answer's shape and behind are
// considered.
std::string FakeBankGateway::response(const Request& request, const Answer& answer,
                                      std::uint32_t requestId) {
    Request other = request;
    other.requestId = requestId;
    return framed(giopReply(other, answer), answer.framing);
}

std::string FakeBankGateway::framed(const std::string& reply, Framing framing) {
    std::string status = "HTTP/1.1 200 OK\r\nContent-Type: application/x-http-giop\r\n";
    switch (framing) {
    case Framing::Chunked: {
        // Two chunks make the client join a reply across a boundary: 25 octets go out as "c" (12)
        // and "d" (13), followed by the zero chunk that ends the body.
        std::size_t half = reply.size() / 2;
        return status + "Transfer-Encoding: chunked\r\n\r\n" + hexLength(half) + "\r\n" +
               reply.substr(0, half) + "\r\n" + hexLength(reply.size() - half) + "\r\n" +
               reply.substr(half) + "\r\n0\r\n\r\n";
    }
    case Framing::Continue100:
        // The interim response has no body and ends with its empty line, so the real status line
        // follows directly.
        return "HTTP/1.1 100 Continue\r\n\r\n" + status +
               "Content-Length: " + std::to_string(reply.size()) + "\r\n\r\n" + reply;
    case Framing::Length:
        break;
    }
    return status + "Content-Length: " + std::to_string(reply.size()) + "\r\n\r\n" + reply;
}

// Belongs to the request that respond recorded last. It is entered once writing has ended, so a
// copy from requests() taken before that does not show it yet.
void FakeBankGateway::noteSilence(std::chrono::microseconds longest) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_answering < m_requests.size())
        m_requests[m_answering].longestSilence = longest;
}
