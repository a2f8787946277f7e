#pragma once
// Base of what the driver draws for objects in the world: shapes, sprites and labels. Pure data; the driver
// reads them at the end of the frame. Drawing order: SortingOrder, then height (world y, lower first), then the
// order in which the visuals first appeared.
#include "foundation/vector_types.h"
#include "platform/node.h"

#include <cstdint>
#include <vector>

namespace quorrel {

class WorldVisual : public Component {
public:
    Color Colour = Color::White();
    int SortingOrder = 0;

    ~WorldVisual() override;

    // Enabled in an active node and not fully transparent.
    bool IsDrawn() const;
    uint64_t Serial() const { return serial; }

    // Every drawn visual in drawing order.
    static void CollectDrawn(std::vector<WorldVisual*>& out);

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t serial = 0;
};

} // namespace quorrel
