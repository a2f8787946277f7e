// The folder ladder of docs/architecture.md, read from the source tree: a folder under src/ includes only folders
// at or below its own rung, every folder has a rung, and the outside libraries stay in the one place each belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Low to high. Keep in step with docs/architecture.md.
const std::vector<std::string> Ladder = {"foundation",  "platform",    "config",   "outlets", "analytics",
                                         "progression", "persistence", "board",    "combat",  "ads",
                                         "ui",          "worldmap",    "tutorial", "sim",     "core"};

// Returns the position in Ladder, so a higher number means a higher folder: foundation is 0, board
// 7, core 14. A name that is not on the ladder gives -1, which callers must test for.
int Rung(const std::string& folder) {
    auto found = std::find(Ladder.begin(), Ladder.end(), folder);
    return found == Ladder.end() ? -1 : int(found - Ladder.begin());
}

// compare cuts the length to what the text has, so a text shorter than the prefix is simply
// unequal and nothing is read past its end.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// An outside library and the only places (paths under src/, a folder ending in '/') that may include it.
struct Library {
    const char* Name;
    // Searched for in single lines; it is anchored at the line start, so an include behind a
    // comment sign does not match.
    std::regex Include;
    std::vector<std::string> AllowedIn;
};

const std::vector<Library>& Libraries() {
    // Built once, because compiling the patterns for each scanned line would be slow. The SDL
    // pattern also covers the project's own platform/sdl/ headers, so other folders cannot pull
    // SDL in through them.
    static const std::vector<Library> libraries = {
        {"SDL", std::regex(R"(^\s*#\s*include\s*[<"](SDL|SDL2/|platform/sdl/))"), {"platform/sdl/"}},
        {"OpenSSL", std::regex(R"(^\s*#\s*include\s*[<"]openssl/)"), {"persistence/crypto.cpp"}},
        {"curl", std::regex(R"(^\s*#\s*include\s*[<"]curl/)"), {"platform/services/"}},
        {"SQLite", std::regex(R"(^\s*#\s*include\s*[<"]sqlite3)"), {"platform/services/"}},
    };
    return libraries;
}

// A place ending in '/' admits everything below that folder, while any other place must equal the
// path. So "platform/sdl/" admits "platform/sdl/painter.cpp", but "persistence/crypto.cpp" admits
// that one file and not "persistence/save.cpp". Places must not be empty, since back() is called
// on them.
bool Allowed(const std::string& path, const std::vector<std::string>& places) {
    for (const std::string& place : places)
        if (place.back() == '/' ? StartsWith(path, place) : path == place)
            return true;
    return false;
}

