#include "common/common.h"

namespace common {
int depth() { return 0; }
}  // namespace common
