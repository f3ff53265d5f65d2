// The common layer of the fixture: one function on the one below it.
#pragma once

namespace common {
int depth();
}  // namespace common
