// Placeholder until the tool lands: choosing it returns to the main menu.
#include "scrolls/scroll_editor.h"

#include "shell/context.h"

namespace scrolls {

void runScrollEditor(shell::Context&) {}

}  // namespace scrolls
