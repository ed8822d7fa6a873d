/*
 * Loads two sounds from the program's resources when the player is made, then plays them by name.
 */
#include "SoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>
#include <map>
#include <memory>

namespace {

// Each sound loaded once, so that the finishing sound starts at once when asked for.
class TQtSoundPlayer : public TSoundPlayer
{
public:
    TQtSoundPlayer()
    {
        for (const QString &name : {QStringLiteral("ID_START"), QStringLiteral("ID_FINISH")}) {
            auto sound = std::make_unique<QSoundEffect>();
            // For ID_START this gives qrc:/sounds/ID_START.wav.
            sound->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(name)));
            Sounds.emplace(name, std::move(sound));
        }
    }

    void Play(const QString &name) override
    {
        const auto sound = Sounds.find(name);
        if (sound != Sounds.end()) {
            sound->second->play();
        }
    }

private:
    std::map<QString, std::unique_ptr<QSoundEffect>> Sounds;
};

} // namespace

// C linkage keeps the name unmangled, so it can be looked up as TIRVANE_SOUND_PLAYER_ENTRY spells
// it. The caller owns the object.
extern "C" Q_DECL_EXPORT TSoundPlayer *TirvaneMakeSoundPlayer()
{
    return new TQtSoundPlayer;
}
