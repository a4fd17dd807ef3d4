/*
 * Puts TLS between the plaintext modules above and the socket module below. Messages going down
 * wait in downq until servdown hands them to SSL_write; the engine's records leave through
 * iomod_write as new data messages. Records coming up wait in upq, where iomod_read feeds them to
 * the SSL_read of servup, and the plaintext goes up. The connect message from below is kept back
 * until the handshake has finished. A failure below can re-enter putup while the engine is
 * running, so m_pending, m_disconnected and m_heldCut are looked at after the engine call returns.
 */
#include "IoSSLMod.h"

#include "CiMinorCodes.h"
#include "CiTransportConfig.h"
#include "HttpUrl.h"
#include "IoCtrlMsgs.h"
#include "IoDataMsg.h"
#include "IoExceptMsg.h"
#include "IoException.h"
#include "IoMsgHold.h"
#include "IoQueue.h"
#include "IoTcpSockDrv.h"
#include "IoTraceGroups.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstring>

namespace {

BcTracer* sslTracer() {
    return BcTracer::global();
}

// Per process, not per module: the first module constructed writes the trace line and checks the
// random generator.
bool s_dateTraced = false;
bool s_seeded = false;

// The text of the first queued OpenSSL error; the queue is emptied.
std::string takeError() {
    unsigned long code = ERR_peek_error();
    std::string text = "<NULL>";
    if (code) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text = buffer;
    }
    // SSL_get_error also looks at this thread's error queue: an entry left over here could make a
    // later engine call that just waits for data look like SSL_ERROR_SSL.
    ERR_clear_error();
    return text;
}

// A pass phrase is never asked for: an encrypted key without one is not read.
int noPassphrase(char*, int, int, void*) {
    // A length of 0. Given no callback, the PEM readers would use OpenSSL's own, which asks for
    // the pass phrase on the terminal.
    return 0;
}

// One method table serves the BIOs of all modules and is made on first use. The init flag set on
// creation is needed, as OpenSSL refuses to read or write a BIO without it. A BIO's data pointer
// leads back to its module, which the BIO does not own, so destroy frees nothing.
BIO_METHOD* iomodMethod() {
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "iomod");
        BIO_meth_set_write(m, IoSSLMod::iomod_write);
        BIO_meth_set_read(m, IoSSLMod::iomod_read);
        BIO_meth_set_ctrl(m, IoSSLMod::iomod_ctrl);
        BIO_meth_set_create(m, [](BIO* bio) {
            BIO_set_data(bio, nullptr);
            BIO_set_flags(bio, 0);
            BIO_set_init(bio, 1);
            return 1;
        });
        BIO_meth_set_destroy(m, [](BIO* bio) { return bio ? 1 : 0; });
        return m;
    }();
    return method;
}

// A null name gives an empty string, which commonName turns down. Text beyond the buffer is cut
// off by X509_NAME_oneline.
std::string oneline(X509_NAME* name) {
    if (!name)
        return std::string();
    char buffer[4096];
    X509_NAME_oneline(name, buffer, sizeof buffer);
    return buffer;
}

// Adds the certificates of a PEM text to the context's store one after the other, until the reader
// finds no further one. Two good certificates followed by a damaged one give count 2 and no error;
// a text without a readable certificate throws. The caller keeps the BIO and frees it, also on a
// throw.
void registerCertificates(SSL_CTX* ctx, BIO* bio) {
    int count = 0;
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, noPassphrase, nullptr)) {
        sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "registering cert: %s [%08lx]",
                           oneline(X509_get_subject_name(cert)).c_str(),
                           X509_subject_name_hash(cert));
        int added = X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx), cert);
        // The store takes a reference of its own, so this one is given back whether or not the add
        // succeeded.
        X509_free(cert);
        if (!added) {
            sslTracer()->trace(sslTrace(), TRACE_ERROR, "X509_STORE_add_cert: %s",
                               takeError().c_str());
            throw IoException(100, 4, "X509_STORE_add_cert failed");
        }
        ++count;
    }
    if (count == 0) {
        sslTracer()->trace(sslTrace(), TRACE_ERROR, "PEM_read_bio_X509: %s", takeError().c_str());
        throw IoException(100, 4, "X509_STORE_add_cert failed");
    }
    // The rest of the text after the last certificate is ignored.
    ERR_clear_error();
}

// The common name of a one-line subject ("/C=CH/CN=name/O=x"); false when there is none or
// more than one.
bool commonName(const std::string& subject, std::string& name) {
    std::size_t at = subject.find("/CN=");
    if (at == std::string::npos) {
        sslTracer()->trace(sslTrace(), TRACE_WARN, "no common name in server certificate subject");
        return false;
    }
    // The one-line form does not escape slashes, so a value containing "/CN=" counts as a second
    // name as well. Which of two names is meant cannot be told, so the subject is refused.
    if (subject.find("/CN=", at + 4) != std::string::npos) {
        sslTracer()->trace(sslTrace(), TRACE_WARN,
                           "more than one common name in server certificate subject");
        return false;
    }
    // The name ends at the slash that opens the next attribute, found by going back from the next
    // equals sign, so a slash within the name stays part of it. For "/C=CH/CN=name/O=x" at is 5,
    // start 9, equals 15 and slash 13, which gives "name". For "/CN=a/b" there is no further
    // equals sign and the name is "a/b".
    std::size_t start = at + 4;
    std::size_t end = subject.size();
    std::size_t equals = subject.find('=', start);
    if (equals != std::string::npos) {
        std::size_t slash = subject.rfind('/', equals);
        if (slash != std::string::npos && slash >= start)
            end = slash;
    }
    name = subject.substr(start, end - start);
    return true;
}

std::string md5Fingerprint(X509* cert) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::string text;
    // A digest that cannot be computed gives an empty text; the result goes into the trace and
    // decides nothing. MD5's 16 octets become 47 characters, an octet of 0x3F being written as
    // "3F".
    if (X509_digest(cert, EVP_md5(), digest, &length) != 1)
        return text;
    static const char HEX[] = "0123456789ABCDEF";
    for (unsigned i = 0; i < length; ++i) {
        if (i)
            text += ':';
        text += HEX[digest[i] >> 4];
        text += HEX[digest[i] & 15];
    }
    return text;
}

IoSSLMod* moduleOf(BIO* bio) {
    return static_cast<IoSSLMod*>(BIO_get_data(bio));
}

} // namespace

void ssleay_xrb_seed() {
    sslTracer()->trace(sslTraceTime(), TRACE_DBG_HI,
                       "starting ssleay_xrb_seed random seed generation");
    // Polled only when the generator reports that it is not seeded yet.
    if (RAND_status() != 1)
        RAND_poll();
    sslTracer()->trace(sslTraceTime(), TRACE_DBG_HI, "ssleay_xrb_seed random seed generation done");
}

