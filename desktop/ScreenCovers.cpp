/*
 * Covers the screens other than the window's with one borderless window each, owned until
 * destruction. The screens are read once, in the constructor; with a single screen Covers stays
 * empty and Raise does nothing.
 */
#include "ScreenCovers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

TScreenCovers::TScreenCovers(const QWidget &window)
{
    const QScreen *shown = window.screen();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen == shown) {
            continue;
        }
        auto cover = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                            Qt::WindowStaysOnTopHint |
                                                            Qt::WindowDoesNotAcceptFocus);
        cover->setObjectName(QStringLiteral("ScreenCover"));
        cover->setWindowTitle(QStringLiteral("Tirvane, другой экран"));
        cover->setAttribute(Qt::WA_ShowWithoutActivating);
        QPalette palette = cover->palette();
        palette.setColor(QPalette::Window, window.palette().color(QPalette::Window));
        cover->setPalette(palette);
        cover->setAutoFillBackground(true);
        // Set before showing, so that the cover goes full screen on this screen and not on the
        // default one.
        cover->setScreen(screen);
        cover->setGeometry(screen->geometry());
        cover->showFullScreen();
        Covers.push_back(std::move(cover));
    }
}

// Defined here because unique_ptr needs the complete QWidget to delete it.
TScreenCovers::~TScreenCovers() = default;

void TScreenCovers::Raise()
{
    for (const std::unique_ptr<QWidget> &cover : Covers) {
        cover->raise();
    }
}
