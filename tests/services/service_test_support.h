/*
 * Gives a services test files and time of its own. ServiceTempFolder makes a folder when
 * constructed and removes it with its contents when destroyed, so files under it last as long as
 * the object's scope. TestClock hands out a ServiceClock that reads a shared number, which the
 * test moves with Advance.
 */
#pragma once
// Shared pieces of the services tests: a private temporary folder and a clock the test moves by hand.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/services/answer_queue.h"

namespace quorrel::testing {

class ServiceTempFolder {
public:
    ServiceTempFolder() {
        static std::atomic<int> serial{0};
        std::random_device random;
        // Process id, a counter within the process and a random number together keep parallel or
        // repeated runs out of the same folder.
        path = std::filesystem::temp_directory_path() / ("quorrel-services-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(serial++) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path);
    }
    ~ServiceTempFolder() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::filesystem::remove_all(path, ec);
    }
    // A copy would delete the folder while the first object still uses it.
    ServiceTempFolder(const ServiceTempFolder&) = delete;
    ServiceTempFolder& operator=(const ServiceTempFolder&) = delete;

    std::string File(const std::string& name) const { return (path / name).string(); }
    const std::filesystem::path& Path() const { return path; }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read.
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

// Seconds that move only when the test says so.
struct TestClock {
    // Shared, so copies of the TestClock and clocks already handed out see the same time: after
    // Advance(5) they read 1005.
    std::shared_ptr<double> Now = std::make_shared<double>(1000.0);
    ServiceClock Clock() const {
        return [now = Now] { return *now; };
    }
    void Advance(double seconds) const { *Now += seconds; }
};

} // namespace quorrel::testing
