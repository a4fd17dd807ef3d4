#pragma once
// What a failed request of the HTTP client means for the user, by its error number: the
// connectors word each kind in the user's language and say what to do.

#include <QtGlobal>

namespace ConnectionError {

enum class Kind {
    Other,          // the client's own text stays
    Address,        // the server's name is not set, not known, or nobody answers there
    InvalidAddress, // the address itself is wrong (its port): nothing was sent
    Interrupted,    // the connection broke or went silent: a request may have reached the bank
    Certificate,    // the server could not be verified: nothing was sent
};

inline Kind kindOf(qint32 number) {
    switch (number) {
    case 6:  // the port is out of range
    case 13: // the port is not a number
        return Kind::InvalidAddress;
    case 12006: // the address is no http or https address
    case 12007: // the name could not be resolved (or is empty)
    case 12029: // no connection could be made
        return Kind::Address;
    case 12002: // timed out
    case 12030: // connection ended
    case 12152: // reply not valid
        return Kind::Interrupted;
    case 12037:
    case 12038:
    case 12045:
    case 12157:
        return Kind::Certificate;
    default:
        return Kind::Other;
    }
}

// Whether a request that failed so never reached the bank: its server was not found, not
// reached or not trusted, or its address is wrong. A file it carried was not sent.
inline bool nothingSent(qint32 number) {
    const Kind kind = kindOf(number);
    return kind == Kind::Address || kind == Kind::InvalidAddress || kind == Kind::Certificate;
}

} // namespace ConnectionError
