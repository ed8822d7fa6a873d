#pragma once

class QString;
class QWidget;

// The box that asks, over window, whether to close although message tells of answers not on
// disk or of where the record went. "Не закрывать", offered first (Enter, Esc), keeps it open;
// true for "Закрыть". However it is left, the keyboard goes back to window.
bool AskToClose(QWidget &window, const QString &message);

// A box over window that tells the operator message, with OK (Enter, Esc); the keyboard goes
// back to window after it.
void TellOperator(QWidget &window, const QString &message);
