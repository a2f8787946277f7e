/*
 * Turns a set of data series into one SVG string, appended in drawing order so that the curves lie
 * over the grid and frame. ToSvg first scans the finite points for their range, asks NiceStep for
 * the tick distances and widens the range to whole steps. Two small mappings then turn data values
 * into pixel positions for grid, labels and curves alike. Text supplied by the caller passes
 * through XmlEscape, coordinates through Number and tick values through TickText. Nothing is kept
 * between calls.
 */
#include "sim/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quorrel {

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Tick labels: whole numbers plain, large ones with K, M, B, T.
std::string TickText(double value) {
    const char* suffixes[] = {"", "K", "M", "B", "T"};
    int power = 0;
    double shown = value;
    // Stops at T, so 1e15 reads 1000T. Testing the absolute value shortens negative ticks the same
    // way: -2500 becomes -2.5K.
    while (std::fabs(shown) >= 1000 && power < 4) {
        shown /= 1000;
        ++power;
    }
    char text[32];
    // A whole result drops its decimals, 2000 giving 2K; otherwise three significant digits
    // remain, so 1234 gives 1.23K.
    if (shown == std::floor(shown))
        std::snprintf(text, sizeof text, "%.0f%s", shown, suffixes[power]);
    else
        std::snprintf(text, sizeof text, "%.3g%s", shown, suffixes[power]);
    return text;
}

} // namespace

// Rounds the plain quotient up to the next step: a span of 300 over 8 gives 37.5, so power is 10,
// the factor 5 and the step 50. The negated test also catches NaN; such a span, one of zero or
// less, or a count below 1 yields 1, which keeps the result usable as a divisor.
double NiceStep(double span, int count) {
    if (!(span > 0) || count < 1)
        return 1;
    const double rough = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (rough <= factor * power)
            return factor * power;
    // Fallback for when rounding in log10 or pow leaves the quotient just above ten times the
    // power.
    return 10 * power;
}

// Works in one pass over the input, so the ampersands it writes are not escaped again. Bytes of
// multi-byte UTF-8 characters match no case and pass through intact. Apostrophes stay as they are,
// so attribute values must stand in double quotes, as in ToSvg.
std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Wraps around after ten colours: n = 12 gives the same one as n = 2.
std::string LineChart::Palette(size_t n) {
    static const char* colours[] = {"#4477aa", "#66ccee", "#228833", "#ccbb44", "#ee6677",
                                    "#aa3377", "#bbbbbb", "#ee7733", "#009988", "#33bbee"};
    return colours[n % (sizeof colours / sizeof colours[0])];
}

