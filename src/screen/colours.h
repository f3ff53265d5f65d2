// The PC's sixteen colours: their order against ANSI's, the VGA text palette, and its
// nearest match among the 256 colours.
#pragma once

#include <cstdint>

namespace screen {

// The PC's colour order (black, blue, green, cyan, red, magenta, brown, grey) and ANSI's
// (black, red, green, yellow, blue, magenta, cyan, white) differ by swapping blue with red
// and cyan with yellow, so one table turns either order into the other.
constexpr uint8_t colourOrderSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int swapColourOrder(int colour) { return colourOrderSwap[colour & 7]; }

// The VGA text palette, 0xRRGGBB, in PC order.
constexpr uint32_t vgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Each VGA colour's nearest entry of the 256-colour palette (its 6 x 6 x 6 cube of levels
// 0, 95, 135, 175, 215, 255 and its grey ramp 8, 18 ... 238), in PC order. The greys are
// the ramp's 168 and 88, nearer to #AAAAAA and #555555 than the cube's 175 and 95.
constexpr uint8_t nearestOf256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

}  // namespace screen
