/*
 * Looks transport settings up in one process-wide store and turns their text into numbers, flags,
 * switches and a login text. Lookups by name go through split, which yields the section and key to
 * ask the current store for. Numbers take a single path: number() finds the row in
 * NUMBER_SETTINGS, strips the text, parses it and checks the range; timeout_ms and check_numbers
 * build on it. The store pointer and the application's section are shared statics, so changing
 * either affects every later lookup.
 */
#include "CiTransportConfig.h"

#include "BcAssert.h"
#include "BcBaseMemory.h"
#include "BcContext.h"
#include "BcSecret.h"
#include "BcStringSequence.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CiMinorCodes.h"
#include "NumberText.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {
BcTraceGroup s_context("CiTransportConfig");

// Only the pointer is kept, so a context put here must live as long as it is in use; null makes
// store() use ownStore().
BcContext* s_store = nullptr;
std::string s_application = "default";

// Created on the first call and then kept: after a spell with another store, set_store(nullptr)
// leads back to this same context.
BcContext* ownStore() {
    static BcContext* own = new BcContext(BcBaseMemory::instance());
    return own;
}

// Splits "section::name"; without "::" the section is the application's.
void split(const char* name, std::string& section, std::string& key) {
    // Only the first "::" separates: "config::sock_max_receive" gives section "config" and key
    // "sock_max_receive", while "a::b::c" gives key "b::c". "::x" selects the empty section, not
    // the application's.
    const char* separator = name ? std::strstr(name, "::") : nullptr;
    if (separator) {
        section.assign(name, static_cast<std::size_t>(separator - name));
        key = separator + 2;
    } else {
        section = s_application;
        key = name ? name : "";
    }
}

// Appends to out without clearing it. "&" and "=" separate the pairs in auth_info, so they must
// not appear bare inside a name or value: "a+b=c" becomes "a%2bb%3dc".
void escapeInto(std::string& out, const char* text) {
    static const char HEX[] = "0123456789abcdef";
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c == '%' || c == '&' || c == '=' || c == '+') {
            out += '%';
            out += HEX[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += HEX[static_cast<unsigned char>(c) & 0xF];
        } else {
            out += c;
        }
    }
}
} // namespace

BcContext* CiTransportConfig::store() {
    return s_store ? s_store : ownStore();
}

void CiTransportConfig::set_store(BcContext* context) {
    s_store = context;
}

void CiTransportConfig::set_application(const char* section) {
    s_application = section && *section ? section : "default";
}

const char* CiTransportConfig::qel_get_value(const char* name) {
    std::string section, key;
    split(name, section, key);
    return store()->get_value(section.c_str(), key.c_str());
}

bool CiTransportConfig::qel_get_long(const char* name, long& value) {
    std::string section, key;
    split(name, section, key);
    return store()->get_long(section.c_str(), key.c_str(), value);
}

// Both limits are inclusive. A name passed to number() or timeout_ms needs a row here, spelled
// exactly alike, and the limit of a timeout must fit the 32 bits timeout_ms returns. check_numbers
// goes through the rows in this order, so the first unreadable one decides which minor code is
// raised.
const CiTransportConfig::NumberSetting CiTransportConfig::NUMBER_SETTINGS[] = {
    {"ConnectTimeout", 100, 86400000, CiTransportMinor::BAD_CONNECT_TIMEOUT, false},
    {"SSLHandshakeTimeout", 100, 86400000, CiTransportMinor::BAD_SSL_HANDSHAKE_TIMEOUT, false},
    {"ProxyHandshakeTimeout", 100, 86400000, CiTransportMinor::BAD_PROXY_HANDSHAKE_TIMEOUT, false},
    {"ReplyTimeout", 100, 86400000, CiTransportMinor::BAD_REPLY_TIMEOUT, false},
    {"ReplyTotalTimeout", 100, 86400000, CiTransportMinor::BAD_REPLY_TOTAL_TIMEOUT, false},
    {"VerifyDepth", 0, 100, CiTransportMinor::BAD_VERIFY_DEPTH, true},
    {"SSLTimeout", 1, 86400, CiTransportMinor::BAD_SSL_TIMEOUT, false},
    {"config::sock_max_receive", 0, 0x7FFFFFFF, CiTransportMinor::BAD_SOCK_MAX_RECEIVE, false},
};
const std::size_t CiTransportConfig::NUMBER_SETTING_COUNT =
    sizeof NUMBER_SETTINGS / sizeof NUMBER_SETTINGS[0];