IoSSLMod::IoSSLMod(IoScheduler* scheduler, BcMemory* memory)
    : IoModuleBase(scheduler, memory), m_verifyMode(SSL_VERIFY_PEER) {
    IoTraceCall call(sslTrace(), this, "IoSSLMod::IoSSLMod", "IoScheduler = %p, BcMemory = %p",
                     static_cast<void*>(scheduler), static_cast<void*>(memory));
    // Needs m_verifyMode, which is therefore set in the initialiser list.
    init();
}

IoSSLMod::~IoSSLMod() {
    // The engine holds its own reference to the context, so the order of the two frees does not
    // matter; SSL_free also frees the BIO attached to the engine.
    SSL_CTX_free(m_ctx);
    IoMsg::delete_unreferenced(m_pendingConnect);
    IoMsg::delete_unreferenced(m_heldCut);
    SSL_free(m_ssl);
}

IoModule* IoSSLMod::clone() const {
    // The copy builds its own context and engine from the configuration; of this module's state it
    // takes the host and nothing of the connection.
    auto* copy = new (memory()) IoSSLMod(scheduler(), memory());
    copy->set_host(m_host.empty() ? nullptr : m_host.c_str());
    return copy;
}

void IoSSLMod::set_host(const char* host) {
    m_host = host ? host : "";
}

// Builds the context from the configuration, then an engine on it, then the BIO that ties the
// engine to this module's queues. A cipher list, verify depth or timeout that is not configured
// leaves OpenSSL's default in force, while certificates that are configured but cannot be loaded
// make the construction fail.
void IoSSLMod::init() {
    IoTraceCall call(sslTrace(), this, "IoSSLMod::init");
    if (!s_dateTraced) {
        s_dateTraced = true;
        sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "SSL module date: %s",
                           "TLS 1.2+ over OpenSSL 3");
    }
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    if (!s_seeded) {
        s_seeded = true;
        sslTracer()->trace(sslTrace(), TRACE_INFO,
                           "checking the seeding of OpenSSL's random generator");
        ssleay_xrb_seed();
        sslTracer()->trace(sslTrace(), TRACE_DBG_HI, "ssleay_xrb_seed done");
    }
    sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "instanciating TLS_client_method and context");
    m_ctx = SSL_CTX_new(TLS_client_method());
    if (!m_ctx) {
        sslTracer()->trace(sslTrace(), TRACE_ERROR, "SSL_CTX_new: %s", takeError().c_str());
        throw IoException(100, 4, "SSL_CTX_new failed");
    }
    try {
        // Nothing older than TLS 1.2 is spoken.
        SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION);
        SSL_CTX_set_default_passwd_cb(m_ctx, noPassphrase);
        if (const char* ciphers = CiTransportConfig::qel_get_value("Ciphers")) {
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "ciphers to use: %s", ciphers);
            // The list covers TLS 1.2 only; the TLS 1.3 suites stay at OpenSSL's defaults. A list
            // that is not accepted does not stop the set-up: its error is dropped from the queue
            // so that no later engine call trips over it.
            SSL_CTX_set_cipher_list(m_ctx, ciphers);
            ERR_clear_error();
        } else {
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "not setting any ciphers");
        }
        SSL_CTX_set_verify(m_ctx, m_verifyMode, verify_callback);
        std::uint64_t depth = 0;
        if (CiTransportConfig::number("VerifyDepth", depth)) {
            m_verifyDepth = static_cast<std::int32_t>(depth);
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "verify depth: %d", m_verifyDepth);
            SSL_CTX_set_verify_depth(m_ctx, m_verifyDepth);
        } else {
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "not setting a verify depth");
        }
        int suppress = 0;
        CiTransportConfig::qel_get_boolean("", "SuppressSystemCertDir", suppress);
        if (suppress) {
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "not using a system cert directory");
        } else {
            const char* dir = X509_get_default_cert_dir();
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "system cert directory: %s", dir);
            // The directory is not read now: OpenSSL looks for a certificate there by the hash of
            // its subject when a chain needs it.
            if (SSL_CTX_load_verify_locations(m_ctx, nullptr, dir) != 1) {
                sslTracer()->trace(sslTrace(), TRACE_ERROR, "SSL_CTX_load_verify_locations: %s",
                                   takeError().c_str());
                throw IoException(100, 4, "SSL_CTX_load_verify_locations failed");
            }
        }
        std::uint64_t timeout = 0;
        if (CiTransportConfig::number("SSLTimeout", timeout)) {
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "ssl timeout: %ld", long(timeout));
            SSL_CTX_set_timeout(m_ctx, long(timeout));
        } else {
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "not setting an ssl timeout");
        }
        SSL_CTX_set_info_callback(m_ctx, info_callback);
        SSL_CTX_set_client_cert_cb(m_ctx, client_cert_callback);
        if (const char* text = CiTransportConfig::qel_get_value("CACert")) {
            // Length -1 means up to the terminating zero. The BIO reads the text in place without
            // copying it, so the string has to stay valid until BIO_free.
            BIO* bio = BIO_new_mem_buf(text, -1);
            try {
                registerCertificates(m_ctx, bio);
            } catch (...) {
                BIO_free(bio);
                throw;
            }
            BIO_free(bio);
        }
        // Used in addition to CACert, unlike the client's certificate, where the text wins over
        // the file.
        if (const char* path = CiTransportConfig::qel_get_value("CACertFile")) {
            BIO* bio = BIO_new_file(path, "r");
            if (!bio) {
                sslTracer()->trace(sslTrace(), TRACE_ERROR, "BIO_new_file(%s): %s", path,
                                   takeError().c_str());
                throw IoException(100, 4, "couldn't read ca cert file");
            }
            try {
                registerCertificates(m_ctx, bio);
            } catch (...) {
                BIO_free(bio);
                throw;
            }
            BIO_free(bio);
        }
        // SSL_new copies settings such as the verify mode, depth and callback from the context, so
        // these have to be made before; changing them on the context later would not reach this
        // engine.
        m_ssl = SSL_new(m_ctx);
        if (!m_ssl) {
            sslTracer()->trace(sslTrace(), TRACE_ERROR, "SSL_new: %s", takeError().c_str());
            throw IoException(100, 4, "SSL_new failed");
        }
        m_bio = BIO_new(iomodMethod());
        if (!m_bio) {
            sslTracer()->trace(sslTrace(), TRACE_ERROR, "BIO_new: %s", takeError().c_str());
            throw IoException(100, 4, "BIO_new failed");
        }
        BIO_set_data(m_bio, this);
        // The engine now owns the BIO, one reference serving both directions; m_bio must not be
        // freed separately.
        SSL_set_bio(m_ssl, m_bio, m_bio);
        SSL_set_connect_state(m_ssl);
    } catch (...) {
        // init runs inside the constructor, and a constructor that throws is not followed by the
        // destructor: engine and context are freed here or not at all.
        SSL_free(m_ssl);
        m_ssl = nullptr;
        SSL_CTX_free(m_ctx);
        m_ctx = nullptr;
        throw;
    }
}

