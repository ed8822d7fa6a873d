#include "RussianKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// Key by key, unshifted then shifted: the US layout's characters and the Russian layout's.
const char16_t UsKeys[] = u"`qwertyuiop[]asdfghjkl;'zxcvbnm,./"
                          u"~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?@#$^&";
const char16_t RussianKeys[] = u"ёйцукенгшщзхъфывапролджэячсмитьбю."
                               u"ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,\"№;:?";
static_assert(sizeof UsKeys == sizeof RussianKeys);

} // namespace

QString TRussianKeys::Text(const QString &text)
{
    const QString us = QString::fromUtf16(UsKeys);
    const QString russian = QString::fromUtf16(RussianKeys);
    QString typed;
    typed.reserve(text.size());
    for (const QChar c : text) {
        const qsizetype key = us.indexOf(c);
        typed.append(key < 0 ? c : russian.at(key));
    }
    return typed;
}

bool TRussianKeys::eventFilter(QObject *watched, QEvent *event)
{
    // The Russian key on its way, from the window on to the control: its text is final (a "."
    // typed by the "/" key must not become the "ю" of the "." key).
    if (event->type() != QEvent::KeyPress || Delivering) {
        return false;
    }
    const auto &key = static_cast<const QKeyEvent &>(*event);
    const QString text = Text(key.text());
    if (text == key.text()) {
        return false;
    }
    // In its place, the same key with the Russian text.
    QKeyEvent russian(QEvent::KeyPress, key.key(), key.modifiers(), key.nativeScanCode(),
                      key.nativeVirtualKey(), key.nativeModifiers(), text, key.isAutoRepeat(),
                      key.count());
    Delivering = true;
    QCoreApplication::sendEvent(watched, &russian);
    Delivering = false;
    return true;
}
