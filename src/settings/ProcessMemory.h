#pragma once
// How the program takes its memory from the system. Every page a process touches for the first time, or
// again after giving it back, costs a page fault: some microseconds each, many more on a virtual
// machine, and all of it time the user waits for when it falls in a window's work. By default the C
// library gives each new thread an arena of its own and hands freed memory back to the system soon:
// a thread made for one job (a month's copy into the working file, a billing file's page check, a long
// month read behind the list) faulted in every page of the database engine's cache afresh, and each
// window that opened faulted in its whole drawing surface afresh, about as much time as the choice's
// own work for a quiet month. So the memory freed by one job is kept for the next.

namespace rudavi {

// The threads share the main heap (the threads that run at once are few and mostly wait, so their
// sharing its lock costs nothing that shows); blocks below 8 MB (a window's drawing surface, the
// engine's page cache) come from the heap and are used again when freed; and the heap keeps up to
// 16 MB free at its top instead of giving them back at once. Call once, first thing in the process,
// before any thread is started.
void SetUpProcessMemory();

// How long the program must have had nothing to hand back before its free memory goes to the system.
constexpr int kGiveBackAfterMs = 15000;

// Hands the heap's free memory back to the system (pages in the middle of the heap too, which the
// library keeps otherwise) once kGiveBackAfterMs have passed without another call. A window that held
// a long month's calls calls it as it goes: a user choosing month after month finds the pages of the
// last month still there (given back at once, every later choice of a busy month faulted them all in
// again and took half as long again), and a program left idle keeps no more than it uses.
// User-interface thread, the application made.
void GiveFreedMemoryBackWhenIdle();
// Hands it back at once, the wait given up (what an idle program comes to; a pending hand-back is
// dropped).
void GiveFreedMemoryBack();

} // namespace rudavi
