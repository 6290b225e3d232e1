#pragma once

#include <QFont>
#include <QLocale>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace mq::growth {

// The server's memory against one input: the real need in kilobytes and the suggested size in
// megabytes at every point, the installed RAM when it is known, and the first point that needs more.
struct GrowthPlot {
    QString title;
    QString input; // the input's name, under its axis
    QString memoryLegend;
    QString suggestedLegend;
    QString ramLegend;
    QString kbUnit = "kb"; // over the axes
    QString mbUnit = "MB";
    QString sentence; // what the plot says, in words, under it
    QLocale locale;   // the numbers of the axes
    std::vector<double> x;
    std::vector<double> kb;
    std::vector<double> mb;
    std::optional<std::int64_t> ramMB;
    std::optional<std::size_t> crossing; // the index of the first point that needs more than the RAM
    QString facts;                       // what it paints, in words (plotFacts)
};

// The least size that shows every text whole.
QSizeF growthPlotSize(const GrowthPlot& plot, const QFont& font, const QPaintDevice* device);

// Paints the plot into `area` (the background is the caller's), with its sentence under it unless
// `sentence` is false (a window that shows the sentence beside the plot). The memory is a thin dark
// line, the suggested size a broad light step line under it (the two are nearly one, as the
// suggestion is the memory rounded to megabytes) and the RAM a dash-dotted line, so that they
// differ in a black-and-white print too; the crossing is a ring on the memory line with a dotted
// line down to its value.
void paintGrowthPlot(QPainter& painter, const QRectF& area, const GrowthPlot& plot, const QFont& font,
                     bool sentence = true);

// The texts that say in words what the plot paints, in the window's language: the horizontal axis
// (name, from, to), the two vertical ones (unit, from, to, each), the legend (its names) and the
// ringed point (value, the input's word, need, unit).
struct FactTexts {
    QString across, up, legend, ringed, word;
};
// What the plot paints, for a screen reader: the axes with the ranges their numbers span, the
// legend, and the ringed point where the need crosses the RAM. Empty for a plot without points.
QString plotFacts(const GrowthPlot& plot, const FactTexts& texts);

// Round steps for an axis from `low` to `high`: about `count` of them, each 1, 2 or 5 times a power
// of ten.
std::vector<double> axisTicks(double low, double high, int count);

} // namespace mq::growth
