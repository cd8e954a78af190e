#pragma once
// The message-box hook's Qt side: every AfxMessageBox of model, build and
// debugger code becomes a QMessageBox over the active window.
class QWidget;

// Installs the handler; returns nothing to restore (the editor keeps it for its life).
void InstallQtMessageBoxHandler();
