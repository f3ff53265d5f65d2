// The one header of a tool that another tool may read.
#pragma once

namespace compiler {
constexpr int linkRecordSize = 4;
}  // namespace compiler
