#pragma once
// The looks of the windows whose logic lives with the board, the shop and the player's level: the turret shop,
// the new-turret screen, the level-up screen, the plot purchase window, and a simple dialog. Each reads the
// state of its logic once per frame while open and hands presses back to it.
#include <functional>
#include <string>
#include <vector>

#include "ui/window.h"

namespace quorrel {

class Image;
class Text;
class TurretShop;
class LevelUpScreen;
class NewItemUnlockedScreen;
class PurchaseGroundTileWindow;
class PurchaseMergerEntry;
class VxButton;

class TurretShopWindow : public Window {
public:
    struct Row {
        Node* Root = nullptr;
        Image* Background = nullptr;
        Image* Icon = nullptr;
        Text* Name = nullptr;
        Text* Cost = nullptr;
        VxButton* Buy = nullptr;
        Image* BuyImage = nullptr;
    };
    static constexpr int RowCount = 6;

    Image* CoinIcon = nullptr;
    Text* MoneyText = nullptr;
    Text* GemText = nullptr;
    std::vector<Row> Rows;
    Node* HeroRoot = nullptr;
    Text* HeroLevelText = nullptr;
    Text* HeroDamageText = nullptr;
    Text* HeroCostText = nullptr;
    VxButton* HeroUpgrade = nullptr;
    VxButton* ScrollUp = nullptr;
    VxButton* ScrollDown = nullptr;
    // First entry shown in the first row.
    int ScrollOffset = 0;

    void Initialize() override;
    void UpdateIfOpen(float dt) override;
    TurretShop* Shop() const;
    // The entry a row shows now; null for an empty row.
    PurchaseMergerEntry* EntryOfRow(int row) const;
};

class NewItemWindow : public Window {
public:
    Node* Header = nullptr;
    Node* TowerImageRoot = nullptr;
    Image* TowerImage = nullptr;
    Node* TowerNameRoot = nullptr;
    Text* TowerName = nullptr;

    void Initialize() override;
    void UpdateIfOpen(float dt) override;
    NewItemUnlockedScreen* Screen() const;
};

class LevelUpWindow : public Window {
public:
    Node* LevelUpTextRoot = nullptr;
    Node* Star = nullptr;
    Text* LevelText = nullptr;
    Node* Starburst = nullptr;
    std::vector<Node*> DetailLines;
    Node* NewTileIndicator = nullptr;

    void Initialize() override;
    void UpdateIfOpen(float dt) override;
    LevelUpScreen* Screen() const;
};

class PlotPurchaseWindow : public Window {
public:
    Text* CostText = nullptr;
    Image* TileIcon = nullptr;
    VxButton* Confirm = nullptr;

    void Initialize() override;
    void UpdateIfOpen(float dt) override;
    PurchaseGroundTileWindow* Logic() const;
};

class DialogWindow : public Window {
public:
    Text* Title = nullptr;
    Text* Body = nullptr;
    VxButton* OkButton = nullptr;
    Text* OkText = nullptr;

    void Initialize() override;
    // Shows the dialog; `onOk` runs when its button is pressed (the window then hides).
    void ShowDialog(const std::string& title, const std::string& body, const std::string& okText = "OK",
                    std::function<void()> onOk = {});

private:
    std::function<void()> onOk;
};

} // namespace quorrel
