/*
 * Describes certificates as plain values for display, without exposing any OpenSSL type to the
 * caller. SSLCertList fills the private fields of SSLCertificateInfo and of the KeyInfo inside it
 * as a friend; everyone else has only getters, which return copies. The list is loaded once, by
 * its constructor, so a later change of configuration shows only in a new list.
 */
#pragma once

#include "SaragonCalendar.h"
#include "SrgList.h"

// Algorithm and size are set for any readable public key, modulus and exponent only for keys that
// have them; otherwise these stay empty and 0.
class KeyInfo {
public:
    KeyInfo() = default;
    RWCString getKeyAlgorithm() const { return mAlgorithm; }
    int getKeySize() const { return mSize; }
    RWCString getModulus() const { return mModulus; }
    long getExponent() const { return mExponent; }

private:
    friend class SSLCertList;
    RWCString mAlgorithm;
    int mSize = 0;
    RWCString mModulus;
    int mExponent = 0;
};

class SSLCertificateInfo : public SrgListElem {
public:
    SSLCertificateInfo() = default;
    SSLCertificateInfo(const SSLCertificateInfo&) = default;
    SSLCertificateInfo& operator=(const SSLCertificateInfo&) = default;

    RWCString getVersion() const { return mVersion; }
    RWCString getSerialNumber() const { return mSerial; }
    RWCString getSignatureAlgorithm() const { return mSignatureAlgorithm; }
    RWCString getIssuer() const { return mIssuer; }
    RWCString getSubject() const { return mSubject; }
    TimeIntervall getDateIntervall() const { return mValidity; }
    KeyInfo getPublicKeyInfo() const { return mKey; }
    SrgListElem* clone() const override { return new SSLCertificateInfo(*this); }

private:
    friend class SSLCertList;
    RWCString mVersion;
    // Text and not a number, because serial numbers can be longer than the built-in integer types.
    RWCString mSerial;
    RWCString mSignatureAlgorithm;
    RWCString mIssuer;
    RWCString mSubject;
    TimeIntervall mValidity;
    KeyInfo mKey;
};

// The certification authorities the HTTPS tunnel trusts, described for display: the
// installation's certificates from the configuration (the PEM text of CACert, then the PEM
// file named by CACertFile).
class SSLCertList : public SrgTypedList<SSLCertificateInfo> {
public:
    SSLCertList();

    SSLCertificateInfo firstCertificate() const { return copyFirst(); }
    SSLCertificateInfo lastCertificate() const { return copyLast(); }
    SSLCertificateInfo CertificateAt(int i) const { return copyAt(i); }

private:
    // Appends the object itself and not a copy; addPem neither uses nor deletes it afterwards.
    void addCertificate(SSLCertificateInfo* info) { append(info); }
    void addPem(const std::string& pem);
};
