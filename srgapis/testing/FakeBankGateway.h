#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QEL_Codec;
class ServerConnection;

typedef struct ssl_ctx_st SSL_CTX;

// A stand-in for the bank's telebanking gateway in tests: HTTP/1.1 on 127.0.0.1 (over TLS
// when given a certificate), each POST carrying a target reference, CR LF and a GIOP 1.0
// request. It decodes the request with the library's own codec, answers per operation from
// a script and records every request.
class FakeBankGateway {
public:
    // Disconnect: the connection is closed once the request has been read, without an answer.
    enum class Kind { Normal, UserException, SystemException, Refusal, Disconnect };
    enum class Framing { Length, Chunked, Continue100 };
    // What the connection does after the response was written: stay in use, fall silent
    // (stay open, answer nothing more, until the client closes it), close, reset (RST), or
    // with TLS send its close alert (close_notify) and then stay open, silent, until the client
    // closes it.
    enum class After { Keep, Stall, Close, Reset, CloseNotify };
    // How the gateway takes a request in: whole, or so that the client's write of it fails:
    // the connection closed or reset after 64 KiB of it were read, never read, or read a
    // trickle. A connection not read whole stays open until the client's next connection
    // arrives (or the gateway stops); the request is not recorded. Or the connection is closed
    // or reset right after it was accepted, before any handshake.
    enum class Intake {
        Whole,
        CloseAfter64K,
        ResetAfter64K,
        NeverRead,
        Trickle,
        CloseAtOnce,
        ResetAtOnce
    };
    struct Request;

    struct Answer {
        Kind kind = Kind::Normal;
        // Writes the results (Normal) or the exception's members (UserException) after the
        // reply header; alignment counts from the GIOP header's first octet.
        std::function<void(QEL_Codec&)> body;
        std::string repositoryId;
        std::uint32_t minor = 0;
        std::uint32_t completed = 1;
        // The refusal's text, sent Base64-encoded in QEL-Authenticate.
        std::string refusal;
        Framing framing = Framing::Length;
        // Used instead of body where the results depend on the request's arguments.
        std::function<void(const Request&, QEL_Codec&)> bodyFor;
        // Turns the whole HTTP response into the octets actually written (cut, stalled or
        // damaged answers); unset: the response as it is.
        std::function<std::string(const std::string&)> shape;
        // Octets written right behind the response, in the same write, made from the request
        // it answers (a status response nobody asked for, junk, a reply to another request).
        std::function<std::string(const Request&)> behind;
        After after = After::Keep;
        // Written in this many pieces with the pause between them (a slow but flowing
        // transfer).
        int pieces = 1;
        int pauseMs = 0;
        // With After::Close: the pause between the response and the close, in which the
        // client's next request may arrive and is not read.
        int closeDelayMs = 0;
        // With After::Keep: the octets written on the connection, made from the request just
        // answered, once the pause has passed while the client sits idle (a balancer's 408,
        // stray octets, a reply nobody asked for); with closeAfterIdle the connection is closed
        // after them. Unset and without the close: nothing is sent.
        std::function<std::string(const Request&)> idleOctets;
        int idlePauseMs = 300;
        bool closeAfterIdle = false;
        // With After::Keep: the octets written on the connection as soon as the client's next
        // request begins to arrive, before any of it is read (a balancer's 408 crossing the
        // request). With crossClose the connection is then closed unread; without, the request
        // is read and answered as usual.
        std::string crossOctets;
        bool crossClose = false;
        // Cuts the whole response (shaped, with what comes behind it) into the writes that go
        // out one after the other, writesPauseMs apart (a last chunk written on its own);
        // unset: one write.
        std::function<std::vector<std::string>(const std::string&)> writes;
        int writesPauseMs = 0;
        // With After::Keep and TLS: a session ticket (TLS 1.3) sent on the connection once the
        // idle pause has passed while the client sits idle.
        bool idleTicket = false;
        // With After::Keep and TLS: the record sent on the connection once the idle pause has
        // passed while the client sits idle (idleTicket is IdleRecord::Ticket). After a close
        // alert the connection stays open, silent, until the client closes it.
        enum class IdleRecord {
            None,
            Ticket,             // TLS 1.3 session ticket
            KeyUpdate,          // TLS 1.3 key update, no update asked of the client
            KeyUpdateRequested, // TLS 1.3 key update asking the client to update its keys too
            HelloRequest,       // TLS 1.2 request to renegotiate
            CloseNotify,        // the close alert
            DataRecord,         // application data nobody asked for
            HalfRecord,         // the start of a record whose rest never comes
            UnreadableRecord    // a record in the clear on the encrypted connection (an alert)
        };
        IdleRecord idleRecord = IdleRecord::None;
        // The idle record or octets, or with writes the last write, wait for the test's cue
        // (cue()) instead of their pause: a client that is slow to take the reply cannot read
        // them with it.
        bool onCue = false;
        // With After::Keep: the connection is closed once it has been idle this long after the
        // response (a gateway's keep-alive time running out). A request that begins to arrive
        // less than lateMs before that is not read: the close comes first, as when the
        // gateway's timer runs out while the request is on its way.
        int idleCloseMs = 0;
        int lateMs = 0;
    };

    struct Request {
        std::string path;
        std::string head;
        std::string authorization; // the decoded QEL-Authorization text
        std::string target;        // the reference text before the first CR LF
        std::string giop;          // the whole GIOP message
        std::uint32_t requestId = 0;
        bool responseExpected = false;
        std::string objectKey;
        std::string operation;
        std::string principal;
        std::uint32_t bodyOffset = 0;
        int connection = 0;
        // For a response written in several writes (pieces or writes): the longest time from
        // the start of one of its writes to the end of the next, in which the client had
        // nothing new of it however soon it read. Set once the response has gone out.
        std::chrono::microseconds longestSilence{0};
        std::string error; // why the GIOP request could not be read, if it could not
    };

