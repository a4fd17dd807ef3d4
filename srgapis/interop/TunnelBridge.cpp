/*
 * Answers HTTP requests on a loopback port by passing the GIOP message in each body on to an
 * upstream server. run() accepts connections and starts a thread for each, in which serve()
 * gathers octets until a request is whole. respond() then checks the login, finds the target, lets
 * rewriteRequest() adapt the message and calls exchange() for the reply. m_mutex guards the
 * forwarded list, the operation whose reply is to be dropped and the upstream sockets. exchange()
 * holds it while it waits on the network, so upstream requests run one at a time.
 */
#include "TunnelBridge.h"

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "CiCDR.h"
#include "CiIOR.h"
#include "HttpBase64.h"
#include "IOP_TaggedSeq.h"
#include "IoDataMsg.h"
#include "IopTypes.h"
#include "ServerConnection.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The search starts at the first line break, so the request line itself is never matched, and
// names are compared without regard to case. The head must still end with the last header's line
// break, which marks the end of that value. A missing header and an empty one both give "".
std::string headerValue(const std::string& head, const char* name) {
    std::size_t at = 0;
    const std::size_t length = std::strlen(name);
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        // The colon test keeps a longer header name that merely begins with this name from
        // matching.
        if (::strncasecmp(head.c_str() + at, name, length) == 0 && head[at + length] == ':') {
            std::size_t start = head.find_first_not_of(' ', at + length + 1);
            std::size_t end = head.find("\r\n", start);
            return head.substr(start, end - start);
        }
    }
    return "";
}

