#include "CiMinorTexts.h"

#include "BcContext.h"
#include "BcDynLib.h"
#include "BcSystem.h"
#include "BcTracer.h"

namespace {
BcTraceGroup s_minorTextsBase("CiBase");
} // namespace

CiMinorTexts::~CiMinorTexts() {
    for (Entry& entry : m_entries)
        delete entry.store;
}

void CiMinorTexts::set_directory(const std::string& directory) {
    if (directory == m_directory)
        return;
    for (Entry& entry : m_entries) {
        delete entry.store;
        entry = Entry();
    }
    m_directory = directory;
}

CiMinorTexts& CiMinorTexts::instance() {
    static CiMinorTexts texts;
    return texts;
}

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
    BcSystem::free(&folder);
    return result;
}

std::string CiMinorTexts::file_path(std::uint32_t block) const {
    return bcFormat("%s/%s/%s", directory().c_str(), "C",
                    bcFormat("qel%05lx.txt", static_cast<unsigned long>(block)).c_str());
}

int CiMinorTexts::slot_of(std::uint32_t block) const {
    for (int i = 0; i < CACHE_SIZE; ++i)
        if (m_entries[i].used && m_entries[i].block == block)
            return i;
    return -1;
}

BcContext* CiMinorTexts::store(std::uint32_t block) {
    int slot = slot_of(block);
    if (slot >= 0)
        return m_entries[slot].store;
    slot = CACHE_SIZE - 1;
    for (int i = 0; i < CACHE_SIZE; ++i)
        if (!m_entries[i].used) {
            slot = i;
            break;
        }
    Entry& entry = m_entries[slot];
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
    if (BcSystem::is_readable(path.c_str())) {
        if (store->load(path.c_str()))
            BcTracer::global()->trace(s_minorTextsBase, TRACE_DBG_LO,
                                      "using %s as description file for exception minor codes",
                                      path.c_str());
        else
            BcTracer::global()->trace(s_minorTextsBase, TRACE_WARN,
                                      "can't load minor description file %s", path.c_str());
    }
    entry.store = store;
    return store;
}

const char* CiMinorTexts::lookup(std::uint32_t block, const char* section, const char* key) {
    BcContext* texts = store(block);
    return texts ? texts->get_value(section, key) : nullptr;
}
