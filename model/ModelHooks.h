#pragma once
// The two ways model code reaches the window layer without depending on it:
// lines for the output window's Build page, and "the open document changed".
// The front end installs handlers; batch mode and tests install their own or
// none (then lines go to stderr and the modified mark is dropped).
#include "platform/Color.h"
#include "platform/String.h"

#include <functional>

// Build page lines in a colour (0 black, 255 red, 0xC000 green).
using BuildLineHandler = std::function<void(const CString& text, COLORREF colour)>;
BuildLineHandler SetBuildLineHandler(BuildLineHandler handler);   // returns the previous one
void WriteBuildLine(const CString& text, COLORREF colour = 0);

// Marks the open document modified (the title's "*", the save prompt).
using DocumentModifiedHandler = std::function<void()>;
DocumentModifiedHandler SetDocumentModifiedHandler(DocumentModifiedHandler handler);
void MarkDocumentModified();
