#pragma once

#include <string>

namespace srgtest {

// Certificates and keys made once per test program with the openssl tool, in a temporary
// folder: a test CA and a second one, server certificates for localhost (127.0.0.1), for
// another host, with two common names and an expired one, and a client certificate with its
// key in clear and under a pass phrase.
class TestPki {
public:
    static const TestPki& instance();
    std::string path(const char* name) const { return m_dir + "/" + name; }
    std::string text(const char* name) const;

private:
    TestPki();
    std::string m_dir;
};

} // namespace srgtest
