#include "CiTransportConfig.h"

#include "BcBaseMemory.h"
#include "BcContext.h"
#include "BcSecret.h"
#include "BcStringSequence.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {
BcTraceGroup s_context("CiTransportConfig");

BcContext* s_store = nullptr;
std::string s_application = "default";

BcContext* ownStore() {
    static BcContext* own = new BcContext(BcBaseMemory::instance());
    return own;
}

// Splits "section::name"; without "::" the section is the application's.
void split(const char* name, std::string& section, std::string& key) {
    const char* separator = name ? std::strstr(name, "::") : nullptr;
    if (separator) {
        section.assign(name, static_cast<std::size_t>(separator - name));
        key = separator + 2;
    } else {
        section = s_application;
        key = name ? name : "";
    }
}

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

std::uint32_t CiTransportConfig::timeout_ms(const char* name, std::uint32_t fallback) {
    long value = 0;
    if (!qel_get_long(name, value) || value <= 0)
        return fallback;
    // Kept below the scheduler's "no time-out" mark.
    return value >= 0x7FFFFFFFL ? 0x7FFFFFFFu : static_cast<std::uint32_t>(value);
}

bool CiTransportConfig::qel_get_boolean(const char* section, const char* name, int& value) {
    std::string theSection, key;
    split(name, theSection, key);
    if (section)
        theSection = section;
    const char* text = store()->get_value(theSection.c_str(), key.c_str());
    if (!text || !*text)
        return false;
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
    return text == "yes" || text == "1" || text == "true";
}

void CiTransportConfig::qel_set_value(const char* section, const char* name, const char* text) {
    BcTracer* tracer = BcTracer::global();
    if (tracer->enabled(s_context, TRACE_DBG_HI))
        tracer->trace(s_context, TRACE_DBG_HI, "section=%s, name=%s, value=%s",
                      section ? section : "<NULL>", name ? name : "<NULL>",
                      BcSecret::for_trace(name, text).c_str());
    store()->set_value(section ? section : "", name, text);
}

bool CiTransportConfig::auth_info(std::string& text) {
    text.clear();
    const char* section = qel_get_value("QelwebAuthInfo");
    if (!section || !*section)
        return false;
    std::string name = section;
    BcStringSequence* pairs = store()->get_section(name.c_str());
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
    bool fits = count % 2 == 0;
    for (std::uint32_t i = 0; fits && i < count; ++i)
        fits = trimmed((*pairs)[i]).size() * 3 + 1 <= 4096;
    if (!fits)
        ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
    for (std::uint32_t i = 0; i + 1 < count; i += 2) {
        escapeInto(text, trimmed((*pairs)[i]).c_str());
        text += '=';
        escapeInto(text, trimmed((*pairs)[i + 1]).c_str());
        text += '&';
    }
    return true;
}
