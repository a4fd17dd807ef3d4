/*
 * Finds the words for a minor code in text files that are loaded block by block and cached. lookup
 * asks store for the block's texts; store returns a cached entry or claims a slot, reads the file
 * named by file_path and, if the library's own folder has no readable file for the library's
 * block, fills in the built-in table instead. The four cache slots are the shared state. A store
 * belongs to its slot and is deleted when the slot is reused or the directory changes, so pointers
 * to it must not be kept across such calls.
 */
#include "CiMinorTexts.h"

#include "BcContext.h"
#include "BcDynLib.h"
#include "BcSystem.h"
#include "BcTracer.h"
#include "CiMinorCodes.h"

#include <string>

namespace {
BcTraceGroup s_minorTextsBase("CiBase");

// One text of the built-in table, addressed like an entry of a text file. A BAD_INV_ORDER with the
// code 0x51450046, for example, has the block 0x51450 and the low bits 0x046, which is 70, so its
// text stands under "CORBA_BAD_INV_ORDER" and "70".
struct BuiltinText {
    const char* section;
    const char* key; // the low 12 bits of the minor code in decimal
    const char* text;
};

// The texts of the library's own minor codes (block 0x51450), used when the library's folder
// holds no text file of that block: every failure the library raises has words for the user.
const BuiltinText BUILTIN[] = {
    {"CORBA_COMM_FAILURE", "1", "the request could not be written to the gateway"},
    {"CORBA_COMM_FAILURE", "2", "the connection to the gateway was lost"},
    {"CORBA_COMM_FAILURE", "11", "the gateway's answer is not a valid GIOP message"},
    {"CORBA_COMM_FAILURE", "15", "no connection to the gateway could be made"},
    {"CORBA_COMM_FAILURE", "112", "the secure (TLS) connection to the gateway failed"},
    {"CORBA_COMM_FAILURE", "113",
     "the gateway's certificate is not trusted (its certificate authority is unknown)"},
    {"CORBA_COMM_FAILURE", "114", "the gateway's certificate has expired or is not yet valid"},
    {"CORBA_COMM_FAILURE", "115", "the gateway's certificate was issued for another host"},
    {"CORBA_COMM_FAILURE", "116",
     "the connection was refused: nothing answers at the gateway's or the proxy's address"},
    {"CORBA_COMM_FAILURE", "117", "the gateway's or the proxy's host name could not be resolved"},
    {"CORBA_COMM_FAILURE", "118", "the proxy refused the connection to the gateway"},
    {"CORBA_COMM_FAILURE", "119", "the gateway did not answer in time"},
    {"CORBA_COMM_FAILURE", "120", "the gateway answered with an HTTP error"},
    {"CORBA_COMM_FAILURE", "121", "the gateway's answer is not a valid HTTP reply"},
    {"CORBA_COMM_FAILURE", "122", "the gateway's address is not a valid http or https URL"},
    {"CORBA_COMM_FAILURE", "124", "the gateway did not take the request in time"},
    {"CORBA_COMM_FAILURE", "125",
     "the connection to the gateway was lost while the request was written"},
    {"CORBA_COMM_FAILURE", "126",
     "the gateway closed the connection before answering; the request was not carried out"},
    {"CORBA_COMM_FAILURE", "127",
     "the gateway forwarded the request to another server; it was not carried out"},
    {"CORBA_COMM_FAILURE", "128",
     "the gateway's or the proxy's address has a port or an IPv4 address out of range"},
    {"CORBA_COMM_FAILURE", "129",
     "the gateway's or the proxy's address has a number with a leading zero or in another "
     "form than decimal, which is ambiguous"},
    {"CORBA_COMM_FAILURE", "130",
     "the gateway's or the proxy's address contains a control character"},
    {"CORBA_COMM_FAILURE", "131", "the gateway's or the proxy's port is not a number"},
    {"CORBA_COMM_FAILURE", "132",
     "the SOCKS proxy's rules do not allow the connection to the gateway"},
    {"CORBA_COMM_FAILURE", "133",
     "the SOCKS proxy asks for GSS-API authentication, which is not supported"},
    {"CORBA_COMM_FAILURE", "134", "the proxy did not answer in time"},
    {"CORBA_BAD_PARAM", "123",
     "the gateway's address uses plain http: a login is sent over https only"},
    {"CORBA_BAD_PARAM", "135",
     "the setting ConnectTimeout is not a number of milliseconds from 100 to 86400000 in "
     "decimal digits"},
    {"CORBA_BAD_PARAM", "136",
     "the setting SSLHandshakeTimeout is not a number of milliseconds from 100 to 86400000 in "
     "decimal digits"},
    {"CORBA_BAD_PARAM", "137",
     "the setting ProxyHandshakeTimeout is not a number of milliseconds from 100 to 86400000 in "
     "decimal digits"},
    {"CORBA_BAD_PARAM", "138",
     "the setting ReplyTimeout is not a number of milliseconds from 100 to 86400000 in decimal "
     "digits"},
    {"CORBA_BAD_PARAM", "139",
     "the setting ReplyTotalTimeout is not a number of milliseconds from 100 to 86400000 in "
     "decimal digits"},
    {"CORBA_BAD_PARAM", "140",
     "the setting VerifyDepth is not a number from 0 to 100 in decimal digits, or in "
     "hexadecimal digits after 0x"},
    {"CORBA_BAD_PARAM", "141",
     "the setting SSLTimeout is not a number of seconds from 1 to 86400 in decimal digits"},
    {"CORBA_BAD_PARAM", "142",
     "the setting sock_max_receive is not a number of octets from 0 to 2147483647 in decimal "
     "digits"},
    {"CORBA_BAD_PARAM", "9", "a null string cannot be sent"},
    {"CORBA_BAD_PARAM", "32", "the ORB option -ORB_CFGappId has no value"},
    {"CORBA_BAD_PARAM", "35", "the object has no sub-id"},
    {"CORBA_BAD_PARAM", "36", "the ORB option -ORB_CFGfile has no value"},
    {"CORBA_BAD_PARAM", "37", "the ORB option -ORB_CFGtitle has no value"},
    {"CORBA_BAD_PARAM", "44", "the object already has another sub-id"},
    {"CORBA_BAD_PARAM", "50", "sequence index out of range"},
    {"CORBA_BAD_PARAM", "52", "enumeration value out of range"},
    {"CORBA_BAD_PARAM", "53", "text longer than its bound"},
    {"CORBA_BAD_PARAM", "56", "union member not selected by its discriminator"},
    {"CORBA_BAD_PARAM", "57", "the ORB option -ORB_CFGhost has no value"},
    {"CORBA_BAD_PARAM", "58", "the ORB option -ORB_CFGport has no value"},
    {"CORBA_BAD_PARAM", "59", "the ORB option -ORB_CFGappVer has no value"},
    {"CORBA_BAD_PARAM", "60", "the ORB option -ORB_CFGappInst has no value"},
    {"CORBA_BAD_PARAM", "61", "the ORB option -ORB_CFGbaseDn has no value"},
    {"CORBA_MARSHAL", "49", "the data received does not have its announced size"},
    {"CORBA_INV_OBJREF", "7", "the object reference has no usable profile"},
    {"CORBA_INITIALIZE", "6", "an ORB was requested for an unsupported framework version"},
    {"CORBA_INITIALIZE", "12", "a configuration file could not be loaded"},
    {"CORBA_NO_RESOURCES", "1", "the ORB's factory library could not be loaded"},
    {"CORBA_NO_RESOURCES", "8", "the ORB factory returned no ORB"},
    {"CORBA_INTERNAL", "32", "an operation this client ORB does not implement was called"},
    {"CORBA_INTERNAL", "258", "the connection's stream failed"},
    {"CORBA_INTERNAL", "260", "a connection could not be accepted"},
    {"CORBA_INTERNAL", "277", "the connection ended while an answer was awaited"},
    {"CORBA_BAD_INV_ORDER", "70", "an object without a reference cannot be written as text"},
};
// The upper 20 bits of the library's codes: 0x51450007 >> 12 gives 0x51450.
constexpr std::uint32_t BUILTIN_BLOCK = 0x51450;
} // namespace

