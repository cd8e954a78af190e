/*
 * Serves value storage from the process heap and answers the module calls with empty results. The
 * storage kind given to Free must be the one the block was allocated under, because vectors are
 * built with new while the other blocks are raw malloc memory. Element room comes back
 * unconstructed, so its user has to construct and destroy the values in it.
 */
#include "expr/EditorParamInterface.h"

#include <cstdlib>
#include <limits>

void QX_EditorParamInterface::DoAction(AI_ProcId, AI_Entity, AI_ParamVec&) {}

AI_Param QX_EditorParamInterface::DoPredicate(AI_ProcId, AI_Entity, AI_ParamVec&) {
    return AI_Param();
}

AI_String QX_EditorParamInterface::GetModuleName() {
    return AI_String();
}

std::unique_ptr<FuncSpecVec> QX_EditorParamInterface::GetModuleActions() {
    return std::make_unique<FuncSpecVec>();
}

std::unique_ptr<FuncSpecVec> QX_EditorParamInterface::GetModulePredicates() {
    return std::make_unique<FuncSpecVec>();
}

void* QX_EditorParamInterface::Allocate(int kind, int n) {
    // A vector is made empty whatever size is asked for.
    if (kind == kStorageParamVec)
        return std::make_unique<AI_ParamVec>().release();
    if (n < 0)
        return nullptr;
    switch (kind) {
    case kStorageText: return std::malloc(static_cast<std::size_t>(n) + 1);
    case kStorageElements:
        // Dividing the limit instead of multiplying n keeps the check itself from wrapping round.
        if (static_cast<std::size_t>(n) > std::numeric_limits<std::size_t>::max() / sizeof(AI_Param))
            return nullptr;
        // malloc(0) may return null, which a caller could not tell from a failed allocation, so
        // zero elements still get one byte.
        return std::malloc(n == 0 ? 1 : static_cast<std::size_t>(n) * sizeof(AI_Param));
    case kStorageBytes: return std::malloc(n == 0 ? 1 : static_cast<std::size_t>(n));
    default: return nullptr;  // kStorageParam allocates nothing
    }
}

int QX_EditorParamInterface::Free(int kind, void* p) {
    if (!p)
        return 0;
    switch (kind) {
    // Here p is the value, not its text. A value of another tag yields null, which free ignores.
    case kStorageParam: std::free(static_cast<AI_Param*>(p)->GetTextStorage()); break;
    case kStorageText: break;  // texts go back with their value (kStorageParam)
    case kStorageParamVec: std::unique_ptr<AI_ParamVec>(static_cast<AI_ParamVec*>(p)).reset(); break;
    case kStorageElements:
    case kStorageBytes: std::free(p); break;
    default: break;
    }
    return 0;
}
