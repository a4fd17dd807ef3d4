/*
 * Keeps each value in two places: m_keys maps the normalised key to the text for lookups, and
 * m_sections holds name and value pairs by section for listing and saving. set_value fills both
 * under m_lock and serves the typed setters, the INI reader and the import from the environment.
 * get_value goes through lookup, and the typed getters parse the text it returns. The reader
 * expands references through get_value too, so a line can use values set above it. A failed load
 * or save leaves its reason in m_lastError.
 */
#include "BcContext.h"

#include "BcBaseMemory.h"
#include "BcDynString.h"
#include "BcHashTable.h"
#include "BcReplaceFile.h"
#include "BcSecret.h"
#include "BcStringSequence.h"
#include "BcSystem.h"
#include "BcTraceGroups.h"
#include "BcTracer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t PIECE_LENGTH = 511;

// The cast matters: isspace is undefined for negative values, which a plain char above 0x7F can
// have.
bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Lower case, leading white space skipped, trailing white space cut.
std::string normalise(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && isSpace(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && isSpace(text[end - 1]))
        --end;
    std::string result = text.substr(begin, end - begin);
    // Only ASCII letters are folded, so the bytes of multibyte characters stay as they are. Inner
    // white space stays too: "  Net Work " becomes "net work".
    for (char& c : result)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Stands in for null, which must not be passed to a %s conversion.
const char* shown(const char* text) {
    return text ? text : "<NULL>";
}

std::string systemError(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text and may leave the buffer unused, so the return value is
    // what counts.
    return ::strerror_r(error, buffer, sizeof buffer);
}

// One piece of at most 511 characters, up to and including a line feed; a carriage return
// before a line feed is not part of the line.
bool readPiece(std::FILE* stream, std::string& piece) {
    piece.clear();
    while (piece.size() < PIECE_LENGTH) {
        int c = std::getc(stream);
        if (c == EOF)
            break;
        // A carriage return needs one character of lookahead. If no line feed follows, that
        // character goes back to the stream and the carriage return stays in the text.
        if (c == '\r') {
            int next = std::getc(stream);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, stream);
        }
        piece += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    // Text before the end of the stream still comes back as a last piece without a line feed; an
    // empty piece means there is nothing more to read.
    return !piece.empty();
}

} // namespace

// A null manager selects the process-wide one. Each table is built with its handler, so the
// handlers are created first.
BcContext::BcContext(BcMemory* manager) : m_manager(manager ? manager : BcBaseMemory::instance()) {
    m_keyHandler = new (m_manager) BcHtEhBcStringCopy(m_manager, m_manager);
    m_keys = new (m_manager) BcHashTable(m_keyHandler, 200, m_manager);
    m_sectionHandler = new (m_manager) BcHtEhBcStringList();
    m_sections = new (m_manager) BcHashTable(m_sectionHandler, 40, m_manager);
    m_sectionNames = new (m_manager) BcStringSequence(m_manager);
    m_lastError = new (m_manager) BcDynString("", 0, m_manager);
}

BcContext::~BcContext() {
    // Each table goes before the handler it was built with. m_sections was also given name
    // pointers held in m_sectionNames, so that sequence goes last.
    delete m_keys;
    delete m_keyHandler;
    delete m_sections;
    delete m_sectionHandler;
    delete m_lastError;
    delete m_sectionNames;
}

// Null counts as an empty string. Trimming is applied to the joined text, so " Net" and "Port "
// give "net::port", while blanks next to the "::" would remain part of the key.
std::string BcContext::normalised_key(const char* section, const char* name) {
    std::string key = section ? section : "";
    key += "::";
    key += name ? name : "";
    return normalise(key);
}

// A later success does not clear the text, so it is meaningful only right after a call that
// returned false.
const char* BcContext::last_error() const {
    return m_lastError->c_str() ? m_lastError->c_str() : "";
}

void BcContext::setError(const std::string& text) {
    m_lastError->assign(text.c_str());
}