// The name the server certificate must carry instead of the host's; an empty value is none.
const char* IoSSLMod::subjectCN() {
    const char* name = CiTransportConfig::qel_get_value("SubjectCN");
    return name && *name ? name : nullptr;
}

// A new connection: a fresh engine state and the name the server must prove.
void IoSSLMod::resetConnection() {
    // An engine given up inside a handshake the server asked for (a renegotiation on a
    // connection that was then spent) does not start cleanly again: a new one takes its place.
    const bool inHandshake = SSL_renegotiate_pending(m_ssl) ||
                             (!SSL_is_init_finished(m_ssl) && !SSL_in_before(m_ssl));
    // SSL_in_before is true for an engine that has not started, so an unused one, or one whose
    // handshake was finished, is cleared and used again. One stopped in the middle of its first
    // handshake, or with a renegotiation pending, is replaced, as is one that SSL_clear rejects.
    if (inHandshake || SSL_clear(m_ssl) != 1) {
        ERR_clear_error();
        // The new engine is complete with its BIO before the old one is freed: when it cannot be
        // made, the exception leaves m_ssl and m_bio pointing at the old pair.
        SSL* fresh = SSL_new(m_ctx);
        BIO* bio = fresh ? BIO_new(iomodMethod()) : nullptr;
        if (!bio) {
            SSL_free(fresh);
            sslTracer()->trace(sslTrace(), TRACE_ERROR, "SSL_new: %s", takeError().c_str());
            throw IoException(100, 4, "SSL_new failed");
        }
        BIO_set_data(bio, this);
        SSL_set_bio(fresh, bio, bio);
        SSL_free(m_ssl);
        m_ssl = fresh;
        m_bio = bio;
    }
    SSL_set_connect_state(m_ssl);
    // What the last connection left behind would be taken for news of this one: with an old
    // m_disconnected, for example, servdown would drop the first message that has to wait for the
    // handshake instead of putting it back.
    m_disconnected = false;
    m_alertReceived = 0;
    m_heardSinceHandshake = false;
    ++m_connection;
    // With a configured name the check is left to verify_callback, which compares the subject's
    // common name. OpenSSL's own host check is then not set up by this call, and neither is a
    // server name for the hello.
    if (subjectCN())
        return;
    // The name comes from set_host, else from the proxy URL. A URL that cannot be parsed is
    // treated like none.
    std::string host = m_host;
    if (host.empty()) {
        HttpUrl url;
        try {
            url.set(CiTransportConfig::qel_get_value("ServerProxyURL"));
        } catch (...) {
        }
        host = url.host() ? url.host() : "";
    }
    // Without a name to prove, no certificate is accepted.
    SSL_set_hostflags(m_ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // An empty name would make OpenSSL skip the host check altogether. The text set in its place
    // starts with an octet that no host name has, so the check runs and ends in a mismatch.
    SSL_set1_host(m_ssl, host.empty() ? "\x01no host known" : host.c_str());
    if (!host.empty())
        SSL_set_tlsext_host_name(m_ssl, host.c_str());
}

// Called when the handshake ends, well or badly, and when a new connect goes down. With
// m_handshaking cleared, a timeout that still comes in is ignored by handle_timeout.
void IoSSLMod::stopHandshakeClock() {
    m_handshaking = false;
    if (scheduler() && timeout() != NO_TIMEOUT)
        set_timeout(NO_TIMEOUT);
}

// Gives up a handshake that took too long. The connect message was not passed up yet, so it is
// deleted here, and the requests waiting in downq are dropped with it; the modules above learn of
// the end from the exception sent last.
void IoSSLMod::handle_timeout() {
    IoTraceCall call(sslTrace(), this, "IoSSLMod::handle_timeout");
    if (!m_handshaking)
        return;
    sslTracer()->trace(sslTrace(), TRACE_ERROR, "SSL: no handshake within the time limit");
    stopHandshakeClock();
    IoMsg::delete_unreferenced(m_pendingConnect);
    m_pendingConnect = nullptr;
    downq()->flush();
    upq()->flush();
    closeBelow();
    putnext(upq(),
            new (memory()) IoExceptMsg(1, static_cast<std::int32_t>(CiTransportMinor::TIMEOUT), 1,
                                       "IDL:omg.org/CORBA/COMM_FAILURE:1.0", memory()));
}

// Exceptions raised inside a BIO callback must not unwind through OpenSSL's C frames, so the
// callbacks keep them in m_pending and the caller of the engine throws them on here. The member is
// cleared before the throw, so that one exception is reported once.
void IoSSLMod::rethrowPending() {
    if (m_pending) {
        std::exception_ptr pending = m_pending;
        m_pending = nullptr;
        std::rethrow_exception(pending);
    }
}

// The connection failed: the socket is closed below and the failure goes up, where the
// connect-on-demand module and the stream head see it.
void IoSSLMod::failUp(const char* call, std::int32_t detail, int sslError) {
    // detail is 3 for a failed SSL_write and 4 for a failed SSL_read, unless the caller already
    // knows an IoPeerFailure value. After a finished handshake 4 with SSL_ERROR_SSL becomes
    // TLS_HANDSHAKE, 4 with another error stays 4 and 3 stays 3; before that, handshakeFailure
    // replaces whatever was passed in.
    sslTracer()->trace(detail == 3 ? sslTraceDown() : sslTraceUp(), TRACE_ERROR, "%s: %s", call,
                       takeError().c_str());
    stopHandshakeClock();
    // A failed handshake says why; a TLS error later (an alert from the server) is no plain
    // loss of the connection either.
    if (!SSL_is_init_finished(m_ssl))
        detail = handshakeFailure();
    else if (detail == 4 && sslError == SSL_ERROR_SSL)
        detail = IoPeerFailure::TLS_HANDSHAKE;
    IoMsg::delete_unreferenced(m_pendingConnect);
    m_pendingConnect = nullptr;
    m_disconnected = true;
    downq()->flush();
    upq()->flush();
    // The close goes down before the failure goes up: a module above may act on the failure within
    // putnext, and a close sent after that could hit a connection it has just begun.
    closeBelow();
    putnext(upq(), new (memory()) IoExceptMsg(102, detail, call, memory()));
}

// What made the handshake fail, as far as the certificate check tells.
std::int32_t IoSSLMod::handshakeFailure() const {
    // X509_V_OK is also the answer when no certificate was seen, as when the peer hung up early,
    // so it stands for a plain handshake failure. The mismatch codes come from OpenSSL's host
    // check or from verify_callback, which sets one for a wrong common name.
    switch (SSL_get_verify_result(m_ssl)) {
    case X509_V_OK:
        return IoPeerFailure::TLS_HANDSHAKE;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return IoPeerFailure::CERTIFICATE_EXPIRED;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return IoPeerFailure::CERTIFICATE_OTHER_HOST;
    default:
        return IoPeerFailure::CERTIFICATE_NOT_TRUSTED;
    }
}

// Closes the socket below without an answer coming back up: the modules above learn of the
// end from what this module sends them.
void IoSSLMod::closeBelow() {
    IoMsg* close = new (memory()) IoCloseMsg(memory());
    close->set_flags(close->flags() & ~std::uint32_t(IoMsg::CONFIRM));
    putnext(downq(), close);
}

void IoSSLMod::putdown(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(sslTraceDown(), this, "IoSSLMod::putdown");
    switch (msg->type()) {
    case IoMsg::DATA:
        q->put(msg);
        break;
    case IoMsg::CONNECT:
    case IoMsg::EXCEPTION:
        stopHandshakeClock();
        // The engine is reset and leftovers of the former connection are dropped before the
        // message goes down, since an answer from below may come up through putup before putnext
        // returns and already belongs to the new connection.
        resetConnection();
        q->flush();
        upq()->flush();
        IoMsg::delete_unreferenced(m_pendingConnect);
        m_pendingConnect = nullptr;
        putnext(q, msg);
        break;
    default:
        putnext(q, msg);
        break;
    }
}

// Runs until the queue is empty or the engine cannot go on. The outcomes of SSL_write are told
// apart in a fixed order: written, cut with the failure put aside in m_heldCut, ended with the
// failure already reported, waiting for the handshake, and last a failure nobody has reported yet.
// Just this last one goes through failUp.
void IoSSLMod::servdown(IoQueue* q) {
    IoTraceCall call(sslTraceDown(), this, "IoSSLMod::servdown");
    while (IoMsg* msg = q->get()) {
        // A write that fails sends its failure up before SSL_write returns, where the module
        // above may drop its own hold of the message.
        IoMsgHold hold(msg);
        std::uint32_t size = msg->size();
        sslTracer()->trace(sslTraceDown(), TRACE_DBG_HI, "SSL_write(%d)", static_cast<int>(size));
        // A failure below may come up to putup before SSL_write returns. m_inEngine tells putup
        // so, which then does not run servup, as the engine must not be entered a second time.
        m_inEngine = true;
        // An empty message counts as written, and its confirmation still goes back: SSL_write has
        // no defined result for zero octets.
        int n = size ? SSL_write(m_ssl, msg->data(), static_cast<int>(size)) : 1;
        m_inEngine = false;
        if (n > 0) {
            // Every record went through the driver: the plaintext is written completely.
            if (msg->confirm_requested()) {
                msg->confirm();
                // pass gives up the hold without deleting, because the confirmed message travels
                // back up.
                qreply(q, hold.pass());
            } else {
                hold.release();
            }
            continue;
        }
        // Asked directly after the call, since SSL_get_error reads the same error queue that the
        // branches below clear.
        int error = SSL_get_error(m_ssl, n);
        // A cut write that putup has put aside is looked into first: endCutWrite decides whether
        // the server refused the handshake or the write simply failed.
        if (m_heldCut && !m_pending) {
            hold.release();
            ERR_clear_error();
            endCutWrite();
            return;
        }
        // The end has been reported already, or there is an exception to hand on; calling failUp
        // as well would send a second failure up.
        if (m_pending || m_disconnected) {
            hold.release();
            ERR_clear_error();
            rethrowPending();
            return;
        }
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            // putback raises a put event, which enables an auto-enabling queue, so disable has to
            // follow it; the other way round the scheduler would run this routine again at once
            // with the same message. The queue is enabled again by servup when the handshake is
            // done, or by a further put.
            q->putback(hold.pass());
            q->disable();
            return;
        }
        hold.release();
        failUp("SSL_write", 3, error);
        return;
    }
}

