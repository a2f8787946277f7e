/*
 * Checks the SVG art at two levels: ArtLibrary alone, drawing onto a software surface, and whole
 * scenes captured from the hidden frontend. The library tests draw the same pictures repeatedly
 * and watch the counts of rasters and of exact-size textures. The scene test captures one moment
 * with its figures hidden and again with them shown, reduces the changed pixels around each figure
 * to a Signature, and demands that the signatures differ pair by pair. Both captures must come
 * from the same world state, so no world frame may run between them.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "config/config.h"
#include "platform/camera.h"
#include "platform/render/art_names.h"
#include "platform/sdl/rgba_image.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/sdl/svg_art.h"
#include "sdl/hidden_frontend.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

const std::string& ArtDir = PackagedArtDir();

// A figure's look, from the pixels it changes: how many, their mean colour, and where they lie in a 4 x 4 grid.
struct Signature {
    // Changed pixels found inside both the box and the image.
    int Pixels = 0;
    // Mean red, green and blue of the changed pixels, each 0 to 255, or zero when nothing changed.
    std::array<float, 3> Mean{};
    // Share of each grid cell that changed, row by row from the top left: about 1 for a cell
    // wholly covered, 0 for one untouched.
    std::array<float, 16> Shape{};
};

bool Same(Rgba8 a, Rgba8 b) {
    // A small tolerance, so that slight shifts in blending do not count as part of a figure. Alpha
    // is not compared.
    return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) < 12;
}

Signature SignatureOf(const RgbaImage& with, const RgbaImage& without, int x0, int y0, int size) {
    Signature s;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            // Pixels beyond the edge are skipped while the shares are still taken of the full box,
            // so a figure cut off by the edge gets smaller shares. Only the first image's size is
            // checked; the second must be at least as large.
            if (x < 0 || y < 0 || x >= with.Width || y >= with.Height)
                continue;
            Rgba8 p = with.At(x, y);
            if (Same(p, without.At(x, y)))
                continue;
            ++s.Pixels;
            s.Mean[0] += p.R;
            s.Mean[1] += p.G;
            s.Mean[2] += p.B;
            // Integer division picks the cell, and the row must be cut to a whole number before it
            // is multiplied by 4. In a box of 100, a pixel 60 down and 30 across gives row 240 /
            // 100 = 2 and column 120 / 100 = 1, so cell 2 * 4 + 1 = 9.
            s.Shape[size_t((y - y0) * 4 / size * 4 + (x - x0) * 4 / size)] += 1;
        }
    // The divisor is at least 1, so an unchanged box keeps a mean of zero instead of dividing by
    // zero.
    for (float& m : s.Mean)
        m /= float(std::max(1, s.Pixels));
    // A cell holds a sixteenth of the box: at size 100 that is 10000 / 16 = 625 pixels, and 625
    // changed ones give a share of 1.
    for (float& cell : s.Shape)
        cell /= float(size * size) / 16;
    return s;
}

int CountNear(const RgbaImage& image, int x0, int y0, int size, Rgba8 colour) {
    // Counts over the whole picture, background included, not just over pixels a figure changed.
    // The box may reach past the edges.
    int n = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            if (x >= 0 && y >= 0 && x < image.Width && y < image.Height) {
                Rgba8 p = image.At(x, y);
                n += std::abs(p.R - colour.R) + std::abs(p.G - colour.G) + std::abs(p.B - colour.B) < 40;
            }
    return n;
}

// Colour distance (0..765) plus shape distance scaled to the same range.
float Difference(const Signature& a, const Signature& b) {
    float colour = 0, shape = 0;
    for (size_t i = 0; i < 3; ++i)
        colour += std::fabs(a.Mean[i] - b.Mean[i]);
    for (size_t i = 0; i < 16; ++i)
        shape += std::fabs(a.Shape[i] - b.Shape[i]);
    // Means 20 and 10 apart in two channels give 30; two cells that differ by 0.5 each add 1 * 765
    // / 16, about 48. The sum of 78 would pass a limit of 60, though neither part would alone.
    return colour + shape * 765 / 16;
}

void ExpectAllDiffer(const std::vector<std::pair<std::string, Signature>>& looks, float atLeast) {
    // Starting j after i compares each pair once and no look with itself. The checks do not stop
    // the test, so one run names all pairs that are too close.
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_GT(Difference(looks[i].second, looks[j].second), atLeast)
                << looks[i].first << " and " << looks[j].first << " look alike";
}

class WindowedArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenHidden(frontend)); }
    SdlFrontend frontend;
};

TEST(Art, EveryPictureIsSmallAndRasterisedOncePerSize) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer) << SDL_GetError();
    {
        // The inner block ends the library's life before the renderer it was given is destroyed
        // below.
        DrawList list;
        ArtLibrary art(renderer, list, ArtDir);
        std::vector<std::string> names = art.Names();
        // A floor on the count keeps the loop below from passing on an empty or wrong folder.
        EXPECT_GE(names.size(), 20u);
        int drawn = 0;
        for (const std::string& name : names) {
            EXPECT_LT(std::filesystem::file_size(ArtDir + "/" + name + ".svg"), 4096u) << name;
            // Cleared to full transparency, so the alpha left on the surface comes from this
            // picture alone.
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            // A centre and two half axes, with y running down: 60 each way makes a picture of 120
            // pixels, which leaves a margin of 4 on the 128 surface.
            IconFrame frame{{64, 64}, {60, 0}, {0, -60}};
            list.Reset();
            ASSERT_TRUE(art.Draw(name, frame, Color::White())) << name;
            // The second draw must reuse the first one's raster, so the count grows by one per
            // name and not by two.
            art.Draw(name, frame, Color::White());
            list.PlayOnto(renderer);
            ++drawn;
            EXPECT_EQ(art.RasterCount(), drawn) << name << " is rasterised once at one size";
            SDL_LockSurface(surface);
            int opaque = 0;
            // The alpha is the top byte in ARGB8888. The surface can be read as one run because
            // rows of 128 four-byte pixels have no padding. More than 16384 / 8 = 2048 pixels must
            // be mostly opaque.
            for (int i = 0; i < 128 * 128; ++i)
                opaque += (static_cast<const uint32_t*>(surface->pixels)[i] >> 24) > 128;
            SDL_UnlockSurface(surface);
            EXPECT_GT(opaque, 128 * 128 / 8) << name << " draws something";
        }
        // Names that are not plain picture names never reach a file.
        for (const char* name : {"", "Missing", "../art/Gem", "art/Gem", "Gem.svg"})
            EXPECT_FALSE(art.Has(name)) << name;
        EXPECT_TRUE(art.Has("Gem"));
        EXPECT_FALSE(ArtLibrary(renderer, list, "").Has("Gem")) << "no folder, no art";
    }
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Art, AnUprightPictureDrawnAtOneSizeInTwoFramesGetsATextureOfThatSize) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer) << SDL_GetError();
    {
        struct Case {
            const char* what;
            IconFrame frame;
            // Whether the library is expected to make a texture of exactly this size.
            bool kept;
        };
        // To qualify, the first axis lies level, pointing either way, the second points up, both
        // are equally long, and the size stays within the largest raster. The last case is 800
        // pixels wide, over the 512 at which RasterSizeFor stops.
        const Case cases[] = {
            {"upright", {{128, 128}, {30, 0}, {0, -30}}, true},
            {"mirrored", {{128, 128}, {-30, 0}, {0, -30}}, true},
            {"upside down", {{128, 128}, {-30, 0}, {0, 30}}, false},
            {"turned", {{128, 128}, {21, 21}, {21, -21}}, false},
            {"longer than wide", {{128, 128}, {30, 0}, {0, -50}}, false},
            {"larger than the largest raster", {{128, 128}, {400, 0}, {0, -400}}, false},
        };
        for (const Case& c : cases) {
            DrawList list;
            ArtLibrary art(renderer, list, ArtDir);
            // Two frames are enough to earn the texture; the third shows that drawing on does not
            // make another.
            for (int frame = 0; frame < 3; ++frame) {
                list.Reset();
                ASSERT_TRUE(art.Draw("Gem", c.frame, Color::White())) << c.what;
                art.EndFrame();
            }
            EXPECT_EQ(art.DrawnSizeCount(), c.kept ? 1 : 0) << c.what;
        }
        // A size drawn in one frame only (a tween's step) is not made; sizes kept stay bounded.
        DrawList list;
        ArtLibrary art(renderer, list, ArtDir);
        // Each size appears in a single frame here, so none may earn a texture, however many go
        // by.
        for (int size = 10; size < 10 + 2 * int(ArtLibrary::DrawnSizesKept); ++size) {
            float half = float(size) / 2;
            art.Draw("Gem", {{128, 128}, {half, 0}, {0, -half}}, Color::White());
            art.EndFrame();
        }
        EXPECT_EQ(art.DrawnSizeCount(), 0);
        // Now each size gets two frames in a row, and twice as many sizes are asked for as are
        // kept, so the library has to drop some. The limit below lets the count run over by one
        // frame's worth.
        for (int size = 10; size < 10 + 2 * int(ArtLibrary::DrawnSizesKept); ++size)
            for (int frame = 0; frame < 2; ++frame) {
                float half = float(size) / 2;
                art.Draw("Gem", {{128, 128}, {half, 0}, {0, -half}}, Color::White());
                art.EndFrame();
            }
        EXPECT_GT(art.DrawnSizeCount(), 0);
        EXPECT_LE(art.DrawnSizeCount(), int(ArtLibrary::DrawnSizesKept) + ArtLibrary::DrawnSizesPerFrame);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Art, RasterSizesArePowersOfTwoWithinBounds) {
    // Sizes round up to the next power of two, and an exact power stays: 33 gives 64, and so does
    // 64. Anything small is raised to 32, and 5000 is held at 512.
    const std::pair<float, int> cases[] = {{0, 32}, {10, 32}, {33, 64}, {64, 64}, {100, 128}, {300, 512}, {5000, 512}};
    for (auto [pixels, size] : cases)
        EXPECT_EQ(ArtLibrary::RasterSizeFor(pixels), size) << pixels;
}

TEST_F(WindowedArt, EachTurretFamilyEnemyKindAndTheBossHaveTheirOwnLook) {
    BootedWorld world;
    GameBoard* board = GameBoard::Instance();
    Camera* camera = Camera::Main();
    ASSERT_TRUE(board && camera);

    // One turret of each family, each on its own free tile.
    std::vector<std::pair<GroundTile*, int>> turrets;
    for (GroundTile* tile : board->GroundTiles) {
        if (tile->HasOccupant() || turrets.size() == size_t(ArtNames::TurretFamilyCount))
            continue;
        // The first level of each family: the third turret, with two already placed, gets 2 *
        // LevelsPerTurretFamily + 1.
        int level = int(turrets.size()) * ArtNames::LevelsPerTurretFamily + 1;
        char id[16];
        std::snprintf(id, sizeof id, "Lvl_%03d", level);
        ASSERT_TRUE(tile->SpawnMerger(id)) << id;
        turrets.push_back({tile, level});
    }
    ASSERT_EQ(turrets.size(), size_t(ArtNames::TurretFamilyCount));

    // Every enemy kind and a boss, standing in a row of their own above the board.
    Enemies* enemies = Enemies::Instance();
    std::vector<std::pair<std::string, Enemy*>> figures;
    for (const EnemyDefinition& kind : Config::Enemies)
        figures.push_back({kind.AssetPath, enemies->SpawnEnemy(kind, 1e9, 1.0f)});
    // The boss shares its definition with the first kind, so its different look has to come from
    // the flag set next.
    Enemy* boss = enemies->SpawnEnemy(Config::Enemies.front(), 1e9, 1.0f);
    boss->IsBoss = true;
    figures.push_back({"boss", boss});
    // The loading curtain lifts.
    world.Frames(60);

    // The orthographic size is half the height of the view in world units. With 1280 pixels and a
    // size of 5, a unit is 1280 / 10 = 128 pixels and a cell is 153.
    const float ppu = float(camera->PixelHeight()) / (2 * camera->OrthographicSize);
    const int cell = int(ppu * 1.2f);
    for (size_t i = 0; i < figures.size(); ++i) {
        ASSERT_TRUE(figures[i].second) << figures[i].first;
        // Four figures to a row, 1.3 cells apart, with rows 300 pixels apart. With a cell of 153,
        // figure 5 stands at x = 153 * 2.0 = 306 and y = 720. No world frame runs after this, so
        // the enemies cannot walk off their places.
        Vector2 feet{float(cell) * (0.7f + float(i % 4) * 1.3f), 420.0f + 300.0f * float(i / 4)};
        figures[i].second->GetNode()->SetPosition(camera->ScreenToWorld(feet));
    }
    // Drawn with and without the figures: what changes is theirs.
    auto showFigures = [&](bool shown) {
        for (auto& [name, enemy] : figures)
            enemy->MeshParent->SetActive(shown);
        for (auto [tile, level] : turrets)
            tile->OccupantMerger()->VisualRoot->SetActive(shown);
    };
    showFigures(false);
    frontend.DrawScene();
    RgbaImage without = frontend.Capture();
    showFigures(true);
    frontend.DrawScene();
    RgbaImage with = frontend.Capture();
    ASSERT_EQ(with.Width, SdlFrontend::LogicalWidth);

    // Okabe-Ito colours, one per family.
    const Rgba8 familyColours[] = {{0xE6, 0x9F, 0x00, 255}, {0x56, 0xB4, 0xE9, 255}, {0x00, 0x9E, 0x73, 255},
                                   {0xF0, 0xE4, 0x42, 255}, {0xD5, 0x5E, 0x00, 255}, {0xCC, 0x79, 0xA7, 255}};
    std::vector<std::pair<std::string, Signature>> turretLooks, enemyLooks;
    for (auto [tile, level] : turrets) {
        Vector2 c = camera->WorldToScreen(tile->GetNode()->Position());
        // The box is shifted up a little from the tile's centre. At 128 pixels a unit, half is 70
        // and the shift 25, so it reaches 95 above the centre and 45 below.
        int half = int(ppu * 0.55f);
        Signature s = SignatureOf(with, without, int(c.x) - half, int(c.y) - half - int(ppu * 0.2f), 2 * half);
        EXPECT_GT(s.Pixels, half * half) << "turret " << level << " is drawn";
        // Levels count from 1 but the family lookup from 0.
        const Rgba8 own = familyColours[ArtNames::TurretFamily(level - 1)];
        EXPECT_GT(CountNear(with, int(c.x) - half, int(c.y) - half - int(ppu * 0.2f), 2 * half, own), half * half / 4)
            << "turret " << level << " wears its family's colour";
        turretLooks.push_back({"turret " + std::to_string(level), s});
    }
    for (size_t i = 0; i < figures.size(); ++i) {
        Vector2 feet = camera->WorldToScreen(figures[i].second->GetNode()->Position());
        int size = int(ppu * 1.1f);
        // The enemy's position is at its feet, so the box stands on that point and reaches up from
        // it.
        Signature s = SignatureOf(with, without, int(feet.x) - size / 2, int(feet.y) - size, size);
        EXPECT_GT(s.Pixels, size * size / 8) << figures[i].first << " is drawn";
        enemyLooks.push_back({figures[i].first, s});
    }
    ExpectAllDiffer(turretLooks, 60);
    ExpectAllDiffer(enemyLooks, 60);
}

} // namespace
} // namespace quorrel::testing
