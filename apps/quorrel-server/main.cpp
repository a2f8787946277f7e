// quorrel-server: a small backend of our own that answers the Client REST calls the game makes, with the same
// wire format as the hosted backend, keeping its players in one SQLite file. For development, tests and small
// deployments. Faults can be injected to try the game against a misbehaving backend.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <pthread.h>

#include "config/game_settings_loader.h"
#include "foundation/log_stream.h"
#include "platform/services/backend_store.h"
#include "platform/services/build_config.h"
#include "platform/services/packaged_title.h"
#include "server_api.h"

namespace {

using namespace quorrel;

// Filled once by ParseOptions and not changed after that. Faults keeps a reference to it, so it
// has to live as long as the server answers calls.
struct Options {
    std::string Bind = "127.0.0.1";
    int Port = 8080; // 0: any free port
    std::string Db = "saves/server/quorrel-server.db";
    std::string DataDir = QUORREL_DEFAULT_DATA_DIR;
    std::string TitleId; // the build's when empty
    size_t MaxBody = 1 << 20;
    int Threads = 96;
    // Faults
    double FailRate = 0;
    int DelayMs = 0;
    double GarbageRate = 0;
    double DropRate = 0;
    std::set<std::string> FaultCalls; // empty: every call
    long FaultFirst = 0;              // faults reach only the first N calls they may reach; 0: every one
    unsigned Seed = 1;
    bool Verbose = false;
};

const char* Usage =
    "usage: quorrel-server [--port N] [--db FILE] [--bind ADDRESS] [--data-dir DIR] [--title-id ID]\n"
    "                      [--max-body BYTES] [--threads N] [--verbose]\n"
    "                      [--fail-rate P] [--delay-ms N] [--garbage P] [--drop P] [--fault-calls A,B]\n"
    "                      [--fault-first N] [--seed N]\n"
    "  --port 0 picks a free port; the port is printed as \"listening on ADDRESS:PORT\".\n"
    "  Faults: --fail-rate answers 503 without doing the call, --delay-ms waits before answering,\n"
    "  --garbage answers an HTML page after doing the call, --drop closes the connection mid-answer after\n"
    "  doing the call; P is a share of the calls from 0 to 1, drawn from --seed. --fault-calls limits the faults\n"
    "  to the calls named, --fault-first to the first N of them.\n";

// Comparing the used length refuses trailing text: "0.5x" stops after 3 of 4 characters. The range
// test is written as a negation so that NaN, for which every comparison is false, is refused too.
// Text with no number at all throws from stod itself.
double Rate(const std::string& flag, const std::string& text) {
    size_t used = 0;
    double value = std::stod(text, &used);
    if (used != text.size() || !(value >= 0 && value <= 1))
        throw std::invalid_argument(flag + " needs a share from 0 to 1, got '" + text + "'");
    return value;
}

// Accepts a number only if the whole text was used and it lies within both limits, which are
// themselves allowed.
long Whole(const std::string& flag, const std::string& text, long low, long high) {
    size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        // Nothing counts as read, so text that is no number or is too large fails the length
        // comparison below and gets the same message as a value out of range. Empty text needs its
        // own test there, because 0 used characters would match its length.
        used = 0;
    }
    if (used != text.size() || text.empty() || value < low || value > high)
        throw std::invalid_argument(flag + " needs a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", got '" + text + "'");
    return value;
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Takes the next argument and moves the loop index past it, so it must be called once per
        // flag that has a value. The argument is taken as it stands, even when it begins with
        // dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(flag + " needs a value");
            return argv[++i];
        };
        if (flag == "--port")
            o.Port = int(Whole(flag, value(), 0, 65535));
        else if (flag == "--db")
            o.Db = value();
        else if (flag == "--bind")
            o.Bind = value();
        else if (flag == "--data-dir")
            o.DataDir = value();
        else if (flag == "--title-id")
            o.TitleId = value();
        else if (flag == "--max-body")
            o.MaxBody = size_t(Whole(flag, value(), 1024, 64L << 20));
        else if (flag == "--threads")
            o.Threads = int(Whole(flag, value(), 1, 1024));
        else if (flag == "--fail-rate")
            o.FailRate = Rate(flag, value());
        else if (flag == "--delay-ms")
            o.DelayMs = int(Whole(flag, value(), 0, 3600 * 1000));
        else if (flag == "--garbage")
            o.GarbageRate = Rate(flag, value());
        else if (flag == "--drop")
            o.DropRate = Rate(flag, value());
        else if (flag == "--fault-calls") {
            // Empty parts are dropped, so "A,,B" names two calls. Repeating the flag adds to the
            // set.
            std::stringstream list(value());
            for (std::string call; std::getline(list, call, ',');)
                if (!call.empty())
                    o.FaultCalls.insert(call);
        } else if (flag == "--fault-first")
            o.FaultFirst = Whole(flag, value(), 0, 1L << 30);
        else if (flag == "--seed")
            o.Seed = unsigned(Whole(flag, value(), 0, 1L << 31));
        else if (flag == "--verbose")
            o.Verbose = true;
        else if (flag == "--help" || flag == "-h") {
            std::cout << Usage;
            std::exit(0);
        } else
            throw std::invalid_argument("unknown option " + flag);
    }
    return o;
}