// Looks in this context alone and returns null when the key is absent. The lock is held just for
// the search, so callers must not already count on holding it across several lookups.
const char* BcContext::ownLookup(const std::string& key) {
    BcThreadLockGuard guard(m_lock);
    return static_cast<const char*>(m_keys->find(const_cast<char*>(key.c_str())));
}

// For net and port the order is net::port here, then the parent with its own fallbacks, then
// default::port and ::port here. A default found by the parent therefore wins over a default of
// this context. With traced false, the environment is not consulted and nothing is traced.
const char* BcContext::lookup(const char* section, const char* name, bool traced) {
    const char* value = ownLookup(normalised_key(section, name));
    if (!value && m_parent)
        value =
            traced ? m_parent->get_value(section, name) : m_parent->lookup(section, name, false);
    if (!value)
        value = ownLookup(normalised_key("default", name));
    if (!value)
        value = ownLookup(normalised_key("", name));
    if (!value && traced && section && name && ::strcasecmp(section, "env") == 0) {
        if (const char* env = std::getenv(name)) {
            // The copy is needed because set_value calls setenv for this section, which may
            // replace the storage that getenv returned. Afterwards the value is stored here, and
            // later lookups find it without asking the environment.
            std::string copy = env;
            set_value(section, name, copy.c_str());
            value = ownLookup(normalised_key(section, name));
        }
    }
    // The section "111" named a command to run for the value; no command is ever taken from
    // configuration, so it finds nothing.
    if (traced) {
        BcTracer* tracer = BcTracer::global();
        // Tested first so that the text, and the extra lookup in isSecret, cost nothing when this
        // trace level is off.
        if (tracer->enabled(bcTraceConfig(), TRACE_DBG_ME)) {
            std::string text = isSecret(section, name) && value ? std::string(BcSecret::MASK)
                                                                : BcSecret::for_trace(name, value);
            tracer->trace(bcTraceConfig(), TRACE_DBG_ME, "BcContext::get_value(%s, %s) = %s",
                          shown(section), shown(name), text.c_str());
        }
    }
    return value;
}

bool BcContext::isSecret(const char* section, const char* name) {
    if (BcSecret::is_secret_name(name))
        return true;
    // Every value of the login section named by QelwebAuthInfo is part of the login.
    const char* login = lookup("", "QelwebAuthInfo", false);
    return login && *login && normalise(login) == normalise(section ? section : "");
}

const char* BcContext::get_value(const char* section, const char* name) {
    return lookup(section, name, true);
}

// Decimal unless the text starts with "0x": "0x1f" gives 31. Text after the number is ignored, so
// "12 ms" gives 12. When the value is missing or has no digits, the caller's variable keeps its
// content, so a default can be set beforehand.
bool BcContext::get_long(const char* section, const char* name, long& value) {
    const char* text = get_value(section, name);
    if (!text)
        return false;
    const char* digits = text;
    int base = 10;
    if (text[0] == '0' && text[1] == 'x') {
        digits = text + 2;
        base = 16;
    }
    char* end = nullptr;
    long number = std::strtol(digits, &end, base);
    if (end == digits)
        return false;
    value = number;
    return true;
}

// Parses like get_long but differs on failure: a missing value leaves the caller's variable alone,
// while text without digits sets it to 0.
bool BcContext::get_ulong(const char* section, const char* name, unsigned long& value) {
    const char* text = get_value(section, name);
    if (!text)
        return false;
    const char* digits = text;
    int base = 10;
    if (text[0] == '0' && text[1] == 'x') {
        digits = text + 2;
        base = 16;
    }
    char* end = nullptr;
    unsigned long number = std::strtoul(digits, &end, base);
    bool read = end != digits;
    value = read ? number : 0;
    return read;
}

bool BcContext::get_double(const char* section, const char* name, double& value) {
    const char* text = get_value(section, name);
    if (!text)
        return false;
    // strtod follows the decimal point of the current C locale.
    char* end = nullptr;
    double number = std::strtod(text, &end);
    if (end == text)
        return false;
    value = number;
    return true;
}

