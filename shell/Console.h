#pragma once

#include <QString>
#include <ostream>

// Where a headless command's output goes.
namespace Console {

// Windows gives a program with windows no console: started from one, its output would vanish. It
// writes to the console it was started from there, unless its output was redirected, and a
// console shows its lines in UTF-8 (the console twin's own as well). Elsewhere nothing changes.
void UseTheParents();

} // namespace Console

// Text on its way to a console or a redirected file, in UTF-8: the one place a command's words
// leave QString.
std::ostream &operator<<(std::ostream &out, const QString &text);
