/*
 * Resolves the names and type ids of an expression against the catalog, canvas and type registry
 * that a CCheckingContext points to. FindVariable falls back to FindGlobalVariable, and class and
 * method names go through FindClassNamed, so search order and null handling sit in few places.
 * Some queries also change the catalog by setting used marks on classes, members or methods, so
 * the choice between a marking and a plain lookup matters.
 */
#include "model/decl/ExprLookup.h"

#include "model/canvas/CanvasContext.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/FunctionNameCache.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "model/decl/Variable.h"

namespace {

std::vector<ArgumentSpec> MakeSpecs(const CVariables<CParam>& params) {
    std::vector<ArgumentSpec> specs;
    for (const auto& pParam : params)
        specs.push_back(ArgumentSpec{pParam->GetName().str(), pParam->GetDirection(), pParam->GetType()});
    return specs;
}

CClass* FindClassNamed(const CCheckingContext& context, const std::string& className) {
    CCatalog* pCatalog = context.pCatalog;
    return pCatalog ? pCatalog->FindClass(CString(className), nullptr, false) : nullptr;
}

// The class that is the type of the variable of that name.
CClass* FindClassOfVariable(const CCheckingContext& context, const std::string& name) {
    CCatalog* pCatalog = context.pCatalog;
    const CVariable* pVariable = FindVariable(context, name);
    // Null covers three cases: no catalog, no such variable, or a variable whose type is not a
    // class. GetClassOfObject has to tell the last two apart and so calls FindVariable itself
    // first.
    return pCatalog && pVariable ? pCatalog->GetClassById(pVariable->GetType()) : nullptr;
}

// The method without marking it.
CMethod* FindMethodOf(const CCheckingContext& context,
                      const std::string& className, const std::string& methodName, int index) {
    CClass* pClass = FindClassNamed(context, className);
    return pClass ? pClass->FindMethod(CString(methodName), index) : nullptr;
}

}  // namespace

CGlobal* FindGlobalVariable(const CCheckingContext& context, const std::string& name) {
    CCatalog* pCatalog = context.pCatalog;
    if (!pCatalog)
        return nullptr;
    // With a function cache in the context its answer is final; the lists below are not tried when
    // it finds nothing.
    if (context.pFunctions)
        return context.pFunctions->FindGlobal(*pCatalog, name);
    const CString strName(name);
    // Polymorphic globals go first, so one of them hides a plain global of the same name.
    if (CGlobal* pGlobal = pCatalog->GetPolymorphicGlobals().FindByName(strName))
        return pGlobal;
    return pCatalog->GetGlobals().FindByName(strName);
}

CVariable* FindVariable(const CCheckingContext& context, const std::string& name) {
    // The canvas is searched before the catalog, so a local hides a parameter and either of them
    // hides a global. A name found here needs no catalog.
    if (CCanvasContext* pCanvas = context.pCanvas) {
        const CString strName(name);
        if (CVariable* pLocal = pCanvas->FindLocal(strName))
            return pLocal;
        if (CParam* pParam = pCanvas->FindParameter(strName))
            return pParam;
    }
    return FindGlobalVariable(context, name);
}

int GetGlobalType(const CCheckingContext& context, const std::string& name) {
    const CGlobal* pGlobal = FindGlobalVariable(context, name);
    return pGlobal ? pGlobal->GetType() : kTypeUnresolved;
}

int GetVariableType(const CCheckingContext& context, const std::string& name) {
    // A variable wins over an enumerator of the same name; enumerators are asked only when no
    // variable has it.
    if (const CVariable* pVariable = FindVariable(context, name))
        return pVariable->GetType();
    if (CCatalog* pCatalog = context.pCatalog) {
        int nIndex = -1;
        if (const CEnumType* pEnum = pCatalog->FindEnumerator(CString(name), nIndex, nullptr))
            return pEnum->GetTypeId();
    }
    return kTypeUnresolved;
}

int GetFunctionReturnType(const CCheckingContext& context, const std::string& name) {
    CCatalog* pCatalog = context.pCatalog;
    if (pCatalog && context.pFunctions) {
        const CFunction* pFunction = context.pFunctions->Find(*pCatalog, name).pFunction;
        return pFunction ? pFunction->GetReturnType() : kTypeUnresolved;
    }
    const CFunction* pFunction = pCatalog ? pCatalog->FindByName(CString(name)) : nullptr;
    return pFunction ? pFunction->GetReturnType() : kTypeUnresolved;
}

