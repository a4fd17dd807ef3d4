/*
 * Puts a proxy handshake between the TCP driver's report that a connection is up and the modules
 * above that wait for it. A CONNECT going down first points the driver at its target; the CONNECT
 * coming back up is held while the handshake goes out, and downbound data is parked until the
 * proxy's reply has been parsed. Then the reply is cut from the stream, the held CONNECT goes up
 * and the parked data is let go. A refusal, a time-out or a lost connection drops this state
 * through abandonHandshake. WebProxyMod and SocksMod supply the address defaults, the bytes to
 * send and the reply parser.
 */
#include "ConnectProtoMod.h"

#include "BcBaseMemory.h"
#include "BcSecret.h"
#include "CORBA_Exception.h"
#include "CiMinorCodes.h"
#include "CiTransportConfig.h"
#include "IoCtrlMsgs.h"
#include "IoDataMsg.h"
#include "IoDriver.h"
#include "IoExceptMsg.h"
#include "IoQueue.h"
#include "IoSockAddr.h"
#include "IoTraceGroups.h"
#include "NetAddress.h"
#include "ProxyProto.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

namespace {

BcTracer* connectTracer() {
    return BcTracer::global();
}

// Shared by the modules of the process and not reset once set: after one transparent connect,
// later ones must point the driver back at the proxy explicitly.
bool s_wasTransparent = false;
bool s_baseDateTraced = false;

// Configuration values are text, so a driver is named there by a number that this map turns back
// into a pointer. The lock guards both the map and the counter.
std::mutex s_driversLock;
std::map<std::uint32_t, IoDriver*> s_drivers;
std::uint32_t s_nextHandle = 1;

// Text without leading digits converts to 0, which finds nothing because handles start at 1. The
// lock covers the lookup alone, so the driver has to stay alive while the caller uses it.
IoDriver* driverOf(const char* handle) {
    if (!handle)
        return nullptr;
    std::lock_guard<std::mutex> lock(s_driversLock);
    auto found = s_drivers.find(std::uint32_t(std::strtoul(handle, nullptr, 10)));
    return found == s_drivers.end() ? nullptr : found->second;
}

// A missing value counts as false, and so does text other than these four words; case does not
// matter.
bool isTrue(const char* text) {
    return text && (::strcasecmp(text, "true") == 0 || ::strcasecmp(text, "yes") == 0 ||
                    ::strcasecmp(text, "on") == 0 || std::strcmp(text, "1") == 0);
}

} // namespace

std::uint32_t ConnectProtoMod::register_driver(IoDriver* driver) {
    std::lock_guard<std::mutex> lock(s_driversLock);
    std::uint32_t handle = s_nextHandle++;
    s_drivers[handle] = driver;
    return handle;
}

// Once erased, a handle left in the configuration finds no driver, and retarget then skips
// set_address. Erasing an unknown handle does nothing.
void ConnectProtoMod::unregister_driver(std::uint32_t handle) {
    std::lock_guard<std::mutex> lock(s_driversLock);
    s_drivers.erase(handle);
}

// Null stays null, so that a part that was not given remains distinct from an empty one. The
// result belongs to m_memory and goes back through release or wipe.
char* ConnectProtoMod::copy(const char* text) const {
    if (!text)
        return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char* result = static_cast<char*>(m_memory->alloc_raw(n));
    std::memcpy(result, text, n);
    return result;
}

// The pointer is taken by reference and cleared, so releasing the same field twice does no harm.
void ConnectProtoMod::release(char*& text) const {
    if (text)
        m_memory->release_raw(&text);
    text = nullptr;
}

// For user names and passwords: the characters are overwritten before the memory goes back.
void ConnectProtoMod::wipe(char*& text) const {
    if (text) {
        // Writes through a volatile pointer have to be carried out; plain ones just before a
        // release could be optimized away.
        volatile char* p = text;
        // The length is taken once, before the first write: after p[0] = 0 a new strlen would give
        // 0 and end the loop early.
        for (std::size_t i = 0, n = std::strlen(text); i < n; ++i)
            p[i] = 0;
    }
    release(text);
}

// Fills a field only when it is null; an empty string counts as given and is kept.
void ConnectProtoMod::set_defaults(char*& field, const char* value) {
    if (!field)
        field = copy(value);
}