void IoSSLMod::putup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(sslTraceUp(), this, "IoSSLMod::putup");
    switch (msg->type()) {
    case IoMsg::CONNECT:
        // The connection below is up: the handshake has its own limit.
        m_handshaking = true;
        if (scheduler())
            set_timeout(
                CiTransportConfig::timeout_ms("SSLHandshakeTimeout", DEFAULT_HANDSHAKE_TIMEOUT_MS));
        // Queued instead of passed up: the put lets servup run, whose SSL_read starts the
        // handshake, and iomod_read moves the connect into m_pendingConnect. The modules above
        // hear of the connection when servup finds the handshake finished.
        q->put(msg);
        break;
    case IoMsg::DATA:
        q->put(msg);
        break;
    case IoMsg::DISCONNECT:
    case IoMsg::EXCEPTION:
        if (msg->type() == IoMsg::DISCONNECT && m_handshaking) {
            // What the server sent before it closed says why the handshake ended (an alert,
            // or something that is no TLS): it is read first, and a failure it shows is the
            // one that goes up. Otherwise the connection ended in its handshake: that is the
            // failure, not a loss of a connection that was up.
            if (!m_inEngine && q->count() > 0)
                servup(q);
            // After servup both flags are looked at again. With m_disconnected a failure was found
            // and sent up, so this disconnect is dropped. With m_handshaking still set nothing
            // explained the end, and failUp reports it. With neither, the queued records finished
            // the handshake and the disconnect goes on up below.
            if (m_disconnected || m_handshaking) {
                IoMsg::delete_unreferenced(msg);
                if (!m_disconnected)
                    failUp("connection ended in the TLS handshake", IoPeerFailure::TLS_HANDSHAKE);
                return;
            }
            // The handshake was completed by what came before the close, which goes up as any.
        }
        if (msg->type() == IoMsg::EXCEPTION && m_handshaking &&
            static_cast<IoExceptMsg*>(msg)->completion() != 1) {
            // A write of the handshake, or of the alert that ends it, was cut (the peer had
            // closed): no request has gone out, as it waits for the handshake's end. The
            // failure is the handshake's, and the call did not run.
            IoMsg::delete_unreferenced(msg);
            if (!m_disconnected)
                failUp("connection ended in the TLS handshake", IoPeerFailure::TLS_HANDSHAKE);
            return;
        }
        if (msg->type() == IoMsg::EXCEPTION && m_inEngine && !m_disconnected &&
            !m_heardSinceHandshake && SSL_is_init_finished(m_ssl) &&
            static_cast<IoExceptMsg*>(msg)->completion() == 2) {
            // A write cut before the server said anything after the handshake: with TLS 1.3
            // the client's handshake ends before the server has checked its certificate, and
            // the server's refusal may be what cut it. Read once the engine has returned.
            IoMsg::delete_unreferenced(m_heldCut);
            m_heldCut = msg;
            return;
        }
        stopHandshakeClock();
        // Set before the message goes on, so that an engine call this failure came out of finds it
        // on return and does not report the end again.
        m_disconnected = true;
        downq()->flush();
        putnext(q, msg);
        break;
    default:
        putnext(q, msg);
        break;
    }
}

