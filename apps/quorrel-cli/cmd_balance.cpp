// quorrel-cli balance: many headless games of one world at once, one child process per game (the same binary
// with the hidden per-run command, started with an argument list and no shell), at most --jobs at a time. The
// games share no state; each writes its own samples, and the report is made from those files.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli_args.h"
#include "combat/round_tracking.h"
#include "commands.h"
#include "config/game_settings.h"
#include "foundation/log_stream.h"
#include "foundation/text_form.h"
#include "headless_game.h"
#include "sim/balance_report.h"

// Handed to posix_spawn so that each game inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using namespace quorrel;

// Every game's clock starts here, so a seed plays the same game on any day.
constexpr double DefaultStartTime = 1767225600; // 2026-01-01 00:00 UTC
constexpr int64_t ProgressFrames = 60 * 60;     // a child reports every game minute

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes to a ".part" file beside the target and renames it, so a failed write leaves an existing
// file at path as it was. The inner scope closes the stream before the rename.
void WriteFile(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw std::runtime_error("could not write " + path.string());
    }
    fs::rename(temporary, path);
}

BalanceSample ToSample(const cli::GameSample& g) {
    BalanceSample s;
    s.Seconds = g.Seconds;
    s.Round = g.Round;
    s.Money = g.Money;
    s.Gems = g.Gems;
    s.Level = g.Level;
    s.RoundsWon = g.Score.RoundsWon;
    s.RoundsLost = g.Score.RoundsLost;
    s.BossesWon = g.Score.BossesWon;
    s.BossesLost = g.Score.BossesLost;
    s.HighestTurretLevel = g.HighestTurretLevel;
    return s;
}

// dump() would put quotes around a string, so text is taken as it is; numbers and booleans use
// their JSON form.
std::string JsonText(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// ---- one game (the hidden per-run command) ----

int RunOneGame(const std::vector<std::string>& argv) {
    cli::Args args(argv);
    const double minutes = args.Real("--minutes", 30);
    const double every = args.Real("--sample-seconds", 30);
    const std::string out = args.Value("--out");
    const std::string settingsOut = args.Value("--settings-out");
    const std::string roundsFolder = args.Value("--rounds-folder");
    // Has to come before Rest, which would throw on the game options, such as --seed and --world,
    // still in the list.
    cli::HeadlessSetup setup = cli::ReadGameFlags(args);
    args.Rest();
    if (out.empty() || !(minutes > 0) || !(every > 0))
        throw std::invalid_argument("needs --out FILE, --minutes > 0 and --sample-seconds > 0");
    LogStream::Get().SetEcho(false, false);
    if (!roundsFolder.empty()) {
        // The round tracker writes its per-round table when the world closes at the end of the game.
        fs::create_directories(roundsFolder);
        // Set before the game is built, so tracking is already on when its world starts.
        RoundTracking::Enabled = true;
        RoundTracking::OutputFolder = roundsFolder;
    }

    cli::HeadlessGame game(setup);
    std::string error;
    if (!game.Start(&error)) {
        std::fprintf(stderr, "start-up failed: %s\n", error.c_str());
        return 1;
    }
    // Taken after a successful start and before the first step. The three autoplayer values live
    // outside GameSettings, so they are appended by hand.
    if (!settingsOut.empty()) {
        std::vector<std::pair<std::string, std::string>> settings;
        const nlohmann::ordered_json current = GameSettings::Instance().ToJson();
        for (const auto& [name, value] : current.items())
            settings.emplace_back(name, JsonText(value));
        const AutoplayerSettings& autoplayer = Autoplayer::SceneData;
        settings.emplace_back("ActionDelay", nlohmann::json(autoplayer.ActionDelay).dump());
        settings.emplace_back("PlayAnimations", autoplayer.PlayAnimations ? "true" : "false");
        settings.emplace_back("AdWatchChance", nlohmann::json(autoplayer.AdWatchChance).dump());
        WriteFile(settingsOut, BalanceReport::SettingsCsv(settings));
    }

    // Game time is counted at 60 frames a second: 30 minutes are 108000 frames and a 30 second
    // interval is 1800. The interval is held at 1 or more because it is a divisor below; 0.001 s
    // would round to 0.
    const int64_t frames = int64_t(std::llround(minutes * 60 * 60));
    const int64_t sampleFrames = std::max<int64_t>(1, std::llround(every * 60));
    // The state before the first step is the first sample, so the file has a row even when the
    // minutes round to 0 frames. With 30 minutes and 30 seconds there are 61 samples.
    std::vector<BalanceSample> samples{ToSample(game.Sample())};
    for (int64_t frame = 1; frame <= frames; ++frame) {
        game.Step();
        // The last frame is sampled even when it falls between two intervals, because the report
        // takes the final sample as the game's result. If it falls on an interval, it is still
        // added once.
        if (frame % sampleFrames == 0 || frame == frames)
            samples.push_back(ToSample(game.Sample()));
        if (frame % ProgressFrames == 0) {
            std::printf("frames %lld\n", static_cast<long long>(frame));
            // Stdout is a pipe here and would be fully buffered; without the flush the parent
            // would see the progress lines late and in bulk.
            std::fflush(stdout);
        }
    }
    game.Quit();
    // Written only after the last frame and Quit, so a game that stops early leaves no new sample
    // file.
    WriteFile(out, BalanceReport::RunCsv(samples));
    std::printf("done\n");
    return 0;
}

// ---- many games ----

struct Job {
    uint64_t Seed = 0;
    // Above 0 from a successful spawn until the process is waited for, then -1 again. The clean-up
    // at the end of RunBalance relies on this to find the games still running.
    pid_t Pid = -1;
    // Read end of the child's stdout, or -1 when there is none; the poll set is built from this
    // test.
    int Fd = -1;
    // Bytes received after the last line break, kept until the rest of the line arrives.
    std::string Pending;
    int64_t Frames = 0;
    // Set only after an exit with status 0; a failed game never gets it.
    bool Finished = false;
    std::chrono::steady_clock::time_point Started;
    double WallSeconds = 0;
    fs::path Csv, Log;
};

// Follows Linux's /proc link, so the children run this same binary whatever the working directory
// or PATH.
std::string SelfPath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw std::runtime_error("cannot find this program's own file: " + ec.message());
    return self.string();
}

