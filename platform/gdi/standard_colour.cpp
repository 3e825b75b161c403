/// The standard sixteen colours, taken from the screen's static colours.
#include "gdi.h"

// The standard sixteen are static colours 0..7 and 12..19.
uint32_t StandardColour(int index) { return StaticColour(index < 8 ? index : index + 4); }
