#pragma once

#include "IoModuleBase.h"

#include <exception>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct bio_st BIO;
typedef struct x509_store_ctx_st X509_STORE_CTX;
typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

// A TLS client connection (1.2 or newer) between the modules above and the byte stream
// below. The Connect answer from the driver is held until the handshake is done; plaintext
// written before waits in the down queue. The server certificate is verified against the
// configured trusted certificates, and its name against SubjectCN when that is set (and not
// empty), else against the host the module connects to.
class IoSSLMod : public IoModuleBase {
public:
    IoSSLMod(IoScheduler* scheduler, BcMemory* memory);
    ~IoSSLMod() override;

    const char* name() const override { return "sslmod"; }
    void putup(IoQueue* q, IoMsg* msg) override;
    void putdown(IoQueue* q, IoMsg* msg) override;
    void servup(IoQueue* q) override;
    void servdown(IoQueue* q) override;
    void handle_timeout() override;
    // TLS records that came while the connection was idle and carry nothing for the modules
    // above (a TLS 1.3 session ticket, a key update) are taken in by the engine: they are no
    // speech. Application data, an alert of any level (a close alert too), a request for a new
    // handshake (a TLS 1.2 renegotiation), anything the engine refuses, a record not whole yet,
    // and the connection's end are.
    IdleLook look_while_idle() override;

    static constexpr std::uint32_t DEFAULT_HANDSHAKE_TIMEOUT_MS = 30000;
    IoModule* clone() const override;

    // The host name the server certificate must carry when SubjectCN is not set (the
    // gateway's or the next proxy's). Without one, the host of ServerProxyURL is taken.
    void set_host(const char* host);
    const std::string& host() const { return m_host; }

    static int iomod_read(BIO* bio, char* buffer, int size);
    static int iomod_write(BIO* bio, const char* data, int length);
    static long iomod_ctrl(BIO* bio, int command, long number, void* pointer);
    static int verify_callback(int ok, X509_STORE_CTX* store);
    static void info_callback(const SSL* ssl, int where, int ret);
    static int client_cert_callback(SSL* ssl, X509** certificate, EVP_PKEY** key);

private:
    void init();
    void resetConnection();
    void failUp(const char* call, std::int32_t detail, int sslError = 0);
    std::int32_t handshakeFailure() const;
    static const char* subjectCN();
    void closeBelow();
    void rethrowPending();
    void stopHandshakeClock();
    void endCutWrite();
    static bool refusesHandshake(int alert);

    SSL* m_ssl = nullptr;
    BIO* m_bio = nullptr;
    IoMsg* m_pendingConnect = nullptr;
    SSL_CTX* m_ctx = nullptr;
    std::int32_t m_verifyMode;
    std::int32_t m_verifyDepth = 0;
    std::string m_host;
    bool m_disconnected = false;
    bool m_handshaking = false;     // the connection is up below, the handshake not done
    std::uint64_t m_connection = 0; // counts connections, to see one end while reading
    bool m_inEngine = false;        // inside SSL_read or SSL_write (a BIO call may come back here)
    // An exception from a module below, raised inside a BIO call: raised again once the
    // engine has returned.
    std::exception_ptr m_pending;
    int m_alertReceived = 0;            // the last alert the server sent (its description)
    std::uint64_t m_alertsRead = 0;     // alerts of any level read from the server
    bool m_heardSinceHandshake = false; // application data came after the handshake
    // A write cut right after the handshake, held while the engine runs: what the server said
    // before its end decides what goes up.
    IoMsg* m_heldCut = nullptr;
};

// Makes sure OpenSSL's random generator is seeded before the first connection; OpenSSL
// seeds itself from the operating system, so this only asks and, if need be, polls once.
void ssleay_xrb_seed();
