/// The keyboard focus kept on a modal box on X11, where a click on the window it blocks would take it.
#pragma once

// Starts (or stops) sending the focus back to the modal box whenever X11
// gives it to a window the box blocks.
void KeepFocusOnModalBoxes(bool keep);
