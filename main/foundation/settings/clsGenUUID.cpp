#include "clsGenUUID.h"

#include "HiveStore.h"
#include "modRegistryApp.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {

const QString indexValue = QStringLiteral("Index");

QString databaseKey() {
    QString path;
    HiveData::normalizePath(modRegistryApp::GetRegistryRoot() + QStringLiteral("Database"), path);
    return path;
}

std::optional<quint32> storedIndex(const HiveData& data, const QString& key) {
    const RegistryValue* v = data.value(key, indexValue);
    quint32 n = 0;
    if (!v || !v->toDword(n))
        return std::nullopt;
    return n;
}

} // namespace

clsGenUUID& clsGenUUID::instance() {
    static clsGenUUID generator;
    return generator;
}

clsGenUUID::clsGenUUID(Clock clock, Random random)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      m_random(random ? std::move(random)
                      : Random([] { return QRandomGenerator::global()->generateDouble(); })) {}

clsGenUUID::~clsGenUUID() {
    if (!m_started)
        return;
    // Give back the unused rest of the block, unless another instance reserved after us.
    const auto store = HiveStore::forHive(HKEY_LOCAL_MACHINE);
    const QString key = databaseKey();
    store->write([&](HiveData& data, bool& changed) {
        if (storedIndex(data, key) != m_limit || m_counter == m_limit)
            return RegistryError::Success;
        data.createKey(key);
        data.setValue(key, RegistryValue::dword(indexValue, m_counter));
        changed = true;
        return RegistryError::Success;
    });
}

void clsGenUUID::ReserveAhead(quint32 count) {
    if (m_started && m_limit - m_counter >= count)
        return;
    reserve(std::max(count, ReservedBlock));
}

void clsGenUUID::reserve(quint32 block) {
    // Continue from the stored value: it is our own limit unless another instance has
    // reserved since, and then its values must not be given out again.
    const auto store = HiveStore::forHive(HKEY_LOCAL_MACHINE);
    const QString key = databaseKey();
    quint32 start = 0;
    const qint32 result = store->write([&](HiveData& data, bool& changed) {
        start = storedIndex(data, key).value_or(0);
        data.createKey(key);
        data.setValue(key, RegistryValue::dword(indexValue, start + block));
        changed = true;
        return RegistryError::Success;
    });
    if (result == RegistryError::Success) {
        m_counter = start;
    } else if (!m_started) {
        // Hive not writable: count on from what can be read; the identifiers still differ
        // by their time and random parts.
        m_counter =
            store->read([&](const HiveData& data) { return storedIndex(data, key); }).value_or(0);
    }
    m_limit = m_counter + block;
    m_started = true;
}

quint64 clsGenUUID::fileTimeOf(std::chrono::system_clock::time_point moment) {
    // 1601-01-01 to 1970-01-01 in 100-ns units.
    constexpr qint64 epochOffset = 116444736000000000LL;
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<qint64, std::ratio<1, 10000000>>>(
            moment.time_since_epoch())
            .count();
    return quint64(ticks + epochOffset);
}

quint16 clsGenUUID::randomPart(double draw) {
    const double scaled = std::floor(draw * 65535.0);
    // A faulty source (1.0, negative, NaN) must still never give FFFF.
    if (!(scaled >= 0.0))
        return 0;
    return scaled > 65534.0 ? 65534 : quint16(scaled);
}

QString clsGenUUID::GenUUID() {
    if (!m_started || m_counter == m_limit)
        reserve();
    const quint32 counter = m_counter++;
    const quint16 first = randomPart(m_random());
    const quint16 second = randomPart(m_random());
    const quint64 time = fileTimeOf(m_clock());
    // Written digit by digit: an import asks for thousands of these.
    char16_t text[35];
    int at = 0;
    auto hex = [&](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            text[at++] = u"0123456789ABCDEF"[(value >> shift) & 0xF];
    };
    hex(counter, 8);
    text[at++] = u'-';
    hex(first, 4);
    text[at++] = u'-';
    hex(second, 4);
    text[at++] = u'-';
    hex(time, 16);
    return QString(reinterpret_cast<const QChar*>(text), at);
}
