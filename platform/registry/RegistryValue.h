#pragma once
// One named, typed value of a registry key. Text and 32-bit values are the common types;
// every other type is kept as its bytes so that it survives a rewrite of the hive.

#include "RegistryHive.h"

#include <QByteArray>
#include <QString>

struct RegistryValue {
    QString name; // empty: the key's unnamed (default) value
    quint32 type = RegistryType::String;
    QByteArray data;

    // REG_SZ: the text in UTF-8 and one terminating zero byte.
    static RegistryValue text(const QString& name, const QString& text);
    // REG_DWORD: four little-endian bytes.
    static RegistryValue dword(const QString& name, quint32 value);

    // True when the value is REG_DWORD of four bytes; the number goes to value.
    bool toDword(quint32& value) const;

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};