CiMinorTexts::~CiMinorTexts() {
    for (Entry& entry : m_entries)
        delete entry.store;
}

// Setting the same folder again keeps the cache. A different one deletes the stores, so a
// BcContext obtained earlier from store() is no longer valid afterwards.
void CiMinorTexts::set_directory(const std::string& directory) {
    if (directory == m_directory)
        return;
    for (Entry& entry : m_entries) {
        delete entry.store;
        // Resetting the whole entry also clears used; otherwise slot_of would still find the
        // block, with a null store.
        entry = Entry();
    }
    m_directory = directory;
}

// The one shared instance is built on the first call and lives until the program ends, and its
// cached stores with it.
CiMinorTexts& CiMinorTexts::instance() {
    static CiMinorTexts texts;
    return texts;
}

// A folder given to set_directory wins. Without one the folder of the library is looked up on each
// call, and the current directory stands in when it is not found.
std::string CiMinorTexts::directory() const {
    if (!m_directory.empty())
        return m_directory;
    char* folder = BcDynLib::library_folder("qelkrn", 32);
    if (!folder) {
        BcTracer::global()->trace(s_minorTextsBase, TRACE_DBG_LO,
                                  "_qel_minor_texts: could not find location of qel library");
        return ".";
    }
    std::string result = folder;
    // The folder name was allocated for this call, so it is freed once the string holds a copy.
    BcSystem::free(&folder);
    return result;
}

