// Breaks the rule: the codec is pure bytes, below the ends that touch the system.
#include "terminal/terminal_state.h"
