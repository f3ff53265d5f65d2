/*
 * Builds straight on common, whose depth is 0, so the result is 1.
 */
#include "screen/screen.h"

#include "common/common.h"

namespace screen {
int depth() { return common::depth() + 1; }
}  // namespace screen
