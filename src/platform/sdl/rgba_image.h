#pragma once
// A picture in memory and its PNG file form. The encoder writes uncompressed (stored) deflate blocks, so it
// needs no compression library; the reader reads exactly what the encoder writes and names anything else.
#include <cstdint>
#include <string>
#include <vector>

namespace quorrel {

struct Rgba8 {
    uint8_t R = 0, G = 0, B = 0, A = 255;
    bool operator==(const Rgba8&) const = default;
};

struct RgbaImage {
    int Width = 0;
    int Height = 0;
    // Rows from the top, four bytes per pixel: red, green, blue, alpha.
    std::vector<uint8_t> Pixels;

    RgbaImage() = default;
    RgbaImage(int width, int height) : Width(width), Height(height), Pixels(size_t(width) * size_t(height) * 4, 0) {}
    bool Empty() const { return Width <= 0 || Height <= 0; }
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 colour);
};

std::string EncodePng(const RgbaImage& image);
// False with the reason (naming the file) when it cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);
// Reads PNG files with stored deflate blocks, 8-bit RGBA or RGB; false with the reason otherwise.
bool DecodePng(const std::string& bytes, RgbaImage& image, std::string& error);
bool ReadPng(const std::string& path, RgbaImage& image, std::string& error);

} // namespace quorrel