// The alerts with which a server refuses the handshake (the client's certificate above all).
bool IoSSLMod::refusesHandshake(int alert) {
    // An alert code of 0, which is both the value after resetConnection and the code of a plain
    // close alert, falls to the default.
    switch (alert) {
    case SSL_AD_HANDSHAKE_FAILURE:
    case SSL_AD_BAD_CERTIFICATE:
    case SSL_AD_UNSUPPORTED_CERTIFICATE:
    case SSL_AD_CERTIFICATE_REVOKED:
    case SSL_AD_CERTIFICATE_EXPIRED:
    case SSL_AD_CERTIFICATE_UNKNOWN:
    case SSL_AD_UNKNOWN_CA:
    case SSL_AD_ACCESS_DENIED:
    case SSL_AD_INSUFFICIENT_SECURITY:
    case SSL_AD_CERTIFICATE_REQUIRED:
        return true;
    default:
        return false;
    }
}

// Ends the connection whose write was cut right after the handshake. An alert refusing the
// handshake among what the server sent before its end means it never took the connection: no
// request reached the gateway. A plain close or reset stays the cut write it was (the request
// may have been taken).
void IoSSLMod::endCutWrite() {
    // Taken out of the member first: servup and servdown test m_heldCut after their engine calls
    // and would otherwise come back here with the same message.
    IoMsg* cut = m_heldCut;
    m_heldCut = nullptr;
    std::string unread;
    // Walks the queues below until one is owned by the socket driver and asks that driver for the
    // octets unread at the cut. They go through upq, so that the engine reads them by way of
    // iomod_read like any others.
    for (IoQueue* next = downq()->next(); next; next = next->next()) {
        if (auto* driver = dynamic_cast<IoTcpSockDrv*>(next->owner())) {
            unread = driver->take_unread_at_cut();
            break;
        }
    }
    if (!unread.empty())
        upq()->put(new (memory()) IoDataMsg(unread.data(),
                                            static_cast<std::uint32_t>(unread.size()), memory()));
    int n;
    char buffer[1024];
    m_inEngine = true;
    // The plaintext itself is thrown away; that some arrived is what counts, as it rules out the
    // refusal tested below.
    while ((n = SSL_read(m_ssl, buffer, sizeof buffer)) > 0)
        m_heardSinceHandshake = true;
    m_inEngine = false;
    const int error = SSL_get_error(m_ssl, n);
    // All four conditions must hold. When the server's alert is SSL_AD_CERTIFICATE_REQUIRED,
    // SSL_read ends with SSL_ERROR_SSL and the cut message is replaced by a TLS_HANDSHAKE failure.
    // After a mere reset with nothing unread, SSL_read finds upq empty and wants more, and the cut
    // message goes up unchanged.
    if (!m_pending && !m_heardSinceHandshake && error == SSL_ERROR_SSL &&
        refusesHandshake(m_alertReceived)) {
        IoMsg::delete_unreferenced(cut);
        sslTracer()->trace(sslTraceDown(), TRACE_ERROR,
                           "SSL: the server refused the handshake ('%s')",
                           SSL_alert_desc_string_long(m_alertReceived));
        failUp("SSL_read", IoPeerFailure::TLS_HANDSHAKE);
        return;
    }
    ERR_clear_error();
    stopHandshakeClock();
    m_disconnected = true;
    downq()->flush();
    upq()->flush();
    putnext(upq(), cut);
    rethrowPending();
}

// Tells whether an idle connection can be kept. QUIET means that nothing came, or just records
// that leave it as it was; SPOKE means data, an alert, an error or something unfinished in this
// module or below; PASS means that no socket driver was found below, so nothing could be looked
// at.
IoModule::IdleLook IoSSLMod::look_while_idle() {
    if (m_disconnected || m_handshaking || m_pendingConnect || m_heldCut ||
        upq()->count() > 0 || !SSL_is_init_finished(m_ssl))
        return IdleLook::SPOKE;
    IoTcpSockDrv* driver = nullptr;
    for (IoQueue* next = downq()->next(); next && !driver; next = next->next()) {
        IoModule* below = next->owner();
        if (!below)
            continue;
        // The modules between (a proxy's, whose work is done) pass the octets on unchanged.
        if (below->upq()->count() > 0)
            return IdleLook::SPOKE;
        driver = dynamic_cast<IoTcpSockDrv*>(below);
    }
    if (!driver)
        return IdleLook::PASS;
    std::string octets;
    const int waiting = driver->read_idle(octets);
    if (waiting < 0)
        return IdleLook::SPOKE;
    if (waiting == 0)
        return IdleLook::QUIET;
    sslTracer()->trace(sslTraceUp(), TRACE_DBG_LO,
                       "SSL: %lu octets arrived while the connection was idle",
                       static_cast<unsigned long>(octets.size()));
    upq()->put(new (memory()) IoDataMsg(octets.data(), static_cast<std::uint32_t>(octets.size()),
                                        memory()));
    char buffer[1024];
    // The counter is compared, not m_alertReceived: an alert with the same code as an earlier one,
    // or a close alert, whose code is 0, would leave that member unchanged.
    const std::uint64_t alertsBefore = m_alertsRead;
    m_inEngine = true;
    // One call is enough, since the engine works through records without data by itself until it
    // finds plaintext, an error or the end of what upq holds. Answering a key update may send a
    // record down from here.
    const int n = SSL_read(m_ssl, buffer, sizeof buffer);
    m_inEngine = false;
    const int error = n > 0 ? SSL_ERROR_NONE : SSL_get_error(m_ssl, n);
    const bool pending = static_cast<bool>(m_pending);
    // An exception kept by the BIO callbacks is not thrown on from here; it just makes the answer
    // SPOKE.
    m_pending = nullptr;
    ERR_clear_error();
    // A request for a new handshake (a TLS 1.2 renegotiation) holds back every write until
    // the handshake is done; an alert of any level tells about the connection itself. Only
    // what renews keys or sessions (a session ticket, a key update, answered or not) leaves
    // the connection as it was.
    const bool handshake = !SSL_is_init_finished(m_ssl) || SSL_renegotiate_pending(m_ssl);
    // QUIET needs the engine to have used up everything and to wait for more. A session ticket
    // gives n below 1, SSL_ERROR_WANT_READ, an empty upq and an unchanged alert count, so the
    // connection stays; a single octet of plaintext gives n = 1 and ends it.
    if (n > 0 || pending || error != SSL_ERROR_WANT_READ || upq()->count() > 0 ||
        SSL_has_pending(m_ssl) || handshake || m_alertsRead != alertsBefore) {
        sslTracer()->trace(sslTraceUp(), TRACE_INFO,
                           "SSL: the server spoke while the connection was idle (%s)",
                           handshake                        ? "a new handshake"
                           : m_alertsRead != alertsBefore ? "an alert"
                           : n > 0                          ? "application data"
                                                            : "the connection's end or an error");
        // The connection is ended unread by the module above: what came is dropped with it.
        upq()->flush();
        return IdleLook::SPOKE;
    }
    sslTracer()->trace(sslTraceUp(), TRACE_DBG_LO,
                       "SSL: only records without data (a session ticket, a key update): the "
                       "connection stays in use");
    return IdleLook::QUIET;
}

