// Load on quorrel-server over loopback: 64 simulated players, each with the game's own HTTP client, log in by
// device id and then save 20 times one after the other (about 8 KB a save, like the game's records). Reports
// saves per second, the latency of a save (p50, p99) and how many acknowledged saves did not read back.
//   ./build/quorrel_bench --benchmark_filter=Backend
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/log_stream.h"
#include "platform/services/backend_store.h"
#include "platform/services/http_backend.h"

namespace quorrel {
namespace {

// Together with SavesEach this makes 64 * 20 = 1280 saves in an iteration when every player logs
// in.
constexpr int Players = 64;
constexpr int SavesEach = 20;

// A quorrel-server on a free port with a fresh database; stopped when the object goes.
class Server {
public:
    // Starts the server as a child process with its stdout on a pipe and reads the port it chose
    // from there. The constructor does not throw when the start fails; it leaves url empty, which
    // the caller has to check.
    explicit Server(const std::string& db) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies takes its server along
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(QUORREL_SERVER_PATH, QUORREL_SERVER_PATH, "--port", "0", "--db", db.c_str(), "--data-dir",
                    QUORREL_DEFAULT_DATA_DIR, nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        pollfd ready{out[0], POLLIN, 0};
        char buffer[256];
        // Reads until the first full line. It also stops when 15 seconds pass without output, or
        // when the pipe ends because the child died; the latter works only because the parent has
        // closed its own write end.
        for (ssize_t got; line.find('\n') == std::string::npos && ::poll(&ready, 1, 15000) > 0 &&
                          (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
            line.append(buffer, size_t(got));
        ::close(out[0]);
        if (size_t colon = line.rfind(':'); line.rfind("listening on ", 0) == 0 && colon != std::string::npos)
            url = "http://127.0.0.1:" + std::to_string(std::stoi(line.substr(colon + 1)));
    }
    // The check matters: kill with pid -1 would signal every process this user may signal. Waiting
    // for the child makes sure it is gone before the next iteration deletes the database folder.
    ~Server() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::string url;

private:
    // Stays -1 when the pipe or the fork failed, so there is nothing to stop.
    pid_t pid = -1;
};

// Takes the value at a rank of the sorted copy, without interpolation. For 1280 values, 0.50 picks
// index 640 and 0.99 picks index 1267 (1267.2 cut down). The min keeps a share of 1 inside the
// vector.
double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void BM_BackendLoad(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorrel-backend-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Server server((folder / "server.db").string());
        if (server.url.empty()) {
            state.SkipWithError("quorrel-server did not start");
            break;
        }
        // Sized before the threads start, and each thread appends only to its own inner vector, so
        // no lock is needed.
        std::vector<std::vector<double>> latencies(Players);
        std::atomic<int> failed{0}, lost{0};
        // One place more than there are players, for the main thread, which takes the time between
        // the two barriers. Logging in falls before that span and reading back after it.
        std::barrier ready(Players + 1);
        std::barrier finished(Players + 1);
        std::vector<std::thread> players;
        // p is captured by value because the loop changes it while threads are already running;
        // everything else is shared by reference and outlives the threads, which are joined below.
        for (int p = 0; p < Players; ++p)
            players.emplace_back([&, p] {
                HttpBackendOptions options;
                options.BaseUrl = server.url;
                options.TitleId = "Q0RL7";
                HttpBackend client(options);
                std::string id;
                client.LoginWithAndroidDeviceID(
                    "bench-device-" + std::to_string(p), "bench", true, {}, nullptr,
                    [&](const LoginResult& r) { id = r.PlayFabId; }, [&](const BackendError&) { ++failed; });
                // The answer's callback has to have run before id is used below, hence the wait
                // and the pump after each request.
                client.WaitForAnswers();
                client.Pump();
                ready.arrive_and_wait();
                std::vector<int> acknowledged;
                // A player without an id skips the saves but still arrives at both barriers;
                // otherwise the main thread and the other players would wait forever.
                for (int s = 0; s < SavesEach && !id.empty(); ++s) {
                    std::string record(8000, char('a' + s % 26));
                    bool ok = false;
                    auto start = std::chrono::steady_clock::now();
                    // Each save overwrites the big record and adds a small key of its own, so the
                    // read-back can check both the newest content and every single save.
                    client.UpdateUserData(
                        {{"player_world_data", record}, {"save_" + std::to_string(s), std::to_string(s)}},
                        [&] { ok = true; }, [&](const BackendError&) { ++failed; });
                    client.WaitForAnswers();
                    client.Pump();
                    // Measured for failed saves too, so the saves counter and the percentiles
                    // cover attempts, not just acknowledged ones.
                    latencies[p].push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                    if (ok)
                        acknowledged.push_back(s);
                }
                finished.arrive_and_wait();
                std::map<std::string, UserDataRecord> stored;
                if (!id.empty())
                    client.GetUserData(
                        id, {}, [&](const auto& data) { stored = data; }, nullptr);
                client.WaitForAnswers();
                client.Pump();
                // Only acknowledged saves can be lost. Indexing adds a default record for a key
                // that did not come back, so a missing save fails the comparison.
                for (int s : acknowledged)
                    if (stored["save_" + std::to_string(s)].Value != std::to_string(s))
                        ++lost;
                // The big record must hold the letter of the last acknowledged save: for save 19
                // that is 8000 times 't'.
                if (!acknowledged.empty() &&
                    stored["player_world_data"].Value != std::string(8000, char('a' + acknowledged.back() % 26)))
                    ++lost;
            });
        ready.arrive_and_wait();
        auto start = std::chrono::steady_clock::now();
        finished.arrive_and_wait();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (auto& player : players)
            player.join();

        std::vector<double> all;
        for (const auto& l : latencies)
            all.insert(all.end(), l.begin(), l.end());
        // UseManualTime below makes this the reported time, which leaves out starting the server.
        // The counters are assigned anew each iteration, so the report shows those of the last
        // one.
        state.SetIterationTime(seconds);
        state.counters["saves"] = double(all.size());
        state.counters["saves_per_second"] = double(all.size()) / seconds;
        state.counters["p50_ms"] = Percentile(all, 0.50);
        state.counters["p99_ms"] = Percentile(all, 0.99);
        state.counters["failed"] = failed.load();
        state.counters["lost"] = lost.load();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BackendLoad)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One save transaction in the store alone, with its ticket check: the server's headroom.
void BM_BackendStoreSave(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorrel-store-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    BackendStore store((folder / "store.db").string());
    // Stores the ticket hash that every update below presents.
    store.Login(
        "device:bench", true, "", 1, [] { return std::string("P"); }, false, {}, "ticket-hash");
    // Built once outside the loop, so filling 8000 characters is not part of the measured time.
    std::map<std::string, std::string> record{{"player_world_data", std::string(8000, 'x')}};
    for (auto _ : state)
        benchmark::DoNotOptimize(store.UpdateUserData({"", "ticket-hash"}, record, {}, 2));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BackendStoreSave)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorrel
