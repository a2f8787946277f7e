/*
 * Turns a sprite name into layers of filled shapes laid out in fractions of an icon's frame, where
 * 1 reaches the frame's edge and positive y points up. Draw first swaps borrowed names for the
 * glyph they stand for, then tries the art library, then walks a chain of name tests and ends in a
 * lettered tile when nothing matches. Coins and turrets have their own methods, which look for art
 * themselves because they combine it with a colour, a letter or a number. Later calls paint over
 * earlier ones, so the order of calls within an icon is its layering. Colours are multiplied by
 * the caller's tint on the way out, so one tint can fade or recolour a whole icon.
 */
#include "platform/sdl/sdl_icons.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>

#include "platform/render/art_names.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/svg_art.h"

namespace quorrel {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Callers pass only colour literals written in this file, so the result of the parse is not
// checked.
Color Hex(const char* text) {
    Color c;
    Color::TryParseHex(text, c);
    return c;
}

// Multiplies channel by channel, alpha included: a colour with alpha 0.5 under a tint with alpha
// 0.5 comes out at 0.25. A tint of all ones leaves the colour as it is.
Color Tint(Color own, Color tint) {
    return {own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a * tint.a};
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is never scanned.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Turret heads by level: the same shapes and tier colours as the turret models on the board.
enum class Head { Triangle, Quad, Pentagon, Hexagon, Diamond, Star, Cross, Circle };
// The order matters: Turret picks the entry by level index modulo 8, so moving one changes the
// shape of every level that lands on it.
constexpr Head Heads[] = {Head::Triangle, Head::Quad, Head::Pentagon, Head::Hexagon,
                          Head::Diamond,  Head::Star, Head::Cross,    Head::Circle};
// One colour for each full round of the eight heads. After 64 levels both lists start over, so
// index 64 has the shape and colour of index 0 and only its number tells them apart.
const char* const Tiers[] = {"#7FA7D9", "#6FCF97", "#F2C94C", "#F2994A", "#EB5757", "#BB6BD9", "#56CCF2", "#E0E0E0"};

} // namespace

// The position in the table is the sprite index, so entries must keep their places. A negative or
// too large index gives "Unknown", which has no branch in Draw and so ends as a lettered tile
// unless the art has a picture of that name.
const char* IconPainter::IndexName(int index) {
    static const char* const sheet[] = {"Coin", "Experience", "Star", "Timer", "Lock", "Gem", "Film", "Skull"};
    return index >= 0 && index < int(std::size(sheet)) ? sheet[index] : "Unknown";
}

// Known currencies match exactly, capitals included. Another name picks a spare colour by its
// hash, so it keeps the same colour throughout a run, though two such names may share one.
Color IconPainter::CoinColour(const std::string& currency) {
    static const std::pair<const char*, const char*> known[] = {
        {"forest", "#F2C14E"}, {"graveyard", "#B9B3D6"}, {"desert", "#E69F00"}, {"volcanic", "#E8743B"},
        {"arctic", "#9AD8F2"}, {"beach", "#F7D774"},     {"Gold", "#F2C14E"}};
    for (auto [name, colour] : known)
        if (currency == name)
            return Hex(colour);
    static const char* const spare[] = {"#F2C14E", "#56B4E9", "#CC79A7", "#009E73", "#F0E442"};
    size_t h = std::hash<std::string>{}(currency);
    return Hex(spare[h % std::size(spare)]);
}

void IconPainter::Label(const std::string& s, const IconFrame& f, float scale, Color colour) {
    text.DrawLabel(s, f.Centre, f.HalfHeight() * 2 * scale, colour, true, Color{0, 0, 0, 0.55f * colour.a});
}

void IconPainter::Coin(const std::string& currency, const IconFrame& frame, Color tint) {
    IconFrame f = frame.Square();
    Color c = CoinColour(currency);
    // The drawn coin is pale so that each currency's colour tints it.
    if (!art || !art->Draw("Coin", f, Tint(c, tint))) {
        // Dark rim, body and bright middle, with the upper two raised a little. At a half width of
        // 50 the radii are 50, 43 and 31 and the shift is 3; the body then reaches 46 above the
        // centre, so the rim still shows at the top.
        p.FillCircle(f.Centre, f.HalfWidth(), Tint(Shade(c, 0.62f), tint));
        p.FillCircle(f.At(0, 0.06f), f.HalfWidth() * 0.86f, Tint(c, tint));
        p.FillCircle(f.At(0, 0.06f), f.HalfWidth() * 0.62f, Tint(Shade(c, 1.25f), tint));
    }
    // The letter goes on top of the art as well as the built-in discs, so currencies differ by
    // more than colour. An empty name must be caught here, before its first character is read.
    std::string letter = currency.empty() ? "$" : std::string(1, char(std::toupper(currency[0])));
    Label(letter, f.Sub(0, 0.06f, 0.55f), 0.95f, Tint(Shade(c, 0.5f), tint));
}

// Draws from art when the family has it, otherwise builds the head from the level: index modulo 8
// gives the shape, index divided by 8 gives the tier. The number shown is index + 1.
void IconPainter::Turret(int index, const IconFrame& frame, Color tint, bool withNumber) {
    IconFrame f = frame.Square();
    // A negative index would turn into a huge one in the size_t casts below. Draw can produce -1
    // when the text after "Icon_Turret_" is not a number.
    index = std::max(0, index);
    const int family = ArtNames::TurretFamily(index);
    // Both pictures must exist before either is drawn, so a family with only one of them gets the
    // built-in shapes instead of half a turret.
    if (art && art->Has(ArtNames::TurretBase(family)) && art->Has(ArtNames::TurretHead(family))) {
        art->Draw(ArtNames::TurretBase(family), f, tint);
        art->Draw(ArtNames::TurretHead(family), f.Sub(0, 0.06f, 0.9f), tint);
        if (withNumber)
            Label(std::to_string(index + 1), f.Sub(0, -0.1f, 0.42f), 1.0f, Tint(Color::White(), tint));
        return;
    }
    Head head = Heads[size_t(index) % std::size(Heads)];
    // Index 13, for example, has head 13 % 8 = 5, the star, and tier 13 / 8 = 1, the second
    // colour.
    Color colour = Hex(Tiers[size_t(index / int(std::size(Heads))) % std::size(Tiers)]);
    // Stars gain a point with each tier, and this count does not wrap as the colours do: index 13
    // has 6 points and index 69 has 13. The other heads ignore it.
    int points = 5 + index / int(std::size(Heads));
    IconFrame h = f.Sub(0, 0.08f, 0.82f);
    std::vector<Vector2> shape;
    switch (head) {
    case Head::Triangle:
        shape = Painter::RegularPolygon(h, 3);
        break;
    case Head::Quad:
        shape = {h.At(-0.8f, -0.8f), h.At(0.8f, -0.8f), h.At(0.8f, 0.8f), h.At(-0.8f, 0.8f)};
        break;
    case Head::Pentagon:
        shape = Painter::RegularPolygon(h, 5);
        break;
    case Head::Hexagon:
        shape = Painter::RegularPolygon(h, 6);
        break;
    case Head::Diamond:
        shape = {h.At(0, 1), h.At(0.75f, 0), h.At(0, -1), h.At(-0.75f, 0)};
        break;
    case Head::Star:
        shape = Painter::Star(h, points, 0.48f);
        break;
    case Head::Cross:
        // The twelve corners run around the edge in order. The cross is not convex, but each edge
        // can be seen from its middle, which is what the fan in FillPolygon needs.
        shape = {h.At(-0.3f, 1),     h.At(0.3f, 1),     h.At(0.3f, 0.3f), h.At(1, 0.3f),
                 h.At(1, -0.3f),     h.At(0.3f, -0.3f), h.At(0.3f, -1),   h.At(-0.3f, -1),
                 h.At(-0.3f, -0.3f), h.At(-1, -0.3f),   h.At(-1, 0.3f),   h.At(-0.3f, 0.3f)};
        break;
    case Head::Circle:
        // A 32-sided polygon stands in for a circle so that the fill and the outline below can
        // treat it like the other heads.
        shape = Painter::RegularPolygon(h, 32);
        break;
    }
    // The dark base goes down first, then the head, then the outline over the head's edge. The
    // outline never gets thinner than 1.5 pixels, a floor that applies below a half width of about
    // 21.
    p.FillCircle(f.At(0, -0.1f), f.HalfWidth() * 0.95f, Tint(Color{0.18f, 0.2f, 0.24f, 0.85f}, tint));
    p.FillPolygon(shape, Tint(colour, tint));
    p.Outline(shape, std::max(1.5f, f.HalfWidth() * 0.07f), Tint(Color{0.08f, 0.08f, 0.1f, 1}, tint));
    if (withNumber)
        Label(std::to_string(index + 1), f.Sub(0, 0.02f, 0.5f), 1.0f, Tint(Color::White(), tint));
}

// The order of the tests decides what is drawn: transparent tints leave at once, borrowed names
// restart with their glyph, art comes next, and the built-in shapes are the last resort.
void IconPainter::Draw(const std::string& name, const IconFrame& frame, Color tint) {
    if (tint.a <= 0)
        return;
    // Prestige bonuses borrow the glyph of what they improve.
    static const std::map<std::string, std::string, std::less<>> borrowed = {
        {"Prestige_Damage", "Bolt"}, {"Prestige_Money", "Coin"},   {"Prestige_AttackSpeed", "Timer"},
        {"Prestige_Crit", "Star"},   {"Prestige_Idle", "Battery"}, {"Prestige_Discount", "Shop"}};
    // No glyph in the table is itself a key, so this calls itself once at most. It runs before the
    // art lookup, so the art is asked for the glyph's name and not for the prestige name.
    if (auto glyph = borrowed.find(name); glyph != borrowed.end()) {
        Draw(glyph->second, frame, tint);
        return;
    }
    // Coin names skip this step because Coin must mix the currency's colour into the tint before
    // it draws the picture. When the art draws nothing, control falls through to the shapes below.
    if (art && !StartsWith(name, "Coin") && art->Draw(name, frame.Square(), tint))
        return;
    // Most glyphs use this square frame to keep their proportions in a wide or tall slot. The
    // painter takes radii and stroke widths in pixels, so they are given as multiples of w.
    const IconFrame f = frame.Square();
    const float w = f.HalfWidth();
    if (name == "Panel") {
        // Panels, pills and circles use the caller's own frame so they stretch with it. For half
        // sizes of 100 by 20 the panel's corner radius is min(26, 10) = 10, while the pill's is
        // the full 20, which makes its ends half circles.
        p.FillRoundedFrame(frame, std::min(26.0f, std::min(frame.HalfWidth(), frame.HalfHeight()) * 0.5f), tint);
    } else if (name == "Pill") {
        p.FillRoundedFrame(frame, std::min(frame.HalfWidth(), frame.HalfHeight()), tint);
    } else if (name == "Circle") {
        p.FillEllipse(frame.Centre, frame.Right, frame.Up, tint);
    } else if (name == "Ring") {
        p.Ring(f.Centre, w, w * 0.78f, tint);
    } else if (name == "Coin" || StartsWith(name, "Coin_")) {
        // "Coin_" has five characters, so "Coin_desert" gives "desert", while plain "Coin" and a
        // bare "Coin_" both fall back to "Gold".
        Coin(name.size() > 5 ? name.substr(5) : "Gold", frame, tint);
    } else if (name == "Gem") {
        Color c = Hex("#56B4E9");
        std::vector<Vector2> gem = {f.At(-0.55f, 0.55f), f.At(0.55f, 0.55f), f.At(0.95f, 0.1f), f.At(0, -0.95f),
                                    f.At(-0.95f, 0.1f)};
        // The whole stone is filled first, then the lighter facets over it, and the outline last
        // so the facets cannot cover it.
        p.FillPolygon(gem, Tint(c, tint));
        p.FillPolygon({f.At(-0.55f, 0.55f), f.At(0.55f, 0.55f), f.At(0.3f, 0.1f), f.At(-0.3f, 0.1f)},
                      Tint(Shade(c, 1.45f), tint));
        p.FillTriangle(f.At(-0.3f, 0.1f), f.At(0.3f, 0.1f), f.At(0, -0.95f), Tint(Shade(c, 1.15f), tint));
        p.Outline(gem, std::max(1.5f, w * 0.06f), Tint(Shade(c, 0.45f), tint));
    } else if (name == "Experience") {
        Color c = Hex("#2F80ED");
        p.FillCircle(f.Centre, w, Tint(Shade(c, 0.6f), tint));
        p.FillPolygon(Painter::Star(f.Sub(0, 0, 0.78f), 5, 0.5f), Tint(Hex("#F2E94E"), tint));
    } else if (name == "Lock" || name == "GoldLock") {
        Color c = name == "GoldLock" ? Hex("#F2C14E") : Hex("#C9CED6");
        // Angles 0 to Pi give the upper half of the ring. The body drawn later reaches up to -0.35
        // + 0.7 = 0.35 and so hides the arc's ends at 0.25.
        p.Arc(f.At(0, 0.25f), w * 0.55f, w * 0.36f, 0, Pi, Tint(Shade(c, 0.7f), tint));
        // FillRect wants the top left corner in pixels, hence the At lookups. The width 0.19 is
        // the arc's outer radius less its inner one, 0.55 - 0.36, so the legs line up with the
        // arc.
        p.FillRect(f.At(-0.55f, 0.25f).x, f.At(0, 0.25f).y, w * 0.19f, w * 0.1f, Tint(Shade(c, 0.7f), tint));
        p.FillRect(f.At(0.36f, 0.25f).x, f.At(0, 0.25f).y, w * 0.19f, w * 0.1f, Tint(Shade(c, 0.7f), tint));
        p.FillRoundedFrame(f.Sub(0, -0.35f, 0.7f), w * 0.15f, Tint(c, tint));
        p.FillCircle(f.At(0, -0.3f), w * 0.13f, Tint(Shade(c, 0.4f), tint));
    } else if (name == "Trash") {
        Color c = Hex("#D9DEE4");
        p.FillQuad(f.At(-0.6f, 0.45f), f.At(0.6f, 0.45f), f.At(0.45f, -0.9f), f.At(-0.45f, -0.9f), Tint(c, tint));
        p.FillRoundedFrame({f.At(0, 0.62f), f.Right * 0.8f, f.Up * 0.12f}, w * 0.1f, Tint(Shade(c, 0.8f), tint));
        p.FillRoundedFrame({f.At(0, 0.8f), f.Right * 0.25f, f.Up * 0.1f}, w * 0.08f, Tint(Shade(c, 0.8f), tint));
        // The lower end of each bar is pulled in to 0.85 of its x, following the bin's sloping
        // sides.
        for (float x : {-0.25f, 0.0f, 0.25f})
            p.Line(f.At(x, 0.25f), f.At(x * 0.85f, -0.7f), std::max(2.0f, w * 0.08f), Tint(Shade(c, 0.6f), tint));
    } else if (name == "Chest") {
        Color wood = Hex("#A0703C");
        // The lid's lower edge lies at 0.45 - 0.35 = 0.1. The band runs from 0.12 down to -0.02
        // and covers that seam, and the clasp goes over the band.
        p.FillRoundedFrame(f.Sub(0, -0.2f, 0.85f), w * 0.12f, Tint(wood, tint));
        p.FillRoundedFrame({f.At(0, 0.45f), f.Right * 0.85f, f.Up * 0.35f}, w * 0.25f, Tint(Shade(wood, 1.2f), tint));
        p.FillRect(f.At(-0.85f, 0.12f).x, f.At(0, 0.12f).y, w * 1.7f, w * 0.14f, Tint(Hex("#5B3A1E"), tint));
        p.FillRoundedFrame(f.Sub(0, 0.05f, 0.2f), w * 0.05f, Tint(Hex("#F2C14E"), tint));
    } else if (name == "Shop") {
        Color c = Hex("#009E73");
        p.Arc(f.At(0, 0.35f), w * 0.42f, w * 0.28f, 0, Pi, Tint(Shade(c, 0.7f), tint));
        p.FillRoundedFrame(f.Sub(0, -0.25f, 0.78f), w * 0.18f, Tint(c, tint));
        Label("$", f.Sub(0, -0.25f, 0.5f), 1.0f, Tint(Color::White(), tint));
    } else if (name == "Hand" || name == "Finger") {
        Color skin = Hex("#FFD7B0");
        Color line = Color{0.2f, 0.12f, 0.05f, 1};
        IconFrame finger = {f.At(-0.05f, 0.35f), f.Right * 0.2f, f.Up * 0.62f};
        IconFrame palm = f.Sub(0.05f, -0.45f, 0.52f);
        // Both dark, slightly larger shapes are drawn before either skin shape. Finishing the
        // finger first would leave the palm's dark edge running across it where the two meet.
        p.FillRoundedFrame({finger.Centre, finger.Right * 1.25f, finger.Up * 1.08f}, w * 0.24f, Tint(line, tint));
        p.FillRoundedFrame({palm.Centre, palm.Right * 1.12f, palm.Up * 1.12f}, w * 0.3f, Tint(line, tint));
        p.FillRoundedFrame(finger, w * 0.2f, Tint(skin, tint));
        p.FillRoundedFrame(palm, w * 0.25f, Tint(skin, tint));
    } else if (name == "Film") {
        Color c = Hex("#333A44");
        p.FillRoundedFrame({f.Centre, f.Right, f.Up * 0.7f}, w * 0.12f, Tint(c, tint));
        for (int i = 0; i < 4; ++i) {
            // The holes start at -0.7, -0.23, 0.24 and 0.71, so the last one ends at 0.91, inside
            // the strip. The y given to FillRect is a top edge: 0.5 and -0.34 with a height of
            // 0.16 make two mirrored rows.
            float x = -0.7f + 0.47f * float(i);
            p.FillRect(f.At(x, 0.5f).x, f.At(x, 0.5f).y, w * 0.2f, w * 0.16f, Tint(Color::White(), tint));
            p.FillRect(f.At(x, -0.34f).x, f.At(x, -0.34f).y, w * 0.2f, w * 0.16f, Tint(Color::White(), tint));
        }
        p.FillPolygon({f.At(-0.2f, 0.25f), f.At(0.3f, 0), f.At(-0.2f, -0.25f)}, Tint(Hex("#E69F00"), tint));
    } else if (name == "Timer") {
        p.FillCircle(f.Centre, w, Tint(Hex("#3B4252"), tint));
        p.FillCircle(f.Centre, w * 0.82f, Tint(Color::White(), tint));
        // The hands keep at least 2 pixels of width so that they stay visible on small icons.
        p.Line(f.Centre, f.At(0, 0.6f), std::max(2.0f, w * 0.12f), Tint(Hex("#3B4252"), tint));
        p.Line(f.Centre, f.At(0.45f, 0), std::max(2.0f, w * 0.12f), Tint(Hex("#D55E00"), tint));
    } else if (name == "Skull") {
        Color bone = Hex("#F2F2F2");
        p.FillCircle(f.At(0, 0.15f), w * 0.8f, Tint(bone, tint));
        p.FillRoundedFrame({f.At(0, -0.6f), f.Right * 0.45f, f.Up * 0.3f}, w * 0.1f, Tint(bone, tint));
        p.FillCircle(f.At(-0.32f, 0.1f), w * 0.22f, Tint(Hex("#222222"), tint));
        p.FillCircle(f.At(0.32f, 0.1f), w * 0.22f, Tint(Hex("#222222"), tint));
        p.FillTriangle(f.At(0, -0.1f), f.At(-0.1f, -0.3f), f.At(0.1f, -0.3f), Tint(Hex("#222222"), tint));
    } else if (name == "Battery") {
        Color c = Hex("#009E73");
        p.FillRoundedFrame({f.Centre, f.Right * 0.85f, f.Up * 0.5f}, w * 0.1f, Tint(Hex("#E6E6E6"), tint));
        p.FillRect(f.At(0.85f, 0.2f).x, f.At(0, 0.2f).y, w * 0.12f, w * 0.4f, Tint(Hex("#E6E6E6"), tint));
        // The bars start at -0.72, -0.22 and 0.28 and are 0.4 wide, which leaves gaps of 0.1 and
        // ends the last one at 0.68, within the case's 0.85.
        for (int i = 0; i < 3; ++i)
            p.FillRect(f.At(-0.72f + 0.5f * float(i), 0.35f).x, f.At(0, 0.35f).y, w * 0.4f, w * 0.7f, Tint(c, tint));
    } else if (name == "Star") {
        p.FillPolygon(Painter::Star(f, 5, 0.48f), Tint(Hex("#F0C419"), tint));
        p.FillPolygon(Painter::Star(f.Sub(0, 0.05f, 0.55f), 5, 0.48f), Tint(Hex("#FFE680"), tint));
    } else if (name == "Starburst") {
        p.FillCircle(f.Centre, w * 0.45f, Tint(Color{1, 0.95f, 0.6f, 0.16f}, tint));
        for (int i = 0; i < 16; ++i) {
            // Rays are spaced 2 * Pi / 16 apart and are half that wide, so rays and gaps are
            // equal.
            float a = 2 * Pi * float(i) / 16, b = a + Pi / 16;
            p.FillTriangle(f.Centre, f.At(std::cos(a), std::sin(a)), f.At(std::cos(b), std::sin(b)),
                           Tint(Color{1, 0.93f, 0.55f, 0.22f}, tint));
        }
    } else if (name == "Gift") {
        Color c = Hex("#CC79A7");
        p.FillRoundedFrame(f.Sub(0, -0.2f, 0.75f), w * 0.1f, Tint(c, tint));
        p.FillRoundedFrame({f.At(0, 0.42f), f.Right * 0.85f, f.Up * 0.2f}, w * 0.08f, Tint(Shade(c, 1.2f), tint));
        // The ribbon starts just under the lid's top and ends at 0.6 - 1.55 = -0.95, exactly the
        // bottom of the box.
        p.FillRect(f.At(-0.12f, 0.6f).x, f.At(0, 0.6f).y, w * 0.24f, w * 1.55f, Tint(Hex("#F0E442"), tint));
    } else if (name == "Globe") {
        p.FillCircle(f.Centre, w, Tint(Hex("#0072B2"), tint));
        p.FillEllipse(f.At(-0.25f, 0.2f), f.Right * 0.35f, f.Up * 0.45f, Tint(Hex("#009E73"), tint));
        p.FillEllipse(f.At(0.4f, -0.35f), f.Right * 0.3f, f.Up * 0.25f, Tint(Hex("#009E73"), tint));
    } else if (name == "Rocket") {
        Color c = Hex("#E6E6E6");
        p.FillPolygon({f.At(0, 1), f.At(0.35f, 0.4f), f.At(0.35f, -0.5f), f.At(-0.35f, -0.5f), f.At(-0.35f, 0.4f)},
                      Tint(c, tint));
        p.FillTriangle(f.At(-0.35f, -0.1f), f.At(-0.75f, -0.7f), f.At(-0.35f, -0.5f), Tint(Hex("#D55E00"), tint));
        p.FillTriangle(f.At(0.35f, -0.1f), f.At(0.75f, -0.7f), f.At(0.35f, -0.5f), Tint(Hex("#D55E00"), tint));
        p.FillTriangle(f.At(-0.2f, -0.5f), f.At(0.2f, -0.5f), f.At(0, -0.95f), Tint(Hex("#E69F00"), tint));
        p.FillCircle(f.At(0, 0.25f), w * 0.16f, Tint(Hex("#56B4E9"), tint));
    } else if (name == "Crown" || name == "PrestigeToken") {
        bool token = name == "PrestigeToken";
        if (token)
            p.FillPolygon(Painter::RegularPolygon(f, 6), Tint(Hex("#7B3FA0"), tint));
        // On the token the same crown is shrunk to 0.6 so that the hexagon shows around it.
        IconFrame c = token ? f.Sub(0, 0, 0.6f) : f;
        p.FillPolygon({c.At(-0.85f, -0.6f), c.At(-0.85f, 0.5f), c.At(-0.42f, 0.05f), c.At(0, 0.75f), c.At(0.42f, 0.05f),
                       c.At(0.85f, 0.5f), c.At(0.85f, -0.6f)},
                      Tint(Hex("#F0C419"), tint));
    } else if (name == "Trophy") {
        Color c = Hex("#F0C419");
        p.FillPolygon({f.At(-0.6f, 0.8f), f.At(0.6f, 0.8f), f.At(0.45f, 0.05f), f.At(0, -0.2f), f.At(-0.45f, 0.05f)},
                      Tint(c, tint));
        p.FillRect(f.At(-0.1f, 0).x, f.At(0, -0.15f).y, w * 0.2f, w * 0.5f, Tint(c, tint));
        p.FillRoundedFrame({f.At(0, -0.75f), f.Right * 0.45f, f.Up * 0.15f}, w * 0.05f, Tint(Shade(c, 0.7f), tint));
    } else if (name == "Check") {
        // The check, cross, plus and arrows have no colour of their own: the tint is their colour.
        p.Line(f.At(-0.6f, 0), f.At(-0.15f, -0.5f), w * 0.28f, tint);
        p.Line(f.At(-0.15f, -0.5f), f.At(0.7f, 0.6f), w * 0.28f, tint);
    } else if (name == "Close") {
        p.Line(f.At(-0.6f, -0.6f), f.At(0.6f, 0.6f), w * 0.26f, tint);
        p.Line(f.At(-0.6f, 0.6f), f.At(0.6f, -0.6f), w * 0.26f, tint);
    } else if (name == "Plus") {
        p.Line(f.At(-0.7f, 0), f.At(0.7f, 0), w * 0.3f, tint);
        p.Line(f.At(0, -0.7f), f.At(0, 0.7f), w * 0.3f, tint);
    } else if (name == "ArrowDown" || name == "ArrowUp") {
        // The sign flips the triangle: for ArrowDown the base lies at 0.3 and the tip at -0.7.
        float s = name == "ArrowUp" ? 1.0f : -1.0f;
        p.FillPolygon({f.At(-0.8f, -0.3f * s), f.At(0.8f, -0.3f * s), f.At(0, 0.7f * s)}, tint);
    } else if (name == "Question" || name == "QuestionMark") {
        p.FillCircle(f.Centre, w, Tint(Hex("#5E6673"), tint));
        Label("?", f.Sub(0, 0, 0.65f), 1.0f, Tint(Color::White(), tint));
    } else if (name == "Tile") {
        p.FillRoundedFrame(f.Sub(0, 0, 0.9f), w * 0.15f, Tint(Hex("#6FCF97"), tint));
        p.FillRoundedFrame(f.Sub(0, 0, 0.6f), w * 0.1f, Tint(Hex("#4FAF77"), tint));
    } else if (name == "Bolt") {
        p.FillPolygon({f.At(0.2f, 1), f.At(-0.55f, -0.1f), f.At(-0.05f, -0.1f), f.At(-0.2f, -1), f.At(0.55f, 0.15f),
                       f.At(0.05f, 0.15f)},
                      Tint(Hex("#F0E442"), tint));
    } else if (name == "Emblem") {
        p.Ring(f.Centre, w, w * 0.9f, Tint(Hex("#F0C419"), tint));
        // Index 13 gives a six-pointed star in the second tier's colour when the turret has no
        // art.
        Turret(13, f.Sub(0, 0, 0.85f), tint, false);
    } else if (StartsWith(name, "Icon_Turret_")) {
        // The prefix is 12 characters long and names count from 1, so "Icon_Turret_14" draws index
        // 13.
        Turret(std::atoi(name.c_str() + 12) - 1, frame, tint);
    } else {
        // Reached by names that neither the art nor a branch above knows. An empty name has no
        // first character to show, so it gets a question mark.
        p.FillRoundedFrame(f.Sub(0, 0, 0.9f), w * 0.2f, Tint(Hex("#5E6673"), tint));
        Label(name.empty() ? "?" : std::string(1, name[0]), f.Sub(0, 0, 0.55f), 1.0f, Tint(Color::White(), tint));
    }
}

} // namespace quorrel
