#include "console/renderer.h"

namespace console {

std::string renderFrame(RenderState&, const Screen&, bool) { return ""; }
void invalidateShadow(RenderState& state) { state.shadowValid = false; }

}  // namespace console
