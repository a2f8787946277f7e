/*
 * Reads whole files and replaces them atomically using POSIX calls. WriteFileDurably fills a
 * temporary file beside the target, syncs it, renames it over the target and then syncs the
 * folder. That order matters, because the rename must not reach the disk before the data. The
 * helpers report through errno, which ErrnoText turns into a message.
 */
#include "platform/services/durable_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace quorrel {

namespace {

// Call it right after the failing call, before another one can change errno.
std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // One write may accept fewer bytes than asked, so the loop goes on from `done`; of 100
        // bytes with 60 taken, it next offers 40.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // A signal arrived before anything was written; that is no failure, so the same bytes
            // are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Syncing the file does not cover its directory entry, so the rename needs this to survive a power
// loss. A bare file name has an empty parent, which stands for the current folder.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileRead ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    // A missing file returns false without setting `ec`, so a set `ec` means the lookup itself
    // failed.
    if (!std::filesystem::exists(path, ec))
        return ec ? (error = "cannot look for " + path + ": " + ec.message(), FileRead::FAILED) : FileRead::MISSING;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ErrnoText("cannot open", path);
        return FileRead::FAILED;
    }
    std::ostringstream content;
    // An empty file sets the fail bit on `content`, not on `in`, so it still reads as OK with
    // empty text.
    content << in.rdbuf();
    if (in.bad()) {
        error = ErrnoText("cannot read", path);
        return FileRead::FAILED;
    }
    text = content.str();
    return FileRead::OK;
}

bool WriteFileDurably(const std::string& path, const std::string& text, std::string& error) {
    static std::atomic<unsigned> serial{0};
    std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    // Unique per process and write, so that two writers of one file never share a temporary.
    std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial++);
    // The first write of process 4711 to "a.json" uses "a.json.tmp.4711.0". It lies in the
    // target's folder because a rename cannot cross file systems. A folder that could not be
    // created above shows up as an error here.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create", temp);
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (!ok)
        error = ErrnoText("cannot write", temp);
    // The descriptor is closed even after a failed write, but the earlier error text is then kept.
    if (::close(fd) != 0 && ok) {
        error = ErrnoText("cannot close", temp);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot replace", path);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

} // namespace quorrel
