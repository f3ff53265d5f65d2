// A tool reaching past the console into the terminal: the layer check must refuse it.
// The tools see the screen and the console's operations alone, so that no tool comes to
// depend on which terminal the program runs at.
//
// This folder is also the fixture's largest by far, more than a third of its lines: the
// folder size check must refuse that too.
#include "console/console.h"
#include "terminal/terminal_state.h"
