#pragma once

#include "Failure.h"
#include "Speaker.h"

#include <QString>
#include <memory>

// The Windows program's voice: espeak-ng's data from beside the program, played through waveOut.
// Why there is none when the data is not there.
TOutcome<std::unique_ptr<TSpeaker>> MakeWaveOutSpeaker();
