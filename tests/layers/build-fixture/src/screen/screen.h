// The screen layer of the fixture: one function on the one below it.
#pragma once

namespace screen {
int depth();
}  // namespace screen