// Feeds the records in upq to the engine and collects the plaintext of the whole run in one
// message, which goes up after the loop. With just the connect message in the queue, SSL_read
// starts the handshake, sends the client's first flight through iomod_write and ends in
// SSL_ERROR_WANT_READ.
void IoSSLMod::servup(IoQueue* q) {
    IoTraceCall call(sslTraceUp(), this, "IoSSLMod::servup");
    IoDataMsg* plain = nullptr;
    char buffer[1024];
    do {
        sslTracer()->trace(sslTraceUp(), TRACE_DBG_HI, "SSL_read()");
        m_inEngine = true;
        int n = SSL_read(m_ssl, buffer, sizeof buffer);
        m_inEngine = false;
        if (m_heldCut && !m_pending) {
            IoMsg::delete_unreferenced(plain);
            ERR_clear_error();
            endCutWrite();
            return;
        }
        if (m_pending) {
            IoMsg::delete_unreferenced(plain);
            ERR_clear_error();
            // Throws, as m_pending is set: what follows is not reached in this case.
            rethrowPending();
        }
        if (n > 0) {
            sslTracer()->trace(sslTraceUp(), TRACE_DBG_HI, "SSL_read() = %d", n);
            m_heardSinceHandshake = true;
            if (!plain)
                plain = new (memory()) IoDataMsg(memory());
            plain->append(buffer, static_cast<std::uint32_t>(n));
            // Goes on to the loop's condition, not past it to the top. A record of 3000 octets is
            // read as 1024, 1024 and 952 while SSL_pending falls from 1976 to 952 to 0; then the
            // loop ends unless more records wait in upq.
            continue;
        }
        int error = SSL_get_error(m_ssl, n);
        // Comes when a client certificate callback returns a negative value, which
        // client_cert_callback does not do.
        if (error == SSL_ERROR_WANT_X509_LOOKUP) {
            IoMsg::delete_unreferenced(plain);
            throw IoException(102, 4, "SSL_want_x509_lookup");
        }
        if (error == SSL_ERROR_ZERO_RETURN) {
            // The server's close alert: nothing more comes on this connection.
            sslTracer()->trace(sslTraceUp(), TRACE_INFO, "SSL: the server closed the connection");
            m_disconnected = true;
            downq()->flush();
            closeBelow();
            // What was read ahead of the close alert goes up before the disconnect, so that the
            // server's last answer is not overtaken by the end of its connection.
            if (plain)
                putnext(q, plain);
            putnext(q, new (memory()) IoDisconnectMsg(memory()));
            return;
        }
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            sslTracer()->trace(sslTraceUp(), TRACE_DBG_HI, "SSL_want_read");
            break;
        }
        IoMsg::delete_unreferenced(plain);
        if (m_disconnected) {
            // The connection below ended in this call (in the handshake, the peer gone before
            // a write) and that has gone up already: one end, reported once.
            ERR_clear_error();
            stopHandshakeClock();
            IoMsg::delete_unreferenced(m_pendingConnect);
            m_pendingConnect = nullptr;
            downq()->flush();
            upq()->flush();
            return;
        }
        // A refused certificate or any other failure of the engine.
        failUp("SSL_read", 4, error);
        return;
    } while (q->count() > 0 || SSL_pending(m_ssl) > 0);

    // The connect goes up before any plaintext of the same run, so the modules above see the
    // connection open first. downq is enabled because servdown disables it when a message meets an
    // unfinished handshake; without this that message would wait until another put.
    if (m_pendingConnect && SSL_is_init_finished(m_ssl)) {
        sslTracer()->trace(sslTraceUp(), TRACE_DBG_HI, "SSL_ST_OK");
        IoMsg* connect = m_pendingConnect;
        m_pendingConnect = nullptr;
        stopHandshakeClock();
        downq()->enable();
        putnext(q, connect);
    }
    if (plain)
        putnext(q, plain);
}

// Gives the engine up to size octets, joined from as many queued messages as it takes. Fewer than
// asked is a valid answer and the engine asks again; none at all has to be marked as a retry.
int IoSSLMod::iomod_read(BIO* bio, char* buffer, int size) {
    IoSSLMod* self = moduleOf(bio);
    IoTraceCall call(sslTraceUp(), self, "IoSSLMod::iomod_read");
    BIO_clear_retry_flags(bio);
    if (!buffer) {
        call.leave(" = -1 (due to out==NULL)");
        return -1;
    }
    int got = 0;
    IoQueue* q = self->upq();
    while (got < size) {
        IoMsg* msg = q->get();
        if (!msg)
            break;
        if (msg->type() == IoMsg::CONNECT) {
            IoMsg::delete_unreferenced(self->m_pendingConnect);
            self->m_pendingConnect = msg;
            continue;
        }
        // This module puts connect and data messages into upq and nothing else, so another type
        // here is an error in the chain. It cannot be thrown through OpenSSL and is kept for
        // rethrowPending.
        if (msg->type() != IoMsg::DATA) {
            IoMsg::delete_unreferenced(msg);
            self->m_pending =
                std::make_exception_ptr(IoException(100, 2, "unexpected message in q"));
            return -1;
        }
        got += static_cast<int>(msg->read(buffer + got, static_cast<std::uint32_t>(size - got)));
        // The engine asks for a record's header first, so a message may be taken in parts. From
        // one of 100 octets a request for 5 leaves 95: the 5 read are removed, the position
        // returns to 0 and the rest goes back to the front of the queue, which keeps the octets in
        // order.
        if (msg->remaining() > 0) {
            std::uint32_t rest = msg->remaining();
            msg->remove(0, msg->position());
            msg->seek(0);
            (void)rest;
            q->putback(msg);
        } else {
            IoMsg::delete_unreferenced(msg);
        }
    }
    call.leave(" = %d", got ? got : -1);
    // Without the retry flag SSL_get_error would report a failed read instead of
    // SSL_ERROR_WANT_READ, and servup would give up a connection that is merely waiting.
    if (got == 0) {
        // Nothing has come yet: the engine waits for more.
        BIO_set_retry_read(bio);
        return -1;
    }
    return got;
}

