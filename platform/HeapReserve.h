#pragma once
// While a scope lives, each thread heap the allocator creates reserves its
// first 32 MB in one step. A thread's heap otherwise grows a page at a time,
// and each step is a system call that holds up the page faults of every other
// thread: reading a large project on eight threads made some fifteen thousand
// of them. Only address space is reserved; memory is taken as it is touched.
// Scopes may overlap, on any threads; the allocator's defaults come back when
// the last one ends.
class CHeapReserveScope {
public:
    CHeapReserveScope();
    ~CHeapReserveScope();
    CHeapReserveScope(const CHeapReserveScope&) = delete;
    CHeapReserveScope& operator=(const CHeapReserveScope&) = delete;
};
