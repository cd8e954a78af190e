#pragma once
// The program's file dialogs open wide enough for their columns: size, type and
// date show whole, the name takes the rest, and the dialog stays on the screen.
class QObject;

// Watches every file dialog shown while the owner lives.
void InstallFileDialogFit(QObject* pOwner);
