/*
 * Builds the interface in code under one root: HUD, windows, effects, sounds and world looks. The
 * builders make nodes and components and store pointers to them in the objects that drive them,
 * chiefly GameUI and the window classes, which fill in the changing texts, sprites and colours
 * later. BuildInterface sets an order that matters: templates are registered first because later
 * steps look them up, and the HUD comes before the windows and effects because these take its root
 * or its GameUI. Apart from the press handler, the template builders and two small trash can
 * components, the code here lays out and does not act at play time.
 */
#include "ui/interface_scene.h"

#include "board/box_button.h"
#include "board/new_item_unlocked_screen.h"
#include "board/plot_purchase.h"
#include "board/trash_can_button.h"
#include "combat/turret_shop.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_label.h"
#include "platform/templates.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "progression/level_up_screen.h"
#include "ui/ad_views.h"
#include "ui/event_windows.h"
#include "ui/feedback_effects.h"
#include "ui/game_ui.h"
#include "ui/game_windows.h"
#include "ui/home_health_bar.h"
#include "ui/prestige_windows.h"
#include "ui/reward_windows.h"
#include "ui/save_choice_window.h"
#include "ui/settings_window.h"
#include "ui/tutorial_pointers.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"
#include "ui/world_looks.h"

namespace quorrel {

using namespace UiKit;

namespace {

// Keys shared by RegisterTemplates and the code that looks the templates up. Using the constant on
// both sides keeps a renamed path from leaving one of them behind.
constexpr const char* MessageTemplatePath = "Ui/Message";
constexpr const char* PopupTextTemplatePath = "Ui/PopupText";
constexpr const char* SprayTemplatePath = "Ui/SprayIcon";
constexpr const char* TapTemplatePath = "Ui/TapMarker";

// Every sound the game plays, each a child source named after its clip.
const char* const SoundIds[] = {"Merge",           "Chest_Open",      "Wave_Complete", "Wave_Failed",
                                "Wave_Start",      "Boss_Round",      "Enemy_Death",   "Explosion",
                                "Level_Up",        "Turret_Unlock",   "Shop_Purchase", "Message_Info",
                                "Message_Warning", "Message_Success", "Button_Click",  "Coin"};

// Turns the pointer entering and leaving the trash can into its calls.
class TrashCanHover : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    // The trash can is looked up on this node at the time of the event, so the order in which the
    // two components are added does not matter.
    void OnPointerEnter(PointerEventData&) override {
        if (auto* trash = GetComponent<TrashCanButton>())
            trash->OnPointerEnter();
    }
    void OnPointerExit(PointerEventData&) override {
        if (auto* trash = GetComponent<TrashCanButton>())
            trash->OnPointerExit();
    }
};

// The trash can's grow and fade, from its state.
class TrashCanLook : public Component {
public:
    // Runs in LateUpdate so that changes made to the trash can's state in the frame's Update show
    // in the same frame. Of the colour, just the alpha is written, which leaves the tint alone.
    void LateUpdate() override {
        auto* trash = GetComponent<TrashCanButton>();
        auto* image = GetComponent<Image>();
        if (!trash || !image)
            return;
        GetNode()->SetLocalScale(trash->Scale);
        image->Colour.a = trash->Opacity;
    }
};

// The sort order stacks the canvases: the HUD is at 10, effects at 200 and messages at 350, while
// the two window canvases take theirs from WindowManager.
Canvas* MakeCanvas(Node* parent, const std::string& name, int sortOrder) {
    Node* node = parent->CreateChild(name);
    auto* canvas = node->AddComponent<Canvas>();
    canvas->SortOrder = sortOrder;
    return canvas;
}

// The count is a child of the dot, so switching Root shows or hides both. The badge starts hidden,
// and its "1" is what shows if nobody writes a count.
HudBadge MakeBadge(Node* parent) {
    HudBadge badge;
    Image* dot = Picture(parent, "Badge", "Circle", Palette::Vermillion, TopRight, {-6, -6}, {34, 34});
    badge.Root = dot->GetNode();
    badge.CountText = Label(badge.Root, "Count", "1", 22, Palette::Text, Centre, {0, 0}, {34, 34});
    badge.Root->SetActive(false);
    return badge;
}

// A hidden hand above a control, started by the tutorials.
Node* MakeTutorialHand(Node* parent, Vector2 at) {
    // What is hidden is the holder, while the hand inside it is returned. Activating the returned
    // node alone shows nothing; its parent has to be activated too. The pointer template must be
    // registered before this runs, and without a hand the result is null.
    Node* holder = Element(parent, "TutorialHandRoot", Centre, at, {10, 10});
    Node* hand = Templates::Instantiate(UiPointerTemplatePath, holder);
    if (hand)
        hand->Name = "TutorialHand";
    holder->SetActive(false);
    return hand;
}

VxButton* SideButton(Node* parent, const std::string& name, Vector2 anchor, Vector2 at, const std::string& icon) {
    VxButton* button = MakeButton(parent, name, anchor, at, {62, 62}, "Panel", Palette::Panel, icon);
    button->PressType = ButtonPressType::Scale;
    button->Pressiness = 0.92f;
    return button;
}

void BuildTopBar(GameUI& ui, Node* root) {
    // The bar's centre lies 82 below the top edge, half its height of 164, so it meets the edge.
    // Change the two numbers together.
    Node* bar = Element(root, "TopBar", Top, {0, -82}, {720, 164});
    Picture(bar, "Back", "Panel", {0.06f, 0.08f, 0.11f, 1}, Centre, {0, 6}, {704, 156});

    Picture(bar, "MoneyPill", "Pill", {0.03f, 0.05f, 0.06f, 1}, Centre, {-150, 36}, {370, 68});
    ui.CoinImage = Picture(bar, "Coin", "Coin", Color::White(), Centre, {-300, 36}, {62, 62});
    // The flight target is the icon's own node, so sprayed coins land on the picture that gets
    // punched. Gems and experience are set up the same way below.
    ui.CoinLerpTarget = ui.CoinImage->GetNode();
    ui.MoneyText = Label(bar, "MoneyText", "0", 42, Palette::Text, Centre, {-110, 36}, {250, 62}, TextAlignment::Left);

    Picture(bar, "GemPill", "Pill", {0.03f, 0.05f, 0.06f, 1}, Centre, {205, 36}, {250, 68});
    ui.GemsImage = Picture(bar, "Gem", "Gem", Color::White(), Centre, {115, 36}, {54, 54});
    ui.GemsLerpTarget = ui.GemsImage->GetNode();
    ui.GemsText = Label(bar, "GemsText", "0", 40, Palette::Text, Centre, {225, 36}, {150, 60}, TextAlignment::Left);

    Node* back = Element(bar, "ExperienceBack", Centre, {40, -38}, {560, 34});
    Picture(back, "Track", "Pill", {0.03f, 0.05f, 0.06f, 1}, Centre, {0, 0}, {560, 34});
    // Made by hand because its width comes from its anchors, not from a fixed size. The right
    // anchor is the share of the track that is filled: 0.2 matches ExperienceBarTarget at no
    // experience, so the bar starts 112 wide on the 560 track, and half a level gives 0.6, or 336.
    // The pivot at the left edge makes it grow to the right.
    Node* fill = Node::Create("ExperienceBar", back);
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->SetAnchors({0, 0}, {0.2f, 1});
    fillRect->Pivot = {0, 0.5f};
    // Against stretched anchors this is a difference, not a size: the fill is 8 lower than the 34
    // track, so 26 high, which leaves 4 above and below.
    fillRect->SizeDelta = {0, -8};
    fillRect->SetAnchoredPosition({4, 0});
    fill->AddComponent<Image>()->Sprite = "Pill";
    fill->GetComponent<Image>()->Colour = Palette::Sky;
    fill->GetComponent<Image>()->RaycastTarget = false;
    ui.ExperienceBar = fillRect;
    ui.ExperienceText = Label(back, "ExperienceText", "0/0", 24, Palette::Text, Centre, {0, 0}, {540, 34});

    ui.ExperienceImage = Picture(bar, "LevelBadge", "Experience", Color::White(), Centre, {-292, -38}, {78, 78});
    ui.ExperienceLerpTarget = ui.ExperienceImage->GetNode();
    // The number is a child of the badge, so it scales with it when the icon is punched.
    ui.LevelText =
        Label(ui.ExperienceImage->GetNode(), "LevelText", "1", 30, {0.1f, 0.1f, 0.15f, 1}, Centre, {0, -2}, {70, 50});

    // The two timers hang below the bar, centred 20 and 60 under its lower edge. At 40 high each
    // they stack without overlapping, and both stay hidden until an event needs them.
    ui.EventTimerRoot = Element(bar, "EventTimerRoot", Bottom, {0, -20}, {300, 40});
    ui.EventTimerRoot->SetActive(false);
    ui.EventShopTimerRoot = Element(bar, "EventShopTimerRoot", Bottom, {0, -60}, {300, 40});
    ui.EventShopTimerText = Label(ui.EventShopTimerRoot, "Text", "", 24, Palette::Text, Centre, {0, 0}, {300, 40});
    ui.EventShopTimerRoot->SetActive(false);
}

void BuildRounds(GameUI& ui, Node* root) {
    // The strip's labels are left empty here, and the outer two stand 140 to either side of the
    // middle one. The skull has its own place at the left end and starts hidden.
    ui.RoundCountdown = Element(root, "RoundCountdown", Top, {0, -208}, {460, 72});
    Picture(ui.RoundCountdown, "Back", "Pill", {0.06f, 0.08f, 0.11f, 0.7f}, Centre, {0, 0}, {420, 64});
    Picture(ui.RoundCountdown, "MiddleBack", "Pill", Palette::Orange, Centre, {0, 0}, {124, 64});
    ui.LeftRound = Label(ui.RoundCountdown, "LeftRound", "", 34, Palette::Muted, Centre, {-140, 0}, {140, 56});
    ui.MiddleRound = Label(ui.RoundCountdown, "MiddleRound", "", 40, Palette::Text, Centre, {0, 0}, {140, 60});
    ui.RightRound = Label(ui.RoundCountdown, "RightRound", "", 34, Palette::Muted, Centre, {140, 0}, {140, 56});
    ui.Skull = Picture(ui.RoundCountdown, "Skull", "Skull", Color::White(), Centre, {-230, 0}, {50, 50})->GetNode();
    ui.Skull->SetActive(false);

    ui.WaveTextParent = Element(root, "WaveTextParent", Centre, {0, 120}, {700, 120});
    // The banner starts with alpha 0 and the two texts start empty, so the parent can stay active
    // without anything showing.
    ui.WaveBanner =
        Picture(ui.WaveTextParent, "Banner", "Panel", {0.05f, 0.06f, 0.08f, 0}, Centre, {0, -10}, {720, 170});
    ui.WaveMessageText = Label(ui.WaveTextParent, "WaveText", "", 66, Palette::Text, Centre, {0, 0}, {700, 120});
    ui.WaveSubText = Label(ui.WaveTextParent, "WaveSubText", "", 34, Palette::Text, Centre, {0, -62}, {700, 50});
    // Two names for one node: hiding NewWaveDisplay hides the wave texts and the banner as well.
    ui.NewWaveDisplay = ui.WaveTextParent;
    ui.FlashyNonstopText =
        Label(root, "FlashyNonstopText", "NON-STOP!", 58, Palette::Orange, Centre, {0, 260}, {600, 90})->GetNode();
    ui.FlashyNonstopText->SetActive(false);
}

void BuildBottomBar(GameUI& ui, Node* root, Node* boxButtonNode) {
    // BuildHud must have set BottomBarRoot before this call. The two box buttons below share one
    // spot on the bar, so they are meant to be shown one at a time; the countdown variant is
    // switched off here, and GameUI::Initialize makes the choice.
    Node* bar = ui.BottomBarRoot;
    Picture(bar, "Back", "Panel", {0.12f, 0.17f, 0.14f, 1}, Centre, {0, 0}, {704, 184});

    // The buy variant.
    VxButton* buy = MakeButton(bar, "BuyBoxButton", Centre, {0, 4}, {260, 164}, "Panel", Palette::Blue);
    buy->PressType = ButtonPressType::Move;
    ui.BuyBoxButtonRoot = buy->GetNode();
    ui.BuyBoxButton = buy;
    ui.BuyBoxButtonImage = Picture(buy->GetNode(), "Chest", "Chest", Color::White(), Centre, {-58, 24}, {96, 96});
    ui.BuyBoxButtonTurret =
        Picture(buy->GetNode(), "Turret", "Icon_Turret_01", Color::White(), Centre, {62, 24}, {84, 84});
    Label(buy->GetNode(), "Arrow", "+", 40, Palette::Text, Centre, {4, 24}, {40, 50});
    ui.BuyBoxButtonCost = Label(buy->GetNode(), "Cost", "", 32, Palette::Text, Centre, {0, -50}, {250, 46});
    // Just the badge's root is kept, since GameUI has no field for this count. The same goes for
    // the countdown variant.
    ui.BuyQueuedBoxesBadge = MakeBadge(buy->GetNode()).Root;
    ui.BuyBoxButtonTutorialHand = MakeTutorialHand(buy->GetNode(), {40, -10});

    // The countdown variant.
    VxButton* countdown = MakeButton(bar, "CountdownBoxButton", Centre, {0, 4}, {200, 164}, "Panel", Palette::Blue);
    ui.CountdownBoxButtonRoot = countdown->GetNode();
    ui.CountdownBoxButton = countdown;
    // A faint dial behind the chest. With a radial method the fill amount sweeps around the centre
    // instead of growing across, which suits a countdown.
    Image* dial = Picture(countdown->GetNode(), "Dial", "", {1, 1, 1, 0.28f}, Centre, {0, 18}, {120, 120});
    dial->FillMethod = ImageFillMethod::Radial360;
    dial->FillOrigin = 2;
    ui.CountdownBoxButtonImage = dial;
    Picture(countdown->GetNode(), "Chest", "Chest", Color::White(), Centre, {0, 20}, {100, 100});
    ui.CountdownText = Label(countdown->GetNode(), "Countdown", "", 32, Palette::Text, Centre, {0, -52}, {190, 46});
    ui.CountdownQueuedBoxesBadge = MakeBadge(countdown->GetNode()).Root;
    ui.CountdownBoxButtonTutorialHand = MakeTutorialHand(countdown->GetNode(), {40, -10});
    countdown->GetNode()->SetActive(false);

    // The board's box logic sits on its own node so both looks share it.
    ui.BoxState = boxButtonNode->AddComponent<BoxButton>();

    // The trash can: releasing a dragged tower over it removes the tower.
    Image* trash =
        Picture(bar, TrashCanButton::ObjectName, "Trash", Color::White(), Centre, {-258, 0}, {120, 120}, true);
    // The two helpers find TrashCanButton, and the look also the Image, with GetComponent. They
    // must therefore stay on this very node; on a child they would find nothing and do nothing.
    ui.TrashCan = trash->GetNode()->AddComponent<TrashCanButton>();
    trash->GetNode()->AddComponent<TrashCanHover>();
    trash->GetNode()->AddComponent<TrashCanLook>();

    VxButton* shop =
        MakeButton(bar, "ShopButtonRoot", Centre, {258, 0}, {132, 132}, "Panel", Palette::Green, "Shop", "Shop", 28);
    shop->PressType = ButtonPressType::Scale;
    shop->Pressiness = 0.92f;
    // The shop is looked up at the press because it does not exist yet: BuildWindows creates it
    // after the HUD. For the same reason the handler captures nothing.
    shop->OnClick.AddListener([] {
        if (TurretShop* turretShop = TurretShop::TryInstance())
            turretShop->Open();
    });
    ui.ShopButtonRoot = shop->GetNode();
    ui.TurretShopBadge = MakeBadge(shop->GetNode());
    ui.ShopButtonTutorialHand = MakeTutorialHand(shop->GetNode(), {30, -20});
    (void)root;
}

void BuildSideButtons(GameUI& ui, Node* root) {
    // The pivot at the top edge lets the column hang down from its anchor. Its buttons are 62 high
    // and 70 apart, which leaves gaps of 8; a fifth one would be centred at -314, beyond the
    // column's height of 300. The left column uses the same steps.
    Node* right = Element(root, "SideButtons", TopRight, {-34, -320}, {66, 300}, {0.5f, 1});
    VxButton* daily = SideButton(right, "DailyRewardButtonRoot", Top, {0, -34}, "Gift");
    VxButton* boosts = SideButton(right, "BoostsButtonRoot", Top, {0, -104}, "Rocket");
    VxButton* prestige = SideButton(right, "PrestigeButtonRoot", Top, {0, -174}, "Crown");
    VxButton* worlds = SideButton(right, "WorldButtonRoot", Top, {0, -244}, "Globe");
    ui.DailyRewardButtonRoot = daily->GetNode();
    ui.BoostsButtonRoot = boosts->GetNode();
    ui.PrestigeButtonRoot = prestige->GetNode();
    ui.WorldButtonRoot = worlds->GetNode();
    ui.DailyRewardBadge = MakeBadge(daily->GetNode());
    ui.PrestigeMenuBadge = MakeBadge(prestige->GetNode());
    ui.WorldsMenuBadge = MakeBadge(worlds->GetNode());
    ui.DailyRewardsTutorialHand = MakeTutorialHand(daily->GetNode(), {-20, -20});
    ui.BoostsTutorialHand = MakeTutorialHand(boosts->GetNode(), {-20, -20});
    ui.PrestigeTutorialHand = MakeTutorialHand(prestige->GetNode(), {-20, -20});
    ui.WorldsTutorialHand = MakeTutorialHand(worlds->GetNode(), {-20, -20});

    Node* left = Element(root, "LeftButtons", TopLeft, {34, -320}, {66, 160}, {0.5f, 1});
    ui.LeaderboardButton = SideButton(left, "LeaderboardButton", Top, {0, -34}, "Trophy");
    VxButton* battery = SideButton(left, "BatteryButton", Top, {0, -104}, "Battery");
    ui.BatteryButton = battery->GetNode();
    ui.BatteryText = Label(battery->GetNode(), "BatteryText", "", 18, Palette::Text, Bottom, {0, 10}, {62, 22});
    // This hand belongs to no HUD button, so it hangs from the HUD's root and stays in the middle
    // until something moves it.
    ui.PlotPurchaseTutorialHand = MakeTutorialHand(root, {0, 0});
}

GameUI* BuildHud(Node* interfaceRoot, Node* logic) {
    Canvas* canvas = MakeCanvas(interfaceRoot, "HudCanvas", 10);
    auto* ui = canvas->GetNode()->AddComponent<GameUI>();
    Node* root = Stretched(canvas->GetNode(), "HudRoot");
    // Root is stored before the other parts are built, because BuildHomeHealthBar reads it from
    // the GameUI.
    ui->Root = root;
    // The overlay spans the whole HUD and is present even at alpha 0. With raycasts on, this
    // invisible picture could catch presses meant for the controls.
    ui->RoundFailOverlay = Stretched(root, "RoundFailOverlay")->AddComponent<Image>();
    ui->RoundFailOverlay->Colour = {0.84f, 0.2f, 0.1f, 0};
    ui->RoundFailOverlay->RaycastTarget = false;
    BuildTopBar(*ui, root);
    BuildRounds(*ui, root);
    BuildAdHud(root);
    // Created here since BuildBottomBar reads it from the GameUI. The centre is 100 above the
    // lower edge, half the height of 200, so the bar meets the edge.
    ui->BottomBarRoot = Element(root, "BottomBar", Bottom, {0, 100}, {720, 200});
    BuildBottomBar(*ui, root, logic->CreateChild("BoxButton"));
    BuildSideButtons(*ui, root);
    BuildHomeHealthBar(*ui);
    return ui;
}

void BuildShopWindow(Canvas* canvas) {
    WindowFrame frame;
    auto* window = MakeWindow<TurretShopWindow>(canvas, "TurretShopWindow", {680, 1060}, "Turret Shop", frame);
    // The shop's logic sits on the window's node, and TurretShopWindow::Shop finds it through
    // TryInstance rather than through a pointer set here.
    window->GetNode()->AddComponent<TurretShop>();
    Node* panel = frame.Panel;
    window->CoinIcon = Picture(panel, "CoinIcon", "Coin", Color::White(), Top, {-250, -118}, {44, 44});
    window->MoneyText = Label(panel, "Money", "", 32, Palette::Text, Top, {-120, -118}, {220, 46}, TextAlignment::Left);
    Picture(panel, "GemIcon", "Gem", Color::White(), Top, {110, -118}, {40, 40});
    window->GemText = Label(panel, "Gems", "", 32, Palette::Text, Top, {210, -118}, {160, 46}, TextAlignment::Left);
    // Rows are 112 high at steps of 122, so the six centres run from -210 to -820. A seventh would
    // end at -998, inside the hero block, which begins at -920 in this 1060-high window. The shift
    // of 20 to the left ends the rows at 620 of the 680 width, just short of the scroll buttons,
    // which start at 624.
    for (int i = 0; i < TurretShopWindow::RowCount; ++i) {
        TurretShopWindow::Row row;
        row.Root = Element(panel, "Row" + std::to_string(i), Top, {-20, -210 - 122.0f * float(i)}, {600, 112});
        row.Background = Picture(row.Root, "Back", "Panel", Palette::PanelLight, Centre, {0, 0}, {600, 112});
        row.Icon = Picture(row.Root, "Icon", "", Color::White(), Left, {60, 0}, {92, 92});
        row.Name = Label(row.Root, "Name", "", 30, Palette::Text, Left, {265, 20}, {300, 44}, TextAlignment::Left);
        row.Cost =
            Label(row.Root, "Cost", "", 28, Palette::Gold, Left, {265, -22}, {300, 40}, TextAlignment::Left, false);
        row.Buy = MakeButton(row.Root, "Buy", Right, {-82, 0}, {144, 80}, "Pill", Palette::Green, "", "Buy", 30);
        // This is the button's own background, so the colour picked by LookColour tints the whole
        // button.
        row.BuyImage = row.Buy->GetComponent<Image>();
        // Pushed last because the vector stores a copy: a pointer set on the local row after this
        // would not reach the window. The rows have to be there before
        // TurretShopWindow::Initialize runs, which wires the ones it finds.
        window->Rows.push_back(row);
    }
    window->ScrollUp =
        MakeButton(panel, "ScrollUp", TopRight, {-32, -260}, {48, 110}, "Pill", Palette::PanelLight, "ArrowUp");
    window->ScrollDown =
        MakeButton(panel, "ScrollDown", TopRight, {-32, -820}, {48, 110}, "Pill", Palette::PanelLight, "ArrowDown");
    window->HeroRoot = Element(panel, "Hero", Bottom, {0, 80}, {600, 120});
    Picture(window->HeroRoot, "Back", "Panel", Palette::PanelLight, Centre, {0, 0}, {600, 120});
    window->HeroLevelText =
        Label(window->HeroRoot, "Level", "", 30, Palette::Text, Left, {180, 24}, {320, 44}, TextAlignment::Left);
    window->HeroDamageText = Label(window->HeroRoot, "Damage", "", 24, Palette::Muted, Left, {180, -20}, {320, 40},
                                   TextAlignment::Left, false);
    window->HeroUpgrade = MakeButton(window->HeroRoot, "Upgrade", Right, {-100, 0}, {180, 84}, "Pill", Palette::Blue);
    window->HeroCostText =
        Label(window->HeroUpgrade->GetNode(), "Cost", "", 26, Palette::Text, Centre, {0, 0}, {176, 60});
    // Stays hidden until UpdateIfOpen finds the shop's HeroEntryVisible set.
    window->HeroRoot->SetActive(false);
}

void BuildNewItemWindow(Canvas* canvas) {
    WindowFrame frame;
    auto* window = MakeWindow<NewItemWindow>(canvas, "NewItemWindow", {600, 700}, "", frame);
    window->GetNode()->AddComponent<NewItemUnlockedScreen>();
    // Just the node is kept, because the caption is fixed and the window changes nothing but its
    // scale.
    window->Header =
        Label(frame.Panel, "Header", "New Turret!", 56, Palette::Gold, Top, {0, -80}, {520, 90})->GetNode();
    Picture(frame.Panel, "Burst", "Starburst", Color::White(), Centre, {0, 10}, {500, 500});
    // The picture sits inside a root of its own so that the turn can squeeze the root while the
    // sprite is swapped on the child. The burst is a sibling and keeps its shape.
    window->TowerImageRoot = Element(frame.Panel, "TowerImageRoot", Centre, {0, 10}, {300, 300});
    window->TowerImage = Picture(window->TowerImageRoot, "TowerImage", "", Color::White(), Centre, {0, 0}, {300, 300});
    window->TowerNameRoot = Element(frame.Panel, "TowerNameRoot", Bottom, {0, 100}, {520, 70});
    window->TowerName = Label(window->TowerNameRoot, "TowerName", "", 42, Palette::Text, Centre, {0, 0}, {520, 70});
}

void BuildLevelUpWindow(Canvas* canvas) {
    WindowFrame frame;
    auto* window = MakeWindow<LevelUpWindow>(canvas, "LevelUpWindow", {600, 720}, "", frame);
    auto* screen = window->GetNode()->AddComponent<LevelUpScreen>(size_t(1));
    (void)screen;
    window->Starburst =
        Picture(frame.Panel, "Starburst", "Starburst", Color::White(), Centre, {0, 30}, {620, 620})->GetNode();
    window->LevelUpTextRoot =
        Label(frame.Panel, "LevelUp", "Level Up!", 62, Palette::Gold, Top, {0, -80}, {520, 90})->GetNode();
    window->Star = Picture(frame.Panel, "Star", "Star", Color::White(), Centre, {0, 20}, {300, 300})->GetNode();
    // A child of the star, so the number grows and narrows along with it.
    window->LevelText = Label(window->Star, "Level", "", 80, {0.2f, 0.14f, 0.02f, 1}, Centre, {0, -10}, {200, 110});
    Node* line = Element(frame.Panel, "Detail", Bottom, {0, 110}, {520, 70});
    // The one detail line. LevelUpWindow scales the lines by index, and the tile indicator is a
    // child of this line, so it takes on the line's scale while NewTileShown switches its
    // visibility separately.
    window->DetailLines.push_back(line);
    window->NewTileIndicator = Element(line, "NewTile", Centre, {0, 0}, {520, 70});
    Picture(window->NewTileIndicator, "Icon", "Tile", Color::White(), Left, {110, 0}, {60, 60});
    Label(window->NewTileIndicator, "Text", "+1 Tile", 40, Palette::Text, Centre, {30, 0}, {300, 60});
}

void BuildPlotWindow(Canvas* canvas) {
    WindowFrame frame;
    auto* window = MakeWindow<PlotPurchaseWindow>(canvas, "PlotPurchaseWindow", {560, 560}, "New Tile", frame);
    window->GetNode()->AddComponent<PurchaseGroundTileWindow>();
    window->TileIcon = Picture(frame.Panel, "TileIcon", "Tile", Color::White(), Centre, {0, 40}, {200, 200});
    window->Confirm = MakeButton(frame.Panel, "Confirm", Bottom, {0, 90}, {320, 96}, "Pill", Palette::Green);
    // The price is the confirm button's caption, so it is kept as a text of its own that the
    // window can rewrite.
    window->CostText = Label(window->Confirm->GetNode(), "Cost", "", 34, Palette::Text, Centre, {0, 0}, {310, 80});
}

void BuildDialogWindow(Canvas* canvas) {
    WindowFrame frame;
    auto* window = MakeWindow<DialogWindow>(canvas, "DialogWindow", {600, 520}, "", frame);
    // The frame gets no title; this label takes that place because ShowDialog writes a new one for
    // each dialog.
    window->Title = Label(frame.Panel, "Title", "", 44, Palette::Gold, Top, {0, -70}, {520, 80});
    window->Body =
        Label(frame.Panel, "Body", "", 32, Palette::Text, Centre, {0, 10}, {520, 240}, TextAlignment::Center, false);
    window->OkButton = MakeButton(frame.Panel, "Ok", Bottom, {0, 80}, {260, 90}, "Pill", Palette::Blue);
    window->OkText = Label(window->OkButton->GetNode(), "Caption", "OK", 36, Palette::Text, Centre, {0, 0}, {250, 80});
}

void BuildWindows(Node* interfaceRoot, Node* hudRoot) {
    Node* holder = interfaceRoot->CreateChild("Windows");
    auto* manager = holder->AddComponent<WindowManager>();
    Canvas* a = MakeCanvas(holder, "WindowCanvasA", WindowManager::ActiveSortOrder);
    Canvas* b = MakeCanvas(holder, "WindowCanvasB", WindowManager::InactiveSortOrder);
    // Both canvases have to be known to the manager before windows are added to it below. A begins
    // as the active one, and its sort order above matches that role.
    manager->ActiveCanvas = a;
    manager->InactiveCanvas = b;
    BuildShopWindow(a);
    BuildPlotWindow(a);
    BuildNewItemWindow(b);
    BuildLevelUpWindow(b);
    BuildDialogWindow(b);
    BuildAdBonusWindow(a->GetNode());
    BuildPrestigeWindows(a, b);
    BuildEventWindows(a);
    BuildRewardWindows(a, b);
    BuildShellWindows(a, hudRoot);
    BuildSaveChoiceWindow(a);
    // Runs after the builders, since it picks up what they left: direct children of either canvas
    // that carry a Window. A window built later, or nested deeper in the tree, would not reach the
    // manager.
    for (Canvas* canvas : {a, b})
        for (Node* child : canvas->GetNode()->Children())
            if (auto* window = child->GetComponent<Window>())
                manager->Add(window);
}

void BuildEffects(Node* interfaceRoot, GameUI& ui) {
    Canvas* canvas = MakeCanvas(interfaceRoot, "EffectsCanvas", 200);
    Node* effects = canvas->GetNode();
    // Sprays are parented to this canvas, which at order 200 lies over the HUD's 10, so the flying
    // icons pass in front of the counters.
    ui.DynamicCanvas = effects;

    // Messages stand above the tutorial's bubble, which sits where they pass: a message at start-up (a damaged
    // save) was hidden under the opening's first line.
    Node* popupNode = Stretched(MakeCanvas(interfaceRoot, "MessageCanvas", 350)->GetNode(), "MessagePopup");
    auto* popup = popupNode->AddComponent<MessagePopup>();
    // Looked up, not built, so RegisterTemplates must have run before. The spray and tap templates
    // below depend on the same order.
    popup->MessageTemplate = Templates::Find(MessageTemplatePath);
    // A message is 150 high, so centred 110 above the top edge its lower side is still 35 outside
    // the screen. It comes down to 330 below the edge, and the end point equals the start, so it
    // leaves the way it came.
    popup->StartTf = Element(popupNode, "Start", Top, {0, 110}, {10, 10});
    popup->MiddleTf = Element(popupNode, "Middle", Top, {0, -330}, {10, 10});
    popup->EndTf = Element(popupNode, "End", Top, {0, 110}, {10, 10});
    // Each level has its colour and its sound. The sound names must also appear in SoundIds,
    // because BuildSound creates sources just for the names in that list.
    popup->Levels = {{MessageLevel::INFO, Color::White(), "Message_Info"},
                     {MessageLevel::WARNING, Palette::Orange, "Message_Warning"},
                     {MessageLevel::SUCCESS, {0.3f, 0.85f, 0.65f, 1}, "Message_Success"}};

    Node* sprayNode = Stretched(effects, "SpriteSprayer");
    sprayNode->AddComponent<SpriteSprayer>()->SprayableObjectTemplate = Templates::Find(SprayTemplatePath);

    Node* tapNode = Stretched(effects, "TapEffect");
    auto* tap = tapNode->AddComponent<TapEffect>();
    tap->TapEffectTemplate = Templates::Find(TapTemplatePath);
    ui.TapEffect = tap;
}

void BuildSound(Node* interfaceRoot) {
    Node* sound = interfaceRoot->CreateChild("SoundEffects");
    // The sources are in place before the SoundEffects component is added, and the loop likewise
    // before Music. Keep that order if either gathers its children on being added.
    for (const char* id : SoundIds) {
        auto* source = sound->CreateChild(id)->AddComponent<AudioSource>();
        source->Clip = id;
        source->Volume = 0.8f;
    }
    sound->AddComponent<SoundEffects>();
    Node* music = interfaceRoot->CreateChild("Music");
    auto* loop = music->CreateChild(Music::LoopName)->AddComponent<AudioSource>();
    loop->Clip = Music::LoopName;
    // Well under the 0.8 of the effects, so that the music stays behind them.
    loop->Volume = 0.35f;
    loop->Loop = true;
    music->AddComponent<quorrel::Music>();
}

void RegisterTemplates() {
    // MessagePopup is handed the template but no pointers to its labels, so the child names and
    // the structure built here are the handle on them. Rename or move them together with the code
    // that fills them.
    Templates::Register(MessageTemplatePath, [](Node& root) {
        auto* rect = root.AddComponent<RectTransform>();
        rect->SizeDelta = {640, 150};
        // A message crosses the upper part of the screen, and this keeps it from swallowing
        // presses on the controls beneath.
        root.AddComponent<CanvasGroup>()->BlocksRaycasts = false;
        Picture(&root, "Back", "Panel", {0.06f, 0.08f, 0.11f, 0.92f}, Centre, {0, 0}, {640, 150});
        Label(&root, "text", "", 38, Palette::Text, Centre, {0, 22}, {600, 70});
        Label(&root, "subtext", "", 26, Palette::Muted, Centre, {0, -36}, {600, 50}, TextAlignment::Center, false);
    });
    // Popup texts live in the world, not on a canvas, which is why they use WorldLabel and
    // SpriteRenderer and why sizes such as 0.5 are world units. The icon stands 0.55 to the left
    // of the text's origin, and both share sorting order 50 so that they stay in one layer.
    Templates::Register(PopupTextTemplatePath, [](Node& root) {
        Node* text = root.CreateChild("Text");
        auto* label = text->AddComponent<WorldLabel>();
        label->FontSize = 0.5f;
        label->Bold = true;
        label->OutlineColour = {0, 0, 0, 0.8f};
        label->SortingOrder = 50;
        Node* image = root.CreateChild("Image");
        image->SetLocalPosition({-0.55f, 0, 0});
        auto* sprite = image->AddComponent<SpriteRenderer>();
        sprite->Size = {0.5f, 0.5f};
        sprite->SortingOrder = 50;
    });
    Templates::Register(SprayTemplatePath, [](Node& root) {
        root.AddComponent<RectTransform>()->SizeDelta = {60, 60};
        // The root's 60 by 60 sets the size and the stretched child follows it. No sprite is set
        // because each spray shows the icon it was asked to fly.
        auto* image = Stretched(&root, "Image")->AddComponent<Image>();
        image->RaycastTarget = false;
    });
    Templates::Register(TapTemplatePath, [](Node& root) {
        root.AddComponent<RectTransform>()->SizeDelta = {90, 90};
        auto* image = root.AddComponent<Image>();
        image->Sprite = "Ring";
        // The marker appears right where the player taps, so with raycasts on it could get in the
        // way of the next press there.
        image->RaycastTarget = false;
        root.AddComponent<TapMarker>();
    });
}

} // namespace

void BuildInterface(Node& root) {
    RegisterTemplates();
    // Needed before BuildHud, which instantiates the pointer template for its tutorial hands.
    RegisterTutorialTemplates();
    // The box logic goes on a node outside the HUD's canvas, so hiding parts of the HUD does not
    // switch it off.
    Node* logic = root.CreateChild("InterfaceLogic");
    GameUI* ui = BuildHud(&root, logic);
    BuildWindows(&root, ui->Root);
    BuildRewardHud(*ui);
    BuildEffects(&root, *ui);
    BuildSound(&root);
    // Placed directly under the root and not on a canvas, because the popup texts it spawns are
    // world objects.
    root.CreateChild("ScrollingText")->AddComponent<ScrollingText>()->PopupTextTemplate =
        Templates::Find(PopupTextTemplatePath);
    root.CreateChild("WorldLooks")->AddComponent<WorldLooks>();
}

} // namespace quorrel
