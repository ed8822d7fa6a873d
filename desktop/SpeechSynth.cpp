/*
 * Turns text into samples held in memory through one process-wide engine whose state sits in
 * file-level variables guarded by a single mutex. The data folder must be set before the first
 * synthesis, which starts the engine; later changes are ignored. Each synthesis then normalises
 * line breaks and lets the engine append audio to the result through a callback.
 */
#include "SpeechSynth.h"

#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace SpeechSynth {

namespace {

// Words a minute: a little slower than the engine's 175, for subjects who read with difficulty.
constexpr int WordsPerMinute = 150;
const char *const Voice = "ru";

std::mutex EngineMutex;
std::string DataFolder;
bool Started = false;
int SampleRate = 0;
std::string StartError;

int Collect(short *samples, int count, espeak_EVENT *events)
{
    // The engine signals the end of synthesis with null samples, so there is nothing to append
    // then.
    if (samples && count > 0) {
        auto &into = *static_cast<std::vector<std::int16_t> *>(events->user_data);
        into.insert(into.end(), samples, samples + count);
    }
    // Zero tells the engine to carry on; one would abort the synthesis.
    return 0;
}

// Under EngineMutex.
bool Start()
{
    if (Started) {
        return SampleRate > 0;
    }
    // Set before the attempt, so a failed start is final: later calls see a zero SampleRate and
    // report the same StartError.
    Started = true;
    SampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0,
                                   DataFolder.empty() ? nullptr : DataFolder.c_str(), 0);
    if (SampleRate <= 0) {
        SampleRate = 0;
        StartError = "espeak-ng не запустился: нет его данных" +
                     (DataFolder.empty() ? std::string() : " в папке " + DataFolder);
        return false;
    }
    espeak_SetSynthCallback(Collect);
    if (espeak_SetVoiceByName(Voice) != EE_OK) {
        SampleRate = 0;
        StartError = "в espeak-ng нет русского голоса";
        return false;
    }
    espeak_SetParameter(espeakRATE, WordsPerMinute, 0);
    return true;
}

// Single line breaks joined, so that the engine does not pause where a line was broken by hand.
std::string Spoken(const std::string &text)
{
    std::string spoken;
    spoken.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            spoken += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            // The engine ends a paragraph at a blank line.
            spoken += "\n\n";
            // Longer runs collapse into one break: "a\n\n\nb" becomes "a\n\nb".
            while (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            spoken += ' ';
        }
    }
    return spoken;
}

} // namespace

void UseDataFolder(const std::string &folder)
{
    const std::lock_guard lock(EngineMutex);
    if (!Started) {
        DataFolder = folder;
    }
}

TSpeech Synthesize(const std::string &text)
{
    const std::lock_guard lock(EngineMutex);
    TSpeech speech;
    if (!Start()) {
        speech.Error = StartError;
        return speech;
    }
    speech.SampleRate = SampleRate;
    const std::string spoken = Spoken(text);
    // Synchronous mode returns only after the last callback, so pointing at the local Samples is
    // sound. The size counts the terminating zero.
    const espeak_ERROR status = espeak_Synth(spoken.c_str(), spoken.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &speech.Samples);
    if (status != EE_OK) {
        // Drops partial audio, so an error never comes with samples.
        speech.Samples.clear();
        speech.Error = "espeak-ng не смог произнести текст (код " +
                       std::to_string(static_cast<int>(status)) + ")";
    } else if (speech.Samples.empty() && !text.empty()) {
        speech.Error = "espeak-ng не произнёс ни звука";
    }
    return speech;
}

} // namespace SpeechSynth
