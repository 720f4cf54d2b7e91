// A page of memory followed by one that cannot be read, to show that a scan
// of a text at the end of the first page never reads into the second.
#pragma once

#include <cstddef>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

class GuardedPage {
public:
    static constexpr size_t Size = 4096;

    GuardedPage() {
#ifdef _WIN32
        void* memory = VirtualAlloc(nullptr, 2 * Size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old = 0;
        if (memory && !VirtualProtect(static_cast<char*>(memory) + Size, Size, PAGE_NOACCESS, &old)) {
            VirtualFree(memory, 0, MEM_RELEASE);
            memory = nullptr;
        }
#else
        void* memory = mmap(nullptr, 2 * Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) memory = nullptr;
        if (memory && mprotect(static_cast<char*>(memory) + Size, Size, PROT_NONE) != 0) {
            munmap(memory, 2 * Size);
            memory = nullptr;
        }
#endif
        memory_ = static_cast<char*>(memory);
    }
    ~GuardedPage() {
        if (!memory_) return;
#ifdef _WIN32
        VirtualFree(memory_, 0, MEM_RELEASE);
#else
        munmap(memory_, 2 * Size);
#endif
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    bool Ready() const { return memory_ != nullptr; }
    // Behind the last readable byte.
    char* End() const { return memory_ + Size; }

private:
    char* memory_ = nullptr;
};