ConnectProtoMod::ConnectProtoMod(IoScheduler* scheduler, BcMemory* memory, const char* addr)
    : IoAquiMod(scheduler, memory) {
    IoTraceCall call(proxTrace(), this, "ConnectProtoMod::ConnectProtoMod",
                     "IoScheduler = %p, BcMemory = %p", static_cast<void*>(scheduler),
                     static_cast<void*>(memory));
    m_addr = copy(addr);
    if (!s_baseDateTraced) {
        s_baseDateTraced = true;
        connectTracer()->trace(proxTrace(), TRACE_DBG_LO, "general proxy driver module date: %s",
                               "2026-12");
    }
    try {
        // The qualified call runs the plain parsing, since the derived part does not exist yet.
        // Each derived constructor calls its own set_from_addr afterwards to add defaults and
        // checks.
        ConnectProtoMod::set_from_addr();
    } catch (...) {
        // A refused address ends the construction: the destructor will not run, so what was
        // taken so far goes here.
        release(m_addr);
        release(m_prot);
        release(m_host);
        release(m_port);
        wipe(m_user);
        wipe(m_password);
        throw;
    }
    // With automatic enabling off, data parked by putdown waits for the explicit enable in passup
    // or abandonHandshake. The down queue starts enabled because no handshake is running yet.
    downq()->autoenable(false);
    upq()->autoenable(false);
    downq()->enable();
}

ConnectProtoMod::~ConnectProtoMod() {
    connectTracer()->trace(proxTrace(), TRACE_DBG_LO, "ConnectProtoMod::~ConnectProtoMod");
    // Data still parked for a handshake that did not finish is owned by this module, as is the
    // held CONNECT below.
    while (IoMsg* msg = downq()->get())
        IoMsg::delete_unreferenced(msg);
    IoMsg::delete_unreferenced(m_heldConnect);
    release(m_addr);
    release(m_prot);
    release(m_host);
    release(m_port);
    wipe(m_user);
    wipe(m_password);
    release(m_remoteHost);
    release(m_remotePort);
}

// Splits an address into five separately allocated strings, with null for an absent part. The
// outputs are overwritten without being freed, so the caller must have released them before and
// must release them afterwards.
void ConnectProtoMod::parse_addr(const char* text, char*& prot, char*& host, char*& port,
                                 char*& user, char*& password, BcMemory* memory) {
    ProxyProto::Address a = ProxyProto::parse_addr(text);
    auto out = [memory](const std::optional<std::string>& part) -> char* {
        if (!part)
            return nullptr;
        char* result = static_cast<char*>(memory->alloc_raw(part->size() + 1));
        // The extra byte copies the terminating zero that c_str provides.
        std::memcpy(result, part->c_str(), part->size() + 1);
        return result;
    };
    prot = out(a.prot);
    host = out(a.host);
    port = out(a.port);
    user = out(a.user);
    password = out(a.password);
}

std::int32_t ConnectProtoMod::read_byte(IoMsg* msg) {
    return ProxyProto::read_byte(msg);
}

std::int32_t ConnectProtoMod::read_line(IoMsg* msg, char* buffer, std::int32_t size) {
    return ProxyProto::read_line(msg, buffer, size);
}

// The old parts go first because parse_addr overwrites the pointers. Running this again, as the
// derived constructors do, therefore leaks nothing.
void ConnectProtoMod::set_from_addr() {
    release(m_prot);
    release(m_host);
    release(m_port);
    wipe(m_user);
    wipe(m_password);
    parse_addr(m_addr, m_prot, m_host, m_port, m_user, m_password, m_memory);
}

// Names the gateway that the handshake asks the proxy to reach; without both values putdown
// refuses a CONNECT unless the mode is transparent. The arguments must not point at the present
// copies, which are released before the new ones are made.
void ConnectProtoMod::set_remote(const char* host, const char* port) {
    release(m_remoteHost);
    release(m_remotePort);
    m_remoteHost = copy(host);
    m_remotePort = copy(port);
}

