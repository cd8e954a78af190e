#pragma once
// Routines on declaration texts and expression texts: names before ":" or "(",
// the arguments of a call text, white space, identifiers, whole-word search and
// identifier replacement outside string literals, and the XML export's escaping.
// Letters and digits are ASCII.
#include "platform/String.h"

// "Speed : float" -> "Speed": the text before the character that precedes the
// first colon; the whole text when there is no colon or it comes first.
CString GetNameBeforeColon(const CString& text);
// The text before the first "(", or the whole text.
CString GetNameBeforeParen(const CString& text);

// A call text is a name and a parenthesised argument list. Quotes toggle a string
// in which nothing counts; only commas at the outer level separate arguments.
// "f()" and "f( )" have 0 arguments, "f(a, g(b, c))" has 2.
int CountCallArguments(const CString& call);
// Argument nIndex (0 = first) with its white space normalised; empty when none.
CString GetCallArgument(const CString& call, int nIndex);

// Leading and trailing white space removed, every inner run of blanks, tabs,
// CR and LF replaced by one blank.
CString NormalizeWhitespace(const CString& text);

// Not empty, a letter or "_" first, then letters, digits, "_" (and "." when allowed).
bool IsValidIdentifier(const CString& text, bool bDotsAllowed);
// Position of the first occurrence at or after nStart, or -1 (also for an empty
// word). With bWholeWord, the neighbours must not be letters, digits or "_".
int FindWholeWord(const CString& text, const CString& word, bool bCaseSensitive, bool bWholeWord, int nStart = 0);
// Replaces every whole-identifier occurrence of name outside string literals.
// A backslash skips the character after it; "x.name" is replaced too (a member
// name is an identifier of its own).
void ReplaceIdentifier(CString& text, const CString& name, const CString& replacement);

// "&" as "&amp;", then "<" as "&lt;" (and the ">" of "]]>"), for the XML
// export's escaped contents; a CR LF becomes the "\n" the file writes as CR LF.
CString XmlEscape(const CString& text);
