// SPDX-License-Identifier: MIT
#pragma once

namespace corvix::fuzz {

// Sends every message the code under test shows to /dev/null and keeps its settings in
// memory, for the life of the fuzzing process: millions of warnings on the terminal would
// cost more than the code they come from. Questions get the console's cautious answers.
void installQuietContext();

}  // namespace corvix::fuzz