// The dynamic settings replace the pair as a whole: with only a dynamic user name set, password
// becomes null instead of keeping the one from the proxy address. With neither set, both arguments
// stay as they were. The caller must not free the results.
void ConnectProtoMod::get_dynamic_username_password(const char*& user,
                                                    const char*& password) const {
    const char* dynUser = CiTransportConfig::qel_get_value("DynamicProxyAuthenticationUsername");
    const char* dynPassword =
        CiTransportConfig::qel_get_value("DynamicProxyAuthenticationPassword");
    if (!dynUser && !dynPassword)
        return;
    connectTracer()->trace(proxTrace(), TRACE_DBG_HI,
                           "detecting dynamic proxy authentication %s:%s",
                           dynUser ? dynUser : "<NULL>", dynPassword ? BcSecret::MASK : "<NULL>");
    user = dynUser;
    password = dynPassword;
}

// Sends the stack's TCP driver to the proxy, to the server directly, or to a proxy address set
// at run time, as the configuration asks.
void ConnectProtoMod::retarget(bool& transparent) {
    // There are three outcomes. Transparent mode aims at DynamicServerAddress or, without one, at
    // the tunnel_driverhost and tunnel_driverport settings. A dynamic proxy, or an earlier
    // transparent connect, aims at DynamicProxyAddress or else at this module's own proxy.
    // Otherwise the driver keeps the address it has.
    const char* dynServer = CiTransportConfig::qel_get_value("DynamicServerAddress");
    const char* dynProxy = CiTransportConfig::qel_get_value("DynamicProxyAddress");
    // An empty address is none: setNewProxy without a proxy leaves the values empty.
    if (dynServer && !*dynServer)
        dynServer = nullptr;
    if (dynProxy && !*dynProxy)
        dynProxy = nullptr;
    transparent = isTrue(CiTransportConfig::qel_get_value("TransparentProxy"));
    char *prot = nullptr, *host = nullptr, *port = nullptr, *user = nullptr, *password = nullptr;
    const char* targetHost = nullptr;
    const char* targetPort = nullptr;
    const char* from = nullptr;
    if (transparent) {
        connectTracer()->trace(proxTraceDown(), TRACE_DBG_LO,
                               "ConnectProtoMod: going into user requested transparent mode");
        s_wasTransparent = true;
        targetHost = CiTransportConfig::qel_get_value("tunnel_driverhost");
        targetPort = CiTransportConfig::qel_get_value("tunnel_driverport");
        from = dynServer;
    } else if (s_wasTransparent || dynProxy) {
        if (!dynProxy)
            connectTracer()->trace(proxTraceDown(), TRACE_DBG_LO,
                                   "ConnectProtoMod: whoo, coming back from transparent mode");
        targetHost = m_host;
        targetPort = m_port;
        from = dynProxy;
    } else {
        return;
    }
    if (from) {
        // targetHost and targetPort point into these strings, which must therefore live until the
        // socket address is built. The user and password parsed here are merely wiped again: the
        // handshake takes its credentials from get_dynamic_username_password.
        parse_addr(from, prot, host, port, user, password, m_memory);
        targetHost = host;
        targetPort = port;
    }
    // Starting at null lets the catch block delete it whether the constructor or set_address
    // threw.
    IoSockAddr* address = nullptr;
    try {
        address = new (m_memory)
            IoSockAddr("tcp", targetHost ? targetHost : "", NetAddress::port(targetPort), m_memory);
        if (IoDriver* driver = driverOf(CiTransportConfig::qel_get_value("tunnel_driver")))
            driver->set_address(address);
    } catch (...) {
        delete address;
        release(prot), release(host), release(port), wipe(user), wipe(password);
        throw;
    }
    delete address;
    release(prot), release(host), release(port), wipe(user), wipe(password);
}

