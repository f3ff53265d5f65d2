// The screen reaching up into the terminal: the layer check must refuse it.
#pragma once
#include "terminal/renderer.h"
