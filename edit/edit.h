/// Editing: pointer input on the views, the Edit menu and its one-block undo.
#pragma once

#include "win16.h"

// Functions in edit/pointer.cpp
void OnLButtonDown(HWND hwnd, short x, short y);
void OnMouseMove(HWND hwnd, short x, short y, UINT keys);
void OnLButtonUp(HWND hwnd);

// Functions in edit/undo.cpp: the one owner of undoSaved and the Undo item
void SaveUndoBlock(HWND hwnd);
void SaveUndoBlockUnlessSaved(HWND hwnd);
void SaveUndoBlockOnNextEdit();  // Undo stays enabled
void DiscardUndo(HWND hwnd);     // no block saved, Undo greyed
void UndoCommand(HWND hwnd);

// Functions in edit/edit_commands.cpp
void FillZoomCommand(HWND hwnd);
void FillAllCommand(HWND hwnd);
void ChangeColourCommand(HWND hwnd);