// Only the first character decides: "no" gives 0 and "Yes" gives 1. Other text, such as "on",
// returns false and leaves value untouched.
bool BcContext::get_boolean(const char* section, const char* name, int& value) {
    const char* text = get_value(section, name);
    if (!text)
        return false;
    switch (text[0]) {
    case '0':
    case 'F':
    case 'N':
    case 'f':
    case 'n':
        value = 0;
        return true;
    case '1':
    case 'J':
    case 'T':
    case 'Y':
    case 'j':
    case 't':
    case 'y':
        value = 1;
        return true;
    default:
        return false;
    }
}

// Stores or replaces a value in both tables. Null arguments become empty strings after the trace,
// which still shows them as null.
void BcContext::set_value(const char* section, const char* name, const char* value) {
    BcTracer* tracer = BcTracer::global();
    // Done before the lock is taken, because isSecret takes the same lock through ownLookup.
    if (tracer->enabled(bcTraceConfig(), TRACE_DBG_ME)) {
        std::string text = isSecret(section, name) && value ? std::string(BcSecret::MASK)
                                                            : BcSecret::for_trace(name, value);
        tracer->trace(bcTraceConfig(), TRACE_DBG_ME, "BcContext::set_value(%s, %s, %s)",
                      shown(section), shown(name), text.c_str());
    }
    if (!section)
        section = "";
    if (!name)
        name = "";
    if (!value)
        value = "";
    std::string key = normalised_key(section, name);
    std::string sectionKey = normalise(section);
    {
        // One lock covers both tables, so that the key and its pair change together for other
        // writers.
        BcThreadLockGuard guard(m_lock);
        m_keys->insert(const_cast<char*>(key.c_str()), const_cast<char*>(value));

        auto* pairs =
            static_cast<BcStringSequence*>(m_sections->find(const_cast<char*>(sectionKey.c_str())));
        // First value of this section, so its pair sequence is created here.
        if (!pairs) {
            pairs = new (m_manager) BcStringSequence(10, m_manager);
            // A section that was removed and filled again keeps its one place in the order.
            char* sectionName = nullptr;
            for (std::uint32_t i = 0; i < m_sectionNames->length(); ++i)
                if (sectionKey == (*m_sectionNames)[i])
                    sectionName = (*m_sectionNames)[i];
            if (!sectionName) {
                std::uint32_t n = m_sectionNames->length();
                m_sectionNames->length(n + 1);
                sectionName = m_manager->dup_text(sectionKey.c_str());
                (*m_sectionNames)[n] = sectionName;
            }
            m_sections->insert(sectionName, pairs);
        }
        // The pair with the same key (names compared as keys are) holds the new copies.
        std::uint32_t at = pairs->length();
        for (std::uint32_t i = 0; i + 1 < pairs->length(); i += 2)
            if (normalised_key(section, (*pairs)[i]) == key) {
                at = i;
                break;
            }
        if (at == pairs->length())
            pairs->length(at + 2);
        // Frees the old copies when a pair is reused. The name is replaced as well, so the
        // spelling used last is the one saved.
        m_manager->release(&(*pairs)[at]);
        m_manager->release(&(*pairs)[at + 1]);
        (*pairs)[at] = m_manager->dup_text(name);
        (*pairs)[at + 1] = m_manager->dup_text(value);
    }
    // Keeps the process environment in step with the env section. An empty name is left out
    // because setenv rejects it.
    if (::strcasecmp(section, "env") == 0 && *name)
        ::setenv(name, value, 1);
}

void BcContext::set_long(const char* section, const char* name, long value) {
    set_value(section, name, bcFormat("%ld", value).c_str());
}

void BcContext::set_ulong(const char* section, const char* name, unsigned long value) {
    set_value(section, name, bcFormat("%lu", value).c_str());
}

void BcContext::set_double(const char* section, const char* name, double value) {
    // %lf writes six decimals, so 0.1234567 is stored as 0.123457.
    set_value(section, name, bcFormat("%lf", value).c_str());
}

void BcContext::set_boolean(const char* section, const char* name, int value) {
    set_value(section, name, value ? "1" : "0");
}

void BcContext::remove_value(const char* section, const char* name) {
    std::string key = normalised_key(section, name);
    BcThreadLockGuard guard(m_lock);
    m_keys->remove(const_cast<char*>(key.c_str()));
}

