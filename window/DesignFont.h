#pragma once

#include <QFont>

class QString;

// A font of the window's design: its typeface and character height in pixels. Where the
// typeface is not installed, the nearest metric-compatible one stands in, so texts keep the
// widths the layout was made for.
QFont DesignFont(const QString &family, int pixelHeight, bool bold = false);

// The character height of a font given in points, at the 96 dots per inch of the design.
int PixelsFromPoints(int points);
