// The shell layer of the fixture: one function on the one below it.
#pragma once

namespace shell {
int depth();
}  // namespace shell
