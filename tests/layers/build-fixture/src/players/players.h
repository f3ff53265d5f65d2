// The players layer of the fixture: one function on the one below it.
#pragma once

namespace players {
int depth();
}  // namespace players
