#pragma once

#include <cstdint>
#include <string>

class BcContext;

// The minor-code text files "qel<block>.txt", one per block of 4096 codes, read on demand and
// kept in a small cache. Without a file in the library's folder, the library's own block has
// its built-in texts.
class CiMinorTexts {
public:
    static constexpr int CACHE_SIZE = 4;

    CiMinorTexts() = default;
    ~CiMinorTexts();
    CiMinorTexts(const CiMinorTexts&) = delete;
    CiMinorTexts& operator=(const CiMinorTexts&) = delete;

    static CiMinorTexts& instance();

    // The store of a block (code >> 12), read on first use; null while it is being read.
    BcContext* store(std::uint32_t block);
    // The text under (section, key) in the block's file, or null.
    const char* lookup(std::uint32_t block, const char* section, const char* key);
    // Cache slot holding the block, or -1.
    int slot_of(std::uint32_t block) const;

    // The folder holding the locale folders; by default the one of the ORB's library. The
    // cache holds files of the old folder, so a new folder empties it.
    void set_directory(const std::string& directory);
    std::string directory() const;
    std::string file_path(std::uint32_t block) const;

private:
    struct Entry {
        bool used = false;
        std::uint32_t block = 0;
        BcContext* store = nullptr;
    };
    Entry m_entries[CACHE_SIZE];
    std::string m_directory;
};
