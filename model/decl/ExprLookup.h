#pragma once
// Name lookups of expression checking, against a checking context (a catalog,
// type registry and canvas; see CheckingContext.h). Names are compared
// exactly. Without a current catalog nothing is found; without a current canvas
// locals and parameters are not searched.
#include "model/decl/CheckingContext.h"

#include <string>
#include <vector>

class CFunction;
class CGlobal;
class CMethod;
class CVariable;

// One formal parameter, for one argument check.
struct ArgumentSpec {
    std::string name;
    int direction = 0;   // 0 in, 1 out, 2 in/out
    int type = -4;
};

// Locals, the owning behaviour's parameters, polymorphic globals, globals.
CVariable* FindVariable(const CCheckingContext& context, const std::string& name);
// Polymorphic globals, then globals.
CGlobal* FindGlobalVariable(const CCheckingContext& context, const std::string& name);
// -4 when there is no such global.
int GetGlobalType(const CCheckingContext& context, const std::string& name);
// The variable's type; else the enumerated type that has an enumerator of that
// name; else -4.
int GetVariableType(const CCheckingContext& context, const std::string& name);
// The action, predicate or behaviour found first (modules, then behaviours): -2
// for actions and behaviours, the result type for predicates, -4 when none.
int GetFunctionReturnType(const CCheckingContext& context, const std::string& name);
std::vector<ArgumentSpec> GetFunctionParams(const CCheckingContext& context, const std::string& name);
// The declaration's formal parameters, in order.
std::vector<ArgumentSpec> MakeArgumentSpecs(const CFunction& function);
// The class that is the type of the variable of that name; without such a
// variable, the name itself when it names a class; else empty.
std::string GetClassOfObject(const CCheckingContext& context, const std::string& name);
// Overloads of that name in the class; 0 when the class does not exist.
int CountMethods(const CCheckingContext& context, const std::string& className, const std::string& methodName);
// The index-th method of that name, marked used; null when none.
CMethod* FindMethodOverload(const CCheckingContext& context,
                            const std::string& className, const std::string& methodName, int index);
std::vector<ArgumentSpec> GetMethodParams(const CCheckingContext& context,
                                          const std::string& className, const std::string& methodName, int index);
// The chosen overload's return type (the method is marked used); -4 when none.
int GetMethodReturnType(const CCheckingContext& context,
                        const std::string& className, const std::string& methodName, int index);
// The class's type id, marking the class used; -4 when there is no such class.
int GetClassIdAndMarkUsed(const CCheckingContext& context, const std::string& className);
// The member's type, marking class and member used; the class is the one named
// objectName with isClassName set, else the class of the variable objectName.
// -4 when the variable, class or member does not exist.
int GetMemberType(const CCheckingContext& context,
                  const std::string& objectName, const std::string& memberName, bool isClassName);

// Type questions of the context's registry and catalog. Without a registry an id
// has no name, nothing maps and only equal types (or any) are compatible.
std::string GetTypeNameOf(const CCheckingContext& context, int type);
// An enumerated type's value type (integer or string); other ids unchanged.
int GetEnumBaseTypeOf(const CCheckingContext& context, int type);
bool AreTypesCompatibleOf(const CCheckingContext& context, int expected, int actual);
// The class with that type id, marked used; empty when the id is no class.
std::string GetClassNameAndMarkUsed(const CCheckingContext& context, int type);
