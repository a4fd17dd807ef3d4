#pragma once
// The lists built into the conversion library (generated from the bank clearing master).

#include <QByteArray>

class UserData {
public:
    // The bytes of list id (68 the bank list, 69 the clearing-number replacements); empty for
    // any other id.
    static QByteArray bytes(long id);
};
