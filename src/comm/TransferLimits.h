// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace corvix {

// The largest objects the program takes from an instrument, in one place. A size the
// instrument declares above its object's limit is refused before anything is read; below it,
// buffers still grow only as bytes arrive, so a declared size that lies costs no more memory
// than what was really sent.
namespace transferlimit {

// Bytes of a file on the instrument's media: its largest media (hard disk, memory card) hold
// traces, panels and screen images, none of which comes near this.
constexpr long kFileContent = 256L * 1024 * 1024;
// A panel and its message terminator: the instrument's own set-up never reaches it.
constexpr long kPanelWithTerminator = 200000;
// A trace image in the instrument's binary form: the deepest acquisition memory of the family
// in 16-bit samples, with its descriptor and time arrays. Hex text on a serial link is twice.
constexpr long kTraceBytes = 256L * 1024 * 1024;
// A screen print: the reply is read in blocks of this size.
constexpr size_t kScreenReadBlock = 1024000;
// A screen print: no screen comes near this many read blocks.
constexpr size_t kScreenImage = 64 * kScreenReadBlock;
// How much a buffer grows at a time while a declared length arrives.
constexpr long kGrowthStep = 1024L * 1024;

}  // namespace transferlimit

}  // namespace corvix
