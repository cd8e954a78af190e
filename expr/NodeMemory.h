#pragma once
// Memory for expression nodes. A compile builds and frees millions of small
// nodes, one tree at a time; blocks of a few sizes are kept on per-thread free
// lists and reused, so a node costs a list push and pop instead of a trip
// through the general allocator. Larger blocks go to the general allocator.
#include <cstddef>

namespace QX_NodeMemory {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size) noexcept;

}  // namespace QX_NodeMemory
