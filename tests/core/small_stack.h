// Runs a piece of work on a thread with a stack of a chosen size, to show
// that the work does not need stack in proportion to its input.
#pragma once

#include <cstddef>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace smallstack {

using Work = std::function<void()>;

#ifdef _WIN32
inline DWORD WINAPI RunWork(void* argument) {
    (*static_cast<const Work*>(argument))();
    return 0;
}
#else
inline void* RunWork(void* argument) {
    (*static_cast<const Work*>(argument))();
    return nullptr;
}
#endif

// Runs `work` on a new thread whose stack is `bytes` long and waits for it.
// Returns false when no such thread could be started.
inline bool Run(size_t bytes, const std::function<void()>& work) {
#ifdef _WIN32
    HANDLE thread = CreateThread(nullptr, bytes, RunWork, const_cast<Work*>(&work), STACK_SIZE_PARAM_IS_A_RESERVATION,
                                 nullptr);
    if (!thread) return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
#else
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, RunWork, const_cast<Work*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (started) pthread_join(thread, nullptr);
    return started;
#endif
}

}  // namespace smallstack
