/// Cursors and icons of the program's resources as Qt shows them.
#pragma once

#include <QCursor>
#include <QPixmap>

#include "resource.h"

// The cursor for SetCursor: a resource cursor, a predefined IDC_* one, or none (hidden).
QCursor CursorFromResource(const CursorResource* shape, int predefined);

// A sixteen-colour icon with its transparent parts.
QPixmap PixmapFromIcon(const IconResource& icon);

// The program's icon resource called `name` (any case); NULL when there is none.
const IconResource* FindIcon(const char* name);
