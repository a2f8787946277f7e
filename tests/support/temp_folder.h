#pragma once
// A fresh folder under the system's temporary folder, named after the process and a serial so tests running side
// by side never share one, and removed with everything in it when the test ends.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace quorrel::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& tag = "test") {
        static std::atomic<int> serial{0};
        std::random_device random;
        path = std::filesystem::temp_directory_path() / ("quorrel-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(serial++) + "-" + std::to_string(random()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string File(const std::string& name) const { return (path / name).string(); }

    void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(path / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path path;
};

} // namespace quorrel::testing