// Starts one game with its stdout on a pipe to this process and its stderr in the job's log. On
// success the job owns the pid and the read end; on failure both pipe ends are closed and it
// throws.
void StartJob(Job& job, const std::string& exe, const std::vector<std::string>& runArgs) {
    std::vector<std::string> argv = {"quorrel-cli", "balance-run",   "--seed", std::to_string(job.Seed),
                                     "--out",       job.Csv.string()};
    argv.insert(argv.end(), runArgs.begin(), runArgs.end());
    // posix_spawn wants a null-terminated array of char pointers. They point into the strings of
    // argv, which must not change or go away before the spawn.
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps this pipe out of games started later. If one inherited the write end,
    // this pipe would not reach its end when its own game exits. The dup2 copy on stdout does not
    // carry the flag, so it survives in the right child.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, job.Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The error number is the return value, not errno, which is why the message below uses failed.
    const int failed = posix_spawn(&job.Pid, exe.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or read would never report the end of the output.
    close(pipeFds[1]);
    if (failed != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("could not start a game: " + std::string(std::strerror(failed)));
    }
    job.Fd = pipeFds[0];
    job.Started = std::chrono::steady_clock::now();
}

// 125 gives "2m05s" and 45 gives "45 s". Below 90 seconds the value is rounded, above it the
// fraction is cut off; negative input shows as 0.
std::string Duration(double seconds) {
    char text[32];
    if (seconds >= 90)
        std::snprintf(text, sizeof text, "%dm%02ds", int(seconds) / 60, int(seconds) % 60);
    else
        std::snprintf(text, sizeof text, "%.0f s", std::max(0.0, seconds));
    return text;
}

// Shows progress on stderr in one of two forms: a bar redrawn in place on a terminal, or one line
// per finished game when stderr goes elsewhere, so a log is not filled with redraws.
class Progress {
public:
    Progress(int games, int64_t framesPerGame) : games(games), framesPerGame(framesPerGame) {
        terminal = isatty(STDERR_FILENO) == 1;
        start = std::chrono::steady_clock::now();
    }
    void Update(const std::vector<Job>& jobs, const Job* justFinished) {
        int finished = 0;
        int64_t frames = 0;
        for (const Job& job : jobs) {
            finished += job.Finished;
            // A running game counts up to its last report, which can be nearly 3600 frames old; a
            // finished one counts in full, so the total reaches 100%.
            frames += job.Finished ? framesPerGame : job.Frames;
        }
        const double elapsed = Seconds();
        const double share = double(frames) / double(std::max<int64_t>(1, framesPerGame * games));
        // Assumes the rest runs at the average speed so far: 60 s elapsed at a share of 0.25
        // leaves 60 * 0.75 / 0.25 = 180 s. At share 0 there is nothing to divide by, so no
        // estimate is shown.
        const std::string left = share > 0 ? "about " + Duration(elapsed * (1 - share) / share) + " left" : "";
        if (terminal) {
            const auto now = std::chrono::steady_clock::now();
            // At most ten redraws a second, except that a finished game is drawn at once.
            if (!justFinished && now - lastDrawn < std::chrono::milliseconds(100))
                return;
            lastDrawn = now;
            // A share of 0.5 fills 15 of the 30 cells. The share must not exceed 1, or width -
            // filled turns negative and becomes a huge string length, so framesPerGame has to
            // match what a game really runs.
            const int width = 30, filled = int(share * width + 0.5);
            // The carriage return and the escape sequence go back to the start of the line and
            // erase it, so a shorter text leaves no remains of a longer one.
            std::fprintf(stderr, "\r\033[Kbalance [%s%s] %d/%d games %3d%%  %s",
                         std::string(size_t(filled), '#').c_str(), std::string(size_t(width - filled), '.').c_str(),
                         finished, games, int(share * 100 + 0.5), finished == games ? "" : left.c_str());
        } else if (justFinished) {
            std::fprintf(stderr, "balance: %d/%d games done (seed %llu in %.1f s)%s%s\n", finished, games,
                         static_cast<unsigned long long>(justFinished->Seed), justFinished->WallSeconds,
                         finished == games || left.empty() ? "" : ", ", finished == games ? "" : left.c_str());
        }
    }
    void End() {
        if (terminal)
            std::fprintf(stderr, "\n");
    }
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }

private:
    int games;
    int64_t framesPerGame;
    bool terminal = false;
    std::chrono::steady_clock::time_point start, lastDrawn;
};

