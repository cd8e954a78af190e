#pragma once
// What name resolution needs to know about a canvas: its local variables and the
// parameters of the behaviour that owns it. The canvas (CNetwork) implements it;
// tests implement it with plain lists. Kept narrow so that expression checking
// does not depend on the drawing classes.
#include "platform/String.h"

#include <vector>

class CParam;
class CVariable;

class CCanvasContext {
public:
    virtual ~CCanvasContext() = default;

    // The local of that exact name, or null.
    virtual CVariable* FindLocal(const CString& strName) const = 0;
    // The owning behaviour's parameter of that exact name, or null (also when the
    // canvas belongs to no behaviour yet).
    virtual CParam* FindParameter(const CString& strName) const = 0;

    // In list order.
    virtual std::vector<CVariable*> GetLocals() const = 0;
    virtual std::vector<CParam*> GetParameters() const = 0;

protected:
    CCanvasContext() = default;
    CCanvasContext(const CCanvasContext&) = default;
    CCanvasContext& operator=(const CCanvasContext&) = default;
};
