// The handlers of the command table, by the file that holds them.
#pragma once

#include <cstdint>

// app/file_commands.cpp
void NewCommand();
void OpenCommand();
void OpenRecentFileCommand(int index);  // 0 is the newest
bool HasRecentFile(int index);
void ClearCommand();
void ExitCommand();

// app/view_commands.cpp
void EditSelectionCommand();
void GridButtonCommand();
void GridCommand(int size);
void AxesCommand();
void BspLinesCommand();
void PvsTestCommand();
bool HasSelection();
bool HasEditableSelection();  // linedefs only, sectors only or things only
bool HasTwoSidedLinedefSelected();
bool HasLinedefSelected();
bool HasSectorsToJoin();
void UndoCommand();
void RedoCommand();
bool CanUndo();
bool CanRedo();

// app/clipboard_commands.cpp
void CopyCommand();
void CutCommand();
void PasteCommand();
void DuplicateCommand();
bool CanCopy();
bool CanPaste();
// app/transform_commands.cpp
void RotateClockwiseCommand();
void RotateCounterClockwiseCommand();
void MirrorLeftRightCommand();
void MirrorTopBottomCommand();
void TransformCommand();
void MoveThingsCommand();
// app/view3d_commands.cpp
void View3dCommand();
bool CanView3d();
void View3dHighCommand();
bool InView3dWithWall();
void MoveTextureCommand(int32_t dx, int32_t dy);  // the texture seen moving right and up
void CopyTextureCommand();
bool CanCopyTexture();
void PasteTextureCommand();
bool CanPasteTexture();
void PlayCameraCommand();  // plays with player 1 where the 3D camera stands, facing its way
bool InView3d();
