#pragma once

// Where a headless command's output goes.
namespace Console {

// Windows gives a program with windows no console: started from one, its output would vanish. It
// writes to the console it was started from there, unless its output was redirected. Elsewhere
// nothing changes.
void UseTheParents();

} // namespace Console
