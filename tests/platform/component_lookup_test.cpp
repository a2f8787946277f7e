// Component lookups by class: final classes match by their key, open classes by cast, and a derived component
// answers for its bases.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace quorrel::testing {
namespace {

class Plain : public Component {};
class Derived final : public Plain {};

using ComponentLookupTest = EngineTest;

TEST_F(ComponentLookupTest, EachClassFindsWhatItNamesAndNothingElse) {
    Node* node = Node::Create("node");
    Image* image = node->AddComponent<Image>();
    Derived* derived = node->AddComponent<Derived>();
    Node* bare = Node::Create("bare");
    Plain* plain = bare->AddComponent<Plain>();

    struct Case {
        const char* what;
        Component* found;
        Component* expected;
    };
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
    EXPECT_EQ(FindObjectsOfType<Plain>().size(), 2u);
}

} // namespace
} // namespace quorrel::testing
