// The terminal reaching up into the console: the layer check must refuse it.
#pragma once
#include "console/console.h"
