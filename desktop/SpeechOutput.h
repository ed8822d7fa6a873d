#pragma once

#include "Speaker.h"
#include "SpeechSynth.h"

#include <QString>
#include <functional>
#include <memory>

using TSpeech = std::shared_ptr<const SpeechSynth::TSpeech>;

// Where a speaker's speech is played: the platform's audio device. Made anywhere, then used
// and destroyed on the speaker's playback thread only, where waiting for the device holds up
// neither the screen nor the keys.
class TSpeechOutput
{
public:
    virtual ~TSpeechOutput() = default;

    // Stops what plays and plays speech. started: its first sample was handed to the device;
    // failed: it will not be heard. Either is called on this thread, at most once.
    virtual void Play(const TSpeech &speech, std::function<void()> started,
                      std::function<void(const QString &why)> failed) = 0;
    // Its end, if it is still playing, is no failure.
    virtual void Stop() = 0;
};

// The voice over an output: texts synthesized on a thread of their own and played on another.
std::unique_ptr<TSpeaker> MakeThreadedSpeaker(std::unique_ptr<TSpeechOutput> output);
