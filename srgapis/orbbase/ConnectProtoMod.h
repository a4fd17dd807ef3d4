#pragma once

#include "IoAquiMod.h"

#include <cstdint>
#include <string>

class IoDriver;

// Base of the proxy modules. Once the driver reports the connection up it sends the proxy
// handshake, holds that Connect and downbound data until the proxy's reply is accepted, cuts
// the reply from the upbound data and is transparent from then on. A refusal drops the held
// data, closes the connection and raises the subclass's exception; a proxy that ends the
// connection instead of answering fails it at once as lost.
class ConnectProtoMod : public IoAquiMod {
public:
    ConnectProtoMod(IoScheduler* scheduler, BcMemory* memory, const char* addr);
    ~ConnectProtoMod() override;

    void putdown(IoQueue* q, IoMsg* msg) override;
    void putup(IoQueue* q, IoMsg* msg) override;
    std::int32_t message_length(IoMsg* msg) override;
    void passup(IoQueue* q, IoMsg* msg) override;
    // The proxy did not answer the handshake within "ProxyHandshakeTimeout" milliseconds.
    void handle_timeout() override;

    static constexpr std::uint32_t DEFAULT_HANDSHAKE_TIMEOUT_MS = 30000;

    virtual const char* prot() const { return m_prot; }
    virtual const char* host() const { return m_host; }
    virtual const char* port() const { return m_port; }
    virtual const char* username() const { return m_user; }
    virtual const char* password() const { return m_password; }
    virtual void set_remote(const char* host, const char* port);
    virtual void set_from_addr();
    // A new block (from the module's memory manager) of handshake bytes; returns its length.
    virtual std::int32_t generate_header(char*& block) = 0;
    // Reads the reply from the message's read position: -1 while incomplete, its length when
    // accepted; raises a CORBA system exception when the proxy refuses.
    virtual std::int32_t parse_header(IoMsg* msg) = 0;

    // [user[:password]@]prot://host[:port]; every result a new text or null.
    static void parse_addr(const char* text, char*& prot, char*& host, char*& port, char*& user,
                           char*& password, BcMemory* memory);
    static std::int32_t read_byte(IoMsg* msg);
    static std::int32_t read_line(IoMsg* msg, char* buffer, std::int32_t size);

    // Handles under which the stack builder stores its TCP driver in "tunnel_driver".
    static std::uint32_t register_driver(IoDriver* driver);
    static void unregister_driver(std::uint32_t handle);

    bool awaiting_ack() const { return m_awaitingAck != 0; }
    const char* remote_host() const { return m_remoteHost; }
    const char* remote_port() const { return m_remotePort; }

protected:
    char* copy(const char* text) const;
    void release(char*& text) const;
    void wipe(char*& text) const;
    // Dynamic credentials of the configuration replace both outputs when either is set.
    void get_dynamic_username_password(const char*& user, const char*& password) const;
    const char* addr() const { return m_addr; }
    void set_defaults(char*& field, const char* value);

    char* m_addr = nullptr;
    char* m_prot = nullptr;
    char* m_host = nullptr;
    char* m_port = nullptr;
    char* m_user = nullptr;
    char* m_password = nullptr;
    char* m_remoteHost = nullptr;
    char* m_remotePort = nullptr;
    std::int32_t m_awaitingAck = 0;
    std::int32_t m_ackLength = 0;

private:
    void retarget(bool& transparent);
    void stopClock();
    // The handshake ends without the proxy's answer: the clock stops and nothing held goes
    // out, so that no failure of this connection is reported twice.
    void abandonHandshake();
    void sendHandshake();
    // The driver's Connect, held from the modules above until the proxy has accepted: their
    // own clocks (the TLS handshake's) start only when the way to the gateway is open.
    bool m_holdConnect = false;
    IoMsg* m_heldConnect = nullptr;
};

// A proxy reached with an HTTP CONNECT request.
class WebProxyMod : public ConnectProtoMod {
public:
    WebProxyMod(IoScheduler* scheduler, BcMemory* memory, const char* addr);
    ~WebProxyMod() override;
    const char* name() const override { return "WebProxyMod"; }
    IoModule* clone() const override;
    void set_from_addr() override;
    std::int32_t generate_header(char*& block) override;
    std::int32_t parse_header(IoMsg* msg) override;
};

// A SOCKS 5 proxy, with user name and password authentication when credentials are known.
// The method offer goes first; the credentials and the connect request each follow the
// server's reply to the part before, since servers may read one part per reply.
class SocksMod : public ConnectProtoMod {
public:
    SocksMod(IoScheduler* scheduler, BcMemory* memory, const char* addr);
    ~SocksMod() override;
    const char* name() const override { return "SocksMod"; }
    IoModule* clone() const override;
    void set_from_addr() override;
    std::int32_t generate_header(char*& block) override;
    std::int32_t parse_header(IoMsg* msg) override;

private:
    void sendPart(const std::string& bytes);
    std::int32_t m_partsSent = 0;
};
