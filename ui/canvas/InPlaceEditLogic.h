#pragma once
// What the in-place text editor decides, without a display: where its window
// sits over a text, how it grows with the typing, what leaving it records, and
// the word a double click selects in an expression field.
#include "platform/Geometry.h"
#include "platform/String.h"

class CNetwork;
class CText;

// The editor's window (client coordinates) over a text box (canvas coordinates)
// at scroll position S, and back. The window is 2 pixels up and left of the box
// and 7 x 6 larger, for the edit control's frame and margins.
CRect EditRectToWindow(const CRect& rcText, CPoint ptScroll);
CRect WindowToEditRect(const CRect& rcWindow, CPoint ptScroll);

// The window size for a measured text size: small texts keep a usable box.
CSize FitEditorSize(CSize measured);

enum class TextCommit {
    Nothing,     // left as it was
    Inserted,    // a new text, recorded as an insert
    Changed,     // an existing text, recorded with its old string and box
    Deleted,     // an existing text emptied: deleted, undo brings it back
    Discarded,   // a new text left empty: gone without a trace
};

// Writes the edit back into the text (its handle mark cleared), its box kept on
// the canvas, and records what changed on the canvas's history. Stored strings
// break lines with CR LF.
TextCommit CommitTextEdit(CNetwork& network, CText& text, bool bNewText, const CString& strText, const CRect& rcTyped,
                          const CString& strOriginal, CRect rcOriginal);

// The expression delimiters: blank , ( ) [ ] { } = < > * / + - & | ! " ' and the full stop.
bool IsExpressionDelimiter(char ch);
// The word around the caret c of the line: a delimiter other than a blank alone,
// else the run of non-delimiters around c. [nStart, nEnd).
void FindWordAt(const CString& strLine, int c, int& nStart, int& nEnd);

// Stored texts break lines with CR LF; the editor shows LF.
CString StoredToEditorText(const CString& str);
CString EditorToStoredText(const CString& str);