// Walks back one line break per line. For "a\nb\nc\n" and count 2, the final break is skipped,
// then the breaks at 3 and 1 are found and "b\nc\n" is returned.
std::string LastLines(const std::string& text, int count) {
    // The start of the last `count` lines (a final line break ends the last line, it does not begin one).
    size_t start = text.size();
    if (start > 0 && text[start - 1] == '\n')
        --start;
    for (int i = 0; i < count; ++i) {
        // At start 0 the subtraction would wrap round and search the whole text again. With fewer
        // lines than asked for, the whole text is returned.
        const size_t newline = start == 0 ? std::string::npos : text.rfind('\n', start - 1);
        if (newline == std::string::npos)
            return text;
        start = newline;
    }
    return text.substr(start + 1);
}

std::string Row(const std::vector<std::string>& cells) {
    std::string row = "|";
    for (const std::string& c : cells)
        row += " " + c + " |";
    return row + "\n";
}

// Whole numbers lose the decimal: 8 gives "8", 2.5 gives "2.5". The test is on the unrounded
// value, so 7.96 gives "8.0".
std::string Rounded(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%.1f", value);
    return text;
}

// Builds summary.md as Markdown from the samples read back from the games' files. The wall time,
// number of jobs and overrides are passed in because the samples do not hold them.
std::string SummaryText(const std::vector<BalanceRun>& runs, const std::string& commandLine, const std::string& world,
                        double minutes, const std::string& player, const std::vector<GameSettings::Override>& sets,
                        double wall, int jobs) {
    std::string md = "# Balance run: " + world + ", " + std::to_string(runs.size()) + " seeds x " + Rounded(minutes) +
                     " game-minutes, " + player + "\n\n";
    md += "Command: `" + commandLine + "`\n\n";
    md += "Settings changed for this run (`--set`): ";
    if (sets.empty())
        md += "none, the packaged settings sheet as it is.\n";
    for (size_t i = 0; i < sets.size(); ++i)
        md += (i ? ", " : "") + std::string("`") + sets[i].Name + "=" + sets[i].Value + "`" +
              (i + 1 == sets.size() ? ".\n" : "");
    md += "Every setting the games ran with is in settings.csv. Each game's clock starts at 2026-01-01 00:00 UTC, "
          "so a seed repeats exactly.\n\n";
    char speed[160];
    std::snprintf(speed, sizeof speed, "Wall time: %.1f s with %d games at once (%.2f games per wall-second).\n\n",
                  wall, jobs, wall > 0 ? double(runs.size()) / wall : 0.0);
    md += speed;
    md += "## Where each game ended\n\n";
    md += Row({"seed", "round", "money", "gems", "level", "rounds won", "rounds lost", "bosses won", "bosses lost",
               "highest turret", "wall s"});
    md += Row({"---", "---", "---", "---", "---", "---", "---", "---", "---", "---", "---"});
    // One column for each entry of values below, which follows the header's order after the seed.
    // A new figure needs a change in the header, the divider row, this count and values together.
    std::vector<std::vector<double>> columns(10);
    for (const BalanceRun& run : runs) {
        // Such a run gets no row and does not count in the medians, though the title's number of
        // seeds still includes it.
        if (run.Samples.empty())
            continue;
        const BalanceSample& s = run.Samples.back();
        const std::vector<double> values = {double(s.Round),
                                            s.Money,
                                            double(s.Gems),
                                            double(s.Level),
                                            double(s.RoundsWon),
                                            double(s.RoundsLost),
                                            double(s.BossesWon),
                                            double(s.BossesLost),
                                            double(s.HighestTurretLevel),
                                            run.WallSeconds};
        std::vector<std::string> cells = {std::to_string(run.Seed)};
        for (size_t i = 0; i < values.size(); ++i) {
            columns[i].push_back(values[i]);
            cells.push_back(Rounded(values[i]));
        }
        md += Row(cells);
    }
    std::vector<std::string> medians = {"**median**"};
    for (auto& column : columns)
        medians.push_back(Rounded(BalanceReport::Median(column)));
    md += Row(medians);
    md += "\n## Plots\n\n![Round against game time](round.svg)\n\n![Money against game time](money.svg)\n\n";
    md += "Tables: summary.csv (per sample time: lowest, median and highest round, medians of the rest), "
          "finals.csv (one row per game), runs/seed-N.csv (every sample of one game).\n";
    return md;
}

