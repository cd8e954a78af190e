#pragma once

// The editor's storage interface: a plain heap allocator with an empty
// module behind it.

#include "expr/AI_Interface.h"

class QX_EditorParamInterface : public AI_Interface {
public:
    void DoAction(AI_ProcId actionId, AI_Entity entityId, AI_ParamVec& params) override;
    AI_Param DoPredicate(AI_ProcId predId, AI_Entity entityId, AI_ParamVec& params) override;
    AI_String GetModuleName() override;
    std::unique_ptr<FuncSpecVec> GetModuleActions() override;
    std::unique_ptr<FuncSpecVec> GetModulePredicates() override;
    void* Allocate(int kind, int n) override;
    int Free(int kind, void* p) override;
};
