#pragma once

#include <chrono>
#include <functional>
#include <string>

// Reads aloud to the subject what the screen shows. Every call returns at once: synthesis and
// playback never hold up the screen or the clock. What was heard, or why nothing was, is told
// later on the caller's thread through the handlers set with OnSpoken and OnFailed.
class TVoice
{
public:
    virtual ~TVoice() = default;

    // Stops what is being said and says text (UTF-8); key comes back with its answer.
    virtual void Say(int key, const std::string &text) = 0;
    // text is likely to be said next: made ready, so that saying it starts at once.
    virtual void Prepare(const std::string &text) = 0;
    virtual void Silence() = 0;

    // The text said under key began to reach the audio device at firstSample and lasts seconds.
    using TSpokenHandler = std::function<void(
        int key, std::chrono::steady_clock::time_point firstSample, double seconds)>;
    void OnSpoken(TSpokenHandler handler) { SpokenHandler = std::move(handler); }
    // Nothing of it will be heard, for the reason given.
    void OnFailed(std::function<void(int key, const std::string &why)> handler)
    {
        FailedHandler = std::move(handler);
    }

protected:
    void TellSpoken(int key, std::chrono::steady_clock::time_point firstSample, double seconds)
    {
        if (SpokenHandler) {
            SpokenHandler(key, firstSample, seconds);
        }
    }
    void TellFailed(int key, const std::string &why)
    {
        if (FailedHandler) {
            FailedHandler(key, why);
        }
    }

private:
    TSpokenHandler SpokenHandler;
    std::function<void(int, const std::string &)> FailedHandler;
};