// Gathers what the server answers from. A title id given by flag makes the build configuration
// unnecessary, so it is not read in that case.
server::TitleContent LoadContent(const Options& o) {
    server::TitleContent content;
    content.TitleId = o.TitleId;
    if (content.TitleId.empty()) {
        BuildConfig build;
        std::string error;
        if (!LoadBuildConfig(BuildConfigFile(o.DataDir), build, error))
            throw std::runtime_error("cannot read the build configuration: " + error);
        content.TitleId = build.TitleId;
    }
    content.TitleData = LoadPackagedTitleData(o.DataDir + "/title_data.json");
    content.News = LoadPackagedTitleNews(o.DataDir + "/news.json");
    // A game configuration that cannot be built does not stop the server. The problem is kept with
    // the content and reported at start, so the other calls can still be used.
    try {
        content.GameConfig = BuildPackagedGameConfigAnswer(o.DataDir);
    } catch (const std::exception& e) {
        content.GameConfigProblem = e.what();
        std::cerr << "quorrel-server: getVersionedGameConfig will fail: " << e.what() << "\n";
    }
    return content;
}

// Set by the thread that waits for signals and read by request workers and main, hence atomic.
// Once true it stays true.
std::atomic<bool> stopping{false};

// Faults drawn per call from one seeded generator.
class Faults {
public:
    explicit Faults(const Options& o) : options(o), random(o.Seed) {}
    struct Draw {
        bool Fail = false, Garbage = false, Drop = false;
        int DelayMs = 0;
    };
    // Called by many workers at once; the lock covers both the generator and the counter.
    // Repeating a seed repeats the sequence of draws, but with parallel calls the order of arrival
    // decides which call gets which draw.
    Draw For(const std::string& call) {
        Draw draw;
        // A call that is not named returns before the lock, so it uses up neither a random number
        // nor a place among the first N.
        if (!options.FaultCalls.empty() && !options.FaultCalls.count(call))
            return draw;
        std::lock_guard<std::mutex> lock(mutex);
        // With --fault-first 2 the counter reads 0 and 1 for the first two calls and 2 for the
        // third, which is let through. A call takes its place even if the draws then give it no
        // fault. With 0 the counter is not touched.
        if (options.FaultFirst > 0 && reached++ >= options.FaultFirst)
            return draw;
        std::uniform_real_distribution<double> share(0, 1);
        draw.DelayMs = options.DelayMs;
        // A rate of 0 draws no number, so switching one kind of fault on or off shifts the numbers
        // the others receive for the same seed. Because share gives values below 1, a rate of 1
        // hits every call that gets here.
        draw.Fail = options.FailRate > 0 && share(random) < options.FailRate;
        draw.Garbage = options.GarbageRate > 0 && share(random) < options.GarbageRate;
        draw.Drop = options.DropRate > 0 && share(random) < options.DropRate;
        return draw;
    }

private:
    const Options& options;
    std::mutex mutex;
    std::mt19937 random;
    long reached = 0;
};

