/// The program as the platform runs it: its resource table, its name and its desktop id.
#include "program.h"

#include "formats.h"

// The desktop id names the desktop entry, the icons and the file types in desktop/; the help
// file's header is the one help/FORMAT.md gives.
const PlatformProgram TheProgram = {&ProgramResources, programFolderName, "org.veltrik.Veltrik",
                                    "VELTRIK HELP 1"};
