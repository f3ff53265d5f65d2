// The console layer of the fixture: one function on the one below it.
#pragma once

namespace console {
int depth();
}  // namespace console
