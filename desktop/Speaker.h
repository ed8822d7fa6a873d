#pragma once

#include <QString>
#include <chrono>
#include <functional>

// The program's voice: texts read aloud through its own sound path. Synthesis runs on a thread
// of its own, so that nothing here waits for it; what was heard, or why nothing was, comes back
// later on the thread that made the speaker.
class TSpeaker
{
public:
    // A text that began to reach the audio device.
    struct TSpoken
    {
        int Key = 0; // as Say was given it
        // When its first sample was handed to the device.
        std::chrono::steady_clock::time_point FirstSample;
        // How long it lasts, played to its end.
        double Seconds = 0.0;
    };

    virtual ~TSpeaker() = default;

    // Synthesizes text now, so that a later Say of it starts at once.
    virtual void Prepare(const QString &text) = 0;
    // Stops what is being said and says text; key tells which request Spoken or Failed answers.
    virtual void Say(int key, const QString &text) = 0;
    virtual void Silence() = 0;

    std::function<void(const TSpoken &)> Spoken;
    std::function<void(int key, const QString &why)> Failed;
};

// The module's entry point for the speaker, found by this name.
#define TIRVANE_SPEAKER_ENTRY "TirvaneMakeSpeaker"
using TMakeSpeaker = TSpeaker *();
