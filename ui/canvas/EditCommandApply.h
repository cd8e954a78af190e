#pragma once
// What the canvas does with values its bars and dialogs hand back: the
// expression and binding fields of the main frame's toolbars, and the results of
// the bindings, comment, reminder, compound-action and canvas-size dialogs. Each
// records one command when the value changed and the canvas is editable; true
// means the view redraws and marks the behaviour modified. Display-free.
#include "ui/canvas/EditCommandRules.h"

#include "platform/String.h"

class CBinding;
class CBindings;
class CMultiEntries;

// What a toolbar field shows afterwards.
struct CFieldUpdate {
    bool bChanged = false;   // a command was recorded (or, for a dropped variable, applied)
    bool bSetText = false;   // the field is to show strText
    CString strText;
};

// The expression field left (or Edit Expression starts): a compound action
// empties the field; another element takes the field's whole text as its
// expression when it differs; a canvas that cannot be edited gets its element's
// expression written back into the field.
CFieldUpdate ApplyExpressionField(const CCanvasCommandContext& context, const CString& strField);

// The binding field left (or Edit Bindings or Edit Binding starts), with the
// bindings box's selection. Only for an object with bindings. After a variable
// was dropped as a new rectangle, the rectangle's insert takes the new bindings
// (one undo removes both); after one was dropped on an object the change stays
// without an entry of its own. The view's interaction state then returns to idle.
CFieldUpdate ApplyBindingField(const CCanvasCommandContext& context, int nSelection, const CString& strField);

// "Insert Binding...": the new binding appended, the box selecting it.
bool AppendBinding(const CCanvasCommandContext& context, const CBinding& binding);
// The bindings dialog's list when it changed.
bool ApplyBindings(const CCanvasCommandContext& context, const CBindings& bindings, int nSelection);
// The expression dialog's binding at its index.
bool ApplyBinding(const CCanvasCommandContext& context, const CBinding& binding, int nIndex);
bool ApplyComment(const CCanvasCommandContext& context, const CString& strText);
bool ApplyReminder(const CCanvasCommandContext& context, const CString& strText);
bool ApplyMultiNodeEntries(const CCanvasCommandContext& context, const CMultiEntries& entries);
bool ApplyCanvasSize(const CCanvasCommandContext& context, int nWidth, int nHeight);
