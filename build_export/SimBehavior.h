#pragma once
// The behaviour records of the compiled files: a behaviour with its parameters
// and polymorphisms, each polymorphism with its locals, rectangles (compound
// actions cut into segments), conditions and transitions, and every check that
// runs while they are written. Errors and warnings come out in red under the
// progress lines of their behaviour and polymorphism.
#include "build_export/CompileContext.h"

#include <ostream>
#include <vector>

class CBehavior;
class CHierarchyIndex;

struct CCompiledCounts {
    int nRectangles = 0;   // compound actions included
    int nConditions = 0;
    int nConnectors = 0;
};

// Relinks the rectangles to the behaviours they call and writes the record. The
// behaviour's rectangles, conditions and connectors are added to *pCounts.
void CompileBehavior(std::ostream& out, const CCompileContext& context, const CHierarchyIndex& hierarchies,
                     CBehavior& behavior, int& nErrors, int& nWarnings, CCompiledCounts* pCounts = nullptr);
