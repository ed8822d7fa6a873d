#pragma once

#include <memory>
#include <vector>

class QWidget;

// While it lives, every screen but the window's shows a plain window of the window's background
// colour, always on top, that takes neither the focus nor anything typed or clicked: the
// subject sees nothing but the test on a station with several monitors.
class TScreenCovers
{
public:
    explicit TScreenCovers(const QWidget &window);
    ~TScreenCovers();
    TScreenCovers(const TScreenCovers &) = delete;
    TScreenCovers &operator=(const TScreenCovers &) = delete;

    // Back in front of what another program put over them.
    void Raise();

private:
    std::vector<std::unique_ptr<QWidget>> Covers;
};