// Sleeps in short slices so that shutting down cuts a long injected delay short. The steady clock
// keeps the length right when the system time is changed.
void Wait(int milliseconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "quorrel-server: " << e.what() << "\n" << Usage;
        return 2;
    }
    LogStream::Get().SetEcho(options.Verbose, false);

    // SIGINT and SIGTERM end the server; they are taken by one thread so no handler runs mid-call.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    // Blocked here because threads inherit the mask of the thread that creates them: the server's
    // workers start later and so do not take these signals, which stay pending for sigwait.
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    // Writing to a connection the client has closed would otherwise end the whole process;
    // ignored, it is just a failed write.
    std::signal(SIGPIPE, SIG_IGN);

    server::TitleContent content;
    try {
        content = LoadContent(options);
    } catch (const std::exception& e) {
        std::cerr << "quorrel-server: " << e.what() << "\n";
        return 1;
    }
    BackendStore store(options.Db);
    // Opening problems are found before the port is bound, so nobody is told the server is
    // listening when it has no store.
    if (!store.Check()) {
        std::cerr << "quorrel-server: cannot open the database " << options.Db << "\n";
        return 1;
    }
    server::Api api(store, std::move(content));
    Faults faults(options);

    httplib::Server http;
    int threads = options.Threads;
    // The library calls this when it starts listening and takes ownership of the pool. A
    // connection holds a worker while it is kept alive, so the thread count limits how many
    // clients are served at once.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    http.set_payload_max_length(options.MaxBody);
    http.set_tcp_nodelay(true); // small answers must not wait for the peer's delayed acknowledgement
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(30);
    http.set_read_timeout(30);
    http.set_write_timeout(30);
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Runs for error statuses, including those the call handler set itself. A reply that
        // already has a body, such as an injected 503, must pass unchanged; only the library's own
        // refusals are given a JSON body here.
        if (!res.body.empty())
            return;
        if (res.status == 413)
            res.set_content(server::ErrorBody(413, "RequestTooLarge", "The request body is too large"),
                            "application/json");
        else if (res.status == 404)
            res.set_content(server::ErrorBody(404, "APINotFound", "No such call"), "application/json");
        else
            res.set_content(server::ErrorBody(res.status, "InvalidParams", "The request was refused"),
                            "application/json");
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(server::ErrorBody(500, "InternalServerError", "The call failed inside the server"),
                        "application/json");
    });
    const bool verbose = options.Verbose;
    // Paths that do not fit the pattern find no handler and get the 404 answer above. The lambda
    // captures main's locals by reference, which holds because main stays in the listening call
    // while requests are handled.
    http.Post(R"(/Client/([A-Za-z0-9]{1,64}))", [&](const httplib::Request& req, httplib::Response& res) {
        std::string call = req.matches[1];
        Faults::Draw fault = faults.For(call);
        if (fault.DelayMs > 0)
            Wait(fault.DelayMs);
        server::Reply reply;
        // An injected failure replaces the call, so nothing in the store changes. Drop and garbage
        // are applied after Handle has run: the client loses the answer although the work was
        // done, which is how a retry of a finished call can be tried out.
        if (fault.Fail)
            reply = server::ErrorReply(503, "ServiceUnavailable", "Injected failure");
        else
            reply = api.Handle(call, req.get_header_value("X-Authorization"), req.body);
        if (verbose)
            std::cerr << "quorrel-server: " << call << " " << reply.Status << (fault.Fail ? " (fault)" : "") << "\n";
        // When several faults are drawn together, failure goes before drop and drop before
        // garbage.
        if (fault.Drop && !fault.Fail) {
            // Promise an answer and close the connection before it is sent.
            res.status = 200;
            // The announced length is 64 bytes more than the reply, and the provider returns false
            // without writing, so the client sees a connection that ends before the promised body.
            res.set_content_provider(reply.Body.size() + 64, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (fault.Garbage && !fault.Fail) {
            res.status = 200;
            res.set_content("<html>502 Bad Gateway</html>", "text/html");
            return;
        }
        res.status = reply.Status;
        res.set_content(reply.Body, "application/json");
    });

    int port = options.Port;
    if (port == 0) {
        // The system picks the number, and the returned one is kept because it has to be printed
        // below.
        port = http.bind_to_any_port(options.Bind);
        if (port <= 0) {
            std::cerr << "quorrel-server: cannot listen on " << options.Bind << "\n";
            return 1;
        }
    } else if (!http.bind_to_port(options.Bind, port)) {
        std::cerr << "quorrel-server: cannot listen on " << options.Bind << ":" << port << "\n";
        return 1;
    }
    // Printed only after the bind succeeded, and flushed by endl, so a script reading the output
    // through a pipe can learn the port and connect.
    std::cout << "listening on " << options.Bind << ":" << port << std::endl;

    // Connections kept alive hold their worker until they time out; the server does not wait for them. Every
    // call committed its transaction before answering, so ending the process loses nothing.
    std::thread ender([&] {
        int signal = 0;
        // Sleeps until SIGINT or SIGTERM arrives; it works because both were blocked beforehand.
        sigwait(&endSignals, &signal);
        // Set before stop, so that delays end early and main, once its listening call returns,
        // already sees a wanted shutdown.
        stopping = true;
        http.stop();
        // Leaves calls in progress a short time to finish. _Exit then ends the process without
        // running destructors or joining workers that idle connections still hold.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::_Exit(0);
    });
    ender.detach();
    bool ok = http.listen_after_bind();
    // Returns 0 for a clean end of listening or a requested stop, and 1 if listening failed by
    // itself.
    return ok || stopping ? 0 : 1;
}
