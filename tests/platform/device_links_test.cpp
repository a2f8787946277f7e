/*
 * Checks how links and mails leave the program: a link is either handed to the current opener or
 * refused, and in both cases an entry lands in an outbox file that the tests read back.
 * DeviceLinks is static state, so the fixture resets it around each test and points the outbox at
 * a temporary folder. Tests then install an opener by address, or none, open links, and compare
 * the return value, what the opener received and what the outbox says. One test runs a real child
 * program to see exactly which arguments it gets.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/log_stream.h"
#include "platform/device_info.h"
#include "platform/device_links.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

// Remembers what reached the system instead of opening it.
struct RecordingOpener : ILinkOpener {
    // Holds the links in the order they arrived, unchanged, so a test can compare the whole list.
    std::vector<std::string> Opened;
    bool Open(const std::string& url, std::string&) override {
        Opened.push_back(url);
        return true;
    }
};

class DeviceLinksTest : public ::testing::Test {
protected:
    // Reset comes before the outbox folder is set, so settings from an earlier test cannot mix
    // with this one's.
    DeviceLinksTest() {
        LogStream::Get().SetEcho(false, true);
        DeviceLinks::Reset();
        DeviceLinks::SetOutboxFolder(folder.Path().string());
    }
    // Openers are locals of the test body and are gone by the time this runs, so the shared state
    // is reset before another test uses it.
    ~DeviceLinksTest() override { DeviceLinks::Reset(); }

    std::vector<OutboxEntry> Outbox() const { return DeviceLinks::ReadOutbox(DeviceLinks::OutboxPath()); }

    TempFolder folder{"links"};
};

TEST_F(DeviceLinksTest, AMailIsEscapedForTheLinkAndKeptReadableInTheOutbox) {
    LogCapture log;
    EXPECT_FALSE(DeviceLinks::OpenMail("help@quorrel.example", "UserId: AB 1+2", "line one\nline two & more"))
        << "headless runs have no opener";
    std::vector<OutboxEntry> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].Kind, LinkKind::Mail);
    // Space, colon, plus, newline and ampersand become %20, %3A, %2B, %0A and %26. A bare
    // ampersand in the text would otherwise start a new field of the link and cut the body short.
    EXPECT_EQ(outbox[0].Url,
              "mailto:help@quorrel.example?subject=UserId%3A%20AB%201%2B2&body=line%20one%0Aline%20two%20%26%20more");
    EXPECT_EQ(outbox[0].Address, "help@quorrel.example");
    EXPECT_EQ(outbox[0].Subject, "UserId: AB 1+2");
    EXPECT_EQ(outbox[0].Body, "line one\nline two & more");
    // The entry is written although nothing opened, and the note carries the reason.
    EXPECT_FALSE(outbox[0].Opened);
    EXPECT_FALSE(outbox[0].Note.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Opening URL: mailto:help@quorrel.example"));

    // A link given whole reads back into the same parts, and the file grows by one line per link.
    DeviceInfo::OpenUrl(outbox[0].Url);
    outbox = Outbox();
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[1].Subject, "UserId: AB 1+2");
    EXPECT_EQ(outbox[1].Body, "line one\nline two & more");
    // Sent counts both links of this test, although neither of them was opened.
    EXPECT_EQ(DeviceLinks::Sent().size(), 2u);
}

TEST_F(DeviceLinksTest, OnlyPlainWebAndMailLinksReachTheSystem) {
    RecordingOpener opener;
    DeviceLinks::SetOpener(&opener);
    struct Case {
        std::string Url;
        bool Opens;
    };
    // The scheme is matched without regard to case, and a blank or line break anywhere in the link
    // is enough to refuse it.
    const std::vector<Case> cases = {
        {"https://quorrel.example/privacy", true},
        {"http://quorrel.example/store?id=com.quorrel.game", true},
        {"MAILTO:help@quorrel.example?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://quorrel.example/a b", false},
        {"https://quorrel.example/\nrm", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceLinks::OpenUrl(c.Url), c.Opens) << c.Url;
    EXPECT_EQ(opener.Opened, (std::vector<std::string>{"https://quorrel.example/privacy",
                                                       "http://quorrel.example/store?id=com.quorrel.game",
                                                       "MAILTO:help@quorrel.example?subject=Hi"}));
    // Refused links are still in the outbox, saying why.
    std::vector<OutboxEntry> outbox = Outbox();
    // Nine links give nine entries, so index 3 below is the file link, the first one refused.
    ASSERT_EQ(outbox.size(), cases.size());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(outbox[3].Note.rfind("refused", 0), 0u);

    // A mail address that could add fields or recipients to the mail is refused.
    for (const char* address : {"help@quorrel.example?bcc=someone@else.example", "no-at-sign", "a b@quorrel.example",
                                "help@quorrel.example&body=x"})
        EXPECT_FALSE(DeviceLinks::OpenMail(address, "s", "b")) << address;
    // Still the three links from the table: none of the refused mails got as far as the opener.
    EXPECT_EQ(opener.Opened.size(), 3u);
}

TEST_F(DeviceLinksTest, TheDesktopOpenerHandsTheLinkOverAsOneArgumentThatNoShellReads) {
    // A stand-in opener program that writes its argument count and first argument next to itself.
    const std::string program = folder.File("fake-opener");
    // The script prints the argument count on one line and the first argument on the next, into
    // args.txt in its own folder.
    folder.Write("fake-opener", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.txt\"\n");
    ::chmod(program.c_str(), 0755);
    DesktopLinkOpener opener(program, true);
    DeviceLinks::SetOpener(&opener);

    // This file would come into being only if a shell ran one of the touch commands inside the
    // link.
    const std::string marker = folder.File("ran");
    // The link mixes command substitution, separators, backticks and both quote marks. ${IFS}
    // stands where a blank is needed, because a link with a real blank is refused before it
    // reaches the opener.
    const std::string url =
        "https://quorrel.example/$(touch${IFS}" + marker + ");touch${IFS}" + marker + "|`touch${IFS}" + marker + "`'\"";
    EXPECT_TRUE(DeviceLinks::OpenUrl(url));
    // A count of 1 and the unchanged link show that it was neither split nor expanded.
    EXPECT_EQ(folder.Read("args.txt"), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(Outbox().at(0).Opened);

    std::string why;
    // A program that does not exist must come back as false with a reason, not as a link that was
    // opened.
    DesktopLinkOpener missing(folder.File("no-such-opener"), true);
    EXPECT_FALSE(missing.Open("https://quorrel.example", why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(DesktopLinkOpener::FindOnPath("sh").empty());
    EXPECT_TRUE(DesktopLinkOpener::FindOnPath("no-such-program-for-links").empty());
    // An empty result means not found. A name with a path in it gives that too, even though sh
    // alone is found.
    EXPECT_TRUE(DesktopLinkOpener::FindOnPath("../sh").empty());
}

TEST_F(DeviceLinksTest, AnOutboxLineThatDoesNotReadIsSkipped) {
    DeviceLinks::OpenUrl("https://quorrel.example/one");
    { std::ofstream(DeviceLinks::OutboxPath(), std::ios::app) << "{not json\n"; }
    DeviceLinks::OpenUrl("https://quorrel.example/two");
    std::vector<OutboxEntry> outbox = Outbox();
    // The broken line leaves no gap: the link written after it is entry 1.
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[1].Url, "https://quorrel.example/two");
    EXPECT_EQ(outbox[1].Kind, LinkKind::Web);
}

} // namespace
} // namespace quorrel::testing
