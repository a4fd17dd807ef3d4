// ql-reg: reads and writes the settings hives of the home folder ($QUILLORA_HOME).
//   ql-reg get  <user|machine|classes> <key> <value>          prints the value
//   ql-reg set  <hive> <key> <value> <text>                   writes a text value
//   ql-reg set  <hive> <key> <value> --dword <number>         writes a 32-bit value
//   ql-reg list <hive> [key]                                  prints the key and its sub-keys
// An empty value name ("") names the key's unnamed value. Exit code 0 on success, 1 when
// the key or value is missing, 2 on a usage error, 3 when the hive cannot be written.

#include "HiveStore.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace {

void out(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void err(const QString& text) {
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int usage() {
    err(QStringLiteral("usage: ql-reg get <user|machine|classes> <key> <value>\n"
                       "       ql-reg set <hive> <key> <value> <text>\n"
                       "       ql-reg set <hive> <key> <value> --dword <number>\n"
                       "       ql-reg list <hive> [key]"));
    return 2;
}

bool parseNumber(const QString& text, quint32& number) {
    bool ok = false;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        number = t.mid(2).toUInt(&ok, 16);
        return ok;
    }
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < -2147483648LL || n > 4294967295LL)
        return false;
    number = quint32(n);
    return true;
}

QString describe(const RegistryValue& v) {
    quint32 number = 0;
    if (v.toDword(number))
        return QString::number(number);
    if (v.type == RegistryType::String && !v.data.isEmpty())
        return QString::fromUtf8(v.data.chopped(1));
    QStringList bytes;
    for (char b : v.data)
        bytes.append(QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0')));
    return QStringLiteral("hex(%1):%2").arg(v.type, 0, 16).arg(bytes.join(u','));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args[0];
    RegistryHive hive{};
    if (!RegistryHives::fromName(args[1], hive)) {
        err(QStringLiteral("ql-reg: unknown hive '%1' (user, machine or classes)").arg(args[1]));
        return 2;
    }
    const auto store = HiveStore::forHive(hive);
    QString key;
    if (args.size() > 2 && !HiveData::normalizePath(args[2], key)) {
        err(QStringLiteral("ql-reg: invalid key name '%1'").arg(args[2]));
        return 2;
    }

    if (command == QLatin1String("get")) {
        if (args.size() != 4)
            return usage();
        const auto value = store->read([&](const HiveData& data) -> std::optional<RegistryValue> {
            const RegistryValue* v = data.value(key, args[3]);
            return v ? std::optional(*v) : std::nullopt;
        });
        if (!value) {
            err(QStringLiteral("ql-reg: %1\\%2 not found").arg(key, args[3]));
            return 1;
        }
        out(describe(*value) + u'\n');
        return 0;
    }

    if (command == QLatin1String("set")) {
        RegistryValue value;
        if (args.size() == 6 && args[4] == QLatin1String("--dword")) {
            quint32 number = 0;
            if (!parseNumber(args[5], number)) {
                err(QStringLiteral("ql-reg: '%1' is not a 32-bit number").arg(args[5]));
                return 2;
            }
            value = RegistryValue::dword(args[3], number);
        } else if (args.size() == 5) {
            value = RegistryValue::text(args[3], args[4]);
        } else {
            return usage();
        }
        const qint32 result = store->write([&](HiveData& data, bool& changed) {
            data.createKey(key);
            data.setValue(key, value);
            changed = true;
            return RegistryError::Success;
        });
        if (result != RegistryError::Success) {
            err(QStringLiteral("ql-reg: cannot write %1 (error %2)")
                    .arg(store->path())
                    .arg(result));
            return 3;
        }
        return 0;
    }

    if (command == QLatin1String("list")) {
        if (args.size() > 3)
            return usage();
        const QString error = store->loadError();
        if (!error.isEmpty())
            err(QStringLiteral("ql-reg: %1").arg(error));
        const QByteArray text = store->read([&](const HiveData& data) -> QByteArray {
            if (!data.hasKey(key))
                return QByteArray();
            return data.toText(key);
        });
        if (text.isEmpty()) {
            err(QStringLiteral("ql-reg: key %1 not found").arg(key));
            return 1;
        }
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    return usage();
}
