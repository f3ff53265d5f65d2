// The scrolls layer of the fixture: one function on the one below it.
#pragma once

namespace scrolls {
int depth();
}  // namespace scrolls
