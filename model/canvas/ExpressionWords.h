#pragma once
// A name's whole-word uses (case counted) in the texts a behaviour's canvases
// compile: the expressions of rectangles and conditions, the calls and bindings
// of compound actions, and the bindings of elements and connectors (their
// variables and expressions). What a whole-word Replace All over the behaviour
// reaches, so that renaming a name the project gives (a polymorphic global)
// leaves the expressions using it valid.
#include "platform/String.h"

class CBehavior;

bool UsesWordInExpressions(const CBehavior& behavior, const CString& strWord);
// Every use becomes the new name; a behaviour changed is marked modified. The
// number of uses renamed.
int RenameWordInExpressions(CBehavior& behavior, const CString& strOld, const CString& strNew);
// Each whole-word use in the text becomes the new name; the number renamed.
int RenameWordInText(CString& text, const CString& strOld, const CString& strNew);