void ConnectProtoMod::putdown(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(proxTraceDown(), this, "ConnectProtoMod::putdown");
    // During a handshake data waits, while CONNECT and CLOSE end the handshake and then travel on;
    // other messages pass untouched.
    if (m_awaitingAck) {
        if (msg->type() == IoMsg::DATA) {
            connectTracer()->trace(proxTraceDown(), TRACE_DBG_LO,
                                   "ConnectProtoMod: blocking downbound data until proxy acks");
            // Disabling the queue keeps the data parked here; passed on now, it would reach the
            // proxy in the middle of the handshake.
            q->put(msg);
            q->disable();
            return;
        }
        if (msg->type() == IoMsg::CONNECT) {
            connectTracer()->trace(
                proxTraceDown(), TRACE_DBG_LO,
                "ConnectProtoMod: oops, another connect msg while a-waiting proxy ack");
            abandonHandshake();
            // Pieces of the old proxy reply collected so far must not be parsed as the start of
            // the next one.
            upq()->flush();
        } else if (msg->type() == IoMsg::CLOSE) {
            // A module above gave the connection up (its own time-out): this handshake's
            // clock must not fail the next connection's request.
            abandonHandshake();
            upq()->flush();
        }
    }
    bool connect = msg->type() == IoMsg::CONNECT;
    bool transparent = false;
    if (connect) {
        try {
            retarget(transparent);
            // Transparent mode sends no handshake and so needs no gateway name.
            if (!transparent && (!m_remoteHost || !m_remotePort)) {
                connectTracer()->trace(proxTraceDown(), TRACE_WARN,
                                       "ConnectProtoMod: missing remote host or remote port");
                ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
            }
        } catch (...) {
            // The message is still owned here and has not been passed on, so it is freed before
            // the exception leaves.
            IoMsg::delete_unreferenced(msg);
            throw;
        }
        if (transparent)
            connectTracer()->trace(proxTraceDown(), TRACE_DBG_LO,
                                   "ConnectProtoMod: still being transparent");
        // The handshake goes out once the driver reports the connection up; a connect that
        // fails reports only its own failure.
        m_holdConnect = !transparent;
        // A CONNECT held for an earlier attempt must not be reported for this one.
        IoMsg::delete_unreferenced(m_heldConnect);
        m_heldConnect = nullptr;
    }
    putnext(q, msg);
}

void ConnectProtoMod::sendHandshake() {
    char* block = nullptr;
    std::int32_t n = generate_header(block);
    BcMemory* base = BcBaseMemory::instance();
    auto* handshake = new (base) IoDataMsg(block, std::uint32_t(n), base);
    // The block can hold the proxy password, so it is zeroed before its memory goes back, again
    // through a volatile pointer.
    volatile char* p = block;
    for (std::int32_t i = 0; i < n; ++i)
        p[i] = 0;
    m_memory->release_raw(&block);
    // Set before the send, because the connection's end can come up while putnext is still
    // running, and putup must then see a handshake under way.
    m_awaitingAck = 1;
    if (scheduler())
        set_timeout(
            CiTransportConfig::timeout_ms("ProxyHandshakeTimeout", DEFAULT_HANDSHAKE_TIMEOUT_MS));
    try {
        putnext(downq(), handshake);
    } catch (const IoDisconnectMsg&) {
        // The proxy ended the connection before the handshake went out: its end has gone up
        // as the handshake's failure already.
    }
}

void ConnectProtoMod::stopClock() {
    if (scheduler() && timeout() != NO_TIMEOUT)
        set_timeout(NO_TIMEOUT);
}

// Returns the module to its state before a connect: clock stopped, flags cleared, held CONNECT and
// parked data freed. Callers flush the up queue themselves when a partial reply may be waiting
// there.
void ConnectProtoMod::abandonHandshake() {
    stopClock();
    m_awaitingAck = 0;
    m_ackLength = 0;
    m_holdConnect = false;
    IoMsg::delete_unreferenced(m_heldConnect);
    m_heldConnect = nullptr;
    // The queue is emptied before it is enabled, so that data meant for the lost connection does
    // not go out on the next one.
    while (IoMsg* held = downq()->get())
        IoMsg::delete_unreferenced(held);
    downq()->enable();
}

void ConnectProtoMod::handle_timeout() {
    IoTraceCall call(proxTraceUp(), this, "ConnectProtoMod::handle_timeout");
    // A time-out that arrives after the handshake has ended has nothing to report.
    if (!m_awaitingAck)
        return;
    connectTracer()->trace(proxTraceUp(), TRACE_WARN,
                           "ConnectProtoMod: no proxy answer within the time limit");
    abandonHandshake();
    upq()->flush();
    IoMsg* close = new (m_memory) IoCloseMsg(m_memory);
    // This close asks for no confirmation, unlike the one message_length sends after a refusal.
    close->set_flags(close->flags() & ~std::uint32_t(IoMsg::CONFIRM));
    putnext(downq(), close);
    // Category 1 makes CiTransport raise the exception named by the repository id, here
    // COMM_FAILURE with PROXY_TIMEOUT as its minor code.
    putnext(upq(), new (m_memory)
                       IoExceptMsg(1, static_cast<std::int32_t>(CiTransportMinor::PROXY_TIMEOUT), 1,
                                   "IDL:omg.org/CORBA/COMM_FAILURE:1.0", m_memory));
}

