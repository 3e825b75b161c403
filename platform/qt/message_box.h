/// Message boxes as Qt message boxes: the buttons and icon of a box type, and a caption that fits.
#pragma once

#include <QWidget>

#include <functional>

#include "host.h"

// Opens the box (modal to `owner`) for a MessageBox of `type`; once the user
// answers, calls `answered` and then answers `token` through PlatformEndModal
// with the ID* value of the button.
void BeginQtMessageBox(int token, QWidget* owner, const char* text, const char* caption, UINT type,
                       std::function<void()> answered);
