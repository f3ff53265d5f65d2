#include "common/program_arguments.h"

namespace common {

// The bytes as given: a POSIX name is bytes, and this system's are UTF-8.
std::vector<std::string> programArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace common