void ConnectProtoMod::putup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(proxTraceUp(), this, "ConnectProtoMod::putup");
    if (m_holdConnect && msg->type() == IoMsg::CONNECT) {
        // The way to the proxy is open: the modules above learn of it once the proxy has
        // opened the way on to the gateway.
        m_holdConnect = false;
        // Leftovers from an earlier connection are dropped before the proxy's reply starts to
        // collect in this queue.
        q->flush();
        // From here the module owns the message, until passup sends it up or abandonHandshake
        // frees it.
        m_heldConnect = msg;
        sendHandshake();
        return;
    }
    // The connect has failed or ended, so a later CONNECT must not be held on its account.
    if (msg->type() == IoMsg::EXCEPTION || msg->type() == IoMsg::DISCONNECT ||
        msg->type() == IoMsg::CLOSE)
        m_holdConnect = false;
    if (m_awaitingAck && msg->type() == IoMsg::DISCONNECT) {
        // The proxy ended the connection instead of answering: nothing reached the gateway,
        // and waiting on would only end in the time-out.
        connectTracer()->trace(proxTraceUp(), TRACE_WARN,
                               "ConnectProtoMod: disconnect during handshake -- wrong proxy type?");
        abandonHandshake();
        q->flush();
        // The Disconnect is replaced by a COMM_FAILURE, so the layers above see a connect that
        // failed instead of the end of a connection they were never told about.
        IoMsg::delete_unreferenced(msg);
        msg = new (m_memory)
            IoExceptMsg(1, static_cast<std::int32_t>(CiTransportMinor::CONNECTION_LOST), 1,
                        "IDL:omg.org/CORBA/COMM_FAILURE:1.0", m_memory);
    } else if (m_awaitingAck && msg->type() == IoMsg::EXCEPTION) {
        // The exception already names the cause and goes up as it is; just the handshake state is
        // dropped.
        abandonHandshake();
    }
    // A refused reply: the acquisition lets go of the collected data and the piece that came
    // last.
    IoAquiMod::putup(q, msg);
}

// Tells the acquisition how many bytes make up the next message. Outside a handshake that is
// whatever has arrived; during one, a negative result from parse_header means that the reply is
// still incomplete.
std::int32_t ConnectProtoMod::message_length(IoMsg* msg) {
    IoTraceCall call(proxTraceUp(), this, "ConnectProtoMod::message_length");
    std::int32_t result;
    if (!m_awaitingAck) {
        result = std::int32_t(msg->size());
    } else {
        // The collected reply is parsed from its first byte on each call, since it may arrive in
        // several pieces.
        msg->seek(0);
        try {
            result = parse_header(msg);
        } catch (...) {
            // The proxy refused: nothing held goes out, and the connection is closed.
            abandonHandshake();
            upq()->flush();
            auto* close = new (m_memory) IoCloseMsg(m_memory);
            close->request_confirm();
            putnext(downq(), close);
            throw;
        }
        if (result >= 0) {
            m_ackLength = result;
            m_awaitingAck = 0;
            stopClock();
            // The whole size is returned, because bytes from the gateway can follow the reply
            // directly. If 49 bytes hold a reply of 39, m_ackLength is 39, and passup cuts those
            // and sends 10 up.
            result = std::int32_t(msg->size());
        }
    }
    call.leave(" = %d", int(result));
    return result;
}

// The first message after a successful handshake begins with the proxy's reply, which is removed
// here. The held CONNECT goes up before the remaining bytes, so the modules above hear of the
// connection before its data.
void ConnectProtoMod::passup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(proxTraceUp(), this, "ConnectProtoMod::passup");
    if (m_ackLength != 0) {
        msg->remove(0, std::uint32_t(m_ackLength));
        m_ackLength = 0;
        downq()->enable();
        if (IoMsg* connect = m_heldConnect) {
            // Cleared before the call: a CONNECT or CLOSE sent down in response would otherwise
            // find the pointer and free a message already given away.
            m_heldConnect = nullptr;
            putnext(q, connect);
        }
    }
    msg->seek(0);
    putnext(q, msg);
}

