/*
 * Boots a full game on a save that cannot be read, then watches the popup's active messages for
 * 600 frames, collecting the nodes that carry the recovery text and measuring one on the drawn
 * pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "persistence/player_save.h"
#include "platform/key_value_store.h"
#include "platform/sdl/rgba_image.h"
#include "platform/sdl/sdl_frontend.h"
#include "sdl/drawn_pixels.h"
#include "sdl/hidden_frontend.h"
#include "ui/feedback_effects.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

// A device save that does not read: the game starts afresh and says so once, in a message the player can see
// over the opening's first line, every line of it on the message's panel.
TEST(DamagedSaveScreenshot, TheStartSaysOnceAndInSightThatTheSaveWasDamaged) {
    SdlFrontend frontend;
    ASSERT_TRUE(OpenHidden(frontend));
    TempFolder folder;
    const std::string saves = folder.File("saves");
    {
        // The store lives only in this block and is flushed before it closes, so the host finds
        // the broken save in the folder when it boots.
        auto store = MakeFileKeyValueStore(saves);
        store->SetInt("LatestSaveLocation", 0);
        store->SetString("EncryptedSave", "%%% not a save %%%");
        store->Flush();
    }
    GameHost host(QuietGameOptions(saves));
    host.Boot();
    CreateLoadingOverlay();
    std::string error;
    ASSERT_TRUE(host.RunStartup(600, &error)) << error;
    const std::string told = PlayerSave::Current().RecoveryMessage;
    ASSERT_NE(told.find("could not be read"), std::string::npos) << told;

    // Keyed by root node, so one message standing for many frames counts once, while a second
    // popup with its own root would make two.
    std::set<Node*> shown;
    bool measured = false;
    for (int frame = 0; frame < 600; ++frame) {
        host.Step();
        for (const MessageData& message : MessagePopup::Instance()->ActiveMessages)
            if (message.MessageText && message.MessageText->GetText() == told)
                shown.insert(message.Root);
        // Measures once, and not before frame 40, so that the message has had time to come in.
        if (measured || shown.empty() || frame < 40)
            continue;
        measured = true;
        Node* root = *shown.begin();
        ASSERT_TRUE(root->ActiveInHierarchy());
        ScreenRect panel = root->GetComponent<RectTransform>()->ScreenBounds();
        const int area = int(panel.Width * panel.Height);
        EXPECT_GT(ChangedWhenHidden(frontend, root, panel), area / 2) << "the message is in sight";
        // Growing the box by 24 pixels each way must add no changed pixels; text that spilled over
        // the panel's edge would raise the first count.
        EXPECT_EQ(ChangedWhenHidden(frontend, root, panel, 24), ChangedWhenHidden(frontend, root, panel))
            << "no line of it falls outside its panel";
    }
    EXPECT_TRUE(measured);
    EXPECT_EQ(shown.size(), 1u) << "told once";
}

} // namespace
} // namespace quorrel::testing
