/*
 * Joins each window's look to the logic object behind it. Initialize wires show, hide and button
 * events to calls on that logic, and UpdateIfOpen copies the logic's current state into texts,
 * sprites, scales and buttons. The logic is looked up at each use rather than kept, so the code
 * copes with its absence. Closing can begin on either side: hiding a window closes its logic if
 * that is still open, and the level-up and plot windows also hide themselves once their logic has
 * closed. The dialog has no logic object and carries a callback instead.
 */
#include "ui/game_windows.h"

#include <algorithm>
#include <cmath>

#include "board/new_item_unlocked_screen.h"
#include "board/plot_purchase.h"
#include "combat/turret_shop.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progression/level_up_screen.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"

namespace quorrel {

namespace {

// Hidden ends in the clear colour at the bottom. There is no default case, so a compiler that
// checks enum switches can point at a look added without a colour.
Color LookColour(PurchaseMergerEntry::Look look) {
    using Look = PurchaseMergerEntry::Look;
    switch (look) {
    case Look::Normal:
        return Palette::Green;
    case Look::Unaffordable:
        return {0.42f, 0.45f, 0.5f, 1};
    case Look::Locked:
        return {0.25f, 0.27f, 0.31f, 1};
    case Look::Ad:
        return Palette::Purple;
    case Look::Gem:
        return Palette::Sky;
    case Look::Hidden:
        break;
    }
    return Color::Clear();
}

} // namespace

// Turret shop.

TurretShop* TurretShopWindow::Shop() const {
    return TurretShop::TryInstance();
}

void TurretShopWindow::Initialize() {
    Window::Initialize();
    OnHide.AddListener([this] {
        if (TurretShop* shop = Shop(); shop && shop->IsOpen)
            shop->Close();
    });
    OnShow.AddListener([this] {
        ScrollOffset = 0;
        if (TurretShop* shop = Shop(); shop && !shop->IsOpen)
            shop->Open();
    });
    // A handler keeps the row's index, not its entry, since scrolling changes what a row shows: at
    // offset 2, row 1 presses entry 3. Rows must be filled before this runs, as a row added later
    // gets no handler.
    for (int i = 0; i < int(Rows.size()); ++i)
        if (Rows[size_t(i)].Buy)
            Rows[size_t(i)].Buy->OnClick.AddListener([this, i] {
                if (PurchaseMergerEntry* entry = EntryOfRow(i))
                    entry->Press();
            });
    if (HeroUpgrade)
        HeroUpgrade->OnClick.AddListener([this] {
            if (TurretShop* shop = Shop())
                shop->HeroUpgradePressed();
        });
    if (ScrollUp)
        ScrollUp->OnClick.AddListener([this] { ScrollOffset = std::max(0, ScrollOffset - 1); });
    // No upper limit here; the next UpdateIfOpen clamps the offset, and until then EntryOfRow
    // gives null for rows past the end.
    if (ScrollDown)
        ScrollDown->OnClick.AddListener([this] { ++ScrollOffset; });
}

PurchaseMergerEntry* TurretShopWindow::EntryOfRow(int row) const {
    TurretShop* shop = Shop();
    if (!shop)
        return nullptr;
    int index = ScrollOffset + row;
    return index >= 0 && index < int(shop->ActiveEntries.size()) ? shop->ActiveEntries[size_t(index)] : nullptr;
}

void TurretShopWindow::UpdateIfOpen(float dt) {
    TurretShop* shop = Shop();
    if (!shop)
        return;
    shop->UpdateIfOpen(dt);
    // The last offset that still fills the rows: 10 entries in 6 rows give 4. With 3 entries it is
    // 0 rather than -3, which would put clamp's upper bound below its lower one.
    int most = std::max(0, int(shop->ActiveEntries.size()) - int(Rows.size()));
    ScrollOffset = std::clamp(ScrollOffset, 0, most);
    if (MoneyText)
        MoneyText->SetText(shop->MoneyText);
    if (GameUI* ui = GameUI::TryInstance(); ui && ui->CoinImage && CoinIcon)
        CoinIcon->Sprite = ui->CoinImage->Sprite;
    if (GemText)
        GemText->SetText(shop->GemText);
    for (int i = 0; i < int(Rows.size()); ++i) {
        Row& row = Rows[size_t(i)];
        PurchaseMergerEntry* entry = EntryOfRow(i);
        // A row without a visible entry is hidden and skipped. Its stale contents stay, and are
        // overwritten in the same pass that shows it again.
        bool shown = entry && entry->Visible && entry->ButtonLook != PurchaseMergerEntry::Look::Hidden;
        UiKit::SetShown(row.Root, shown);
        if (!shown)
            continue;
        if (row.Icon)
            row.Icon->Sprite = entry->Icon;
        if (row.Name)
            row.Name->SetText(entry->Name);
        if (row.Cost)
            row.Cost->SetText(entry->CostText);
        if (row.Background)
            row.Background->Colour = entry->LockedColours ? Color{0.16f, 0.18f, 0.22f, 0.95f} : Palette::PanelLight;
        if (row.BuyImage)
            row.BuyImage->Colour = LookColour(entry->ButtonLook);
        if (row.Buy)
            row.Buy->Interactable = entry->ButtonUsable;
    }
    UiKit::SetShown(HeroRoot, shop->HeroEntryVisible);
    if (shop->HeroEntryVisible) {
        if (HeroLevelText)
            HeroLevelText->SetText(shop->HeroLevelText);
        if (HeroDamageText)
            HeroDamageText->SetText(shop->HeroDamageText);
        if (HeroCostText)
            HeroCostText->SetText(shop->HeroCostText);
        if (HeroUpgrade)
            HeroUpgrade->Interactable = shop->HeroUpgradeUsable;
    }
    if (ScrollUp)
        ScrollUp->Interactable = ScrollOffset > 0;
    if (ScrollDown)
        ScrollDown->Interactable = ScrollOffset < most;
}

// New turret screen.

NewItemUnlockedScreen* NewItemWindow::Screen() const {
    return NewItemUnlockedScreen::TryInstance();
}

void NewItemWindow::Initialize() {
    Window::Initialize();
    OnHide.AddListener([this] {
        if (NewItemUnlockedScreen* screen = Screen(); screen && screen->IsOpen)
            screen->Hide();
    });
}

void NewItemWindow::UpdateIfOpen(float) {
    NewItemUnlockedScreen* screen = Screen();
    if (!screen)
        return;
    IsForcedOpen = screen->IsForcedOpen;
    if (Header)
        Header->SetLocalScale(screen->HeaderScale);
    if (TowerImageRoot) {
        // A turn about the vertical axis shows as the picture narrowing and widening.
        float turn = std::cos(screen->TowerImageTurn * 3.14159265f / 180.0f);
        // Just the width follows the turn: full at 0 degrees, half at 60, and held at 0.08 near 90
        // so the picture does not vanish edge-on. The absolute value avoids a mirrored picture
        // past 90.
        TowerImageRoot->SetLocalScale(
            {screen->TowerImageScale * std::max(0.08f, std::abs(turn)), screen->TowerImageScale, 1});
    }
    if (TowerImage)
        TowerImage->Sprite = screen->TowerImage;
    if (TowerNameRoot)
        TowerNameRoot->SetLocalScale(screen->TowerNameScale);
    if (TowerName)
        TowerName->SetText(screen->TowerNameText);
}

// Level-up screen.

LevelUpScreen* LevelUpWindow::Screen() const {
    return LevelUpScreen::TryInstance();
}

void LevelUpWindow::Initialize() {
    Window::Initialize();
    OnHide.AddListener([this] {
        if (LevelUpScreen* screen = Screen(); screen && screen->IsVisible())
            screen->TryClose();
    });
}

void LevelUpWindow::UpdateIfOpen(float) {
    LevelUpScreen* screen = Screen();
    if (!screen)
        return;
    IsForcedOpen = screen->IsForcedOpen();
    if (LevelUpTextRoot)
        LevelUpTextRoot->SetLocalScale(screen->LevelUpTextScale);
    if (Star) {
        float turn = std::cos(screen->StarTurn * 3.14159265f / 180.0f);
        Star->SetLocalScale({screen->StarScale * std::max(0.08f, std::abs(turn)), screen->StarScale, 1});
    }
    if (LevelText)
        LevelText->SetText(screen->LevelText);
    if (Starburst) {
        Starburst->SetLocalScale(screen->StarburstScale);
        Starburst->SetLocalEulerAngles({0, 0, screen->StarburstTurn});
    }
    // The lines come from the scene and the scales from the screen, so their counts can differ; a
    // line with no scale stays at full size.
    for (size_t i = 0; i < DetailLines.size(); ++i)
        if (DetailLines[i])
            DetailLines[i]->SetLocalScale(i < screen->DetailTextScales.size() ? screen->DetailTextScales[i] : 1.0f);
    UiKit::SetShown(NewTileIndicator, screen->NewTileShown);
    // The screen has closed itself, so the window follows. OnHide then finds it invisible and does
    // not call TryClose again. The forced flag, copied above, is cleared first so that it is not
    // left set on a closed window.
    if (!screen->IsVisible() && IsOpen) {
        IsForcedOpen = false;
        Hide();
    }
}

// Plot purchase.

PurchaseGroundTileWindow* PlotPurchaseWindow::Logic() const {
    return PurchaseGroundTileWindow::TryInstance();
}

void PlotPurchaseWindow::Initialize() {
    Window::Initialize();
    if (Confirm)
        Confirm->OnClick.AddListener([this] {
            // The press does not hide the window; UpdateIfOpen does that once the logic is no
            // longer open.
            if (PurchaseGroundTileWindow* logic = Logic())
                logic->Purchase();
        });
    OnHide.AddListener([this] {
        if (PurchaseGroundTileWindow* logic = Logic(); logic && logic->IsOpen)
            logic->Hide();
    });
}

void PlotPurchaseWindow::UpdateIfOpen(float) {
    PurchaseGroundTileWindow* logic = Logic();
    if (!logic)
        return;
    IsForcedOpen = logic->IsForcedOpen;
    if (CostText)
        CostText->SetText(logic->CostText);
    // While the logic names no picture, the plain tile sprite the window was built with is used.
    if (TileIcon)
        TileIcon->Sprite = logic->TileIcon.empty() ? "Tile" : logic->TileIcon;
    if (Confirm)
        Confirm->Interactable = logic->ConfirmInteractable;
    if (!logic->IsOpen && IsOpen)
        Hide();
}

// Dialog.

void DialogWindow::Initialize() {
    Window::Initialize();
    if (OkButton)
        OkButton->OnClick.AddListener([this] {
            // The action is taken out before anything runs because it may call ShowDialog itself.
            // Clearing onOk or hiding afterwards would wipe out the new dialog's action or close
            // it. A moved-from std::function has no promised state, hence the explicit reset.
            auto action = std::move(onOk);
            onOk = {};
            Hide();
            if (action)
                action();
        });
}

void DialogWindow::ShowDialog(const std::string& title, const std::string& body, const std::string& okText,
                              std::function<void()> action) {
    if (Title)
        Title->SetText(title);
    if (Body)
        Body->SetText(body);
    if (OkText)
        OkText->SetText(okText);
    onOk = std::move(action);
    Show();
}

} // namespace quorrel