// ---- HTTP CONNECT

namespace {
bool s_webDateTraced = false;
bool s_socksDateTraced = false;
} // namespace

WebProxyMod::WebProxyMod(IoScheduler* scheduler, BcMemory* memory, const char* addr)
    : ConnectProtoMod(scheduler, memory, addr) {
    connectTracer()->trace(proxTrace(), TRACE_DBG_LO,
                           "WebProxyMod::WebProxyMod IoScheduler = %p, BcMemory = %p",
                           static_cast<void*>(scheduler), static_cast<void*>(memory));
    if (!s_webDateTraced) {
        s_webDateTraced = true;
        connectTracer()->trace(proxTrace(), TRACE_DBG_LO, "Secure Web Proxy module date: %s",
                               "2026-12");
    }
    // Now the web version runs, with its defaults and protocol check. If it throws, the base class
    // is complete, and its destructor frees the fields.
    WebProxyMod::set_from_addr();
}

WebProxyMod::~WebProxyMod() {
    connectTracer()->trace(proxTrace(), TRACE_DBG_LO, "WebProxyMod::~WebProxyMod");
}

// The copy is built from the address text alone: it has no remote host or port until set_remote is
// called on it, and no handshake state.
IoModule* WebProxyMod::clone() const {
    return new (m_memory) WebProxyMod(scheduler(), m_memory, m_addr);
}

void WebProxyMod::set_from_addr() {
    connectTracer()->trace(proxTrace(), TRACE_DBG_LO, "WebProxyMod: parsing '%s'",
                           BcSecret::mask_credentials(m_addr ? m_addr : "").c_str());
    ConnectProtoMod::set_from_addr();
    set_defaults(m_prot, "http");
    set_defaults(m_host, "127.0.0.1");
    // The default port depends on the protocol, so this comes after the protocol default: an
    // address with neither gives http and 80.
    if (!m_port) {
        if (std::strcmp(m_prot, "http") == 0)
            m_port = copy("80");
        else if (std::strcmp(m_prot, "https") == 0)
            m_port = copy("443");
        else {
            connectTracer()->trace(proxTrace(), TRACE_WARN,
                                   "WebProxyMod: don't know default port for protocol %s", m_prot);
            ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
        }
    }
    // Needed even after the port choice above, which tests the protocol only when no port was
    // given; ftp with an explicit port gets as far as this line.
    if (std::strcmp(m_prot, "http") != 0 && std::strcmp(m_prot, "https") != 0) {
        connectTracer()->trace(proxTrace(), TRACE_WARN, "WebProxyMod: illegal protocol %s", m_prot);
        ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
    }
    connectTracer()->trace(proxTrace(), TRACE_DBG_LO,
                           "WebProxyMod: parsed prot='%s' host='%s' port='%s'", m_prot, m_host,
                           m_port);
}

// Credentials are looked up when the handshake is sent, so dynamic settings made after
// construction still count. sendHandshake wipes and releases the block.
std::int32_t WebProxyMod::generate_header(char*& block) {
    const char* user = m_user;
    const char* password = m_password;
    get_dynamic_username_password(user, password);
    std::string request = ProxyProto::connect_request(m_remoteHost, m_remotePort, user, password);
    block = static_cast<char*>(m_memory->alloc_raw(request.size() + 1));
    std::memcpy(block, request.c_str(), request.size() + 1);
    volatile char* p = request.data();
    for (std::size_t i = 0; i < request.size(); ++i)
        p[i] = 0;
    // The terminating zero is allocated and copied but not counted, so it is not sent.
    return std::int32_t(std::strlen(block));
}

std::int32_t WebProxyMod::parse_header(IoMsg* msg) {
    return ProxyProto::parse_connect_reply(msg);
}

// ---- SOCKS 5

SocksMod::SocksMod(IoScheduler* scheduler, BcMemory* memory, const char* addr)
    : ConnectProtoMod(scheduler, memory, addr) {
    connectTracer()->trace(proxTrace(), TRACE_DBG_LO,
                           "SocksMod::SocksMod IoScheduler = %p, BcMemory = %p",
                           static_cast<void*>(scheduler), static_cast<void*>(memory));
    if (!s_socksDateTraced) {
        s_socksDateTraced = true;
        connectTracer()->trace(proxTrace(), TRACE_DBG_LO, "Socks module date: %s", "2026-12");
    }
    SocksMod::set_from_addr();
}

