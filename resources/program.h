/// The program as the platform runs it: its resource table, its name and its desktop id.
#pragma once

#include "host.h"
#include "resource.h"

// The resource file (resources.cpp).
extern const ResourceDirectory ProgramResources;
