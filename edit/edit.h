/// Editing: pointer input on the views and the Edit menu with its one-block undo.
#pragma once

#include "win16.h"

// Functions in edit/pointer.cpp
void PressButton(HWND hwnd, int x, int y);
void MovePointer(HWND hwnd, WPARAM keys, int x, int y);
void ReleaseButton(HWND hwnd);
void SaveUndoBlock(HWND hwnd);

// Functions in edit/edit_commands.cpp
void UndoCommand(HWND hwnd);
void FillZoomCommand(HWND hwnd);
void FillAllCommand(HWND hwnd);
void ChangeColourCommand(HWND hwnd);
