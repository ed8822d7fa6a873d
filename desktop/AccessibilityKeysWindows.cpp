#include "AccessibilityKeysWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <windows.h>

namespace {

// Far more than the four lines it holds.
constexpr qint64 SavedFileCap = 4096;

QString SavedPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/accessibility-keys.txt");
}

// One feature's structure, read and written whole with its flags changed.
template <typename T> std::optional<std::uint32_t> Flags(UINT get)
{
    T value{};
    value.cbSize = sizeof value;
    if (!SystemParametersInfoW(get, sizeof value, &value, 0)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value.dwFlags);
}

// Changes the session's setting only where it differs: Wine, which takes no change, has nothing
// to change. Announced to other programs, not written into the profile.
template <typename T> bool SetFlags(UINT get, UINT set, std::optional<std::uint32_t> flags)
{
    T value{};
    value.cbSize = sizeof value;
    if (!flags || !SystemParametersInfoW(get, sizeof value, &value, 0)) {
        return true;
    }
    if (value.dwFlags == *flags) {
        return true;
    }
    value.dwFlags = *flags;
    return SystemParametersInfoW(set, sizeof value, &value, SPIF_SENDCHANGE) != FALSE;
}

TAccessibilityFlags Read()
{
    return {Flags<STICKYKEYS>(SPI_GETSTICKYKEYS), Flags<FILTERKEYS>(SPI_GETFILTERKEYS),
            Flags<TOGGLEKEYS>(SPI_GETTOGGLEKEYS), Flags<HIGHCONTRASTW>(SPI_GETHIGHCONTRAST)};
}

// True when every one is as asked.
bool Apply(const TAccessibilityFlags &flags)
{
    bool done = SetFlags<STICKYKEYS>(SPI_GETSTICKYKEYS, SPI_SETSTICKYKEYS, flags.StickyKeys);
    done = SetFlags<FILTERKEYS>(SPI_GETFILTERKEYS, SPI_SETFILTERKEYS, flags.FilterKeys) && done;
    done = SetFlags<TOGGLEKEYS>(SPI_GETTOGGLEKEYS, SPI_SETTOGGLEKEYS, flags.ToggleKeys) && done;
    return SetFlags<HIGHCONTRASTW>(SPI_GETHIGHCONTRAST, SPI_SETHIGHCONTRAST, flags.HighContrast) &&
           done;
}

} // namespace

TAccessibilityHotkeysOff::TAccessibilityHotkeysOff()
{
    const TAccessibilityFlags current = Read();
    const QString path = SavedPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray text = QByteArray::fromStdString(SavedText(current));
    // Not on disk whole, they are not turned off: a crash must not leave them off.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qWarning("The accessibility hotkeys stay on: %s", qUtf8Printable(file.errorString()));
        return;
    }
    Saved = current;
    Apply(WithoutHotkeys(current));
}

TAccessibilityHotkeysOff::~TAccessibilityHotkeysOff()
{
    if (Saved && Apply(*Saved)) {
        QFile::remove(SavedPath());
    }
}

void TAccessibilityHotkeysOff::PutBackLeftOver()
{
    QFile file(SavedPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return; // none left over
    }
    const std::optional<TAccessibilityFlags> saved =
        ParseSaved(file.read(SavedFileCap).toStdString());
    file.close();
    if (!saved) {
        qWarning("Not the accessibility hotkeys' file, removed: %s", qUtf8Printable(SavedPath()));
    }
    // Kept for the next start where the system would not take them back now.
    if (!saved || Apply(*saved)) {
        QFile::remove(SavedPath());
    }
}