// Sends the engine's output down at once as one data message. The full length is reported, as
// putnext either takes the message whole or throws, so the engine has no partial write to repeat.
int IoSSLMod::iomod_write(BIO* bio, const char* data, int length) {
    IoSSLMod* self = moduleOf(bio);
    IoTraceCall call(sslTraceDown(), self, "IoSSLMod::iomod_write");
    BIO_clear_retry_flags(bio);
    if (!data || length <= 0)
        return 0;
    // An IoException or a disconnect ends the engine call with -1, and servdown or servup then
    // sees from m_disconnected whether the failure still has to be reported. Anything else is kept
    // in m_pending and thrown on after the engine has returned.
    try {
        auto* msg = new (self->memory())
            IoDataMsg(data, static_cast<std::uint32_t>(length), self->memory());
        self->putnext(self->downq(), msg);
    } catch (const IoDisconnectMsg&) {
        call.leave(" = -1");
        return -1;
    } catch (const IoException&) {
        call.leave(" = -1");
        return -1;
    } catch (...) {
        self->m_pending = std::current_exception();
        return -1;
    }
    call.leave(" = %d", length);
    return length;
}

// The numbers are OpenSSL's BIO_CTRL commands, turned into text for the trace. For the two pending
// commands the answer 0 means that nothing is buffered here, which holds because iomod_write
// passes its data on at once.
long IoSSLMod::iomod_ctrl(BIO*, int command, long, void*) {
    const char* description;
    switch (command) {
    case 1:
        description = "reset (rewind/zero etc)";
        break;
    case 2:
        description = "eof (are we at the eof)";
        break;
    case 3:
        description = "info (extra tit-bits)";
        break;
    case 4:
        description = "set (set the 'IO' type)";
        break;
    case 5:
        description = "get (get the 'IO' type)";
        break;
    case 6:
        description = "push (internal, used to signify change)";
        break;
    case 7:
        description = "pop (opt - internal, used to signify change)";
        break;
    case 8:
        description = "get close (get the 'close' on free)";
        break;
    case 9:
        description = "set close (set the 'close' on free)";
        break;
    case 10:
        description = "pending (is their more data buffered)";
        break;
    case 11:
        description = "flush ('flush' buffered output)";
        break;
    case 12:
        description = "dup (extra stuff for 'duped' BIO)";
        break;
    case 13:
        description = "wpending (number of bytes still to write)";
        break;
    case 14:
        description = "set callback (set callback function)";
        break;
    case 15:
        description = "get callback (set callback function)";
        break;
    case 30:
        description = "set filename (BIO_s_file special)";
        break;
    default:
        description = "unknown bio control command";
        break;
    }
    sslTracer()->trace(sslTrace(), TRACE_DBG_HI, "sslmod bio ctrl: %s (#%d)", description, command);
    // Everything written has gone down already: a flush succeeds. Any other answer would
    // stop the handshake after its first flight.
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

// OpenSSL calls this for the certificates of the chain, possibly several times for one
// certificate, with ok as its own finding. Returning 0 ends the handshake, and the error left in
// store is what handshakeFailure reads later.
int IoSSLMod::verify_callback(int ok, X509_STORE_CTX* store) {
    int depth = X509_STORE_CTX_get_error_depth(store);
    X509* cert = X509_STORE_CTX_get_current_cert(store);
    int error = X509_STORE_CTX_get_error(store);
    if (!ok)
        sslTracer()->trace(sslTrace(), TRACE_WARN, "SSL verify [depth %d]: %s", depth,
                           X509_verify_cert_error_string(error));
    int level = ok ? TRACE_DBG_LO : TRACE_INFO;
    sslTracer()->trace(sslTrace(), level, "SSL verify [depth %d]: %s", depth, ok ? "ok" : "not ok");
    if (cert) {
        sslTracer()->trace(sslTrace(), level, "SSL verify [depth %d]: %-*s %s", depth, 20,
                           "md5 fingerprint:", md5Fingerprint(cert).c_str());
        sslTracer()->trace(sslTrace(), level, "SSL verify [depth %d]: %-*s %s", depth, 20,
                           "subject common name:", oneline(X509_get_subject_name(cert)).c_str());
        sslTracer()->trace(sslTrace(), level, "SSL verify [depth %d]: %-*s %08lx", depth, 20,
                           "subject hash:", X509_subject_name_hash(cert));
        sslTracer()->trace(sslTrace(), level, "SSL verify [depth %d]: %-*s %s", depth, 20,
                           "issuer common name:", oneline(X509_get_issuer_name(cert)).c_str());
        // The issuer's certificate is looked for in the system directory under this hash as file
        // name, so the line tells which file a failed chain needs.
        sslTracer()->trace(sslTrace(), level, "SSL verify [depth %d]: %-*s %08lx", depth, 20,
                           "issuer hash:", X509_issuer_name_hash(cert));
    }
    // The name is asked of the server's own certificate alone; those above it in the chain belong
    // to issuers.
    if (depth == 0) {
        if (const char* expected = subjectCN()) {
            std::string wanted = expected;
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "checking for CN: %s", wanted.c_str());
            // A certificate that does not name the expected peer is one for another host.
            auto otherHost = [store, ok] {
                // An untrusted or expired certificate keeps that cause.
                if (ok)
                    X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
                return 0;
            };
            if (!cert) {
                sslTracer()->trace(sslTrace(), TRACE_WARN, "no subject in server certificate");
                return otherHost();
            }
            std::string name;
            if (!commonName(oneline(X509_get_subject_name(cert)), name))
                return otherHost();
            if (name != wanted) {
                sslTracer()->trace(sslTrace(), TRACE_WARN, "peer '%s' isn't '%s'", name.c_str(),
                                   wanted.c_str());
                return otherHost();
            }
            sslTracer()->trace(sslTrace(), TRACE_INFO, "peer '%s' OK", name.c_str());
        } else {
            sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "not checking for a CN");
        }
    }
    // Reached after the name check, so an expired certificate with the wrong common name has
    // already been refused. The pardon covers this one error code: a certificate that is not valid
    // yet still fails, and so does a host mismatch found by OpenSSL, which arrives in a call of
    // its own with its own code.
    if (!ok && error == X509_V_ERR_CERT_HAS_EXPIRED &&
        CiTransportConfig::qel_is_switched_on("IgnoreCertificateExpiration")) {
        sslTracer()->trace(sslTrace(), TRACE_WARN, "ignoring certificate expiration");
        return 1;
    }
    return ok;
}

