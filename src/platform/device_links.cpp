/*
 * Checks mail and web links, hands the accepted ones to an opener and records each attempt,
 * refused or not. OpenMail and OpenUrl build an OutboxEntry, Deliver checks and opens it, and
 * Append stores it in memory and, when a folder is set, as a line of the outbox file. ReadOutbox
 * turns such a file back into entries. Addresses, folder, opener and sent entries share one
 * process-wide state, so the folder and opener should be set before the first link is opened.
 */
#include "platform/device_links.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "foundation/log_stream.h"
#include "foundation/vx_time.h"

// POSIX leaves this declaration to the program. The spawned opener gets the game's whole
// environment through it, which xdg-open needs to find the desktop session.
extern char** environ;

namespace quorrel {

namespace {

struct LinkState {
    LinkAddresses Addresses;
    std::string Folder;
    ILinkOpener* Opener = nullptr;
    std::vector<OutboxEntry> Sent;
};

LinkState& State() {
    static LinkState state;
    return state;
}

ILinkOpener& Opener() {
    static HeadlessLinkOpener headless;
    // Looked up at each delivery, so a change by SetOpener takes effect with the next link.
    return State().Opener ? *State().Opener : headless;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    // Only the text is lowered, so the prefix has to be given in lower case.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

const char* KindName(LinkKind kind) {
    return kind == LinkKind::Mail ? "mail" : "web";
}

// The query member `name` of a mailto link, unescaped.
std::string QueryMember(const std::string& query, const std::string& name) {
    // Walks the pieces between "&" signs and returns the first match; names are compared exactly,
    // including case. Looking for "body" in "subject=Hi&body=a%20b", the first piece ends at 10
    // and does not match, the next starts at 11 and gives "a b". After the last piece, at is one
    // past the size and the loop ends.
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos)
            end = query.size();
        std::string pair = query.substr(at, end - at);
        size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == name)
            return DeviceLinks::UrlUnescape(pair.substr(equals + 1));
        at = end + 1;
    }
    return "";
}

nlohmann::json ToJson(const OutboxEntry& entry) {
    nlohmann::json line = {{"Time", entry.Time}, {"Kind", KindName(entry.Kind)}, {"Url", entry.Url}};
    // Web entries leave these members out, and ReadOutbox fills them with empty strings.
    if (entry.Kind == LinkKind::Mail) {
        line["Address"] = entry.Address;
        line["Subject"] = entry.Subject;
        line["Body"] = entry.Body;
    }
    line["Opened"] = entry.Opened;
    if (!entry.Note.empty())
        line["Note"] = entry.Note;
    return line;
}

void Append(const OutboxEntry& entry) {
    // Recorded in memory first, so Sent holds the entry even when there is no folder or the write
    // fails.
    State().Sent.push_back(entry);
    if (State().Folder.empty())
        return;
    std::string path = DeviceLinks::OutboxPath();
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // Replacement characters instead of a throw for text that is not UTF-8.
    out << ToJson(entry).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Pushes the buffered line out now, so that a write error shows in the stream state tested
    // next.
    out.flush();
    if (!out)
        LogStream::Get().Write(LogLevel::Warning, "Could not write the outbox " + path);
}

bool Deliver(OutboxEntry entry) {
    entry.Time = VxTime::GetTime();
    // The check comes before the opener is touched, so a refused link never reaches it. Both
    // branches then meet at Append, with Note holding the reason if the link was not opened.
    std::string refused = DeviceLinks::CheckUrl(entry.Url);
    if (!refused.empty()) {
        entry.Note = "refused: " + refused;
        LogStream::Get().Write(LogLevel::Warning, "Refused to open a link: " + refused);
    } else {
        LogStream::Get().Write(LogLevel::Info, "Opening URL: " + entry.Url);
        std::string why;
        entry.Opened = Opener().Open(entry.Url, why);
        if (!entry.Opened)
            entry.Note = why;
    }
    Append(entry);
    return entry.Opened;
}

} // namespace

bool HeadlessLinkOpener::Open(const std::string&, std::string& why) {
    why = "no link opener on this device; kept in the outbox";
    return false;
}

DesktopLinkOpener::DesktopLinkOpener(std::string p, bool wait) : program(std::move(p)), waitForExit(wait) {}

std::string DesktopLinkOpener::FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // A name with a slash is a path already and is not something to look up on PATH.
    if (!path || name.empty() || name.find('/') != std::string::npos)
        return "";
    std::string folders = path;
    size_t at = 0;
    while (at <= folders.size()) {
        size_t end = folders.find(':', at);
        if (end == std::string::npos)
            end = folders.size();
        // For "/usr/local/bin::/usr/bin" the pieces are "/usr/local/bin", an empty one that is
        // skipped, and "/usr/bin". The first folder with a match wins.
        std::string folder = folders.substr(at, end - at);
        at = end + 1;
        if (folder.empty())
            continue; // the current folder is never searched
        std::string candidate = folder + "/" + name;
        struct stat info {};
        // Folders often carry the execute bit too, so the candidate must also be a regular file.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

bool DesktopLinkOpener::Open(const std::string& url, std::string& why) {
    // Searched anew for each link, so an opener installed while the game runs is found.
    std::string exe = program.empty() ? FindOnPath("xdg-open") : program;
    if (exe.empty()) {
        why = "xdg-open is not installed; kept in the outbox";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The argument vector needs pointers to writable characters, so both strings are copied; the
    // copies live until the spawn call has returned.
    std::string name = exe;
    std::string link = url;
    char* argv[] = {name.data(), link.data(), nullptr};
    pid_t child = 0;
    int failed = ::posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // posix_spawn returns its error number instead of setting errno, so that number is what
        // gets translated.
        why = "could not start " + exe + ": " + std::strerror(failed);
        return false;
    }
    if (waitForExit) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // An exit by signal counts as failure, just like a nonzero exit code.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            why = exe + " failed";
            return false;
        }
        return true;
    }
    // Waiting in the background keeps a finished child from staying as a zombie without holding up
    // the game. The true returned below therefore means that the program was started, not that it
    // showed the link.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

