/*
 * Loads shared libraries from the folder of the module holding this code, resolves functions in
 * them and keeps lists of library objects. The constructor turns a plain name into a file name and
 * calls load, which may also run an init function. Failures are kept as text: error_text gives the
 * failed step and system_error_text the detail from loading. resolve works only between a
 * successful open and unload.
 */
#include "BcDynLib.h"

#include "BcBaseMemory.h"
#include "BcDynString.h"
#include "BcSystem.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unistd.h>

namespace {

char* newText(const std::string& text) {
    return BcSystem::strdup(text.c_str());
}

// "/usr/lib/libx.so" gives "/usr/lib"; a name without a separator gives an empty string.
std::string folderOf(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string programPath() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    // readlink does not terminate the text, so the returned length sets its end.
    return std::string(buffer, static_cast<std::size_t>(n));
}

// Path of the module that holds this code: the shared library, or the program it is linked
// into.
std::string ownModulePath() {
    Dl_info info{};
    // For the main program dladdr can report a relative name, which depends on the working
    // directory, so only an absolute one is used. realpath then follows links to the folder of the
    // real file.
    if (::dladdr(reinterpret_cast<void*>(&ownModulePath), &info) && info.dli_fname &&
        info.dli_fname[0] == '/') {
        char resolved[PATH_MAX];
        if (::realpath(info.dli_fname, resolved))
            return resolved;
    }
    return programPath();
}

BcDynLibManager* s_manager = nullptr;

} // namespace

BcDynLib::BcDynLib(const char* name, int version, const char* initFunction, void* initArgument,
                   BcMemory* manager) {
    BcMemory* memory = manager ? manager : BcBaseMemory::instance();
    m_error = new (memory) BcDynString("", 0, memory);
    m_systemError = new (memory) BcDynString("", 0, memory);
    m_fileName = new (memory) BcDynString("", 0, memory);
    // The result of load is not passed on, so a caller checks error_text. Without a name nothing
    // is loaded yet.
    if (name) {
        char* fileName = library_file_name(name, version);
        m_fileName->assign(fileName);
        load(fileName, initFunction, initArgument);
        BcSystem::free(&fileName);
    }
}

BcDynLib::~BcDynLib() {
    // Must come before the deletes, since unload still uses m_fileName.
    if (m_loaded)
        unload();
    delete m_error;
    delete m_systemError;
    delete m_fileName;
}

const char* BcDynLib::error_text() const {
    return m_error->c_str();
}
const char* BcDynLib::system_error_text() const {
    return m_systemError->c_str();
}
const char* BcDynLib::file_name() const {
    return m_fileName->c_str();
}

// "abc" gives "libabc.so", while "gssapi" gets no prefix. The version has no effect on the name.
// The caller frees the result with BcSystem::free.
char* BcDynLib::library_file_name(const char* name, int) {
    if (!name)
        return nullptr;
    if (std::strcmp(name, "gssapi") == 0)
        return newText(std::string(name) + ".so");
    return newText("lib" + std::string(name) + ".so");
}

char* BcDynLib::own_folder() {
    std::string folder = folderOf(ownModulePath());
    return folder.empty() ? nullptr : newText(folder);
}

char* BcDynLib::library_folder(const char* name, int version) {
    std::string path;
    char* fileName = library_file_name(name, version);
    char* folder = own_folder();
    if (fileName && folder) {
        std::string candidate = std::string(folder) + "/" + fileName;
        // RTLD_NOLOAD gives a handle only if the library is already loaded. It still adds a
        // reference, which dlclose gives back, and the path is copied before that.
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            link_map* map = nullptr;
            if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
                path = map->l_name;
            ::dlclose(handle);
        }
    }
    BcSystem::free(&fileName);
    BcSystem::free(&folder);
    // A library that is not loaded yields the program's folder instead.
    if (path.empty())
        path = programPath();
    if (path.empty())
        return nullptr;
    return newText(folderOf(path));
}

bool BcDynLib::load(const char* fileName, const char* initFunction, void* initArgument) {
    m_error->assign("");
    m_systemError->assign("");
    if (m_loaded)
        unload();
    // Set after unload, which clears the name.
    m_fileName->assign(fileName);
    // Libraries are loaded only from this library's own folder, never through the search
    // path and never from a folder named in the name.
    char* folder = own_folder();
    // A slash would lead out of the folder, so "../x.so" is refused before dlopen sees it.
    if (!fileName || !*fileName || std::strchr(fileName, '/') || std::strcmp(fileName, "..") == 0 ||
        !folder) {
        m_error->assign("library not open");
        m_systemError->assign(bcFormat("'%s' is not a library file name in the library folder",
                                       fileName ? fileName : "<NULL>")
                                  .c_str());
        BcSystem::free(&folder);
        return false;
    }
    std::string path = std::string(folder) + "/" + fileName;
    BcSystem::free(&folder);
    ::dlerror();
    // RTLD_NOW makes missing symbols fail here instead of at a later call, and RTLD_LOCAL keeps
    // this library's symbols from being used to resolve those of others.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* text = ::dlerror();
        m_systemError->assign(text ? text : "unknown error");
        m_error->assign("library not open");
        return false;
    }
    // Set before the init step because resolve refuses to work otherwise. If the init function is
    // missing, load returns false but the library stays open.
    m_loaded = true;
    if (!initFunction)
        return true;
    void* function = resolve(initFunction);
    if (!function)
        return false;
    // A null argument selects the form without parameters, so the init function must match what
    // the caller passes.
    if (initArgument)
        reinterpret_cast<void (*)(void*)>(function)(initArgument);
    else
        reinterpret_cast<void (*)()>(function)();
    return true;
}

void* BcDynLib::resolve(const char* functionName) {
    m_error->assign("");
    if (!m_loaded) {
        m_error->assign("library not open");
        return nullptr;
    }
    if (functionName) {
        ::dlerror();
        // No "_name@bytes" forms: a dynamic ELF symbol cannot carry an "@" in its name.
        if (void* function = ::dlsym(m_handle, functionName))
            return function;
    }
    m_error->assign(bcFormat("could not resolve function '%s' in '%s'",
                             functionName ? functionName : "<NULL>", m_fileName->c_str())
                        .c_str());
    return nullptr;
}

// Functions resolved earlier must not be called afterwards. Repeated calls do nothing and also
// return true.
bool BcDynLib::unload() {
    if (m_loaded) {
        if (m_fileName->length() > 0 && m_handle)
            ::dlclose(m_handle);
        m_handle = nullptr;
        m_loaded = false;
        m_fileName->assign("");
    }
    return true;
}

// The manager argument counts only in the call that creates the object.
BcDynLibManager* BcDynLibManager::instance(BcMemory* manager) {
    if (!s_manager)
        s_manager = new (manager ? manager : BcBaseMemory::instance()) BcDynLibManager();
    return s_manager;
}

void BcDynLibManager::add(BcDynLib* library) {
    if (!library)
        return;
    // The lists run through the library's own next pointer, so a library can be in one list at a
    // time; adding the first entry again would link it to itself.
    library->next = m_registered;
    m_registered = library;
}

// Moves the library to the removed list without unloading or deleting it. Walking the links rather
// than the entries lets the first entry be cut out like the others; an unknown library changes
// nothing.
void BcDynLibManager::remove(BcDynLib* library) {
    for (BcDynLib** link = &m_registered; *link; link = &(*link)->next) {
        if (*link == library) {
            *link = library->next;
            library->next = m_removed;
            m_removed = library;
            return;
        }
    }
}
