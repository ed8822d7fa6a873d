#pragma once

#include <QSize>
#include <QtGlobal>

// The window is laid out for a design size and keeps that layout. On a screen at least 1.5 times
// as large in both directions everything in it (text, glyphs, layout) is drawn larger, by the
// largest step of a quarter that still fits; smaller screens show it exactly as designed.
namespace WindowScale {

inline constexpr QSize DesignClientSize(1021, 703);

// The scale for a screen of that size in device-independent pixels.
qreal ForScreen(QSize screen);

// Qt fixes its scale when the application starts, so the primary screen is measured by a short-
// lived application of its own, before the real one. Changes nothing when the user has set
// QT_SCALE_FACTOR. Takes main()'s arguments, which may choose the platform and its screens.
void ChooseBeforeStart(int argc, char *argv[]);

} // namespace WindowScale