std::vector<ArgumentSpec> GetFunctionParams(const CCheckingContext& context, const std::string& name) {
    CCatalog* pCatalog = context.pCatalog;
    if (pCatalog && context.pFunctions)
        return context.pFunctions->Find(*pCatalog, name).params;
    const CFunction* pFunction = pCatalog ? pCatalog->FindByName(CString(name)) : nullptr;
    // An unknown function and one without parameters both give an empty list, so an empty list
    // does not prove that the function exists.
    return pFunction ? MakeSpecs(pFunction->GetParams()) : std::vector<ArgumentSpec>();
}

std::vector<ArgumentSpec> MakeArgumentSpecs(const CFunction& function) { return MakeSpecs(function.GetParams()); }

std::string GetClassOfObject(const CCheckingContext& context, const std::string& name) {
    // A variable settles the question even when its type is no class: an integer variable named
    // Box gives an empty string though a class Box exists. The class name is tried only when no
    // variable has the name.
    if (FindVariable(context, name)) {
        const CClass* pClass = FindClassOfVariable(context, name);
        return pClass ? pClass->GetName().str() : std::string();
    }
    const CClass* pClass = FindClassNamed(context, name);
    return pClass ? pClass->GetName().str() : std::string();
}

int CountMethods(const CCheckingContext& context, const std::string& className, const std::string& methodName) {
    const CClass* pClass = FindClassNamed(context, className);
    return pClass ? pClass->CountMethods(CString(methodName)) : 0;
}

CMethod* FindMethodOverload(const CCheckingContext& context,
                            const std::string& className, const std::string& methodName, int index) {
    CMethod* pMethod = FindMethodOf(context, className, methodName, index);
    if (pMethod)
        pMethod->SetUsed(true, context.pCatalog);
    return pMethod;
}

std::vector<ArgumentSpec> GetMethodParams(const CCheckingContext& context,
                                          const std::string& className, const std::string& methodName, int index) {
    // Looking at an overload does not publish it; only the one a call settles on is.
    const CMethod* pMethod = FindMethodOf(context, className, methodName, index);
    return pMethod ? MakeSpecs(pMethod->GetParams()) : std::vector<ArgumentSpec>();
}

// Goes through FindMethodOverload, not FindMethodOf, so merely asking for the type marks the
// overload used. Call it only for the overload that a call has settled on, and use GetMethodParams
// to compare candidates.
int GetMethodReturnType(const CCheckingContext& context,
                        const std::string& className, const std::string& methodName, int index) {
    const CMethod* pMethod = FindMethodOverload(context, className, methodName, index);
    return pMethod ? pMethod->GetReturnType() : kTypeUnresolved;
}

int GetClassIdAndMarkUsed(const CCheckingContext& context, const std::string& className) {
    CClass* pClass = FindClassNamed(context, className);
    if (!pClass)
        return kTypeUnresolved;
    pClass->m_bUsed = true;
    return pClass->GetTypeId();
}

int GetMemberType(const CCheckingContext& context,
                  const std::string& objectName, const std::string& memberName, bool isClassName) {
    // There is no fallback between the two readings: with isClassName set only a class named
    // objectName counts, otherwise only the class of a variable. A class name passed without the
    // flag finds nothing unless a variable shares it.
    CClass* pClass = isClassName ? FindClassNamed(context, objectName) : FindClassOfVariable(context, objectName);
    if (!pClass)
        return kTypeUnresolved;
    // The class is marked before the member is looked up, so an unknown member still leaves its
    // class marked used.
    pClass->m_bUsed = true;
    CMemberVariable* pMember = pClass->FindMemberVariable(CString(memberName));
    if (!pMember)
        return kTypeUnresolved;
    pMember->SetUsed(true, context.pCatalog);
    return pMember->GetType();
}

std::string GetTypeNameOf(const CCheckingContext& context, int type) {
    const CTypeManager* pTypes = context.pTypes;
    return pTypes ? pTypes->GetTypeName(type).str() : std::string();
}

int GetEnumBaseTypeOf(const CCheckingContext& context, int type) {
    const CTypeManager* pTypes = context.pTypes;
    return pTypes ? pTypes->GetEnumBaseType(type) : type;
}

bool AreTypesCompatibleOf(const CCheckingContext& context, int expected, int actual) {
    if (const CTypeManager* pTypes = context.pTypes)
        return pTypes->AreTypesCompatible(expected, actual);
    return expected == actual || expected == kTypeAny || actual == kTypeAny;
}

// The mark is set only after the id has resolved to a class, so an empty result also means that
// nothing was changed.
std::string GetClassNameAndMarkUsed(const CCheckingContext& context, int type) {
    CCatalog* pCatalog = context.pCatalog;
    CClass* pClass = pCatalog ? pCatalog->GetClassById(type) : nullptr;
    if (!pClass)
        return std::string();
    pClass->m_bUsed = true;
    return pClass->GetName().str();
}
