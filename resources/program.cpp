/// The program as the platform runs it: its resource table, its name and its desktop id.
#include "program.h"

// The desktop id names the desktop entry, the icons and the file types in desktop/.
const PlatformProgram TheProgram = {&ProgramResources, "veltrik", "org.veltrik.Veltrik"};