void DeviceLinks::SetAddresses(LinkAddresses addresses) {
    State().Addresses = std::move(addresses);
}

const LinkAddresses& DeviceLinks::Addresses() {
    return State().Addresses;
}

void DeviceLinks::SetOutboxFolder(const std::string& folder) {
    State().Folder = folder;
}

std::string DeviceLinks::OutboxPath() {
    if (State().Folder.empty())
        return "";
    return (std::filesystem::path(State().Folder) / OutboxFileName).string();
}

void DeviceLinks::SetOpener(ILinkOpener* opener) {
    State().Opener = opener;
}

bool DeviceLinks::OpenMail(const std::string& address, const std::string& subject, const std::string& body) {
    OutboxEntry entry;
    entry.Kind = LinkKind::Mail;
    entry.Address = address;
    entry.Subject = subject;
    entry.Body = body;
    // Plain means an "@", none of the listed characters, and nothing but printable ASCII without
    // spaces. Such an address goes into the link as it stands, since escaping would turn its "@"
    // into "%40".
    const bool plain =
        address.find('@') != std::string::npos && address.find_first_of("?&#%:/\\<>\"'") == std::string::npos &&
        std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= ' ' || c >= 0x7f; });
    entry.Url = "mailto:" + (plain ? address : UrlEscape(address)) + "?subject=" + UrlEscape(subject) +
                "&body=" + UrlEscape(body);
    // Recorded here without going through Deliver, because the escaped form of a bad address would
    // pass CheckUrl and be opened. An address of "a b" is refused and appears in the recorded link
    // as "a%20b".
    if (!plain) {
        entry.Time = VxTime::GetTime();
        entry.Note = "refused: not a plain mail address";
        LogStream::Get().Write(LogLevel::Warning, "Refused to open a mail link: not a plain mail address");
        Append(entry);
        return false;
    }
    return Deliver(std::move(entry));
}

bool DeviceLinks::OpenUrl(const std::string& url) {
    OutboxEntry entry;
    entry.Url = url;
    if (StartsWithNoCase(url, "mailto:")) {
        entry.Kind = LinkKind::Mail;
        // Seven is the length of "mailto:". The parts taken out below serve the outbox record
        // only; the opener gets the link as it was passed in.
        std::string rest = url.substr(7);
        size_t query = rest.find('?');
        // Without a "?" the position is npos, and substr then takes the whole rest as the address.
        entry.Address = UrlUnescape(rest.substr(0, query));
        if (query != std::string::npos) {
            entry.Subject = QueryMember(rest.substr(query + 1), "subject");
            entry.Body = QueryMember(rest.substr(query + 1), "body");
        }
    }
    return Deliver(std::move(entry));
}

const std::vector<OutboxEntry>& DeviceLinks::Sent() {
    return State().Sent;
}

std::vector<OutboxEntry> DeviceLinks::ReadOutbox(const std::string& path) {
    std::vector<OutboxEntry> entries;
    // A file that cannot be opened makes the first getline fail, which gives an empty list.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions turned off, a broken line such as a half-written last one yields a
        // discarded value, which is not an object and is skipped.
        nlohmann::json doc = nlohmann::json::parse(line, nullptr, false);
        if (!doc.is_object())
            continue;
        OutboxEntry entry;
        entry.Time = doc.value("Time", 0.0);
        // Whatever is not exactly "mail", a missing kind included, reads as a web link.
        entry.Kind = doc.value("Kind", "") == "mail" ? LinkKind::Mail : LinkKind::Web;
        entry.Url = doc.value("Url", "");
        entry.Address = doc.value("Address", "");
        entry.Subject = doc.value("Subject", "");
        entry.Body = doc.value("Body", "");
        entry.Opened = doc.value("Opened", false);
        entry.Note = doc.value("Note", "");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string DeviceLinks::UrlEscape(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that the shift below gives an index from 0 to 15 for those
    // above 0x7F as well. Text in UTF-8 is escaped byte by byte: "é" becomes "%C3%A9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

std::string DeviceLinks::UrlUnescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it is, so "100%" stays unchanged.
        // Decoded output is not looked at again: "%2541" gives "%41", not "A". A "+" stays a plus
        // sign.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string DeviceLinks::CheckUrl(const std::string& url) {
    if (!StartsWithNoCase(url, "mailto:") && !StartsWithNoCase(url, "https://") && !StartsWithNoCase(url, "http://"))
        return "only mailto:, http: and https: links are opened";
    // Bytes above 0x7F pass, so links with unescaped UTF-8 text are accepted.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f)
            return "the link holds a space or a control character";
    return "";
}

void DeviceLinks::Reset() {
    // Drops the opener pointer without destroying the opener, and leaves the outbox file on disk
    // untouched.
    State() = LinkState{};
}

} // namespace quorrel
