#pragma once

#include <QApplication>
#include <QSize>
#include <QtGlobal>
#include <memory>

// The window is laid out for a design size and keeps that layout. On a screen at least 1.5 times
// as large in both directions everything in it (text, glyphs, layout) is drawn larger, by the
// largest step of a quarter that still fits; smaller screens show it exactly as designed.
namespace WindowScale {

inline constexpr QSize DesignClientSize(1021, 703);

// The scale for a screen of that size in device-independent pixels.
qreal ForScreen(QSize screen);

// The application, at the scale for the primary screen. Qt fixes its scale when the application
// is made, so where the screen calls for a scale it is made a second time with that scale; that
// costs nothing on a screen of ordinary size. A QT_SCALE_FACTOR the user has set is kept.
std::unique_ptr<QApplication> MakeApplication(int &argc, char *argv[]);

} // namespace WindowScale
