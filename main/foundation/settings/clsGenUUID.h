#pragma once
// Identifiers for new payment rows (PAY_UUID): 35 characters of upper-case hexadecimal
// digits, "CCCCCCCC-RRRR-RRRR-HHHHHHHHLLLLLLLL": a counter that survives program runs, two
// random numbers from 0 to 65534 and the system time as a Windows file time (100-ns units
// since 1 January 1601 UTC, upper and lower 32 bits).
//
// The counter lives in the machine value "Database\Index". It is read at the first use and
// written back when the instance goes. So that neither an abnormal end nor a second program
// instance gives out counter values again, the instance reserves a block of values ahead in
// "Index" (under the hive's lock) and continues from the stored value when another instance
// has reserved meanwhile; at its end it gives back the unused rest of its block only when no
// one reserved after it. The counter wraps from FFFFFFFF to 00000000.

#include <QString>
#include <chrono>
#include <functional>

class clsGenUUID {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // A uniform draw from [0, 1).
    using Random = std::function<double()>;

    // Values reserved in "Index" at a time.
    static constexpr quint32 ReservedBlock = 64;

    // The program-wide instance, created on first use.
    static clsGenUUID& instance();

    // Tests make their own, with a fixed clock and random source.
    explicit clsGenUUID(Clock clock = {}, Random random = {});
    ~clsGenUUID();
    clsGenUUID(const clsGenUUID&) = delete;
    clsGenUUID& operator=(const clsGenUUID&) = delete;

    QString GenUUID();
    // Makes sure the next count identifiers come from one reservation: an import of
    // thousands of rows writes "Index" once instead of once per block.
    void ReserveAhead(quint32 count);

    // The file time of a moment: 100-ns units since 1601-01-01 00:00 UTC.
    static quint64 fileTimeOf(std::chrono::system_clock::time_point moment);
    // A draw from [0, 1) scaled to 0..65534.
    static quint16 randomPart(double draw);

private:
    void reserve(quint32 block = ReservedBlock);

    Clock m_clock;
    Random m_random;
    bool m_started = false;
    quint32 m_counter = 0;
    quint32 m_limit = 0; // the value stored in "Index" by the last reservation
};
