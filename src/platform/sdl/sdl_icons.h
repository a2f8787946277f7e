#pragma once
// The game's named sprites, drawn as small shapes: coins per currency, the gem, experience, locks, chests,
// turret icons by level (shape and number), the menu symbols and panels. Unknown names get a rounded tile with
// their first letter, so a missing picture is visible but never breaks a screen.
#include <string>

#include "platform/sdl/sdl_painter.h"

namespace quorrel {

class ArtLibrary;
class TextRenderer;

class IconPainter {
public:
    // The default sprite sheet of inline tags: <sprite index=N>.
    static const char* IndexName(int index);

    // With art, names that have a drawn picture are drawn from it; the rest keep their built-in drawing.
    IconPainter(Painter& painter, TextRenderer& text, ArtLibrary* art = nullptr) : p(painter), text(text), art(art) {}
    void Draw(const std::string& name, const IconFrame& frame, Color tint);
    // A turret level's head shape (0-based level) with its number.
    void Turret(int levelIndex, const IconFrame& frame, Color tint, bool withNumber = true);
    // The colour of a currency's coin.
    static Color CoinColour(const std::string& currency);

private:
    void Coin(const std::string& currency, const IconFrame& f, Color tint);
    void Label(const std::string& s, const IconFrame& f, float scale, Color colour);
    Painter& p;
    TextRenderer& text;
    ArtLibrary* art;
};

} // namespace quorrel