bool CiTransportConfig::number(const char* name, std::uint64_t& value) {
    const NumberSetting* setting = nullptr;
    for (const NumberSetting& s : NUMBER_SETTINGS)
        if (std::strcmp(s.name, name) == 0)
            setting = &s;
    BC_ASSERT_TEXT(setting != nullptr, "a setting that is a number is in NUMBER_SETTINGS");
    const char* text = qel_get_value(name);
    if (!text || !*text)
        return false;
    std::string_view number = CiTransportConfig::number_text(text);
    if (number.empty())
        return false;
    std::uint64_t read = 0;
    int base = 10;
    // Only a lower-case "0x" with something after it switches to base 16: VerifyDepth "0x10" is
    // 16. The "+" is an alternative branch, so "+0x10" is still read as decimal.
    if (setting->hexAfter0x && number.size() > 2 && number.compare(0, 2, "0x") == 0) {
        number.remove_prefix(2);
        base = 16;
    } else if (number.front() == '+') {
        number.remove_prefix(1);
    }
    // The upper limit is applied while parsing, the lower one afterwards: ReplyTimeout "+30000"
    // gives 30000, but "99" falls through to the refusal. value is written only on success.
    if (NumberText::read_unsigned(number, base, setting->most, read) && read >= setting->least) {
        value = read;
        return true;
    }
    // The text may be anything a user typed: its first 40 octets are traced, control
    // characters as \xNN, so that the trace keeps one line.
    std::string shown;
    // The raw text is shown, not the stripped one, so a stray mark or blank stays visible; a tab
    // appears as \x09.
    for (const char* p = text; *p && p - text < 40; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) {
            static const char HEX[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += HEX[c >> 4];
            shown += HEX[c & 15];
        } else {
            shown += *p;
        }
    }
    BcTracer::global()->trace(s_context, TRACE_ERROR,
                              "setting %s refused: '%s' is not a decimal number from %llu to %llu",
                              name, shown.c_str(), static_cast<unsigned long long>(setting->least),
                              static_cast<unsigned long long>(setting->most));
    ci_raise<CORBA_BAD_PARAM>(setting->minor, COMPLETED_NO);
}

// The result is a view into text, not a copy, so it is valid only while text is. Null gives an
// empty view.
std::string_view CiTransportConfig::number_text(const char* text) {
    std::string_view value(text ? text : "");
    // Editors that save UTF-8 may put a byte order mark before a file's first value.
    if (value.compare(0, 3, "\xEF\xBB\xBF") == 0)
        value.remove_prefix(3);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    // A value read from a line may keep the line's end, CR LF included.
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r' ||
                              value.back() == '\n'))
        value.remove_suffix(1);
    return value;
}

std::uint32_t CiTransportConfig::timeout_ms(const char* name, std::uint32_t fallback) {
    std::uint64_t value = 0;
    return number(name, value) ? static_cast<std::uint32_t>(value) : fallback;
}

// The values read are dropped; only the exception for an unreadable one matters. Absent settings
// pass.
void CiTransportConfig::check_numbers() {
    std::uint64_t value = 0;
    for (const NumberSetting& setting : NUMBER_SETTINGS)
        number(setting.name, value);
}

bool CiTransportConfig::qel_get_boolean(const char* section, const char* name, int& value) {
    std::string theSection, key;
    split(name, theSection, key);
    // An explicit section wins over one in the name, yet split has already cut the prefix: section
    // "x" with name "a::b" reads key "b" in "x".
    if (section)
        theSection = section;
    const char* text = store()->get_value(theSection.c_str(), key.c_str());
    if (!text || !*text)
        return false;
    // The empty text was turned away above, which matters because strchr would find a terminating
    // zero in either list. Only the first character counts: "no" is false, whereas "on" is in
    // neither list.
    if (std::strchr("0FNfn", text[0])) {
        value = 0;
        return true;
    }
    if (std::strchr("1JTYjty", text[0])) {
        value = 1;
        return true;
    }
    return false;
}

bool CiTransportConfig::qel_is_switched_on(const char* name) {
    const char* value = qel_get_value(name);
    if (!value)
        return false;
    std::string text = value;
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole word must match, unlike in qel_get_boolean: " TRUE " is on, but "y" is off.
    return text == "yes" || text == "1" || text == "true";
}

void CiTransportConfig::qel_set_value(const char* section, const char* name, const char* text) {
    BcTracer* tracer = BcTracer::global();
    if (tracer->enabled(s_context, TRACE_DBG_HI))
        tracer->trace(s_context, TRACE_DBG_HI, "section=%s, name=%s, value=%s",
                      section ? section : "<NULL>", name ? name : "<NULL>",
                      BcSecret::for_trace(name, text).c_str());
    // The name is not split here: a "section::" prefix would become part of the key. A null
    // section means the empty one, not the application's.
    store()->set_value(section ? section : "", name, text);
}

bool CiTransportConfig::auth_info(std::string& text) {
    text.clear();
    const char* section = qel_get_value("QelwebAuthInfo");
    if (!section || !*section)
        return false;
    std::string name = section;
    BcStringSequence* pairs = store()->get_section(name.c_str());
    // A named section without entries in the store still counts as login information: true, with
    // empty text.
    if (!pairs)
        return true;
    std::uint32_t count = pairs->length();
    // Blanks and tabs around names and values are not sent.
    auto trimmed = [](const char* entry) {
        std::string t = entry ? entry : "";
        std::size_t first = t.find_first_not_of(" \t");
        if (first == std::string::npos)
            return std::string();
        return t.substr(first, t.find_last_not_of(" \t") - first + 1);
    };
    // Names and values alternate in the sequence, so an odd count is refused.
    bool fits = count % 2 == 0;
    // Each octet may grow to three when escaped, plus one more: 1365 octets give 4096 and fit,
    // 1366 give 4099 and do not. All entries are checked before the first is appended.
    for (std::uint32_t i = 0; fits && i < count; ++i)
        fits = trimmed((*pairs)[i]).size() * 3 + 1 <= 4096;
    if (!fits)
        ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
    // Each pair ends in "&", the last one too: "user" and "a&b" give "user=a%26b&".
    for (std::uint32_t i = 0; i + 1 < count; i += 2) {
        escapeInto(text, trimmed((*pairs)[i]).c_str());
        text += '=';
        escapeInto(text, trimmed((*pairs)[i + 1]).c_str());
        text += '&';
    }
    return true;
}
