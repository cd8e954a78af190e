#pragma once

// The storage interface every AI_Param allocates through. Its first five
// operations are the module interface of the engine's runtime; the editor
// only ever needs the storage operations.

#include "expr/AI_Param.h"

#include <cstdint>
#include <memory>
#include <vector>

struct FuncParamSpec {
    AI_String name;
    int32_t type = AI_Param::kInvalid;
    int32_t direction = 0;  // 0 in, 1 out, 2 in/out
};

struct AI_FuncSpec {
    AI_String name;
    AI_ProcId id = -1;
    int32_t returnType = AI_Param::kInvalid;
    std::vector<FuncParamSpec> params;
};

using FuncSpecVec = std::vector<AI_FuncSpec>;

class AI_Interface {
public:
    virtual void DoAction(AI_ProcId actionId, AI_Entity entityId, AI_ParamVec& params) = 0;
    virtual AI_Param DoPredicate(AI_ProcId predId, AI_Entity entityId, AI_ParamVec& params) = 0;
    virtual AI_String GetModuleName() = 0;
    virtual std::unique_ptr<FuncSpecVec> GetModuleActions() = 0;
    virtual std::unique_ptr<FuncSpecVec> GetModulePredicates() = 0;
    // Storage by kind (AI_StorageKind); null for a kind it does not know.
    virtual void* Allocate(int kind, int n) = 0;
    virtual int Free(int kind, void* p) = 0;

    virtual ~AI_Interface() = default;
};

// Registers the interface every AI_Param operation uses from now on. It is
// not owned, must outlive every value, and should be registered before the
// first value is made: storage goes back to whichever interface is current.
// Null goes back to the built-in heap storage, also used while nothing is
// registered.
void AI_SetInterface(AI_Interface* iface);
AI_Interface& AI_GetInterface();
