// ql-reg: reads and writes the settings hives of the home folder ($QUILLORA_HOME).
//   ql-reg get  <user|machine|classes> <key> <value>          prints the value
//   ql-reg set  <hive> <key> <value> <text>                   writes a text value
//   ql-reg set  <hive> <key> <value> --dword <number>         writes a 32-bit value
//   ql-reg list <hive> [key]                                  prints the key and its sub-keys
//   ql-reg batch <hive>                                       applies the commands on standard
//                                                             input in one write
// An empty value name ("") names the key's unnamed value. Exit code 0 on success, 1 when
// the key or value is missing, 2 on a usage error, 3 when the hive cannot be written.
//
// A batch spares a script one process per value. Each command is its number of words, then
// the words, every one ended by a zero byte (printf '%s\0' 4 set KEY VALUE TEXT), so any text
// passes unchanged:
//   set <key> <value> <text>
//   set <key> <value> --dword <number>
//   if-missing <key> <value>      the commands up to the next "end" run only when that value
//   end                           is missing
// A malformed batch writes nothing.

#include "HiveStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QStringList>
#include <algorithm>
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
                       "       ql-reg list <hive> [key]\n"
                       "       ql-reg batch <hive>   (commands on standard input)"));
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

// The arguments of a set after the hive: <key> <value> <text> or <key> <value> --dword <n>.
// Returns 0 with the key and value, else the exit code with the error told.
int parseSet(const QStringList& args, QString& key, RegistryValue& value) {
    if (args.size() != 3 && !(args.size() == 4 && args[2] == QLatin1String("--dword")))
        return usage();
    if (!HiveData::normalizePath(args[0], key)) {
        err(QStringLiteral("ql-reg: invalid key name '%1'").arg(args[0]));
        return 2;
    }
    if (args.size() == 3) {
        value = RegistryValue::text(args[1], args[2]);
        return 0;
    }
    quint32 number = 0;
    if (!parseNumber(args[3], number)) {
        err(QStringLiteral("ql-reg: '%1' is not a 32-bit number").arg(args[3]));
        return 2;
    }
    value = RegistryValue::dword(args[1], number);
    return 0;
}

struct BatchStep {
    enum Kind { Set, IfMissing, End } kind;
    QString key;
    QString name; // of the value if-missing looks for
    RegistryValue value;
};

// The whole batch is read before anything is written.
int parseBatch(const QByteArray& input, QList<BatchStep>& steps) {
    if (!input.isEmpty() && !input.endsWith('\0')) {
        err(QStringLiteral("ql-reg: the batch ends inside a word"));
        return 2;
    }
    QList<QByteArray> words = input.split('\0');
    words.removeLast(); // after the last zero byte
    bool open = false;
    for (qsizetype at = 0; at < words.size();) {
        const QByteArray& count = words[at];
        const bool digits =
            !count.isEmpty() && count.size() <= 2 &&
            std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
        const qsizetype n = digits ? count.toInt() : 0;
        if (n < 1 || n > words.size() - at - 1) {
            err(QStringLiteral("ql-reg: batch command %1 has no word count").arg(steps.size() + 1));
            return 2;
        }
        QStringList command;
        for (int i = 1; i <= n; ++i)
            command << QString::fromUtf8(words[at + i]);
        at += 1 + n;
        BatchStep step{BatchStep::End, {}, {}, {}};
        if (command[0] == QLatin1String("set")) {
            step.kind = BatchStep::Set;
            if (const int code = parseSet(command.mid(1), step.key, step.value))
                return code;
        } else if (command[0] == QLatin1String("if-missing") && command.size() == 3 && !open) {
            step.kind = BatchStep::IfMissing;
            if (!HiveData::normalizePath(command[1], step.key)) {
                err(QStringLiteral("ql-reg: invalid key name '%1'").arg(command[1]));
                return 2;
            }
            step.name = command[2];
            open = true;
        } else if (command[0] == QLatin1String("end") && command.size() == 1 && open) {
            open = false;
        } else {
            err(QStringLiteral("ql-reg: batch command %1 is not one: %2")
                    .arg(steps.size() + 1)
                    .arg(command.join(u' ')));
            return 2;
        }
        steps << step;
    }
    if (open) {
        err(QStringLiteral("ql-reg: the batch's if-missing has no end"));
        return 2;
    }
    return 0;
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

    if (command == QLatin1String("set") || command == QLatin1String("batch")) {
        QList<BatchStep> steps;
        if (command == QLatin1String("set")) {
            BatchStep step{BatchStep::Set, {}, {}, {}};
            if (const int code = parseSet(args.mid(2), step.key, step.value))
                return code;
            steps << step;
        } else {
            if (args.size() != 2)
                return usage();
            QFile in;
            if (!in.open(stdin, QIODevice::ReadOnly)) {
                err(QStringLiteral("ql-reg: cannot read the batch"));
                return 2;
            }
            if (const int code = parseBatch(in.readAll(), steps))
                return code;
        }
        const qint32 result = store->write([&](HiveData& data, bool& changed) {
            bool skipping = false;
            for (const BatchStep& step : steps) {
                if (step.kind == BatchStep::IfMissing) {
                    skipping = data.value(step.key, step.name) != nullptr;
                } else if (step.kind == BatchStep::End) {
                    skipping = false;
                } else if (!skipping) {
                    data.createKey(step.key);
                    data.setValue(step.key, step.value);
                    changed = true;
                }
            }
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
