/*
 * Rebuilds the original bytes of an SZDD file by walking its control bytes, whose bits announce
 * either a plain byte or a reference to earlier output kept in a ring window. Both kinds of output
 * go through one helper, so the result and the window advance together. The caller's array is
 * filled only when the declared size is reached.
 */
#include "SzddExpander.h"

#include <cstdint>

namespace {

constexpr unsigned char Signature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr int HeaderSize = 14;
constexpr int WindowSize = 4096;
// Where the first byte goes in the window, which starts filled with blanks.
constexpr int FirstPosition = WindowSize - 16;

} // namespace

bool SzddExpander::IsCompressed(const QByteArray& data) {
    if (data.size() < qsizetype(sizeof Signature))
        return false;
    for (size_t i = 0; i < sizeof Signature; ++i)
        if (static_cast<unsigned char>(data[qsizetype(i)]) != Signature[i])
            return false;
    return true;
}

bool SzddExpander::Expand(const QByteArray& data, QByteArray* expanded, QString* error) {
    expanded->clear();
    if (!IsCompressed(data) || data.size() < HeaderSize) {
        *error = QStringLiteral("The file is not in the compressed format.");
        return false;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    if (in[8] != 'A') {
        *error = QStringLiteral("The file is compressed in an unknown mode.");
        return false;
    }
    const uint32_t size =
        uint32_t(in[10]) | uint32_t(in[11]) << 8 | uint32_t(in[12]) << 16 | uint32_t(in[13]) << 24;
    unsigned char window[WindowSize];
    for (auto& b : window)
        b = ' ';
    int pos = FirstPosition;
    const qsizetype end = data.size();
    qsizetype i = HeaderSize;
    // Eight references take 17 bytes with their control byte and give at most 8 * 18 = 144, under
    // nine for one.
    QByteArray out;
    // The declared size bounds what is kept, never what is reserved: a damaged header cannot
    // make us allocate more than the data can expand to.
    out.reserve(qMin<qsizetype>(qsizetype(size), (end - i) * 9));
    auto put = [&](unsigned char b) {
        if (uint32_t(out.size()) < size)
            out.append(char(b));
        window[pos] = b;
        pos = (pos + 1) & (WindowSize - 1);
    };
    while (i < end && uint32_t(out.size()) < size) {
        const unsigned char control = in[i++];
        // Bits count from the lowest; a set bit means a plain byte.
        for (int bit = 0; bit < 8 && i < end && uint32_t(out.size()) < size; ++bit) {
            if (control & (1 << bit)) {
                put(in[i++]);
            } else {
                if (i + 1 >= end) {
                    i = end;
                    break;
                }
                // Twelve bits of position and four of length: F0 F3 gives position 0xFF0 (4080,
                // where output starts) and length 6.
                int from = in[i] | ((in[i + 1] & 0xF0) << 4);
                const int length = (in[i + 1] & 0x0F) + 3;
                i += 2;
                // Byte by byte, because a reference may run into bytes that this same loop has
                // just written.
                for (int k = 0; k < length; ++k) {
                    put(window[from]);
                    from = (from + 1) & (WindowSize - 1);
                }
            }
        }
    }
    if (uint32_t(out.size()) != size) {
        *error = QStringLiteral("The compressed file is damaged: it ends before its last byte.");
        return false;
    }
    *expanded = out;
    return true;
}
