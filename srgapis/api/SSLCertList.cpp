/*
 * Builds the displayable list of certificates from configured PEM text. The constructor fetches
 * the text and a file name from the current context, then passes the text and the file's content
 * in turn to addPem. That method parses one certificate after another, turns its fields into text
 * through the helpers at the top and appends a description to the list. The OpenSSL objects live
 * only while a certificate is being read; the list keeps nothing but the texts, numbers and
 * calendars.
 */
#include "SSLCertList.h"

#include "CiContext.h"
#include "CiCurrent.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

std::string numberForm(long value) {
    char buffer[64];
    // Decimal first, then hexadecimal: 255 gives 255 (0xff).
    std::snprintf(buffer, sizeof buffer, "%ld (0x%lx)", value, value);
    return buffer;
}

std::string hexBytes(const unsigned char* bytes, int length) {
    static const char HEX[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < length; ++i) {
        // The colon goes before every byte but the first, so the bytes 01 and ab give 01:ab, and a
        // length of 0 gives an empty text.
        if (i)
            text += ':';
        text += HEX[bytes[i] >> 4];
        text += HEX[bytes[i] & 0xF];
    }
    return text;
}

std::string nameText(const X509_NAME* name) {
    BIO* bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, name, 0,
                       (XN_FLAG_SEP_CPLUS_SPC | ASN1_STRFLGS_RFC2253) & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // The data still belongs to the BIO, so it must be copied before BIO_free.
    std::string text(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return text;
}

SaragonCalendar calendar(const ASN1_TIME* time) {
    std::tm tm{};
    // The null test is needed because ASN1_TIME_to_tm takes a null time to mean the current time.
    // A missing or unreadable time becomes a calendar of zeros.
    if (!time || ASN1_TIME_to_tm(time, &tm) != 1)
        return SaragonCalendar(0, 0, 0);
    // struct tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    return SaragonCalendar(static_cast<unsigned>(tm.tm_year + 1900),
                           static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday),
                           static_cast<unsigned>(tm.tm_hour), static_cast<unsigned>(tm.tm_min),
                           static_cast<unsigned>(tm.tm_sec));
}

} // namespace

SSLCertList::SSLCertList() : SrgTypedList("CertificateInfo") {
    CiCurrent* current = CiCurrent::instance();
    std::string text, file;
    if (CiContext* context = current->context()) {
        if (const char* pem = context->qel_get_value(current, "", "CACert"))
            text = pem;
        if (const char* path = context->qel_get_value(current, "", "CACertFile"))
            file = path;
    }
    // Both settings have been copied into strings by now, so nothing obtained through current is
    // used after it is released.
    current->remove_ref();
    addPem(text);
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // A file that cannot be opened gives an empty text, which addPem ignores.
        addPem(content.str());
    }
}

void SSLCertList::addPem(const std::string& pem) {
    if (pem.empty())
        return;
    // The BIO reads from the string's own memory without copying it, so pem must stay unchanged
    // until BIO_free.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    // Ends at the end of the text or at the first certificate that cannot be read; those already
    // appended stay in the list.
    while (X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        // Frees the certificate at the end of each pass and also when the allocation below throws.
        // The get0 calls only lend parts of it, so these must not be freed separately.
        std::unique_ptr<X509, void (*)(X509*)> cert(x, X509_free);
        SSLCertificateInfo* info = new (std::nothrow) SSLCertificateInfo;
        if (!info) {
            BIO_free(bio);
            throw OutOfMemoryException("No memory left to allocate for CertificateInfo");
        }
        info->mIssuer = nameText(X509_get_issuer_name(x));
        info->mSubject = nameText(X509_get_subject_name(x));
        if (EVP_PKEY* key = X509_get0_pubkey(x)) {
            info->mKey.mAlgorithm = OBJ_nid2ln(EVP_PKEY_get_base_id(key));
            info->mKey.mSize = EVP_PKEY_get_bits(key);
            BIGNUM* n = nullptr;
            BIGNUM* e = nullptr;
            // Only keys with a modulus, such as RSA keys, have this parameter. For others, such as
            // elliptic curve keys, the modulus stays empty and the exponent 0.
            if (EVP_PKEY_get_bn_param(key, "n", &n) && n) {
                // With a leading zero byte when the top bit is set, as the usual dumps show.
                std::vector<unsigned char> bytes(static_cast<std::size_t>(BN_num_bytes(n)) + 1, 0);
                BN_bn2bin(n, bytes.data() + 1);
                bool pad = (bytes[1] & 0x80) != 0;
                info->mKey.mModulus = hexBytes(bytes.data() + (pad ? 0 : 1),
                                               static_cast<int>(bytes.size()) - (pad ? 0 : 1));
            }
            if (EVP_PKEY_get_bn_param(key, "e", &e) && e)
                info->mKey.mExponent = static_cast<int>(BN_get_word(e));
            // The parameter calls allocate these numbers for the caller. BN_free accepts null, so
            // a parameter that was not found needs no test.
            BN_free(n);
            BN_free(e);
        }
        const ASN1_INTEGER* serial = X509_get0_serialNumber(x);
        long small = 0;
        // Serial numbers up to 0xFFFFFFFF are shown as a number, so 4096 gives 4096 (0x1000);
        // longer ones are shown as bytes separated by colons.
        if (ASN1_INTEGER_get_int64(reinterpret_cast<int64_t*>(&small), serial) == 1 && small >= 0 &&
            small <= 0xFFFFFFFFL)
            info->mSerial = numberForm(small);
        else
            info->mSerial = hexBytes(serial->data, serial->length);
        info->mSignatureAlgorithm = OBJ_nid2ln(X509_get_signature_nid(x));
        info->mValidity =
            TimeIntervall(calendar(X509_get0_notBefore(x)), calendar(X509_get0_notAfter(x)));
        {
            long v = X509_get_version(x);
            char buffer[64];
            // Certificates store their version counted from 0, so a stored 2 is shown as 3 (0x2).
            std::snprintf(buffer, sizeof buffer, "%ld (0x%lx)", v + 1, v);
            info->mVersion = buffer;
        }
        addCertificate(info);
    }
    BIO_free(bio);
}
