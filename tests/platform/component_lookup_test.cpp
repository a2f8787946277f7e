// Component lookups by class: final classes match by their key, open classes by cast, and a derived component
// answers for its bases.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/scene.h"
#include "platform/singleton.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace quorrel::testing {
namespace {

// Not final, so a lookup for Plain has to accept a Derived as well. Final Derived and open Plain
// together let the table cover both ways of matching.
class Plain : public Component {};
class Derived final : public Plain {};

using ComponentLookupTest = EngineTest;

TEST_F(ComponentLookupTest, EachClassFindsWhatItNamesAndNothingElse) {
    Node* node = Node::Create("node");
    Image* image = node->AddComponent<Image>();
    Derived* derived = node->AddComponent<Derived>();
    Node* bare = Node::Create("bare");
    // The bare node holds the base class alone, which lets the table show that a request for
    // Derived does not settle for a Plain.
    Plain* plain = bare->AddComponent<Plain>();

    struct Case {
        const char* what;
        Component* found;
        Component* expected;
    };
    // The lookups run while this table is built, and each result is held as a Component pointer so
    // that one comparison serves every row.
    const Case cases[] = {
        {"final class, present", node->GetComponent<Image>(), image},
        {"final class through its open base", node->GetComponent<Graphic>(), image},
        {"final class, absent", node->GetComponent<CanvasGroup>(), nullptr},
        {"open base of a final class", node->GetComponent<Plain>(), derived},
        {"final derived class", node->GetComponent<Derived>(), derived},
        {"open class, exact", bare->GetComponent<Plain>(), plain},
        {"final derived, absent", bare->GetComponent<Derived>(), nullptr},
        {"null stays null", ComponentAs<Image>(nullptr), nullptr},
        {"scene search, final class", FindObjectOfType<Image>(), image},
        {"scene search, derived final", FindObjectOfType<Derived>(), derived},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.what;
    // Two matches: the Derived on the first node and the Plain on the bare one.
    EXPECT_EQ(FindObjectsOfType<Plain>().size(), 2u);
}

class Lonely : public Singleton<Lonely> {};

TEST_F(ComponentLookupTest, AMissingSingletonIsSearchedForAgainOnlyOnceSomethingNewCouldBeFound) {
    // This miss comes before the search count is read, so whatever search it needs is not held
    // against the loop below.
    EXPECT_EQ(Lonely::TryInstance(), nullptr);
    // Every frame asks again (a world without a hero asks for it each frame): no search while nothing changed.
    const uint64_t searches = SceneManager::Searches();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Lonely::TryInstance(), nullptr);
    EXPECT_EQ(SceneManager::Searches(), searches);

    Node* node = Node::Create("lonely");
    // A new component has to make the remembered miss stale, or the next call would still answer
    // null.
    Lonely* lonely = node->AddComponent<Lonely>();
    EXPECT_EQ(Lonely::TryInstance(), lonely);
    Destroy(node);
    // A frame passes before the lookup, so the null is checked once the destruction has had a
    // frame to finish.
    Frames(1);
    EXPECT_EQ(Lonely::TryInstance(), nullptr);
    // The call above has just missed again, so this repeats the miss-then-found path after an
    // instance has come and gone.
    Lonely* again = Node::Create("again")->AddComponent<Lonely>();
    EXPECT_EQ(Lonely::TryInstance(), again);
}

} // namespace
} // namespace quorrel::testing
