#pragma once
// How the heap serves loads.
//
// While a CHeapReserveScope lives, each thread heap the allocator creates
// reserves its first 32 MB in one step. A thread's heap otherwise grows a page
// at a time, and each step is a system call that holds up the page faults of
// every other thread: reading a large project on eight threads made some
// fifteen thousand of them. Only address space is reserved; memory is taken as
// it is touched. Scopes may overlap, on any threads; the allocator's defaults
// come back when the last one ends.
//
// For the whole run, freed small blocks go back to their heap at once rather
// than onto the allocator's fast lists (any program that links the load code
// gets this). A closed project leaves millions of small blocks behind, and the
// fast lists are merged only at the next large request: in the middle of the
// next load, on each thread heap in turn, one request took milliseconds. The
// per-thread caches still serve the busiest sizes.
//
// Also for the whole run, what a closed project gave back stays with its heap,
// up to 64 MB free at the heap's top, for the next load to take as it is.
// Handed back to the system, every page of it is faulted in again by the next
// load: on a virtual machine, reading a 500-behaviour project's files again
// took 10.9 ms instead of 8.9 (medians).
class CHeapReserveScope {
public:
    CHeapReserveScope();
    ~CHeapReserveScope();
    CHeapReserveScope(const CHeapReserveScope&) = delete;
    CHeapReserveScope& operator=(const CHeapReserveScope&) = delete;
};
