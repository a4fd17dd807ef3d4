#pragma once

#include "BcMemoryObject.h"

class BcDynString;

// A shared library loaded by its short name from the library's own folder, its functions
// found by name, and readable error texts.
class BcDynLib : public BcMemoryObject {
public:
    using InitFunction = void (*)();

    BcDynLib(const char* name, int version, const char* initFunction = nullptr,
             void* initArgument = nullptr, BcMemory* manager = nullptr);
    ~BcDynLib() override;
    BcDynLib(const BcDynLib&) = delete;
    BcDynLib& operator=(const BcDynLib&) = delete;

    bool load(const char* fileName, const char* initFunction, void* initArgument);
    void* resolve(const char* functionName);
    bool unload();

    bool loaded() const { return m_loaded; }
    const char* error_text() const;
    const char* system_error_text() const;
    const char* file_name() const;

    // "lib<name>.so"; "gssapi" keeps its own name without the prefix.
    static char* library_file_name(const char* name, int version);
    // Folder of the loaded library whose file name follows the rule, else of the program
    // holding this code; a new text, or null.
    static char* library_folder(const char* name, int version);
    // The folder every library is loaded from: the one holding this code.
    static char* own_folder();

    BcDynLib* next = nullptr;

private:
    bool m_loaded = false;
    BcDynString* m_error;
    BcDynString* m_systemError;
    void* m_handle = nullptr;
    BcDynString* m_fileName;
};

// The process-wide lists of libraries that stay loaded.
class BcDynLibManager : public BcMemoryObject {
public:
    static BcDynLibManager* instance(BcMemory* manager = nullptr);
    void add(BcDynLib* library);
    void remove(BcDynLib* library);
    BcDynLib* registered() const { return m_registered; }
    BcDynLib* removed() const { return m_removed; }

private:
    BcDynLib* m_registered = nullptr;
    BcDynLib* m_removed = nullptr;
};