// The block is written as at least five lower-case hexadecimal digits: with the folder "/opt/q",
// block 0x51450 gives "/opt/q/C/qel51450.txt" and block 0x12 gives "/opt/q/C/qel00012.txt".
std::string CiMinorTexts::file_path(std::uint32_t block) const {
    return bcFormat("%s/%s/%s", directory().c_str(), "C",
                    bcFormat("qel%05lx.txt", static_cast<unsigned long>(block)).c_str());
}

// used has to be tested along with the number, because an empty entry has block 0 and would
// otherwise pass for a cached block 0.
int CiMinorTexts::slot_of(std::uint32_t block) const {
    for (int i = 0; i < CACHE_SIZE; ++i)
        if (m_entries[i].used && m_entries[i].block == block)
            return i;
    return -1;
}

// Returns the block's store, which stays owned by the cache. On a miss the order is: choose a
// slot, claim it, fill a new store, then put that store into the slot.
BcContext* CiMinorTexts::store(std::uint32_t block) {
    int slot = slot_of(block);
    if (slot >= 0)
        return m_entries[slot].store;
    // The last slot is the fallback when all are taken. With four blocks cached, a fifth replaces
    // the one in slot 3, and so does a sixth, while slots 0 to 2 keep their blocks until the
    // directory changes.
    slot = CACHE_SIZE - 1;
    for (int i = 0; i < CACHE_SIZE; ++i)
        if (!m_entries[i].used) {
            slot = i;
            break;
        }
    Entry& entry = m_entries[slot];
    // Does nothing for a free slot, whose store is null; otherwise the replaced block's texts go
    // away here.
    delete entry.store;
    // Claimed before reading: a lookup nested in the read finds nothing, a failed read
    // stays cached as an empty store.
    entry.used = true;
    entry.block = block;
    entry.store = nullptr;
    auto* store = new BcContext();
    std::string path = file_path(block);
    BcTracer::global()->trace(s_minorTextsBase, TRACE_DBG_LO,
                              "Looking for exception text file '%s' (locale source %s)",
                              path.c_str(), "default");
    // A missing file is no error. The store then stays empty, or gets the built-in texts, and is
    // cached either way, so the file is not looked for again while the block keeps its slot.
    if (BcSystem::is_readable(path.c_str())) {
        if (store->load(path.c_str()))
            BcTracer::global()->trace(s_minorTextsBase, TRACE_DBG_LO,
                                      "using %s as description file for exception minor codes",
                                      path.c_str());
        else
            BcTracer::global()->trace(s_minorTextsBase, TRACE_WARN,
                                      "can't load minor description file %s", path.c_str());
    } else if (m_directory.empty() && block == BUILTIN_BLOCK) {
        // A folder chosen with set_directory gets exactly its own files.
        for (const BuiltinText& text : BUILTIN)
            store->set_value(text.section, text.key, text.text);
        // A proxy's refusal of CONNECT, with the status it answered.
        for (int status = 100; status <= 599; ++status)
            store->set_value(
                "CORBA_COMM_FAILURE",
                std::to_string(CiTransportMinor::proxy_refused(status) & 0xFFFu).c_str(),
                bcFormat("the proxy refused the connection to the gateway (HTTP status %d)", status)
                    .c_str());
    }
    // Set only after the store is filled, so a nested lookup sees null and never a half-filled
    // store.
    entry.store = store;
    return store;
}

const char* CiMinorTexts::lookup(std::uint32_t block, const char* section, const char* key) {
    BcContext* texts = store(block);
    // The store is null when this lookup is nested in the reading of the same block; the caller
    // then gets no text instead of an endless recursion.
    return texts ? texts->get_value(section, key) : nullptr;
}
