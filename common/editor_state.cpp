/// The program-wide variables: the screen layout and the editor state.
#include "editor_state.h"

ScreenLayout layout;  // all zero until SelectLayout runs at start
EditorState editor;