// Every breach of the ladder under `src`, one line each ("board/x.cpp:3 includes core/game.h ...").
std::vector<std::string> LadderFaults(const fs::path& src) {
    std::vector<std::string> faults;
    // Looks at the top level only. A stray file or an unknown folder is reported once here,
    // whatever it includes.
    for (const fs::directory_entry& entry : fs::directory_iterator(src)) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory() && Rung(name) < 0)
            faults.push_back("src/" + name + "/ has no rung on the ladder");
        else if (!entry.is_directory())
            faults.push_back("src/" + name + " lies outside every folder");
    }

    // Captures the first folder of a quoted include. Angle brackets and names without a folder do
    // not match, so the ladder check passes over them.
    static const std::regex quoted(R"(^\s*#\s*include\s*"([a-z_]+)/[^"]+")");
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    // Directory iterators promise no order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());

    for (const fs::path& file : files) {
        // generic_string uses '/' on every platform, which the folder split below and the places
        // in Libraries rely on.
        const std::string path = fs::relative(file, src).generic_string();
        const std::string folder = path.substr(0, path.find('/'));
        // A file directly under src/ has no '/', so its whole name is taken as the folder and gets
        // -1 here.
        const int own = Rung(folder);
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string where = path + ":" + std::to_string(number);
            std::smatch match;
            // Files in a folder without a rung are not judged line by line, as the folder itself
            // is already reported. The library check below still applies to them.
            if (own >= 0 && std::regex_search(line, match, quoted)) {
                // Includes within the same folder or downwards pass: board (7) may include outlets
                // (3), but combat (8) is a breach. A target that is not on the ladder gives -1 and
                // so never counts as above.
                const int target = Rung(match[1].str());
                if (target > own)
                    faults.push_back(where + " includes " + match[1].str() + "/, above " + folder);
            }
            for (const Library& library : Libraries())
                if (std::regex_search(line, library.Include) && !Allowed(path, library.AllowedIn))
                    faults.push_back(where + " includes " + library.Name + " outside its place");
        }
    }
    return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(IncludeLadder, EveryIncludeOfTheSourceTreeRunsDownTheLadder) {
    const fs::path src = fs::path(QUORREL_SOURCE_DIR) / "src";
    // Stops with the path in the message if the source directory is set wrongly, before the scan
    // would throw on a missing folder.
    ASSERT_TRUE(fs::is_directory(src / "core")) << src;
    std::vector<std::string> faults = LadderFaults(src);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(IncludeLadder, ReportsEveryKindOfBreachInAMadeUpTree) {
    quorrel::testing::TempFolder folder;
    const fs::path src = fs::path(folder.Path()) / "src";
    struct Case {
        const char* File;
        const char* Text;
        const char* Fault; // nullptr: no fault expected
    };
    // Breaches and allowed includes side by side. ui/driver.cpp breaks only the library rule,
    // because platform lies below ui on the ladder. progression/net.cpp starts with an empty line
    // to show that lines are counted from 1. gadgets/thing.h yields one fault for its folder and
    // none for its include.
    const std::vector<Case> cases = {
        {"board/up.cpp", "#include \"core/game.h\"\n", "board/up.cpp:1 includes core/, above board"},
        {"board/down.cpp", "#include \"combat/enemy.h\"\n#include \"outlets/x.h\"\n",
         "board/down.cpp:1 includes combat/, above board"},
        {"core/top.cpp", "#include \"board/a.h\"\n#include <vector>\n", nullptr},
        {"ui/window.cpp", "#include <SDL.h>\n", "ui/window.cpp:1 includes SDL outside its place"},
        {"ui/driver.cpp", "#include \"platform/sdl/sdl_painter.h\"\n",
         "ui/driver.cpp:1 includes SDL outside its place"},
        {"platform/sdl/painter.cpp", "#include <SDL.h>\n", nullptr},
        {"persistence/save.cpp", "#include <openssl/evp.h>\n",
         "persistence/save.cpp:1 includes OpenSSL outside its place"},
        {"persistence/crypto.cpp", "#include <openssl/evp.h>\n", nullptr},
        {"progression/net.cpp", "\n#include <curl/curl.h>\n", "progression/net.cpp:2 includes curl outside its place"},
        {"platform/services/http.cpp", "#include <curl/curl.h>\n#include <sqlite3.h>\n", nullptr},
        {"config/db.cpp", "#include <sqlite3.h>\n", "config/db.cpp:1 includes SQLite outside its place"},
        {"gadgets/thing.h", "#include \"core/game.h\"\n", "src/gadgets/ has no rung on the ladder"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        fs::create_directories((src / c.File).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the scan reads it.
        std::ofstream(src / c.File) << c.Text;
        if (c.Fault)
            expected.push_back(c.Fault);
    }
    std::ofstream(src / "loose.cpp") << "\n";
    expected.push_back("src/loose.cpp lies outside every folder");

    std::vector<std::string> faults = LadderFaults(src);
    // The table is in its own order and the top-level faults come in directory order, so both
    // lists are sorted before they are compared.
    std::sort(faults.begin(), faults.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Joined(faults), Joined(expected));
}

} // namespace
