/// The menu bar of a frame: built from the core's menu items, or brought up to date in place.
#pragma once

#include <QMenuBar>

#include <vector>

#include "host.h"

// Shows `items` on `bar`, which shows `shown` now. A menu of the same shape
// (only texts and greying differ) keeps its actions, so that a menu open on
// the screen keeps working while the program greys an item.
void ShowMenuBar(QMenuBar* bar, HWND hwnd, const std::vector<HostMenuItem>& shown,
                 const std::vector<HostMenuItem>& items);
