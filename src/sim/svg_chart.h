#pragma once
// A small line-chart writer for balancing reports: one SVG document with axes, ticks, a legend and one polyline
// per series (class "series"), readable in any browser without a plotting library.
#include <string>
#include <utility>
#include <vector>

namespace quorrel {

struct ChartSeries {
    std::string Name;
    std::vector<std::pair<double, double>> Points; // (x, y), in x order
    std::string Colour = "#4477aa";
    double Width = 1.5;
    bool Dashed = false;
};

struct LineChart {
    std::string Title;
    std::string XLabel;
    std::string YLabel;
    std::vector<ChartSeries> Series;
    int Width = 900;
    int Height = 520;

    std::string ToSvg() const;
    // A colour for the n-th of many series, told apart also by the legend's order.
    static std::string Palette(size_t n);
};

// A round step for an axis: 1, 2 or 5 times a power of ten, at most `count` steps over `span`.
double NiceStep(double span, int count);
// Text for SVG and XML: & < > " escaped.
std::string XmlEscape(const std::string& text);

} // namespace quorrel
