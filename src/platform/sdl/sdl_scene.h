#pragma once
// Draws one frame of the scene as the player sees it: the ground and everything on it through the main camera
// (a slight lean gives height to turrets, boxes and enemies), live effects, then every interface canvas.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_icons.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/svg_art.h"

namespace quorrel {

class Camera;
class Graphic;
class ParticleEffect;
class ShapeRenderer;
class SpriteRenderer;
class WorldLabel;
class WorldVisual;

class SceneRenderer {
public:
    // Screen pixels a world unit of height lifts a point, per pixel a world unit spans on the ground.
    static constexpr float HeightLean = 0.45f;

    // Pictures come from the SVG files of artFolder; an empty folder leaves every sprite to its built-in drawing.
    // The frame's drawing goes into `list`.
    SceneRenderer(SDL_Renderer* renderer, DrawList& list, TextRenderer& text, const std::string& artFolder = {});
    void Draw();
    ArtLibrary& Art() { return art; }

private:
    void DrawWorld(const Camera& camera);
    void DrawShape(const ShapeRenderer& shape);
    void DrawSprite(const SpriteRenderer& sprite);
    void DrawLabel(const WorldLabel& label);
    void DrawEffect(const ParticleEffect& effect);
    void DrawCanvases();
    void DrawGraphic(Graphic& graphic);

    Vector2 Project(Vector3 world) const;

    Painter painter;
    TextRenderer& text;
    ArtLibrary art;
    IconPainter icons;
    const Camera* camera = nullptr;
    float pixelsPerUnit = 1;
    std::vector<WorldVisual*> visuals;
    std::vector<WorldLabel*> labels;
    std::vector<ParticleEffect*> effects;
    std::vector<Graphic*> graphics;
};

} // namespace quorrel