// Checks all options before touching the disk, then keeps up to --jobs child games running,
// follows them through their pipes, and builds the report from their CSV files once they have all
// succeeded. The first failed game stops the whole run with status 1 and no report.
int RunBalance(const std::vector<std::string>& argv) {
    // Joined with plain spaces for display in summary.md; nothing runs this text.
    std::string commandLine = "quorrel-cli balance";
    for (const std::string& a : argv)
        commandLine += " " + a;
    cli::Args args(argv);
    const std::string world = args.Value("--world", "world1");
    const double minutes = args.Real("--minutes", 30);
    const int64_t seeds = args.Integer("--seeds", 8);
    const int64_t firstSeed = args.Integer("--first-seed", 1);
    const double every = args.Real("--sample-seconds", 30);
    // hardware_concurrency may return 0 when the number is unknown, and the default for --jobs
    // must be at least 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int64_t jobs = args.Integer("--jobs", cores);
    const bool testPlayer = args.Flag("--test-player");
    const bool autoplay = args.Flag("--autoplay");
    const bool roundTracking = args.Flag("--round-tracking");
    const bool offline = args.Flag("--offline");
    const std::string outText = args.Value("--out");
    const std::string dataDir = args.Value("--data-dir");
    const double startTime = args.Real("--start-time", DefaultStartTime);
    const std::vector<std::string> sets = args.Values("--set");
    args.Rest();
    if (outText.empty())
        throw std::invalid_argument("--out DIR is needed");
    if (testPlayer && autoplay)
        throw std::invalid_argument("--test-player and --autoplay exclude each other");
    // Written as !(x > 0) so that NaN, which Real lets through, is refused as well.
    if (!(minutes > 0) || seeds < 1 || jobs < 1 || !(every > 0))
        throw std::invalid_argument("--minutes, --seeds, --jobs and --sample-seconds must be above 0");
    // Every --set is checked here, before a game starts.
    cli::HeadlessSetup checked;
    // No game is started from this setup. It collects the parsed overrides, which the summary
    // lists later, while the children receive the original --set texts.
    for (const std::string& s : sets)
        cli::AddSetting(checked, s);

    const fs::path out(outText);
    fs::create_directories(out / "runs");
    // The process id separates the folders of balance runs going on at the same time. Ids are
    // reused, so leftovers under the same name are removed first.
    const fs::path scratch = fs::temp_directory_path() / ("quorrel-balance-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);

    // Arguments common to all games; the seed, output and save folder are added per job. The
    // autoplayer is the default, so --autoplay only matters for the check against --test-player.
    std::vector<std::string> runArgs = {"--world",
                                        world,
                                        "--minutes",
                                        DoubleToText(minutes),
                                        "--sample-seconds",
                                        DoubleToText(every),
                                        "--start-time",
                                        DoubleToText(startTime),
                                        testPlayer ? "--test-player" : "--autoplay"};
    if (!dataDir.empty())
        runArgs.insert(runArgs.end(), {"--data-dir", dataDir});
    // Each game has its own embedded services (backend, test ads) under its own save folder.
    if (offline)
        runArgs.push_back("--offline");
    for (const std::string& s : sets)
        runArgs.insert(runArgs.end(), {"--set", s});

    // Sized once and never resized, because owners and finishedNow hold pointers to its elements.
    std::vector<Job> all(static_cast<size_t>(seeds));
    for (size_t i = 0; i < all.size(); ++i) {
        // Seeds are consecutive: --first-seed 5 with 3 games gives 5, 6 and 7.
        all[i].Seed = uint64_t(firstSeed) + i;
        all[i].Csv = out / "runs" / ("seed-" + std::to_string(all[i].Seed) + ".csv");
        all[i].Log = scratch / ("seed-" + std::to_string(all[i].Seed) + ".log");
    }
    // Must equal the frame count RunOneGame works out from the same minutes, or the progress share
    // is wrong.
    const int64_t framesPerGame = int64_t(std::llround(minutes * 3600));
    const std::string exe = SelfPath();
    Progress progress(int(all.size()), framesPerGame);
    size_t next = 0;
    int running = 0;
    std::string failure;
    // Each pass fills the free places, waits for output, and deals with games that ended. It stops
    // on a failure, or when all games are started and none is running.
    while (failure.empty() && (next < all.size() || running > 0)) {
        while (running < jobs && next < all.size()) {
            Job& job = all[next];
            std::vector<std::string> extra = runArgs;
            extra.insert(extra.end(), {"--save-dir", (scratch / ("save-" + std::to_string(job.Seed))).string()});
            // The games differ only in seed and folders, so one settings.csv speaks for all;
            // having one writer also avoids several processes replacing the same file.
            if (next == 0)
                extra.insert(extra.end(), {"--settings-out", (out / "settings.csv").string()});
            if (roundTracking)
                extra.insert(extra.end(), {"--rounds-folder",
                                           (out / "runs" / ("seed-" + std::to_string(job.Seed) + "-rounds")).string()});
            StartJob(job, exe, extra);
            ++next;
            ++running;
        }
        // Rebuilt on each pass because descriptors come and go; fds[i] always belongs to
        // owners[i].
        std::vector<pollfd> fds;
        std::vector<Job*> owners;
        for (Job& job : all)
            if (job.Fd >= 0) {
                fds.push_back({job.Fd, POLLIN, 0});
                owners.push_back(&job);
            }
        // The 200 ms limit lets the time estimate move on while no game reports. After an
        // interrupted call, revents still holds the zeros set above, so the loop below skips every
        // entry.
        if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        const Job* finishedNow = nullptr;
        for (size_t i = 0; i < fds.size(); ++i) {
            // A game that exits with no unread output may raise only POLLHUP, and it must still be
            // read to see the end of the pipe.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Job& job = *owners[i];
            char buffer[512];
            // One read per ready pipe and pass; after poll it does not block on an empty pipe, and
            // what exceeds the buffer is taken on the next pass.
            const ssize_t got = read(job.Fd, buffer, sizeof buffer);
            if (got > 0) {
                job.Pending.append(buffer, size_t(got));
                // Takes whole lines only. "frames 3600\nfra" sets Frames to 3600 and leaves "fra"
                // for the next read. The 7 skips the prefix "frames "; other lines, such as
                // "done", are dropped.
                for (size_t end; (end = job.Pending.find('\n')) != std::string::npos; job.Pending.erase(0, end + 1))
                    if (job.Pending.rfind("frames ", 0) == 0)
                        job.Frames = std::atoll(job.Pending.c_str() + 7);
                continue;
            }
            // No more output means the game is over or about to be, so waitpid blocks at most
            // until it exits. It also frees the process entry and gives the exit status.
            close(job.Fd);
            job.Fd = -1;
            int status = 0;
            waitpid(job.Pid, &status, 0);
            // Cleared at once, because the system may reuse the id of a process already waited for
            // and the clean-up below must not signal a stranger.
            job.Pid = -1;
            --running;
            job.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - job.Started).count();
            // Catches both a non-zero exit and a death by signal. The end of the log is read now,
            // as the scratch folder is deleted before the message is printed.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                failure =
                    "the game of seed " + std::to_string(job.Seed) + " failed:\n" + LastLines(ReadFile(job.Log), 12);
                break;
            }
            job.Finished = true;
            finishedNow = &job;
            progress.Update(all, finishedNow);
        }
        // A pass in which a game finished has already drawn its progress above.
        if (!finishedNow)
            progress.Update(all, nullptr);
    }
    // After a normal end every Pid is -1 and this does nothing. After a failure the other games
    // are told to stop and waited for, so none is still writing into the scratch folder when it is
    // removed.
    for (Job& job : all)
        if (job.Pid > 0) {
            kill(job.Pid, SIGTERM);
            waitpid(job.Pid, nullptr, 0);
            if (job.Fd >= 0)
                close(job.Fd);
        }
    progress.End();
    const double wall = progress.Seconds();
    if (!failure.empty()) {
        std::fprintf(stderr, "quorrel-cli balance: %s\n", failure.c_str());
        fs::remove_all(scratch);
        return 1;
    }
    fs::remove_all(scratch);

    std::vector<BalanceRun> runs;
    // Goes in seed order, not in the order the games finished, so the tables do not depend on
    // timing.
    for (const Job& job : all) {
        BalanceRun run;
        run.Seed = job.Seed;
        run.WallSeconds = job.WallSeconds;
        std::string error;
        if (!BalanceReport::ReadRunCsv(ReadFile(job.Csv), run.Samples, error))
            throw std::runtime_error(job.Csv.string() + ": " + error);
        runs.push_back(std::move(run));
    }
    const std::string player = testPlayer ? "test player" : "autoplayer";
    const std::string title = world + ", " + player + ", " + std::to_string(runs.size()) + " seeds";
    WriteFile(out / "summary.csv", BalanceReport::SummaryCsv(runs));
    WriteFile(out / "finals.csv", BalanceReport::FinalsCsv(runs));
    WriteFile(out / "round.svg", BalanceReport::RoundChart(runs, "Round against game time: " + title));
    WriteFile(out / "money.svg", BalanceReport::MoneyChart(runs, "Money in hand against game time: " + title));
    // The number of games at once cannot exceed the number of games: 32 jobs for 8 seeds is
    // reported as 8.
    WriteFile(out / "summary.md",
              SummaryText(runs, commandLine, world, minutes, player, checked.Options.SettingOverrides, wall,
                          int(std::min<int64_t>(jobs, seeds))));
    std::printf("balance: %zu games of %s game-minutes in %.1f s wall (%.2f games per wall-second, %lld at once); "
                "report in %s\n",
                runs.size(), Rounded(minutes).c_str(), wall, double(runs.size()) / std::max(wall, 1e-9),
                static_cast<long long>(std::min<int64_t>(jobs, seeds)), out.string().c_str());
    return 0;
}

// The defaults quoted in this text repeat those in RunBalance and have to be changed along with
// them.
const cli::CliCommand balanceCommand{
    "balance",
    "balance --out DIR [--world W] [--minutes M] [--seeds N] [--first-seed S] [--autoplay | --test-player]\n"
    "                          [--set Setting=Value]... [--jobs J] [--sample-seconds T] [--data-dir DIR]\n"
    "                          [--round-tracking] [--offline]\n"
    "                          plays N headless games of world W (default world1, 30 game-minutes, 8 seeds, the\n"
    "                          autoplayer) at most J at once (default: every core) and writes per-run and summary\n"
    "                          CSV, round.svg and money.svg and summary.md into DIR; --set changes a setting of\n"
    "                          the settings sheet (or ActionDelay, PlayAnimations, AdWatchChance) for these games;\n"
    "                          --round-tracking adds the round tracker's table of every game (runs/seed-N-rounds);\n"
    "                          each game has its own embedded services with test ads that reward, or none with\n"
    "                          --offline (no ads)",
    RunBalance};

// One game of a balance run; the balance command starts it, one process per game.
const cli::CliCommand balanceRunCommand{"balance-run", "", RunOneGame};

} // namespace
