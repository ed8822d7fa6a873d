#pragma once

#include "Profile.h"
#include "ReportSheet.h"

// The profile chart: the T score of every scale on one line over the key's bands.
namespace ReportChart {

// The millimetres the chart takes, its title and legend included.
constexpr double Height = 73;

// The T scores the axis runs over: 20 to 90, widened in tens to the scores that lie within
// 0 to 120. A score beyond is drawn at the edge with its value, so the chart always prints
// and takes the same time to draw.
struct TAxis
{
    int Low = 20;
    int High = 90;
};
TAxis AxisOf(const Scoring::TProfile &profile);

// Draws the chart from y, between x and x + width.
void Draw(TSheet &sheet, const Scoring::TProfile &profile, double x, double width, double y);

} // namespace ReportChart