SocksMod::~SocksMod() {
    connectTracer()->trace(proxTrace(), TRACE_DBG_LO, "SocksMod::~SocksMod");
}

IoModule* SocksMod::clone() const {
    return new (m_memory) SocksMod(scheduler(), m_memory, m_addr);
}

void SocksMod::set_from_addr() {
    connectTracer()->trace(proxTrace(), TRACE_DBG_LO, "SocksMod: parsing '%s'",
                           BcSecret::mask_credentials(m_addr ? m_addr : "").c_str());
    ConnectProtoMod::set_from_addr();
    set_defaults(m_prot, "socks5");
    set_defaults(m_host, "127.0.0.1");
    // 1080 is the registered SOCKS port. The protocol is examined only when the port is missing.
    if (!m_port) {
        if (std::strcmp(m_prot, "socks5") == 0 || std::strcmp(m_prot, "socks") == 0) {
            m_port = copy("1080");
        } else {
            connectTracer()->trace(proxTrace(), TRACE_WARN,
                                   "SocksMod: don't know default port for protocol %s", m_prot);
            ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
        }
    }
    connectTracer()->trace(proxTrace(), TRACE_DBG_LO, "SocksMod: parsed host='%s' port='%s'",
                           m_host, m_port);
}

std::int32_t SocksMod::generate_header(char*& block) {
    const char* user = m_user;
    const char* password = m_password;
    get_dynamic_username_password(user, password);
    // Checks every part now, so that a refusal comes before anything is sent.
    std::string rest = ProxyProto::socks_request(m_remoteHost, m_remotePort, user, password);
    // The checked request may contain the password and is not sent in this form, so it is zeroed
    // at once.
    volatile char* p = rest.data();
    for (std::size_t i = 0; i < rest.size(); ++i)
        p[i] = 0;
    // SOCKS 5 goes step by step: the client offers authentication methods first, and parse_header
    // sends the later parts as the proxy answers.
    std::string request = ProxyProto::socks_method_offer(user || password);
    // Assigned rather than increased, so that a new connection starts its count afresh.
    m_partsSent = 1;
    block = static_cast<char*>(m_memory->alloc_raw(request.size()));
    std::memcpy(block, request.data(), request.size());
    // The offer is binary and may contain zero bytes, so its length comes from size and not from
    // strlen.
    return std::int32_t(request.size());
}

void SocksMod::sendPart(const std::string& bytes) {
    BcMemory* base = BcBaseMemory::instance();
    auto* msg = new (base) IoDataMsg(bytes.data(), std::uint32_t(bytes.size()), base);
    try {
        putnext(downq(), msg);
    } catch (const IoDisconnectMsg&) {
        // The proxy ended the connection before this part went out: its end has gone up as
        // the handshake's failure already.
    }
}

// Parses the replies collected so far and sends the next part once the proxy has answered the
// earlier ones. The credentials are read again on each call and must not change between being set
// and unset during a handshake, because they decide how many parts there are.
std::int32_t SocksMod::parse_header(IoMsg* msg) {
    const char* user = m_user;
    const char* password = m_password;
    get_dynamic_username_password(user, password);
    bool credentials = user || password;
    std::int32_t parts = 0;
    std::int32_t result = ProxyProto::parse_socks_reply(msg, credentials, &parts);
    // With credentials there are three parts: offer, credentials, connect; without them the middle
    // one is left out. After the offer m_partsSent is 1, so one complete reply triggers the next
    // part and makes it 2. A reply arriving in pieces leaves parts below m_partsSent, which keeps
    // a part from being sent twice.
    if (result < 0 && parts >= m_partsSent && m_partsSent < (credentials ? 3 : 2)) {
        if (credentials && m_partsSent == 1) {
            std::string block = ProxyProto::socks_credentials(user, password);
            sendPart(block);
            volatile char* p = block.data();
            for (std::size_t i = 0; i < block.size(); ++i)
                p[i] = 0;
        } else {
            sendPart(ProxyProto::socks_connect(m_remoteHost, m_remotePort));
        }
        ++m_partsSent;
    }
    return result;
}
