/*
 * Replaces a file through a temporary beside it, and reads whole files back. A write first sweeps
 * temporaries left by dead processes, once per target path, then fills its own temporary, syncs
 * it, renames it over the target and syncs the folder. Durability rests on that order, so the
 * steps must not be swapped. The sweep knows leftovers by the process id that ends their names, so
 * the name built for writing and the prefix used for sweeping have to match.
 */
#include "platform/durable_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace quorrel {

namespace {
bool Fail(std::string* error, const std::string& what, const std::string& path) {
    // Reads errno, so callers report before close or unlink, which may overwrite it.
    if (error)
        *error = what + " " + path + ": " + std::strerror(errno);
    return false;
}

bool SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

namespace {

// Whether the process `pid` still runs (a process of another user counts as running).
bool ProcessRuns(long pid) {
    // Signal 0 only tests for existence. Zero and negative ids address process groups, hence the
    // check on pid first.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

// Sweeps a target's stale temporaries the first time this process writes it.
void SweepOnce(const std::filesystem::path& target) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(target.string()).second)
        return;
    const std::filesystem::path folder = target.parent_path();
    RemoveLeftoversOfDeadProcesses(folder.empty() ? "." : folder.string(), target.filename().string() + ".tmp");
}

} // namespace

int RemoveLeftoversOfDeadProcesses(const std::string& folder, const std::string& prefix) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // At most nine digits pass, so the number stays within 999999999 and fits even a 32-bit
        // long. With prefix "a.tmp", "a.tmp412" goes on and a bare "a.tmp" does not.
        if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() - prefix.size() > 9)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::stol(digits);
        if (pid == long(::getpid()) || ProcessRuns(pid))
            continue;
        std::error_code removeError;
        if (fs::remove_all(entry.path(), removeError) > 0)
            ++removed;
    }
    return removed;
}

bool WriteFileDurably(const std::string& path, std::string_view contents, std::string* error) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty())
        fs::create_directories(folder, ec);
    SweepOnce(target);
    // The temporary name carries the process id so that two processes never write one temporary file.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(error, "Cannot create", temp);
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        // write may take fewer bytes than asked: if it takes 4 of 10, the next turn sends 6 from
        // data + 4.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(error, "Cannot write", temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the target name
    // on an incomplete file.
    if (::fsync(fd) != 0) {
        Fail(error, "Cannot sync", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Fail(error, "Cannot replace", path);
        ::unlink(temp.c_str());
        return false;
    }
    // Without this the rename itself may not survive a power cut.
    if (!SyncFolder(folder))
        return Fail(error, "Cannot sync folder of", path);
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream buffer;
    // For an empty file this sets failbit on buffer, not on in, so the result is an empty string
    // and not nullopt.
    buffer << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return buffer.str();
}

} // namespace quorrel
