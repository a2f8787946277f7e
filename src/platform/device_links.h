#pragma once
// Mail and web links the game opens for the player (support mail, privacy page, store page). Every link is
// appended to the outbox file of the save folder, one JSON object a line, so support can read what the player
// sent even where nothing could open it; the desktop also hands it to the system's opener. Only mailto:, http:
// and https: links are opened, and never through a shell.
#include <string>
#include <vector>

namespace quorrel {

enum class LinkKind { Mail, Web };

// One line of the outbox.
struct OutboxEntry {
    double Time = 0; // the time source's seconds
    LinkKind Kind = LinkKind::Web;
    std::string Url;
    // Mail links only, unescaped so they read as the player's mail program would show them.
    std::string Address, Subject, Body;
    bool Opened = false;
    // Why the link was not opened; empty when it was.
    std::string Note;
};

// Hands a link to the system.
class ILinkOpener {
public:
    virtual ~ILinkOpener() = default;
    // False, with the reason, when the link could not be handed over.
    virtual bool Open(const std::string& url, std::string& why) = 0;
};

// Headless runs have no opener: the outbox is all.
class HeadlessLinkOpener : public ILinkOpener {
public:
    bool Open(const std::string& url, std::string& why) override;
};

// Starts `program URL` (by default xdg-open found on PATH) with an argument vector, so nothing in the link is ever
// read by a shell. The child's input and output are /dev/null.
class DesktopLinkOpener : public ILinkOpener {
public:
    // An empty program looks for xdg-open on PATH at each link. With waitForExit the call waits for the program
    // to end (tests); otherwise a background thread reaps it.
    explicit DesktopLinkOpener(std::string program = "", bool waitForExit = false);
    bool Open(const std::string& url, std::string& why) override;

    // The full path of an executable `name` on PATH; empty when there is none.
    static std::string FindOnPath(const std::string& name);

private:
    std::string program;
    bool waitForExit;
};

// Where the game's own links lead; configuration of the build.
struct LinkAddresses {
    std::string SupportEmail;
    std::string PrivacyPolicyUrl;
    // The store's details address; the app id follows it.
    std::string StoreUrl;
    std::string AppId;
};

class DeviceLinks {
public:
    static constexpr const char* OutboxFileName = "outbox.jsonl";

    static void SetAddresses(LinkAddresses addresses);
    static const LinkAddresses& Addresses();

    // The folder whose outbox file gets every link; empty keeps them in memory only.
    static void SetOutboxFolder(const std::string& folder);
    static std::string OutboxPath();
    // Null puts the headless opener back. The caller keeps ownership.
    static void SetOpener(ILinkOpener* opener);

    // "mailto:" + address + "?subject=" + escaped subject + "&body=" + escaped body. An address that is not a
    // plain mail address (no "@", or "?", "&", "#", spaces) is refused so it cannot add fields to the mail.
    static bool OpenMail(const std::string& address, const std::string& subject, const std::string& body);
    // A web or mail link; true when the opener took it.
    static bool OpenUrl(const std::string& url);

    // Every link since the last Reset, as written to the outbox.
    static const std::vector<OutboxEntry>& Sent();
    // The outbox file's entries; lines that do not read are skipped.
    static std::vector<OutboxEntry> ReadOutbox(const std::string& path);

    // The platform's URL escaping: every byte but letters, digits and "-_.~" as %XX, so a space is "%20".
    static std::string UrlEscape(const std::string& text);
    static std::string UrlUnescape(const std::string& text);
    // Empty when the link may be opened, else why not.
    static std::string CheckUrl(const std::string& url);

    // Forgets the addresses, the folder, the opener and what was sent, for tests.
    static void Reset();
};

} // namespace quorrel