    // Plain HTTP without a certificate; TLS with the PEM files of the server's certificate
    // and key.
    explicit FakeBankGateway(const std::string& certificateFile = "",
                             const std::string& keyFile = "");
    ~FakeBankGateway();
    FakeBankGateway(const FakeBankGateway&) = delete;
    FakeBankGateway& operator=(const FakeBankGateway&) = delete;

    int port() const { return m_port; }
    // "https://<host>:<port><path>" (http without TLS).
    std::string url(const std::string& host = "127.0.0.1",
                    const std::string& path = "/adn.test") const;

    // The answer to every later request for the operation text (name, "!" and its tag).
    // Operations without an answer get the system exception BAD_OPERATION.
    void answer(const std::string& operation, const Answer& answer);
    std::vector<Request> requests();
    int connections() const { return m_connections; }
    // How often the gateway has spoken (written idle octets or closed) on an idle connection.
    int spokeWhileIdle() const { return m_spokeWhileIdle; }
    // Lets what an answer given onCue holds back go out now (or once it is reached).
    void cue() { ++m_cues; }
    // How many requests came too late on a connection the gateway then closed unread.
    int closedOnLateRequests() const { return m_closedOnLate; }
    // How many responses the gateway has written whole, and when it wrote the last one's last
    // octets (its keep-alive time runs from then).
    int responsesWritten() const { return m_responsesWritten; }
    std::chrono::steady_clock::time_point lastResponseEnd() const { return m_lastResponseEnd; }
    // How many idle connections the gateway closed at their keep-alive time.
    int idleCloses() const { return m_idleCloses; }
    // Connections are served one after the other: the one numbered n is done with (closed by
    // either side, every request read on it answered) once this is n or more.
    int finishedConnections() const { return m_finished; }
    // The number of the connection greetNextConnection greeted last, or 0.
    int greetedConnection() const { return m_greeted; }
    // The intake of the next connection; the ones after it take their requests whole.
    void failNextIntake(Intake intake);
    // The newest TLS version the gateway speaks (TLS1_2_VERSION: a TLS 1.2 gateway); before
    // the first connection.
    void limitTlsVersion(int newest);
    // The octets the next connection is greeted with once it is accepted (after the TLS
    // handshake), before anything is read on it; with close the connection is then closed
    // unread, without, its requests are read and answered as usual.
    void greetNextConnection(const std::string& octets, bool close);

    // Helpers for answers.
    static Answer result(std::function<void(QEL_Codec&)> body);
    static Answer userException(const std::string& repositoryId,
                                std::function<void(QEL_Codec&)> members = nullptr);
    static Answer systemException(const std::string& repositoryId, std::uint32_t minor,
                                  std::uint32_t completed);
    static Answer refusal(const std::string& text);
    // An answer whose results depend on the request's arguments.
    static Answer resultFor(std::function<void(const Request&, QEL_Codec&)> body);
    // Reads the in-arguments of a recorded request with the generated _get of their types;
    // the codec stands at the first argument, in the request's byte order.
    static void readArguments(const Request& request,
                              const std::function<void(QEL_Codec&)>& reader);
    static Answer disconnect();
    // The HTTP response carrying the GIOP message in the framing given.
    static std::string framed(const std::string& giop, Framing framing);
    // The whole HTTP response the answer makes to the request (its shape left out), with the
    // request id given.
    static std::string response(const Request& request, const Answer& answer,
                                std::uint32_t requestId);

private:
    void run();
    void serve(int socket, int number);
    std::string respond(const std::string& head, const std::string& body, int number);
    void failIntake(int socket, Intake intake);
    static void sendIdleRecord(ServerConnection& connection, Answer::IdleRecord record);
    // The client sent nothing during the idle pause, or until the cue for an answer given
    // onCue.
    bool stayedIdle(int socket);
    // Waits for the test's cue; false when the client spoke first or the gateway stops.
    bool cued(int socket);
    // The client has opened its next connection.
    bool nextConnectionWaits() const;
    // Notes the longest silence of the response just written (or given up) on its request.
    void noteSilence(std::chrono::microseconds longest);

    int m_listener = -1;
    int m_port = 0;
    SSL_CTX* m_tls = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<Request> m_requests;
    Intake m_nextIntake = Intake::Whole;
    std::thread m_thread;
    bool m_hangUp = false;       // set by respond for a Disconnect answer
    After m_after = After::Keep; // set by respond from the answer
    int m_pieces = 1;
    int m_pauseMs = 0;
    int m_closeDelayMs = 0;
    std::string m_idleOctets; // made by respond from the answer
    int m_idlePauseMs = 0;
    bool m_closeAfterIdle = false;
    std::string m_crossOctets; // made by respond from the answer
    bool m_crossClose = false;
    std::vector<std::string> m_writes; // made by respond from the answer
    int m_writesPauseMs = 0;
    Answer::IdleRecord m_idleRecord = Answer::IdleRecord::None;
    int m_idleCloseMs = 0;
    int m_lateMs = 0;
    std::atomic<int> m_closedOnLate{0};
    std::atomic<int> m_idleCloses{0};
    std::atomic<int> m_responsesWritten{0};
    std::atomic<std::chrono::steady_clock::time_point> m_lastResponseEnd{};
    std::string m_greeting;
    bool m_greetingCloses = false;
    std::atomic<int> m_spokeWhileIdle{0};
    bool m_onCue = false; // set by respond from the answer
    std::size_t m_answering = 0; // where in m_requests respond put the request it answered
    std::atomic<int> m_cues{0};
    std::atomic<int> m_finished{0};
    std::atomic<int> m_greeted{0};
};
