// SPDX-License-Identifier: MIT
// Arbitrary bytes as a captured screen image: decoding, building the displayed image,
// expanding a two-colour one, cutting the strip and making the PNG picture never touch memory
// outside the arrays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/ScreenImages.h"
#include "display/ScreenPictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool invert : {false, true}) {
        corvix::ScreenImages images;
        images.setInvertImage(invert);
        images.setBlackAndWhite(size > 0 && (data[0] & 1) != 0);
        images.captured().assign(data, data + size);
        images.captured().shrink_to_fit();
        images.DecodeCompressedBMP();
        images.BuildDisplayImage();
        images.ExpandMonochromeImage();
        images.CutStrip();
        std::string reason;
        corvix::ScreenPictureFile::png(images.displayed(), reason);
    }
    return 0;
}
