// SPDX-License-Identifier: GPL-3.0-or-later
// A start-up probe for the benchmarks: with PELORIN_EXIT_AT_FIRST_WINDOW set
// in the environment, the program prints "first window shown" on its
// standard output and ends with status 0 as soon as its first window has
// been exposed and painted. Without the variable it does nothing at all.
// The benchmarks time a program's start this way, and read its peak memory
// once it has ended.
#pragma once

namespace desk {

// Call once the QApplication exists, before any window is shown.
void ExitAtFirstWindowIfAsked();

}  // namespace desk
