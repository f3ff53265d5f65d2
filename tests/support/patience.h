// How long a test waits for something the program is bound to do (a screen, an answer, its
// end). A wait ends as soon as the thing happens, so the limit costs nothing when all is
// well; it is there only so that a program that never does it fails the test instead of
// hanging it. It is long enough for a machine ten times slower than a loaded CI runner
// with the sanitizers on: a screen that takes a second there still comes well within it.
#pragma once

namespace testing_support {

constexpr int patientMs = 60000;

}  // namespace testing_support
