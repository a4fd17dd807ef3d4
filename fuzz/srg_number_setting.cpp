// Feeds arbitrary text to the one reader of the bank API library's settings that are numbers.

#include "BcContext.h"
#include "CORBA_Exception.h"
#include "CiTransportConfig.h"
#include "FuzzSrgTracer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What the reader must have taken, worked out on its own: a byte order mark, blanks and tabs
// before, blanks, tabs and line ends after, a "+" or (where allowed) "0x", then digits only.
bool expected(std::string text, bool hex, std::uint64_t most, std::uint64_t& value) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    std::size_t last = text.find_last_not_of(" \t\r\n");
    text = text.substr(first, last - first + 1);
    int base = 10;
    if (hex && text.size() > 2 && text.compare(0, 2, "0x") == 0) {
        text.erase(0, 2);
        base = 16;
    } else if (!text.empty() && text[0] == '+') {
        text.erase(0, 1);
    }
    if (text.empty())
        return false;
    // Leading zeros change no value.
    while (text.size() > 1 && text[0] == '0')
        text.erase(0, 1);
    if (text.size() > 20)
        return false;
    unsigned __int128 v = 0;
    for (char c : text) {
        int d = c >= '0' && c <= '9'                ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (d < 0)
            return false;
        v = v * unsigned(base) + unsigned(d);
    }
    if (v > most)
        return false;
    value = static_cast<std::uint64_t>(v);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    if (size == 0)
        return 0;
    static BcContext* store = [] {
        auto* c = new BcContext();
        CiTransportConfig::set_store(c);
        CiTransportConfig::set_application("fuzz");
        return c;
    }();
    // The first byte chooses the setting; the text is what follows, up to a NUL.
    const CiTransportConfig::NumberSetting& setting =
        CiTransportConfig::NUMBER_SETTINGS[data[0] % CiTransportConfig::NUMBER_SETTING_COUNT];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));
    std::string name = setting.name, section = "fuzz";
    if (std::size_t colons = name.find("::"); colons != std::string::npos) {
        section = name.substr(0, colons);
        name = name.substr(colons + 2);
    }
    store->set_value(section.c_str(), name.c_str(), text.c_str());
    std::uint64_t want = 0;
    const bool taken = expected(text, setting.hexAfter0x, setting.most, want);
    bool empty = text.find_first_not_of(" \t\r\n") == std::string::npos ||
                 (text.compare(0, 3, "\xEF\xBB\xBF") == 0 &&
                  text.find_first_not_of(" \t\r\n", 3) == std::string::npos);
    std::uint64_t value = 4711;
    try {
        const bool read = CiTransportConfig::number(setting.name, value);
        // Read: exactly the value the text says, within the range; not read: no value at all.
        if (read && (!taken || value != want || value < setting.least))
            std::abort();
        if (!read && (!empty || value != 4711))
            std::abort();
    } catch (const CORBA_BAD_PARAM& e) {
        // Refused: only what is no number in the range, with the setting's own code.
        if ((taken && want >= setting.least) || empty || e.minor() != setting.minor)
            std::abort();
    }
    return 0;
}
