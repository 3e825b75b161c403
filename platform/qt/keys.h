/// Qt key codes and pointer state turned into Windows 3.x virtual-key codes and MK_* flags.
#pragma once

#include <Qt>

// The virtual-key code of a Qt key, or 0 for a key Windows 3.x does not know.
int VirtualKeyFromQt(int qtKey);

// The MK_* state of the buttons and modifiers during a pointer event.
unsigned PointerKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
