// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the target's programs in cross test runs only (never built
// otherwise). Qt's QProcess starts children with clone(CLONE_VFORK |
// CLONE_PIDFD) once waitid(P_PIDFD, ...) says the kernel has pidfds. Under
// user-mode emulation waitid reaches the host's kernel, which has them, while
// the emulator refuses CLONE_PIDFD (qemu before 8.0), so that no child could
// ever start. Answering that one probe as a kernel without pidfds would
// (EINVAL) makes Qt use its plain fork() path, which the emulator runs.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/syscall.h>

namespace {
constexpr long pidfdIdType = 3; // P_PIDFD

using Syscall = long (*)(long, ...);
// The C library's own syscall(). Looked up when the shim is loaded, before
// any thread exists: a function-local static would be guarded, and a guard
// that two threads contend for waits through syscall(), that is, here.
Syscall s_next = nullptr;

Syscall next()
{
    if (!s_next) // a call from another library's set-up, before ours ran
        s_next = reinterpret_cast<Syscall>(dlsym(RTLD_NEXT, "syscall"));
    return s_next;
}

[[gnu::constructor]] void setUp()
{
    next();
    // Host programs the target's programs start (bash, the stand-ins) would
    // be handed a preload of the wrong machine: the emulator's command line
    // gives it to each target program instead (tests/emulation/Emulation.cmake).
    unsetenv("LD_PRELOAD");
}
} // namespace

extern "C" long syscall(long number, ...)
{
    long a[6];
    va_list arguments;
    va_start(arguments, number);
    for (long &value : a)
        value = va_arg(arguments, long);
    va_end(arguments);
    if (number == SYS_waitid && a[0] == pidfdIdType) {
        errno = EINVAL;
        return -1;
    }
    return next()(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
