#pragma once
// Makes projects shaped like users' own, at a given size, through the model's
// own operations: a class and globals of several types that the expressions
// use, actions and predicates, and behaviours whose canvases hold rectangles,
// conditions and compound actions joined by connectors with bindings and
// priorities, frames around some rectangles and texts with CR LF line ends.
// Every other behaviour has a second polymorphism. The same seed and shape
// always give the same project, so benchmarks and tests compare like with like.
#include <cstdint>
#include <memory>

class CBehavior;
class CProjectBar;
class CString;

struct CGeneratedShape {
    int nBehaviors = 500;
    int nElementsEach = 100;     // over the behaviour's polymorphisms
    int nDeclarations = 100;     // actions; a tenth as many predicates more
    int nGlobals = 100;
    uint32_t nSeed = 1;
};

// What a generated project holds, for the benchmarks' headlines.
struct CGeneratedCounts {
    int nElements = 0;
    int nConnectors = 0;
    int nBindings = 0;
    int nFrames = 0;
    int nTexts = 0;
    int nPolymorphisms = 0;
};

// Where the generator puts element i of a canvas nColumns wide: its rectangle's
// top left corner is (20 + kGeneratedStepX * column, 20 + kGeneratedStepY * row).
constexpr int kGeneratedStepX = 150;
constexpr int kGeneratedStepY = 110;

// Fills the bar's new project (NewProject is called first) and marks
// everything modified, so that SaveProject writes every file.
CGeneratedCounts GenerateProject(CProjectBar& bar, const CGeneratedShape& shape);

// One behaviour with a single canvas of nElements, nColumns to a row, shaped as
// a generated project's canvases are (conditions, compound actions, connectors
// with bindings and priorities, frames, texts); each variant numbers its labels
// apart from the others, so no two variants share a label text. Adds what it
// made to counts.
std::unique_ptr<CBehavior> GenerateCanvasBehavior(int nElements, int nColumns, int nVariant, CGeneratedCounts& counts);

// Names the bar's project strPath, gives it a .sim setting relative to its
// folder and saves it there; false when the save fails.
bool SaveGeneratedProject(CProjectBar& bar, const CString& strPath);

// A generated project written to strProject (its folder must exist), for the
// benchmarks that then open it as a user would. Ends the run when the project
// cannot be saved.
void WriteGeneratedProject(const CString& strProject, const CString& strProgram, const CGeneratedShape& shape);