void BcContext::set_values(const char* section, const BcStringSequence& pairs) {
    // Takes names and values alternately; a last name without a value is ignored, so five elements
    // give two pairs.
    for (std::uint32_t i = 0; i + 1 < pairs.length(); i += 2)
        set_value(section, pairs[i], pairs[i + 1]);
}

// Returns the live sequence, not a copy, or null for an unknown section. Changing it directly
// would bypass m_keys, so lookups would not see the change. The parent is not searched.
BcStringSequence* BcContext::get_section(const char* section) {
    std::string sectionKey = normalise(section ? section : "");
    return static_cast<BcStringSequence*>(m_sections->find(const_cast<char*>(sectionKey.c_str())));
}

bool BcContext::has_section(const char* section) {
    BcStringSequence* pairs = get_section(section);
    // Two elements make one pair, so a section that exists but is empty counts as absent.
    return pairs && pairs->length() >= 2;
}

void BcContext::remove_section(const char* section) {
    std::string sectionKey = normalise(section ? section : "");
    BcThreadLockGuard guard(m_lock);
    auto* pairs =
        static_cast<BcStringSequence*>(m_sections->find(const_cast<char*>(sectionKey.c_str())));
    if (!pairs)
        return;
    // The keys go first, because their names are read from the pair sequence that the section
    // entry leads to.
    for (std::uint32_t i = 0; i + 1 < pairs->length(); i += 2) {
        std::string key = normalised_key(section, (*pairs)[i]);
        m_keys->remove(const_cast<char*>(key.c_str()));
    }
    m_sections->remove(const_cast<char*>(sectionKey.c_str()));
}

void BcContext::attach_child(BcContext* child) {
    // Only the child records the link, as a plain pointer, so the parent must outlive the child's
    // lookups.
    if (child)
        child->m_parent = this;
}

// Values read before a syntax error stay set, since load_stream stores each line as it goes.
bool BcContext::load(const char* fileName) {
    // The "e" in the mode sets close-on-exec, so programs started later do not inherit the file.
    std::FILE* stream = fileName ? std::fopen(fileName, "re") : nullptr;
    if (!stream) {
        setError(bcFormat("file %s: cannot access (%s)", shown(fileName),
                          systemError(fileName ? errno : EINVAL).c_str()));
        return false;
    }
    bool ok = load_stream(fileName, stream);
    std::fclose(stream);
    return ok;
}

// Replaces each ${section::name} or ${name}. In "x${a::b}y" the reference starts at 1 and the
// brace closes at 7, so the four characters from 3 on, "a::b", are looked up. An unknown reference
// adds nothing, and ${env::HOME} can reach the environment through get_value. value changes only
// on success.
bool BcContext::expandReferences(const char* fileName, long line, std::string& value) {
    std::string result;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value.compare(i, 2, "${") != 0) {
            result += value[i++];
            continue;
        }
        std::size_t close = value.find('}', i + 2);
        if (close == std::string::npos) {
            setError(
                bcFormat("file %s, line %ld: syntax error ('}' missing)", shown(fileName), line));
            return false;
        }
        std::string reference = value.substr(i + 2, close - i - 2);
        std::string section;
        std::string name = reference;
        std::size_t colons = reference.find("::");
        if (colons != std::string::npos) {
            section = reference.substr(0, colons);
            name = reference.substr(colons + 2);
        }
        if (const char* found = get_value(section.c_str(), name.c_str()))
            result += found; // not scanned again
        i = close + 1;
    }
    value = result;
    return true;
}