void IoSSLMod::info_callback(const SSL* ssl, int where, int ret) {
    // Stands ahead of the trace test below, since endCutWrite and look_while_idle rely on these
    // members whether or not tracing is on. Both bits of SSL_CB_READ_ALERT are compared because an
    // alert being written shares one of them. The low octet of ret is the description: 0x230 is
    // level 2 with 0x30, that is 48, SSL_AD_UNKNOWN_CA.
    if ((where & SSL_CB_READ_ALERT) == SSL_CB_READ_ALERT)
        if (IoSSLMod* self = moduleOf(SSL_get_rbio(ssl))) {
            self->m_alertReceived = ret & 0xff;
            ++self->m_alertsRead;
        }
    if (!sslTracer()->enabled(sslTrace(), TRACE_DBG_LO))
        return;
    const char* prefix = "";
    // The first line of a call has no prefix and the following ones start with "+", which shows
    // that they belong together.
    auto line = [&](const char* format, auto... args) {
        sslTracer()->trace(sslTrace(), TRACE_DBG_LO, format, prefix, args...);
        prefix = "+";
    };
    if (where & SSL_CB_HANDSHAKE_START) {
        line("%sSSL: handshake Start");
        sslTracer()->trace(sslTraceTime(), TRACE_DBG_HI, "SSL handshake start");
    }
    if (where & SSL_CB_HANDSHAKE_DONE) {
        line("%sSSL: handshake Done");
        sslTracer()->trace(sslTraceTime(), TRACE_DBG_HI, "SSL handshake done");
    }
    const char* side = (where & 0x2000) ? "accept" : "connect";
    bool any = where & (SSL_CB_LOOP | SSL_CB_EXIT | SSL_CB_ALERT);
    if (where & SSL_CB_LOOP)
        line("%sSSL: %s reached state '%s'", side, SSL_state_string_long(ssl));
    if (where & SSL_CB_EXIT)
        line("%sSSL: %s returns %d (next state '%s')", side, ret, SSL_state_string_long(ssl));
    if (where & SSL_CB_ALERT)
        line("%sSSL: %s %s '%s'", (where & SSL_CB_READ) ? "read" : "write",
             SSL_alert_type_string_long(ret), SSL_alert_desc_string_long(ret));
    if (!any && !(where & (SSL_CB_HANDSHAKE_START | SSL_CB_HANDSHAKE_DONE)))
        sslTracer()->trace(sslTrace(), TRACE_DBG_LO, "SSL (0x%04x) in state '%s'", where,
                           SSL_state_string_long(ssl));
    const SSL_CIPHER* cipher = SSL_get_current_cipher(ssl);
    int algorithmBits = 0;
    int bits = cipher ? SSL_CIPHER_get_bits(cipher, &algorithmBits) : 0;
    OSSL_HANDSHAKE_STATE state = SSL_get_state(ssl);
    bool change = state == TLS_ST_CW_CHANGE || state == TLS_ST_CR_CHANGE ||
                  state == TLS_ST_SW_CHANGE || state == TLS_ST_SR_CHANGE;
    sslTracer()->trace(sslTrace(), change ? TRACE_INFO : TRACE_DBG_LO,
                       "current cipher: %s, %s, %d (of %d) bits",
                       cipher ? SSL_CIPHER_get_name(cipher) : "(NONE)",
                       cipher ? SSL_CIPHER_get_version(cipher) : "(NONE)", bits, algorithmBits);
}

// Asked by OpenSSL when the server requests a certificate. 0 goes on without one and leaves it to
// the server whether that is enough; 1 hands over what was stored through the pointers, which the
// engine then owns and frees. The configuration is read at this moment, not in init.
int IoSSLMod::client_cert_callback(SSL*, X509** certificate, EVP_PKEY** key) {
    sslTracer()->trace(sslTrace(), TRACE_INFO, "client certificate required");
    const char* certText = CiTransportConfig::qel_get_value("ClientCert");
    const char* certFile = CiTransportConfig::qel_get_value("ClientCertFile");
    if (!certText && !certFile) {
        sslTracer()->trace(sslTrace(), TRACE_WARN, "client certificate required but none supplied");
        return 0;
    }
    if (certText && certFile)
        sslTracer()->trace(sslTrace(), TRACE_NOTICE,
                           "client cert takes precedence over client cert file");
    BIO* bio = certText ? BIO_new_mem_buf(certText, -1) : BIO_new_file(certFile, "r");
    if (!bio) {
        sslTracer()->trace(sslTrace(), TRACE_WARN, "can't open client cert file %s: %s", certFile,
                           takeError().c_str());
        return 0;
    }
    // Reads the first certificate of the text or file; further ones are not looked at.
    X509* cert = PEM_read_bio_X509(bio, nullptr, noPassphrase, nullptr);
    BIO_free(bio);
    if (!cert) {
        sslTracer()->trace(sslTrace(), TRACE_WARN, "problem reading client cert: %s",
                           takeError().c_str());
        return 0;
    }
    sslTracer()->trace(sslTrace(), TRACE_INFO, "providing client cert: %s [%08lx]",
                       oneline(X509_get_subject_name(cert)).c_str(), X509_subject_name_hash(cert));
    *certificate = cert;
    const char* keyText = CiTransportConfig::qel_get_value("ClientKey");
    const char* keyFile = CiTransportConfig::qel_get_value("ClientKeyFile");
    if (!keyText && !keyFile) {
        sslTracer()->trace(sslTrace(), TRACE_INFO,
                           "client certificate required and supplied but no client key supplied");
        return 1;
    }
    if (keyText && keyFile)
        sslTracer()->trace(sslTrace(), TRACE_NOTICE,
                           "client key takes precedence over client key file");
    if (keyText)
        sslTracer()->trace(
            sslTrace(), TRACE_WARN,
            "the client key is held in the configuration; a key file readable by its "
            "owner only is safer");
    bio = keyText ? BIO_new_mem_buf(keyText, -1) : BIO_new_file(keyFile, "r");
    if (!bio) {
        sslTracer()->trace(sslTrace(), TRACE_WARN, "can't open client key file %s: %s", keyFile,
                           takeError().c_str());
        // With the answer 0 the handshake goes on without a certificate, so this one is freed here
        // and the caller's pointer cleared, which must not be left pointing at released memory.
        X509_free(cert);
        *certificate = nullptr;
        return 0;
    }
    // For an encrypted key noPassphrase makes this return null, which is traced below.
    EVP_PKEY* privateKey = PEM_read_bio_PrivateKey(bio, nullptr, noPassphrase, nullptr);
    BIO_free(bio);
    if (!privateKey)
        sslTracer()->trace(sslTrace(), TRACE_WARN, "problem reading client key: %s",
                           takeError().c_str());
    *key = privateKey;
    return 1;
}
