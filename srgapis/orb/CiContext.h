#pragma once

#include "CiBaseObj.h"

#include <string>

class BcContext;
class BcMemory;
class CORBA_StringSeq;
class CiCurrent;

// The ORB's view of its configuration: a traced front over a configuration store, with the
// default section of the process state, typed reads and stores stacked from several files.
class CiContext : public CiBaseObj {
public:
    // The base configuration from a table of texts read three at a time as (section, name,
    // value) and ended by a null entry; null is an empty table.
    CiContext(CiCurrent* current, const char* const* table, BcMemory* memory = nullptr);
    ~CiContext() override;
    CiContext(const CiContext&) = delete;
    CiContext& operator=(const CiContext&) = delete;

    const char* qel_get_value(CiCurrent* current, const char* section, const char* name);
    // "section::name"; a key without "::" is a name in the default section.
    const char* qel_get_value(CiCurrent* current, const char* key);
    bool qel_get_long(CiCurrent* current, const char* section, const char* name, long& value);
    bool qel_get_long(CiCurrent* current, const char* name, long& value);
    bool qel_get_boolean(CiCurrent* current, const char* section, const char* name, int& value);
    bool qel_get_boolean(CiCurrent* current, const char* name, int& value);
    void qel_set_value(CiCurrent* current, const char* section, const char* name,
                       const char* value);
    void qel_set_unsigned(CiCurrent* current, const char* section, const char* name, bool flag);
    void qel_get_section(CiCurrent* current, const char* section, CORBA_StringSeq& pairs);

    // A child over a new store that falls back to this one, loaded from the file; the child
    // is returned with one reference taken.
    CiContext* _new_child(CiCurrent* current, const char* fileName);
    void _load_from(CiCurrent* current, const char* fileName);
    void _save_to(CiCurrent* current, const char* destination);

    BcContext* store() const { return m_store; }
    CiContext* parent() const { return m_parent; }
    const char* name() const { return m_name; }

private:
    CiContext(const char* fileName, CiContext* parent, BcMemory* memory);
    const char* defaultSection(CiCurrent* current) const;
    std::string shown(const char* section, const char* name, const char* value);

    BcMemory* m_memory;
    char* m_name = nullptr;
    CiContext* m_parent = nullptr;
    BcContext* m_store = nullptr;
};