bool BcContext::load_stream(const char* fileName, std::FILE* stream) {
    std::string section;
    std::string line;
    std::string piece;
    long lineNumber = 0;
    while (readPiece(stream, piece)) {
        line += piece;
        // A full piece without a line feed is an unfinished line; line collects the pieces until
        // the end arrives.
        if (piece.size() == PIECE_LENGTH && piece.back() != '\n')
            continue; // a long line goes on in the next piece
        if (piece.size() >= 2 && piece.compare(piece.size() - 2, 2, "\\\n") == 0) {
            line.erase(line.size() - 2);
            continue; // continuation line
        }
        // Counts joined lines, so a line continued with a backslash raises the number once.
        ++lineNumber;
        std::string logical;
        logical.swap(line);

        std::size_t p = 0;
        while (p < logical.size() && isSpace(logical[p]))
            ++p;
        if (p == logical.size() || logical[p] == ';' || logical[p] == '#')
            continue;
        if (logical[p] == '[') {
            std::size_t close = logical.find(']', p + 1);
            if (close == std::string::npos) {
                setError(bcFormat("file %s, line %ld: syntax error (']' missing)", shown(fileName),
                                  lineNumber));
                return false;
            }
            // Stays in force for the lines below; lines before the first header go into the
            // section with the empty name.
            section = normalise(logical.substr(p + 1, close - p - 1));
            continue;
        }
        std::size_t equals = logical.find('=', p);
        if (equals == std::string::npos) {
            setError(bcFormat("file %s, line %ld: syntax error ('=' missing)", shown(fileName),
                              lineNumber));
            return false;
        }
        // Blanks before the "=" are still in name here; the key drops them when it is normalised.
        std::string name = logical.substr(p, equals - p);
        std::size_t begin = equals + 1;
        while (begin < logical.size() && isSpace(logical[begin]))
            ++begin;
        std::size_t end = begin;
        while (end < logical.size() && logical[end] != '\n' && logical[end] != '\0') {
            // A semicolon or hash starts a comment unless a backslash stands before it: the text
            // a\;b ; c gives the value a\;b, with the backslash kept.
            if ((logical[end] == ';' || logical[end] == '#') &&
                !(end > begin && logical[end - 1] == '\\'))
                break;
            ++end;
        }
        while (end > begin && isSpace(logical[end - 1]))
            --end;
        std::string value = logical.substr(begin, end - begin);
        // Expansion comes after comments are cut, so a semicolon or hash inside a referenced value
        // survives.
        if (!expandReferences(fileName, lineNumber, value))
            return false;
        set_value(section.c_str(), name.c_str(), value.c_str());
    }
    return true;
}

// Writes sections in the order they were first set, and skips removed ones, whose names remain in
// m_sectionNames.
bool BcContext::writeTo(std::FILE* out) {
    for (std::uint32_t i = 0; i < m_sectionNames->length(); ++i) {
        const char* sectionName = (*m_sectionNames)[i];
        auto* pairs =
            static_cast<BcStringSequence*>(m_sections->find(const_cast<char*>(sectionName)));
        if (!pairs || pairs->length() < 2)
            continue;
        std::fprintf(out, "\n[%s]\n", *sectionName ? sectionName : "ROOT");
        for (std::uint32_t k = 0; k + 1 < pairs->length(); k += 2)
            std::fprintf(out, "%s=%s\n", (*pairs)[k], (*pairs)[k + 1]);
    }
    // The flush comes first, so that errors in writing buffered text show up in the result.
    return std::fflush(out) == 0 && !std::ferror(out);
}

// The names "stdout" and "stderr" mean the streams, not files.
bool BcContext::save(const char* destination) {
    if (!destination) {
        setError(bcFormat("could not create '%s' (%s)", "<NULL>", systemError(EINVAL).c_str()));
        return false;
    }
    if (std::strcmp(destination, "stdout") == 0)
        return writeTo(stdout);
    if (std::strcmp(destination, "stderr") == 0)
        return writeTo(stderr);

    // Written beside the destination and renamed over it when complete, so that a failed
    // write never leaves a half-written configuration.
    int error = 0;
    switch (bc_replace_file(
        destination, [this](std::FILE* out) { return writeTo(out); }, error)) {
    case BcReplaceResult::WRITTEN:
        return true;
    case BcReplaceResult::CANNOT_CREATE:
        setError(bcFormat("could not create '%s' (%s)", destination, systemError(error).c_str()));
        return false;
    case BcReplaceResult::CANNOT_WRITE:
        break;
    }
    setError(bcFormat("could not write '%s' (%s)", destination, systemError(error).c_str()));
    return false;
}
