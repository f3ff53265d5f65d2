// The terminal layer of the fixture: one function on the one below it.
#pragma once

namespace terminal {
int depth();
}  // namespace terminal
