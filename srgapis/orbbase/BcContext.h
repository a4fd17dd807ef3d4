/*
 * Answers text lookups from its own keys, from an optional parent context and from fallback
 * sections. Values are stored as strings; the typed methods convert on the way in and out. The
 * getters report a missing value with null or false, so callers supply their own defaults. load
 * and save return false on failure and last_error then gives the reason.
 */
#pragma once

#include "BcMemoryObject.h"
#include "BcThreadLock.h"

#include <cstddef>
#include <cstdio>
#include <string>

class BcDynString;
class BcHashTable;
class BcHtEhBcStringCopy;
class BcHtEhBcStringList;
class BcStringSequence;

// The configuration store: text values addressed by section and name (keys compared without
// regard to case), read from INI text, looked up with fallbacks and written back.
class BcContext : public BcMemoryObject {
public:
    explicit BcContext(BcMemory* manager = nullptr);
    ~BcContext() override;
    BcContext(const BcContext&) = delete;
    BcContext& operator=(const BcContext&) = delete;

    virtual const char* get_value(const char* section, const char* name);
    virtual bool get_long(const char* section, const char* name, long& value);
    virtual bool get_ulong(const char* section, const char* name, unsigned long& value);
    virtual bool get_double(const char* section, const char* name, double& value);
    virtual bool get_boolean(const char* section, const char* name, int& value);
    virtual void set_value(const char* section, const char* name, const char* value);
    virtual void set_long(const char* section, const char* name, long value);
    virtual void set_ulong(const char* section, const char* name, unsigned long value);
    virtual void set_double(const char* section, const char* name, double value);
    virtual void set_boolean(const char* section, const char* name, int value);
    virtual void remove_value(const char* section, const char* name);
    virtual void set_values(const char* section, const BcStringSequence& pairs);
    // The sequence stays with the context; names and values alternate in it.
    virtual BcStringSequence* get_section(const char* section);
    virtual bool has_section(const char* section);
    virtual void remove_section(const char* section);
    virtual bool load(const char* fileName);
    virtual bool save(const char* destination);
    virtual void attach_child(BcContext* child);

    // Reads INI text from an open stream; fileName only names it in error texts.
    bool load_stream(const char* fileName, std::FILE* stream);

    const char* last_error() const;
    BcContext* parent() const { return m_parent; }

    // The normalised key section::name: lower case, outer white space removed.
    static std::string normalised_key(const char* section, const char* name);

private:
    // traced false skips both the trace output and the import from the environment.
    const char* lookup(const char* section, const char* name, bool traced);
    const char* ownLookup(const std::string& key);
    bool isSecret(const char* section, const char* name);
    bool writeTo(std::FILE* out);
    void setError(const std::string& text);
    bool expandReferences(const char* fileName, long line, std::string& value);

    // Normalised section::name to value; the table lookups use.
    BcHashTable* m_keys;
    BcHtEhBcStringCopy* m_keyHandler;
    // Normalised section name to its BcStringSequence of names and values.
    BcHashTable* m_sections;
    BcHtEhBcStringList* m_sectionHandler;
    // Section names in the order first set, which save follows; removing a section leaves its name
    // here.
    BcStringSequence* m_sectionNames;
    BcDynString* m_lastError;
    // Not deleted by this context; set by the parent's attach_child.
    BcContext* m_parent = nullptr;
    // Guards the changes to m_keys and m_sections, and single key lookups.
    BcThreadLock m_lock;
    BcMemory* m_manager;
};
