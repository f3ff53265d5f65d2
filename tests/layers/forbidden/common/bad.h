// A file of the bottom layer that reaches up: the layer check must refuse it.
#pragma once
#include "console/console.h"
