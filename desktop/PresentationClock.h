#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QWidget;

// When a frame the window painted has reached the screen, by the display's own account. Each
// platform has its own, chosen when the program is built.
class TPresentationClock
{
public:
    using TReport = std::function<void(std::chrono::steady_clock::time_point)>;

    virtual ~TPresentationClock() = default;

    // The implementation for the platform the program was built for and the window system it
    // runs on.
    static std::unique_ptr<TPresentationClock> Create();

    // Called as the window starts painting its newest frame (the window system's side already
    // made ready for it), before handing it over: the display's word can be asked for within the
    // same handover. Nothing by default.
    virtual void BeforeFlush(QWidget & /*window*/) {}
    // Called once the window's newest frame has been painted and handed to the window system:
    // report runs on the window's thread, at once or later, with the moment the frame reached
    // the screen, or not at all where the display does not tell (its caller then keeps the time
    // it had). Never waits for the display.
    virtual void AfterFlush(QWidget &window, TReport report) = 0;
    // What the reported moment is, in a few words for the log and the record's readers.
    virtual QString Measures() const = 0;
};