// The login text's pairs, "%xx" escapes undone.
std::map<std::string, std::string> loginPairs(const std::string& text) {
    auto unescape = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Both digits must lie inside the text: "%41" becomes "A", while "%4" at the end or
            // "%zz" is copied as it stands.
            if (s[i] == '%' && i + 2 < s.size() &&
                std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> pairs;
    std::size_t start = 0;
    // The text is split before the escapes are undone, so an escaped "&" or "=" inside a value
    // does not act as a separator. "a=1&b&c=2" gives a and c, since a piece without "=" is passed
    // over; a repeated name keeps its last value.
    while (start < text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos)
            pairs[unescape(pair.substr(0, equals))] = unescape(pair.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

std::string octets(const CORBA_OctetSeq& sequence) {
    // The explicit length keeps zero octets, which object keys and principals may contain.
    return std::string(reinterpret_cast<const char*>(sequence.get_buffer()), sequence.length());
}

bool sendAll(int socket, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the peer into an error result instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(socket, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Succeeds only with exactly size octets. An orderly close, an error and a receive timeout all
// give false, and what was read until then is of no use to the caller.
bool receiveAll(int socket, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::recv(socket, buffer + done, size - done, 0);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int connectTo(const std::string& host, int port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    // inet_pton takes only a dotted IPv4 address, so a host name ends here with -1 just as a
    // refused connection does.
    if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    // A server that stays silent for 10 seconds makes recv() fail, so exchange() cannot hold its
    // lock forever on a dead connection.
    timeval timeout{10, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

const char GIOP_CONTENT[] = "HTTP/1.1 200 OK\r\nContent-Type: application/x-http-giop\r\n";

} // namespace

TunnelBridge::TunnelBridge(const std::string& certificateFile, const std::string& keyFile,
                           std::string namingHost, int namingPort, std::string user,
                           std::string password)
    : m_namingHost(std::move(namingHost)), m_namingPort(namingPort), m_user(std::move(user)),
      m_password(std::move(password)) {
    m_tls = ServerTlsContext("TunnelBridge", certificateFile, keyFile);
    m_listener = ListenOnLoopback("TunnelBridge", m_port);
    // Started last, because the thread uses the listener and the TLS context at once.
    m_thread = std::thread([this] { run(); });
}

TunnelBridge::~TunnelBridge() {
    m_stop = true;
    // The accept thread goes first, so that nothing is added to m_threads while the list is
    // joined. The sockets and the TLS context are released only when no thread can use them.
    m_thread.join();
    {
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        for (std::thread& t : m_threads)
            t.join();
    }
    ::close(m_listener);
    for (auto& entry : m_upstream)
        if (entry.second.socket >= 0)
            ::close(entry.second.socket);
    if (m_tls)
        SSL_CTX_free(m_tls);
}

std::string TunnelBridge::url(const std::string& host, const std::string& path) const {
    return std::string(m_tls ? "https" : "http") + "://" + host + ":" + std::to_string(m_port) +
           path;
}

// Returns a copy made under the lock, so the caller can walk it while further requests arrive.
std::vector<TunnelBridge::Forwarded> TunnelBridge::forwarded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_forwarded;
}

void TunnelBridge::run() {
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // The 20 ms limit lets the loop look at m_stop regularly even when nobody connects.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        const int number = ++m_connections;
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        // Finished threads stay in the list until the destructor joins them.
        m_threads.emplace_back([this, socket, number] { serve(socket, number); });
    }
}

void TunnelBridge::serve(int socket, int) {
    ServerConnection connection(socket, m_tls);
    if (!connection.start(m_stop))
        return;
    // Holds what was received but not yet used. It lives across requests, since one read may bring
    // the end of one request and the start of the next.
    std::string input;
    char buffer[16384];
    while (!m_stop) {
        const std::size_t headEnd = input.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            // The two extra octets keep the last header's line break, which headerValue() needs.
            const std::string head = input.substr(0, headEnd + 2);
            const std::string lengthText = headerValue(head, "Content-Length");
            const std::size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
            // The blank line takes four octets: with headEnd 100 and a length of 50, the request
            // is whole at 154 octets. Until then the loop reads on.
            if (input.size() >= headEnd + 4 + length) {
                const std::string body = input.substr(headEnd + 4, length);
                input.erase(0, headEnd + 4 + length);
                bool drop = false;
                const std::string response = respond(head, body, drop);
                // The request has been carried out by now; returning without a write leaves the
                // client with no answer.
                if (drop)
                    return;
                connection.write(response);
                continue;
            }
        }
        // Zero octets add nothing and lead back to the check of m_stop; only a negative result
        // ends the connection.
        const long n = connection.read(buffer, sizeof buffer);
        if (n < 0)
            return;
        input.append(buffer, static_cast<std::size_t>(n));
    }
}

bool TunnelBridge::loginAccepted(const std::string& head) const {
    const std::string encoded = headerValue(head, "QEL-Authorization");
    if (encoded.empty())
        return false;
    std::string text;
    try {
        text = base64_decode(encoded.c_str());
    } catch (const CORBA_Exception&) {
        return false;
    }
    std::map<std::string, std::string> pairs = loginPairs(text);
    // A logout is accepted without comparing name and password.
    if (pairs["qelwebmethod"] == "logout")
        return true;
    // count() has to come before operator[], which would insert an empty value: a missing name
    // would otherwise equal an empty m_user.
    return pairs.count("qelwebuserid") && pairs["qelwebuserid"] == m_user &&
           pairs.count("qelwebpasswd") && pairs["qelwebpasswd"] == m_password;
}

// Holds one operation at a time: a second call replaces the first, and respond() clears it at the
// first match.
void TunnelBridge::dropReplyTo(const std::string& operation) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropReplyTo = operation;
}

std::string TunnelBridge::respond(const std::string& head, const std::string& body, bool& drop) {
    if (!loginAccepted(head)) {
        ++m_refusals;
        // A refused login is still HTTP status 200; the content type and the QEL-Authenticate
        // header carry the refusal.
        return "HTTP/1.1 200 OK\r\nContent-Type: application/x-qelweb-auth\r\n"
               "QEL-Authenticate: " +
               base64_encode(std::string("qelwebapperror=Wrong user or password&"
                                         "qelweberrorcode=12&qelwebinternalmsg=login refused")) +
               "\r\nContent-Length: 0\r\n\r\n";
    }
    // The body is the target reference, a line break and the GIOP octets. Only the first line
    // break counts, so the binary part may contain more of them.
    const std::size_t lineEnd = body.find("\r\n");
    if (lineEnd == std::string::npos)
        return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
    const std::string target = body.substr(0, lineEnd);
    const std::string giop = body.substr(lineEnd + 2);

    // Where the request goes: the gateway's naming service, or the server of an IIOP profile.
    std::string host;
    int port = 0;
    const std::string namingKey = "NameService";
    // Stays null unless the naming service is the target, and null tells rewriteRequest() to keep
    // the object key.
    const std::string* key = nullptr;
    try {
        // The deleter gives the reference back on every way out of the block, exceptions included.
        std::unique_ptr<CiIOR, void (*)(CiIOR*)> ior(CiIOR::fix(new CiIOR(target.c_str())),
                                                     &CiIOR::release);
        const char* kind = ior->decode_body(nullptr);
        if (kind && std::strcmp(kind, "IOP") == 0 && ior->iiop_body()) {
            host = ior->iiop_body()->host.in() ? ior->iiop_body()->host.in() : "";
            // The length 7 includes the final zero, which is part of the key and would be lost
            // with a plain literal.
            port = ior->iiop_body()->port;
        } else if (ior->qel_body() &&
                   octets(ior->qel_body()->object_key) == std::string("Naming\0", 7)) {
            host = m_namingHost;
            port = m_namingPort;
            key = &namingKey;
        }
    } catch (const CORBA_Exception&) {
        host.clear();
    }
    if (host.empty() || port == 0)
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

    Rewritten request;
    if (!rewriteRequest(giop, key, request))
        return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_forwarded.push_back({request.operation, host, port});
        // Checked and cleared under the lock, so just one request loses its reply. The block must
        // end before exchange(), which locks the same mutex.
        if (request.operation == m_dropReplyTo) {
            m_dropReplyTo.clear();
            drop = true;
        }
    }
    const std::string reply = exchange(host, port, request.giop, request.responseExpected);
    // An empty reply is a failure only if one was expected; a oneway request gets status 200 with
    // length 0.
    if (request.responseExpected && reply.empty())
        return "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
    return GIOP_CONTENT + std::string("Content-Length: ") + std::to_string(reply.size()) +
           "\r\n\r\n" + reply;
}

// Decodes the request header field by field, writes it again with the changes and copies the body
// behind it undecoded. The result is filled only at the end, so it is untouched when false is
// returned.
bool TunnelBridge::rewriteRequest(const std::string& giop, const std::string* key,
                                  Rewritten& result) {
    try {
        IoDataMsg in(giop.data(), static_cast<std::uint32_t>(giop.size()),
                     BcBaseMemory::instance());
        CiCDR reader(&in);
        GIOP_MessageHeader_1_x header;
        // message_size leaves out the 12 octets of the message header, so a message that is cut
        // short or has octets too many is refused here.
        if (!header._decode(reader) || header.message_type != 0 || header.GIOP_version.minor != 0 ||
            header.message_size + 12 != giop.size())
            return false;
        IOP_ServiceContextList contexts;
        contexts._get(reader);
        std::uint32_t requestId = 0;
        reader.get_ulong(&requestId, 1);
        // The response flag and the three octets after it, which bring the next length to a
        // multiple of 4.
        unsigned char flags[4] = {};
        reader.get_octet(flags, 4);
        CORBA_OctetSeq objectKey;
        objectKey._get(reader);
        CORBA_String_mgr_1_0 operationText(reader.get_string(0));
        CORBA_OctetSeq principal;
        principal._get(reader);
        const std::uint32_t bodyOffset = reader.position();
        if (bodyOffset > giop.size())
            return false;

        std::string operation = operationText.in() ? operationText.in() : "";
        operation = operation.substr(0, operation.find('!'));

        IoDataMsg out(BcBaseMemory::instance());
        CiCDR writer(&out);
        // Room for the message header, so that alignment counts from the message's first octet;
        // the header itself is written once the size is known.
        const unsigned char room[12] = {};
        writer.put_octet(room, 12);
        contexts._put(writer);
        writer.put_ulong(&requestId, 1);
        writer.put_octet(flags, 4);
        if (key) {
            CORBA_OctetSeq replaced;
            replaced.length(static_cast<std::uint32_t>(key->size()));
            std::memcpy(replaced.get_buffer(), key->data(), key->size());
            replaced._put(writer);
        } else {
            objectKey._put(writer);
        }
        writer.put_string(operation.c_str(), 0);
        // The principal's octets begin after its 4-aligned length; blanks after them bring
        // the body to its old offset modulo 8, where its own alignment was counted.
        const std::uint32_t atLength = (writer.position() + 3u) & ~3u;
        const std::uint32_t bodyWithout = atLength + 4 + principal.length();
        // Operation "abcdef!g" with key "k" and a principal of 17 octets has its body at 69.
        // Without the tag it would start at 65, so 4 blanks are added. With a longer key the
        // difference can wrap below zero, but the low three bits stay right: 61 - 73 gives 4, and
        // the body starts at 77, which like 61 is 5 modulo 8.
        const std::uint32_t blanks = (bodyOffset - bodyWithout) & 7u;
        std::string principalOctets = octets(principal) + std::string(blanks, ' ');
        const std::uint32_t principalLength = static_cast<std::uint32_t>(principalOctets.size());
        writer.put_ulong(&principalLength, 1);
        writer.put_octet(reinterpret_cast<const unsigned char*>(principalOctets.data()),
                         principalLength);
        writer.put_octet(reinterpret_cast<const unsigned char*>(giop.data()) + bodyOffset,
                         static_cast<std::uint32_t>(giop.size() - bodyOffset));

        GIOP_MessageHeader_1_x newHeader;
        newHeader.init(0);
        newHeader.message_type = 0;
        newHeader.message_size = out.size() - 12;
        // Back to the start, to write the header over the room kept for it.
        out.seek(0);
        CiCDR head(&out);
        newHeader._put(head);
        result.giop.assign(reinterpret_cast<const char*>(out.data()), out.size());
        result.operation = operation;
        result.responseExpected = flags[0] != 0;
        return true;
    } catch (const CORBA_Exception&) {
        return false;
    }
}

std::string TunnelBridge::exchange(const std::string& host, int port, const std::string& request,
                                   bool responseExpected) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // One connection per host and port is kept for later requests; a new entry starts with socket
    // -1 and is connected below.
    Upstream& upstream = m_upstream[host + ":" + std::to_string(port)];
    // A connection the server had closed before the request (a failed send, or its
    // CloseConnection, which promises the request was not processed) is made again once. A
    // connection lost while the reply was on its way is not: the request may have been done.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (upstream.socket < 0)
            upstream.socket = connectTo(host, port);
        if (upstream.socket < 0)
            return "";
        bool again = !sendAll(upstream.socket, request);
        // Nothing will come back for a oneway request, so the connection stays open and no read is
        // tried.
        if (!again && !responseExpected)
            return "";
        while (!again) {
            char header[12];
            if (!receiveAll(upstream.socket, header, 12) || std::memcmp(header, "GIOP", 4) != 0)
                break;
            // The lowest bit of the flags octet gives the byte order of the size: 10 01 00 00 in
            // hex is 272 when little-endian.
            const bool little = (header[6] & 1) != 0;
            const auto* b = reinterpret_cast<const unsigned char*>(header + 8);
            const std::uint32_t size =
                little ? (b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24)
                       : (static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
            // Limits what the resize below may allocate to 64 MiB.
            if (size > (64u << 20))
                break;
            std::string message(header, 12);
            message.resize(12 + size);
            if (!receiveAll(upstream.socket, message.data() + 12, size))
                break;
            if (header[7] == 1) // Reply
                return message;
            if (header[7] == 5) // CloseConnection
                again = true;
            // Anything else (a reply to nothing we asked) is skipped.
        }
        ::close(upstream.socket);
        upstream.socket = -1;
        if (!again)
            return "";
    }
    return "";
}
