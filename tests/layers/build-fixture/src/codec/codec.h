// The codec layer of the fixture: one function on the one below it.
#pragma once

namespace codec {
int depth();
}  // namespace codec
