/*
 * Turns a braced list of plain records into CParam objects and hands them to the given list one by
 * one, in the order written.
 */
#pragma once
// Parameter lists for the fixtures that build declarations in code.
#include "model/decl/Variable.h"

#include <initializer_list>
#include <memory>

// An entry may stop after the direction; its description is then empty.
struct TestParam {
    const char* name;
    int type;
    int direction;
    const char* description = "";
};

inline void AddTestParams(CVariables<CParam>& params, std::initializer_list<TestParam> list) {
    for (const TestParam& p : list) {
        auto param = std::make_unique<CParam>();
        param->SetName(p.name);
        param->SetType(p.type);
        param->SetDirection(p.direction);
        param->SetDescription(p.description);
        params.Add(std::move(param));
    }
}
