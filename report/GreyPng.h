#pragma once

#include <QByteArray>

class QImage;

namespace GreyPng {

// A grey picture (QImage::Format_Grayscale8) as a PNG file with its resolution; empty when it
// could not be compressed. Qt's own PNG writer lets libpng try every row filter on every row,
// which costs more than the drawing: a printed page is mostly runs of white, so unfiltered rows
// deflated as runs are smaller and several times quicker.
QByteArray Encode(const QImage &image);

} // namespace GreyPng
