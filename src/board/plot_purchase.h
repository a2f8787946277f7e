#pragma once
// Buying the next plot when plots are sold: the marker standing on the next location and the window that
// names its price.
#include <string>

#include "board/board_window.h"
#include "config/definitions.h"
#include "platform/node.h"
#include "platform/singleton.h"
#include "platform/tween/tween.h"

namespace quorrel {

class PurchaseGroundTileWindow;

// The marker on the next location; a press opens the purchase window.
class PurchasableGroundTile : public Component {
public:
    // Bounces to draw the eye.
    Node* Arrow = nullptr;
    // The tile index it sells.
    int Index = 0;

    void Open();
    void StartArrowBounce(float pause);

    void OnDestroy() override;

private:
    Tween bounce;
};

class PurchaseGroundTileWindow : public Singleton<PurchaseGroundTileWindow, BoardWindow> {
public:
    // A text with "{CoinSprite}" and "{amount}".
    std::string CostString = "{CoinSprite} {amount}";
    std::string CostText;
    std::string TileIcon;
    bool ConfirmInteractable = false;
    GroundTileData TileData;
    WeakRef<PurchasableGroundTile> Marker;

    void Initialize(PurchasableGroundTile& marker);
    // The confirm button.
    void Purchase();
    // Keeps the confirm button usable only while the money suffices.
    void Update(float dt) override;

    // The window of the loaded world, made under the board when none exists.
    static PurchaseGroundTileWindow& Get();
};

} // namespace quorrel
