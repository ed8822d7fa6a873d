#pragma once

#include "Speaker.h"

#include <QString>
#include <memory>

// The Windows program's voice: espeak-ng's data from beside the program, played through waveOut.
// Null with the reason when the data is not there.
std::unique_ptr<TSpeaker> MakeWaveOutSpeaker(QString &why);
