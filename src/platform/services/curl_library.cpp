/*
 * Loads libcurl at run time and fills a table of pointers to its functions. OpenCurlLibrary opens
 * a file, looks up the functions and checks the version; UseCurlLibrary does this once for the
 * process, runs curl's global start-up and hands the same table, or the same problem, to later
 * callers.
 */
#include "platform/services/curl_library.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace quorrel {

#ifdef __APPLE__
const char* const CurlLibraryFile = "libcurl.4.dylib";
#else
const char* const CurlLibraryFile = "libcurl.so.4";
#endif

namespace {

// CURLOPT_PROTOCOLS_STR, which keeps the client to http and https, came with 7.85.0.
constexpr unsigned OldestVersion = 0x075500;

// Keeps the first name not found, so the lookups can run one after another and be judged once at
// the end.
template <class Function> bool Find(void* handle, const char* name, Function& target, std::string& missing) {
    target = reinterpret_cast<Function>(dlsym(handle, name));
    if (!target && missing.empty())
        missing = name;
    return target != nullptr;
}

} // namespace

const CurlLibrary* OpenCurlLibrary(const std::string& file, std::string& problem) {
    // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps curl's
    // symbols out of the lookups of other libraries.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        problem = "the HTTP client library " + file + " could not be opened: " + (why ? why : "not found");
        return nullptr;
    }
    auto library = std::make_unique<CurlLibrary>();
    std::string missing;
    curl_version_info_data* (*versionInfo)(CURLversion) = nullptr;
    Find(handle, "curl_version_info", versionInfo, missing);
    Find(handle, "curl_global_init", library->GlobalInit, missing);
    Find(handle, "curl_easy_init", library->EasyInit, missing);
    Find(handle, "curl_easy_cleanup", library->EasyCleanup, missing);
    Find(handle, "curl_easy_reset", library->EasyReset, missing);
    Find(handle, "curl_easy_setopt", library->EasySetopt, missing);
    Find(handle, "curl_easy_perform", library->EasyPerform, missing);
    Find(handle, "curl_easy_getinfo", library->EasyGetinfo, missing);
    Find(handle, "curl_easy_strerror", library->EasyStrerror, missing);
    Find(handle, "curl_slist_append", library->SlistAppend, missing);
    Find(handle, "curl_slist_free_all", library->SlistFreeAll, missing);
    // This must come before versionInfo is called, as that pointer too is null when its name was
    // not found.
    if (!missing.empty()) {
        problem = "the HTTP client library " + file + " has no " + missing;
        dlclose(handle);
        return nullptr;
    }
    const curl_version_info_data* version = versionInfo(CURLVERSION_NOW);
    // version_num holds major, minor and patch in one byte each, so 7.85.0 is 0x07, 0x55, 0x00 and
    // a plain comparison orders versions.
    if (!version || version->version_num < OldestVersion) {
        problem = "the HTTP client library " + file + " is version " +
                  (version && version->version ? version->version : "unknown") + "; 7.85.0 or later is needed";
        dlclose(handle);
        return nullptr;
    }
    return library.release();
}

const CurlLibrary* UseCurlLibrary(std::string& problem) {
    static std::once_flag opened;
    static const CurlLibrary* library = nullptr;
    static std::string openProblem;
    // Concurrent first callers wait here for the one attempt. A failure is kept like a success and
    // not tried again, and afterwards the statics are only read, so they need no lock.
    std::call_once(opened, [] {
        library = OpenCurlLibrary(CurlLibraryFile, openProblem);
        if (library && library->GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            openProblem = std::string("the HTTP client library ") + CurlLibraryFile + " did not start";
            library = nullptr;
        }
    });
    problem = openProblem;
    return library;
}

} // namespace quorrel
