#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace srgtest {

// A proxy on 127.0.0.1 written for the tests, speaking HTTP CONNECT or SOCKS 5 (without
// authentication). Each connection it accepts takes the next step of its script (relay once
// the script is used up). Every step but relay acts once the first part of the handshake is
// read (the CONNECT request, the SOCKS method offer): fall silent, close, answer and close,
// or answer a beginning and fall silent.
class ScriptedProxy {
public:
    enum class Kind { Http, Socks5 };
    struct Step {
        enum What { Relay, Stall, Close, Answer, Partial, AnswerTwice } what = Relay;
        std::string bytes; // what Answer and Partial send
        int pauseMs = 0;   // before a relay answers
        std::string later; // what AnswerTwice sends once the client has sent more
        // A relay's SOCKS success: the address it bound, IPv6 (type 4) instead of IPv4.
        bool boundIPv6 = false;
    };
    static Step relay() { return {Step::Relay, "", 0, ""}; }
    // A SOCKS relay that tells an IPv6 address as the one it bound, as a proxy on a host with
    // IPv6 does.
    static Step relayBoundIPv6() { return {Step::Relay, "", 0, "", true}; }
    // A relay that answers the handshake only after the pause.
    static Step slowRelay(int pauseMs) { return {Step::Relay, "", pauseMs, ""}; }
    static Step stall() { return {Step::Stall, "", 0, ""}; }
    static Step close() { return {Step::Close, "", 0, ""}; }
    static Step answer(const std::string& bytes) { return {Step::Answer, bytes, 0, ""}; }
    static Step partial(const std::string& bytes) { return {Step::Partial, bytes, 0, ""}; }
    // Answers, waits for the client's next octets (the start of the TLS handshake after a
    // CONNECT), then sends later and closes.
    static Step answerTwice(const std::string& bytes, const std::string& later) {
        return {Step::AnswerTwice, bytes, 0, later};
    }
    // An HTTP CONNECT refused with the status.
    static Step status(int code) {
        return answer("HTTP/1.0 " + std::to_string(code) + " Refused\r\n\r\n");
    }

    // Listens on the port given, or on one the system chooses (0).
    explicit ScriptedProxy(Kind kind, int port = 0);
    ~ScriptedProxy();
    ScriptedProxy(const ScriptedProxy&) = delete;
    ScriptedProxy& operator=(const ScriptedProxy&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" or "socks5://127.0.0.1:<port>".
    std::string url() const;
    void script(const std::vector<Step>& steps);
    int connections() const { return m_connections; }
    // The targets relayed to, "host:port".
    std::vector<std::string> targets();

private:
    void run();
    void serve(int client, const Step& step);
    // Reads the rest of the handshake up to the target: false when the client went away.
    bool readTarget(int client, const std::string& first, std::string& host, int& port);

    Kind m_kind;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::vector<Step> m_script;
    std::size_t m_next = 0;
    std::vector<std::string> m_targets;
    std::vector<std::thread> m_workers;
    std::thread m_thread;
};

} // namespace srgtest
