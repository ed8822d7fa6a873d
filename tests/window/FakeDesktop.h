#pragma once

#include "Desktop.h"

#include <QString>
#include <QStringList>

// The desktop as the window sees it, doing nothing but noting each call in order.
class FakeDesktop : public TDesktop
{
public:
    void PlaySound(const QString &name) override;
    void ActivateKeyboardLayout(const QString &layoutId) override;
    void MovePointer(quint16 x, quint16 y) override;
    void AddAboutEntry(QWidget &window, std::function<void()> onAbout) override;
    std::optional<unsigned> SysCommand(const QByteArray &eventType, void *message) override;
    void HideTaskbar(QWidget &window) override;
    void ShowTaskbar(QWidget &window) override;
    void HoldKeyboard(QWidget &window) override;
    void ReleaseKeyboard(QWidget &window) override;

    QStringList Log;
    // What choosing the About entry runs.
    std::function<void()> OnAbout;
};
