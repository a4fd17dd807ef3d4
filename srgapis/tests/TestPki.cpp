#include "TestPki.h"

#include "SrgTestSupport.h"

#include <cstdlib>
#include <stdexcept>

namespace srgtest {

namespace {

void run(const std::string& dir, const std::string& command) {
    std::string line = "cd '" + dir + "' && " + command + " >>pki.log 2>&1";
    if (std::system(line.c_str()) != 0)
        throw std::runtime_error("test PKI: " + command);
}

const char* KEY = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1";

void makeCa(const std::string& dir, const std::string& name, const std::string& subject) {
    run(dir, std::string("openssl req -x509 ") + KEY + " -nodes -keyout " + name + ".key -out " +
                 name + ".pem -days 30 -subj '" + subject +
                 "' -addext basicConstraints=critical,CA:TRUE -addext "
                 "keyUsage=critical,keyCertSign,cRLSign");
}

void request(const std::string& dir, const std::string& name, const std::string& subject,
             const std::string& keyOptions = "-nodes") {
    run(dir, std::string("openssl req -new ") + KEY + " " + keyOptions + " -keyout " + name +
                 ".key -out " + name + ".csr -subj '" + subject + "'");
}

void sign(const std::string& dir, const std::string& name, const std::string& altNames) {
    writeFile(dir + "/" + name + ".ext", "subjectAltName=" + altNames + "\n");
    run(dir, "openssl x509 -req -in " + name +
                 ".csr -CA ca.pem -CAkey ca.key -CAcreateserial "
                 "-days 30 -out " +
                 name + ".pem -extfile " + name + ".ext");
}

} // namespace

const TestPki& TestPki::instance() {
    static TestPki* pki = new TestPki();
    return *pki;
}

std::string TestPki::text(const char* name) const {
    return readFile(path(name));
}

TestPki::TestPki() {
    static TempDir dir;
    m_dir = dir.path();
    makeCa(m_dir, "ca", "/CN=Quillora Test CA");
    makeCa(m_dir, "ca2", "/CN=Quillora Other CA");
    request(m_dir, "server", "/O=Test/CN=localhost");
    sign(m_dir, "server", "DNS:localhost,IP:127.0.0.1");
    request(m_dir, "wronghost", "/CN=wrong.example");
    sign(m_dir, "wronghost", "DNS:wrong.example");
    request(m_dir, "twocn", "/CN=localhost/CN=other.example");
    sign(m_dir, "twocn", "DNS:localhost,IP:127.0.0.1");
    request(m_dir, "client", "/CN=Quillora Client");
    sign(m_dir, "client", "DNS:client.example");
    run(m_dir, "openssl pkey -in client.key -aes256 -passout pass:phrase -out client-enc.key");
    // An expired certificate needs dates in the past: the CA tool takes them.
    request(m_dir, "expired", "/CN=localhost");
    writeFile(m_dir + "/ca.cnf", "[ca]\ndefault_ca=test\n[test]\ndatabase=index.txt\n"
                                 "new_certs_dir=.\nserial=serial\ndefault_md=sha256\n"
                                 "policy=any\ncopy_extensions=copy\nunique_subject=no\n"
                                 "[any]\ncommonName=supplied\n");
    writeFile(m_dir + "/index.txt", "");
    writeFile(m_dir + "/serial", "1000\n");
    run(m_dir, "openssl ca -batch -notext -config ca.cnf -cert ca.pem -keyfile ca.key -in "
               "expired.csr -out expired.pem -startdate 20200101000000Z -enddate "
               "20200201000000Z");
}

} // namespace srgtest
