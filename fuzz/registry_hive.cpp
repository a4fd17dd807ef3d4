// Settings hive files. A file that reads must write back to a text that reads as the same
// keys and values, and writing that again must give the same text: a rewrite of the hive
// (every change of a setting) must lose or alter nothing.

#include "HiveData.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& text) {
    std::fprintf(stderr, "%s\n--- written text ---\n%s\n", what, text.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    HiveData hive;
    QString error;
    if (!HiveData::parse(bytes, hive, &error))
        return 0;

    const QByteArray written = hive.toText();
    HiveData again;
    if (!HiveData::parse(written, again, &error))
        fail(("the written hive does not read: " + error).toUtf8().constData(), written);
    if (!(again == hive))
        fail("the written hive reads as other keys or values", written);
    if (again.toText() != written)
        fail("writing the hive twice gives two texts", written);

    // What the program reads of it: every key's sub-keys and values, and one key's subtree.
    for (const HiveData::Key* key : hive.keys()) {
        (void)hive.subKeyNames(hive.keyPath(*key));
        for (const RegistryValue& value : key->values) {
            quint32 number = 0;
            (void)value.toDword(number);
            if (hive.value(hive.keyPath(*key), value.name) == nullptr)
                fail("a value of the hive is not found by its name", written);
        }
    }
    const QList<const HiveData::Key*> keys = hive.keys();
    if (keys.size() > 1) {
        const QByteArray subtree = hive.toText(hive.keyPath(*keys.at(1)));
        HiveData part;
        if (!HiveData::parse(subtree, part, &error))
            fail("a subtree of the hive does not read", subtree);
    }
    return 0;
}
