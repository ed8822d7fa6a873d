#pragma once

#include <QString>

// Plays the program's own sounds. It comes from a module of its own, loaded once the window is
// up: the audio libraries behind it would otherwise be loaded, and their relocations paid,
// before the first screen.
class TSoundPlayer
{
public:
    virtual ~TSoundPlayer() = default;

    // "ID_START" or "ID_FINISH"; returns at once. Any other name plays nothing.
    virtual void Play(const QString &name) = 0;
};

// The module's one entry point, found by this name.
#define TIRVANE_SOUND_PLAYER_ENTRY "TirvaneMakeSoundPlayer"
using TMakeSoundPlayer = TSoundPlayer *();
