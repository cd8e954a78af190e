#pragma once
// Adding, editing and removing the local variables of one canvas, with the
// owning behaviour's modified flag. Every edit asks the behaviour's read-only
// state at that moment (its file can become read-only while the locals are
// shown) and is refused with the text to show; while a debugging session runs
// the locals stay as they are and nothing is said (the menus are grey then).
#include "platform/String.h"

#include <memory>
#include <vector>

class CNetwork;
class CVariable;

// What an edit did.
struct CLocalsChange {
    bool bRefused = false;         // nothing changed
    CString strRefusal;            // the text to show; empty when refused silently
    CVariable* pAdded = nullptr;   // Add: the new local, in the list
    int nRemoved = 0;              // Remove: how many locals went
};

class CCanvasLocals {
public:
    explicit CCanvasLocals(CNetwork& canvas) : m_canvas(canvas) {}

    // The behaviour's file is read-only now.
    bool IsReadOnly() const;
    // Whether the locals may change now; the variable dialog opens read-only otherwise.
    bool MayChange() const;

    // Asked before the variable dialog opens for a new local.
    CLocalsChange CheckAdd() const;
    // The local joins the list, which stays sorted by name.
    CLocalsChange Add(std::unique_ptr<CVariable> pLocal);
    // After the variable dialog changed a local in place; a renamed one moves to
    // its place in the sorted list.
    CLocalsChange Edited(bool bRenamed);
    // The locals shown with these display texts go. One text is refused as "local",
    // several as "selection".
    CLocalsChange Remove(const std::vector<CString>& displayTexts);

private:
    CLocalsChange Refusal(const char* pszText) const;
    void MarkModified();

    CNetwork& m_canvas;
};
