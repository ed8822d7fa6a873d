/*
 * Stands in for the desktop in window tests by recording requests instead of carrying them out.
 * Requests become lines in Log, which tests compare for content and order, while offered keys go
 * to LayoutKeys. The menu entries handed over are kept, so that Menu can list them and Choose can
 * run them as a user would.
 */
#include "FakeDesktop.h"

#include "Speaker.h"

#include <QKeyEvent>

void FakeDesktop::PlaySound(const QString &name)
{
    Log << QStringLiteral("sound ") + name;
}

void FakeDesktop::LoadSounds()
{
    Log << QStringLiteral("load sounds");
}

TOutcome<std::unique_ptr<TSpeaker>> FakeDesktop::MakeSpeaker()
{
    return TFailure{QStringLiteral("no speaker here")};
}

void FakeDesktop::SwitchLayoutOn(const QKeyEvent &key)
{
    LayoutKeys.append(key.key());
}

void FakeDesktop::ActivateKeyboardLayout(const QString &layoutId)
{
    Log << QStringLiteral("layout ") + layoutId;
}

void FakeDesktop::MovePointer(quint16 x, quint16 y)
{
    Log << QStringLiteral("pointer %1,%2").arg(x).arg(y);
}

void FakeDesktop::AddMenuEntries(QWidget & /*window*/, std::vector<TMenuEntry> entries)
{
    Log << QStringLiteral("menu entries");
    // Replaces any earlier set, so Menu and Choose see only the entries of the last call.
    MenuEntries = std::move(entries);
}

QStringList FakeDesktop::Menu() const
{
    QStringList texts;
    for (const TMenuEntry &entry : MenuEntries) {
        if (entry.Shown()) {
            texts << entry.Text;
        }
    }
    return texts;
}

void FakeDesktop::Choose(unsigned command)
{
    for (const TMenuEntry &entry : MenuEntries) {
        // A hidden entry is not run, and an unknown command does nothing. Chosen must not lead
        // back to AddMenuEntries, which would replace the vector under this loop.
        if (entry.Command == command && entry.Shown()) {
            entry.Chosen();
        }
    }
}

std::optional<unsigned> FakeDesktop::SysCommand(const QByteArray & /*eventType*/,
                                                void * /*message*/)
{
    return std::nullopt;
}

void FakeDesktop::HideTaskbar(QWidget & /*window*/)
{
    Log << QStringLiteral("hide taskbar");
}

void FakeDesktop::ShowTaskbar(QWidget & /*window*/)
{
    Log << QStringLiteral("show taskbar");
}

void FakeDesktop::HoldKeyboard(QWidget & /*window*/)
{
    Log << QStringLiteral("hold keyboard");
}

void FakeDesktop::ReleaseKeyboard(QWidget & /*window*/)
{
    Log << QStringLiteral("release keyboard");
}