std::string LineChart::ToSvg() const {
    const double left = 80, right = 170, top = 40, bottom = 60;
    const double plotW = Width - left - right, plotH = Height - top - bottom;

    // Starting from 0 keeps zero on both axes, even when the values all lie far above it.
    double xMax = 0, yMax = 0;
    double yMin = 0;
    for (const ChartSeries& s : Series)
        for (const auto& [x, y] : s.Points) {
            // One infinity would ruin the scale for every other point, so only finite coordinates
            // count.
            if (std::isfinite(x))
                xMax = std::max(xMax, x);
            if (std::isfinite(y)) {
                yMax = std::max(yMax, y);
                yMin = std::min(yMin, y);
            }
        }
    const double xStep = NiceStep(xMax, 8), yStep = NiceStep(yMax - yMin, 6);
    // Values from -40 to 230 give a step of 50 and an axis from -50 to 250. The minimum length of
    // one step keeps px and py from dividing by zero when there is no data.
    xMax = std::max(xStep, std::ceil(xMax / xStep) * xStep);
    yMin = std::floor(yMin / yStep) * yStep;
    yMax = std::max(yMin + yStep, std::ceil(yMax / yStep) * yStep);
    auto px = [&](double x) { return left + x / xMax * plotW; };
    // SVG y grows downwards, so the scaled value is subtracted: yMin lands on the bottom edge,
    // yMax on the top one.
    auto py = [&](double y) { return top + plotH - (y - yMin) / (yMax - yMin) * plotH; };

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(Width) + "\" height=\"" +
           std::to_string(Height) + "\" viewBox=\"0 0 " + std::to_string(Width) + " " + std::to_string(Height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + Number(left) + "\" y=\"24\" font-size=\"16\">" + XmlEscape(Title) + "</text>\n";

    svg += "<g class=\"grid\" stroke=\"#dddddd\">\n";
    // Half a step of slack keeps the last line when repeated addition has drifted slightly past
    // xMax.
    for (double x = 0; x <= xMax + xStep / 2; x += xStep)
        svg += "<line x1=\"" + Number(px(x)) + "\" y1=\"" + Number(top) + "\" x2=\"" + Number(px(x)) + "\" y2=\"" +
               Number(top + plotH) + "\"/>\n";
    for (double y = yMin; y <= yMax + yStep / 2; y += yStep)
        svg += "<line x1=\"" + Number(left) + "\" y1=\"" + Number(py(y)) + "\" x2=\"" + Number(left + plotW) +
               "\" y2=\"" + Number(py(y)) + "\"/>\n";
    svg += "</g>\n<g class=\"ticks\" fill=\"#333333\">\n";
    for (double x = 0; x <= xMax + xStep / 2; x += xStep)
        svg += "<text x=\"" + Number(px(x)) + "\" y=\"" + Number(top + plotH + 16) + "\" text-anchor=\"middle\">" +
               TickText(x) + "</text>\n";
    for (double y = yMin; y <= yMax + yStep / 2; y += yStep)
        svg += "<text x=\"" + Number(left - 6) + "\" y=\"" + Number(py(y) + 4) + "\" text-anchor=\"end\">" +
               TickText(y) + "</text>\n";
    svg += "</g>\n";
    svg += "<rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" + Number(plotW) + "\" height=\"" +
           Number(plotH) + "\" fill=\"none\" stroke=\"#333333\"/>\n";
    svg += "<text x=\"" + Number(left + plotW / 2) + "\" y=\"" + Number(Height - 16.0) + "\" text-anchor=\"middle\">" +
           XmlEscape(XLabel) + "</text>\n";
    svg += "<text transform=\"translate(18 " + Number(top + plotH / 2) + ") rotate(-90)\" text-anchor=\"middle\">" +
           XmlEscape(YLabel) + "</text>\n";

    for (size_t i = 0; i < Series.size(); ++i) {
        const ChartSeries& s = Series[i];
        svg += "<polyline class=\"series\" data-name=\"" + XmlEscape(s.Name) + "\" fill=\"none\" stroke=\"" +
               XmlEscape(s.Colour) + "\" stroke-width=\"" + Number(s.Width) + "\"" +
               (s.Dashed ? " stroke-dasharray=\"6 3\"" : "") + " points=\"";
        bool first = true;
        for (const auto& [x, y] : s.Points) {
            // A skipped point leaves no gap: the polyline joins its neighbours directly.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            svg += (first ? "" : " ") + Number(px(x)) + "," + Number(py(y));
            first = false;
        }
        svg += "\"/>\n";
        // Legend rows stand in the right margin, 18 pixels apart: 50, 68 and 86 for the first
        // three series.
        const double ly = top + 10 + 18.0 * double(i);
        svg += "<g class=\"legend\"><line x1=\"" + Number(left + plotW + 12) + "\" y1=\"" + Number(ly) + "\" x2=\"" +
               Number(left + plotW + 36) + "\" y2=\"" + Number(ly) + "\" stroke=\"" + XmlEscape(s.Colour) +
               "\" stroke-width=\"" + Number(s.Width) + "\"" + (s.Dashed ? " stroke-dasharray=\"6 3\"" : "") +
               "/><text x=\"" + Number(left + plotW + 42) + "\" y=\"" + Number(ly + 4) + "\">" + XmlEscape(s.Name) +
               "</text></g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace quorrel
