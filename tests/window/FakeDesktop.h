#pragma once

#include "Desktop.h"

#include <QString>
#include <QStringList>

// The desktop as the window sees it, doing nothing but noting each call in order.
class FakeDesktop : public TDesktop
{
public:
    void PlaySound(const QString &name) override;
    void LoadSounds() override;
    // None: reading aloud goes on silently.
    TOutcome<std::unique_ptr<TSpeaker>> MakeSpeaker() override;
    void ActivateKeyboardLayout(const QString &layoutId) override;
    // Notes the key in LayoutKeys, not in Log: it is offered every key typed into a field.
    void SwitchLayoutOn(const QKeyEvent &key) override;
    void MovePointer(quint16 x, quint16 y) override;
    void AddMenuEntries(QWidget &window, std::vector<TMenuEntry> entries) override;
    std::optional<unsigned> SysCommand(const QByteArray &eventType, void *message) override;
    void HideTaskbar(QWidget &window) override;
    void ShowTaskbar(QWidget &window) override;
    void HoldKeyboard(QWidget &window) override;
    void ReleaseKeyboard(QWidget &window) override;

    // The texts of the menu's entries that show now, as the menu would open.
    QStringList Menu() const;
    // The entry of that command chosen from the menu.
    void Choose(unsigned command);

    QStringList Log;
    QList<int> LayoutKeys;
    std::vector<TMenuEntry> MenuEntries;
};
