// A stand-in for the engine's C++ programming interface: just enough of it
// for the generated skeleton code to be compiled with -fsyntax-only.
#pragma once
#include <string>
#include <vector>

typedef float AI_Float;
typedef std::string AI_String;
typedef long AI_Entity;
struct AI_Vector { float x, y, z; };
typedef void* AI_Data;
typedef int AI_Integer;
typedef bool AI_Boolean;
typedef short AI_Short;
typedef signed char AI_Byte;
typedef char AI_Char;
typedef double AI_Double;
typedef int AI_ProcId;

// kVoid and kInvalid stay below zero, so counting on from kInvalid gives kFloat 0, kString 1 and
// so on up to kArray 8. kNoSuchName at 1000 lies well outside that run.
enum AI_VarType { kVoid = -2, kInvalid = -1, kFloat, kString, kEntity, kVector, kData, kAny, kInteger, kBoolean,
                  kArray, kNoSuchName = 1000 };
enum AI_ParamDir { kIn, kOut, kInOut, kNone };

class AI_Param {
public:
    // The typed accessors return references, so one call serves both to read a value and to assign
    // it. They are declared without bodies, which is enough for a syntax check but not for
    // linking.
    AI_Float& Float();
    AI_String& String();
    AI_Entity& Entity();
    AI_Vector& Vector();
    AI_Data& Data();
    AI_Integer& Integer();
    AI_Boolean& Boolean();
    AI_Short& Short();
    AI_Byte& Byte();
    AI_Char& Char();
    AI_Double& Double();
    void SetString(const char* psz);
};
typedef std::vector<AI_Param> AI_ParamVec;

struct FuncParamSpec {
    FuncParamSpec(const char* name, AI_ParamDir dir, AI_VarType type);
};
struct AI_FuncSpec {
    std::string name;
    int id;
    AI_VarType type;
    // Raw pointers: destroying the spec frees the vector but not the FuncParamSpec objects it
    // points to.
    std::vector<FuncParamSpec*> params;
};
typedef std::vector<AI_FuncSpec*> FuncSpecVec;

class AI_Interface {
public:
    virtual ~AI_Interface() {}
};
