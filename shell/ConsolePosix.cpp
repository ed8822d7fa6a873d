#include "Console.h"

namespace Console {

void UseTheParents() {}

} // namespace Console
