#include "reader_host/sandbox.h"

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>

#include "platform/late_library.h"
#include "reader_host/landlock.h"

namespace mofu::reader_host {

namespace {

// What a reader, Qt's image plugins, fontconfig, the allocator and Qt's worker threads use.
constexpr int kAllowed[] = {
    SCMP_SYS(read),
    SCMP_SYS(pread64),
    SCMP_SYS(readv),
    SCMP_SYS(preadv),
    // Only to the descriptors the helper holds: its socket, stderr and its own memfds.
    SCMP_SYS(write),
    SCMP_SYS(writev),
    SCMP_SYS(sendmsg),
    SCMP_SYS(recvmsg),
    SCMP_SYS(close),
    SCMP_SYS(lseek),
    SCMP_SYS(fstat),
    SCMP_SYS(newfstatat),
    SCMP_SYS(statx),
    SCMP_SYS(stat),
    SCMP_SYS(lstat),
    SCMP_SYS(access),
    SCMP_SYS(faccessat),
    SCMP_SYS(faccessat2),
    SCMP_SYS(readlink),
    SCMP_SYS(readlinkat),
    SCMP_SYS(getdents64),
    SCMP_SYS(getcwd),
    SCMP_SYS(fcntl),
    SCMP_SYS(dup),
    // The wake-up of a thread's event loop (Qt's worker threads, which its image code starts
    // on large pictures): a counter or pipe within the helper, reaching nothing outside it.
    SCMP_SYS(eventfd2),
    SCMP_SYS(pipe2),
    SCMP_SYS(poll),
    SCMP_SYS(ppoll),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(madvise),
    SCMP_SYS(brk),
    SCMP_SYS(memfd_create),
    SCMP_SYS(ftruncate),
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(get_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(set_tid_address),
    SCMP_SYS(nanosleep),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_getres),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(time),
    SCMP_SYS(getpid),
    SCMP_SYS(gettid),
    SCMP_SYS(getppid),
    SCMP_SYS(getuid),
    SCMP_SYS(geteuid),
    SCMP_SYS(getgid),
    SCMP_SYS(getegid),
    SCMP_SYS(getrandom),
    SCMP_SYS(getrusage),
    SCMP_SYS(sysinfo),
    SCMP_SYS(uname),
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
};

// The soft limit `resource` raised to `soft`, under a fixed hard limit.
bool setLimit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft < hard ? soft : hard, hard};
    return ::setrlimit(resource, &limit) == 0;
}

std::uint64_t cpuSecondsUsed() {
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::uint64_t(used.tv_sec);
}

// libseccomp, opened by the helper alone: the program itself starts without it.
struct Seccomp {
    static constexpr char kLibrary[] = "libseccomp.so.2";
    decltype(&seccomp_init) init = lateFunction<decltype(init)>(kLibrary, "seccomp_init");
    decltype(&seccomp_attr_set) attrSet =
        lateFunction<decltype(attrSet)>(kLibrary, "seccomp_attr_set");
    decltype(&seccomp_rule_add_array) ruleAdd =
        lateFunction<decltype(ruleAdd)>(kLibrary, "seccomp_rule_add_array");
    decltype(&seccomp_load) load = lateFunction<decltype(load)>(kLibrary, "seccomp_load");
    decltype(&seccomp_release) release =
        lateFunction<decltype(release)>(kLibrary, "seccomp_release");

    bool found() const { return init && attrSet && ruleAdd && load && release; }
};

bool loadFilter() {
    const Seccomp seccomp;
    if (!seccomp.found()) return false;
    // Anything not allowed fails with EPERM: a library that probes (a cache write of fontconfig,
    // a look for a session bus) carries on without it.
    scmp_filter_ctx filter = seccomp.init(SCMP_ACT_ERRNO(EPERM));
    if (!filter) return false;
    // Threads that Qt started before the filter are bound by it too.
    bool ok = seccomp.attrSet(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    auto rule = [&](std::uint32_t action, int call,
                    std::initializer_list<scmp_arg_cmp> conditions = {}) {
        ok = ok && seccomp.ruleAdd(filter, action, call, unsigned(conditions.size()),
                                   conditions.begin()) == 0;
    };
    for (const int call : kAllowed)
        rule(SCMP_ACT_ALLOW, call);
    // Files are opened for reading only (fonts, Qt's plugins, fontconfig's caches).
    // (O_TMPFILE carries O_DIRECTORY, which reading a folder needs: only its own bit is tested.)
    constexpr scmp_datum_t kWriting =
        O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | (O_TMPFILE & ~O_DIRECTORY);
    rule(SCMP_ACT_ALLOW, SCMP_SYS(openat), {SCMP_A2(SCMP_CMP_MASKED_EQ, kWriting, 0)});
    rule(SCMP_ACT_ALLOW, SCMP_SYS(open), {SCMP_A1(SCMP_CMP_MASKED_EQ, kWriting, 0)});
    // Threads only, never a new process. glibc's clone3 passes its flags in memory that a
    // filter cannot read: it is refused with ENOSYS, and glibc falls back to clone.
    rule(SCMP_ACT_ALLOW, SCMP_SYS(clone),
         {SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)});
    rule(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3));
    // Its own limits only (the CPU allowance of each picture), and signals to itself (abort).
    rule(SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), {SCMP_A0(SCMP_CMP_EQ, 0)});
    const scmp_datum_t self = scmp_datum_t(::getpid());
    rule(SCMP_ACT_ALLOW, SCMP_SYS(tgkill), {SCMP_A0(SCMP_CMP_EQ, self)});
    rule(SCMP_ACT_ALLOW, SCMP_SYS(kill), {SCMP_A0(SCMP_CMP_EQ, self)});
    // Qt names its worker threads.
    rule(SCMP_ACT_ALLOW, SCMP_SYS(prctl), {SCMP_A0(SCMP_CMP_EQ, PR_SET_NAME)});
    ok = ok && seccomp.load(filter) == 0;
    seccomp.release(filter);
    return ok;
}

}  // namespace

bool allowCpuForNextPicture(const Limits& limits) {
    const std::uint64_t used = cpuSecondsUsed();
    return setLimit(RLIMIT_CPU, rlim_t(used + std::uint64_t(limits.cpuSecondsPerPicture)),
                    rlim_t(limits.cpuSecondsInAll)) &&
           used < std::uint64_t(limits.cpuSecondsInAll) / 2;
}

bool enterSandbox(const Limits& limits) {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    // Where the kernel has it; the filter below stands without it.
    restrictReadsToReaderFolders();
    // The hard limits cannot be raised again from inside.
    if ((kAddressSpaceLimited &&
         !setLimit(RLIMIT_AS, limits.addressSpaceBytes, limits.addressSpaceBytes)) ||
        !setLimit(RLIMIT_CORE, 0, 0)) {
        return false;
    }
    allowCpuForNextPicture(limits);
    // SIGXCPU ends the helper at its CPU allowance, whatever a library set before.
    std::signal(SIGXCPU, SIG_DFL);
    return loadFilter();
}

}  // namespace mofu::reader_host
