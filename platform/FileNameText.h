#pragma once
// File-system names on Linux are UTF-8; titles, messages, output lines and tree
// items are Windows-1252 texts like everything the project stores. A path or file
// name that goes into such a text goes through this conversion first, so that the
// user reads "Prüfung" and not its UTF-8 bytes.
#include "platform/String.h"

// The text a file-system name reads as. A byte that starts no valid UTF-8
// sequence is kept as it is (a name written by another system); a character
// Windows-1252 cannot hold becomes "?".
CString FileNameText(const CString& strName);
