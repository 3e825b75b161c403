/// The common file dialogs as a Qt file dialog: title, folder, name, filters, extension, overwrite question.
#pragma once

#include <QString>
#include <QWidget>

#include <string>

#include "host.h"

// A Windows 3.x filter pattern ("*.R8;*.BMP") as Qt name-filter patterns
// that match without regard to case ("*.[rR]8 *.[bB][mM][pP]").
QString CaselessPatterns(const std::string& patterns);

// Opens the dialog (modal to `owner`) and answers `token` through
// PlatformEndModal with the chosen path, or "" for Cancel.
void BeginQtFileDialog(int token, QWidget* owner, const FileDialogRequest& request);
