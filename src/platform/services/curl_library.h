#pragma once
// The HTTP client library (libcurl), opened the first time an HTTP backend starts. Runs that never talk to an
// HTTP backend (offline, the local backend, every test world) never map it, nor the TLS, HTTP/2, LDAP, SSH and
// Kerberos libraries it pulls in: that is about a quarter of a headless run's memory.
#include <string>

#include <curl/curl.h>

namespace quorrel {

struct CurlLibrary {
    CURLcode (*GlobalInit)(long flags) = nullptr;
    CURL* (*EasyInit)() = nullptr;
    void (*EasyCleanup)(CURL* easy) = nullptr;
    void (*EasyReset)(CURL* easy) = nullptr;
    CURLcode (*EasySetopt)(CURL* easy, CURLoption option, ...) = nullptr;
    CURLcode (*EasyPerform)(CURL* easy) = nullptr;
    CURLcode (*EasyGetinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
    const char* (*EasyStrerror)(CURLcode code) = nullptr;
    curl_slist* (*SlistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*SlistFreeAll)(curl_slist* list) = nullptr;
};

// The file the library is opened from (found the way the system finds any shared library).
extern const char* const CurlLibraryFile;

// The library opened and started once per process (later calls return the same); nullptr when it cannot be,
// with `problem` naming the library and why.
const CurlLibrary* UseCurlLibrary(std::string& problem);

// Opens `file` and finds every function the client calls; nullptr and `problem` when one is missing or the
// library is older than the client needs. Never closed: the process keeps it to the end.
const CurlLibrary* OpenCurlLibrary(const std::string& file, std::string& problem);

} // namespace quorrel
