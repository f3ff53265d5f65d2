// The console naming the codec past the terminal: the build lets it through (the
// terminal's headers bring the codec), so the layer check must refuse it.
#pragma once
#include "codec/renderer.h"
