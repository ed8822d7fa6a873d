#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Russian speech from espeak-ng into memory, never to a device: the caller plays it. Plain C++.
namespace SpeechSynth {

// Signed 16-bit mono samples.
struct TSpeech
{
    std::vector<std::int16_t> Samples;
    int SampleRate = 0;
    // Why there are no samples; empty when the text was spoken.
    std::string Error;

    double Seconds() const
    {
        return SampleRate > 0 ? static_cast<double>(Samples.size()) / SampleRate : 0.0;
    }
};

// Where espeak-ng's data folder lies, or empty for the one it was built with. Taken by the
// first Synthesize only.
void UseDataFolder(const std::string &folder);

// Speaks text (UTF-8) in the Russian voice. The engine is one per process: calls from several
// threads take turns, and the first one loads the voice. A line break reads as a space, an empty
// line as the end of a paragraph.
TSpeech Synthesize(const std::string &text);

} // namespace SpeechSynth
