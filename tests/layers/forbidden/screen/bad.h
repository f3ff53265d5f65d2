// The screen reaching up into the codec: the layer check must refuse it.
#pragma once
#include "codec/renderer.h"
