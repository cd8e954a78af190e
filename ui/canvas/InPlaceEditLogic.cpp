/*
 * Holds the rules of an in-place edit apart from the editor widget: conversion between text box
 * and window, the smallest window, word search and line ends. CommitTextEdit is the only function
 * here that changes the canvas; it writes the text back and picks the command to record, while the
 * others work on their arguments alone.
 */
#include "ui/canvas/InPlaceEditLogic.h"

#include "model/canvas/CanvasLimits.h"
#include "model/canvas/Network.h"
#include "model/canvas/Text.h"
#include "ui/canvas/EditCommand.h"

#include <cstring>

CRect EditRectToWindow(const CRect& rcText, CPoint ptScroll) {
    // A box (100, 50, 200, 80) at scroll (0, 20) gives the window (98, 28, 205, 64).
    const int left = rcText.left - ptScroll.x - 2;
    const int top = rcText.top - ptScroll.y - 2;
    return CRect(left, top, left + rcText.Width() + 7, top + rcText.Height() + 6);
}

CRect WindowToEditRect(const CRect& rcWindow, CPoint ptScroll) {
    // The exact inverse: that window gives the same box again. The offsets must stay equal in both
    // functions, or a text would shift with each edit.
    return CRect(rcWindow.left + 2 + ptScroll.x, rcWindow.top + 2 + ptScroll.y, rcWindow.right + 2 + ptScroll.x - 7,
                 rcWindow.bottom + 2 + ptScroll.y - 6);
}

CSize FitEditorSize(CSize measured) {
    // The minimum meets the growth without a jump: width 10 gives 17 and 11 gives 18, height 16
    // gives 22 and 17 gives 23.
    return CSize(measured.cx < 11 ? 17 : measured.cx + 7, measured.cy < 17 ? 22 : measured.cy + 6);
}

TextCommit CommitTextEdit(CNetwork& network, CText& text, bool bNewText, const CString& strText, const CRect& rcTyped,
                          const CString& strOriginal, CRect rcOriginal) {
    // Typed past an edge of the canvas, the text moves back onto it as a drag
    // would keep it; the command records the box where it lands.
    CRect rcText = rcTyped;
    rcText.OffsetRect(OffsetIntoCanvas(rcTyped, network.m_nWidth, network.m_nHeight));
    text.m_strText = strText;
    text.m_rect = rcText;
    text.m_nHandle = kTextHandleNone;
    // A new text has no earlier box, so the comparison below rests on the string alone.
    if (bNewText)
        rcOriginal = rcText;
    TextCommit result = TextCommit::Nothing;
    // A changed box is enough to record a command for an existing text, even with the same string.
    if (strText != strOriginal || rcText != rcOriginal) {
        if (bNewText && !strText.IsEmpty()) {
            network.AddCommand(std::make_unique<CInsertCommand>(&network, CElemRef(&text), strText, rcText));
            result = TextCommit::Inserted;
        } else if (!bNewText && !strText.IsEmpty()) {
            network.AddCommand(std::make_unique<CTextCommand>(&network, CElemRef(&text), strOriginal, rcOriginal));
            result = TextCommit::Changed;
        }
    }
    if (strText.IsEmpty()) {
        // The delete snapshot must hold the text as it was, so one undo restores it.
        network.Select(false);
        // The delete command is given only the network, so the selection must name this text and
        // nothing else.
        text.Select(true);
        text.m_strText = strOriginal;
        text.m_rect = rcOriginal;
        auto pDelete = std::make_unique<CDeleteCommand>(&network);
        pDelete->Do();
        // For a new text the command is run but not recorded, so undo can't bring back an empty
        // text.
        if (!bNewText)
            network.AddCommand(std::move(pDelete));
        result = bNewText ? TextCommit::Discarded : TextCommit::Deleted;
    }
    return result;
}

// strchr also finds the terminating zero, hence the separate test.
bool IsExpressionDelimiter(char ch) { return ch != '\0' && std::strchr(" ,()[]{}=<>*/+-&|!\"'.", ch) != nullptr; }

void FindWordAt(const CString& strLine, int c, int& nStart, int& nEnd) {
    const int n = strLine.GetLength();
    if (c < 0)
        c = 0;
    if (c > n)
        c = n;
    // In "f(ab)" a caret at 1 selects "(". A blank goes on to the search below, so in "ab cd" a
    // caret at 2 selects "ab".
    if (c < n && strLine[c] != ' ' && IsExpressionDelimiter(strLine[c])) {
        nStart = c;
        nEnd = c + 1;
        return;
    }
    nStart = c;
    while (nStart > 0 && !IsExpressionDelimiter(strLine[nStart - 1]))
        --nStart;
    nEnd = c;
    while (nEnd < n && !IsExpressionDelimiter(strLine[nEnd]))
        ++nEnd;
}

CString StoredToEditorText(const CString& str) {
    CString out = str;
    out.Replace("\r\n", "\n");
    return out;
}

CString EditorToStoredText(const CString& str) {
    CString out;
    for (int i = 0; i < str.GetLength(); ++i) {
        const char ch = str[i];
        // Dropping each CR first keeps an existing CR LF from becoming CR CR LF.
        if (ch == '\r')
            continue;
        if (ch == '\n')
            out += "\r\n";
        else
            out += ch;
    }
    return out;
}
