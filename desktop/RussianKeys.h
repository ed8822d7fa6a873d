#pragma once

#include <QObject>
#include <QString>

// The Russian layout made by the program where the system cannot switch to it for the program
// (a Wayland client cannot): installed on the application, it gives each key press the text the
// same key types on the Russian layout (ЙЦУКЕН) instead of the one it types on the US layout.
class TRussianKeys : public QObject
{
public:
    // What the keys that typed `text` on the US English layout type on the Russian one, as a
    // Russian keyboard is engraved: "Bdfyjd B/B/" is "Иванов И.И.". Characters of no other key,
    // Cyrillic ones included, stay as they are.
    static QString Text(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Delivering = false;
};
