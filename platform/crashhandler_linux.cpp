/*
 * Catches five fatal signals and splits the work in two phases. install() prepares paths,
 * arguments, the time offset and an alternate stack in static storage while allocation is still
 * allowed. fatalSignalHandler() later only reads that state: it names and writes the dump, starts
 * the report process, waits for it and raises the signal again with its default action. g_handling
 * lets one crash through; a further one ends the process at once. Code reached from the handler
 * must keep to async-signal-safe calls.
 */
#include "crashhandler.h"

#include "privatefiles.h"

#include <QDateTime>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = int(sizeof(kFatalSignals) / sizeof(kFatalSignals[0]));
constexpr int kMaxArgs = 16;
constexpr size_t kPathMax = 4096;

// Fixed arrays instead of Qt types, so the handler can use them without allocating.
struct HandlerState {
    char folder[kPathMax];
    char program[kPathMax];
    char dumpPath[kPathMax];
    // Owned copies of the report arguments; argv points into them plus dumpPath.
    char argStorage[kMaxArgs][512];
    // 19 slots: the program, up to 16 arguments, the dump path and the closing null that execve()
    // needs.
    char* argv[kMaxArgs + 3];
    // Seconds east of UTC, such as 28800 for UTC+8; kept because local time conversion may take
    // locks.
    long utcOffsetSeconds;
    struct sigaction previous[kSignalCount];
    bool installed;
};

HandlerState g_state;
std::atomic<int> g_handling{0};
char* g_altStack = nullptr;
constexpr size_t kChildStackSize = 64 * 1024;
// Static, so that a crash needs no allocation, and aligned to 16 bytes as the common ABIs ask of a
// stack.
alignas(16) char g_childStack[kChildStackSize];

// Cuts src to size - 1 bytes and always terminates it; size must be at least 1.
void copyTruncated(char* dst, size_t size, const QByteArray& src)
{
    const size_t n = qMin(size - 1, size_t(src.size()));
    std::memcpy(dst, src.constData(), n);
    dst[n] = '\0';
}

// ---- async-signal-safe helpers -------------------------------------------------------

void writeAll(int fd, const char* data, size_t len)
{
    // write() may take only part of the data or be interrupted, hence the loop. On any other error
    // the rest is dropped, since a crashing process has nowhere to report it.
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        len -= size_t(n);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

// Builds the digits from the end of the buffer backwards: 255 in base 16 stores 'f' twice and
// writes "ff". The 32 bytes hold the 20 decimal digits of the largest 64-bit value. The do loop
// makes 0 come out as "0". base must lie between 2 and 16.
void writeUnsigned(int fd, unsigned long long value, int base, int minDigits = 1)
{
    char buf[32];
    int pos = int(sizeof(buf));
    const char* digits = "0123456789abcdef";
    do {
        buf[--pos] = digits[value % unsigned(base)];
        value /= unsigned(base);
        --minDigits;
    } while (value != 0 || minDigits > 0);
    writeAll(fd, buf + pos, sizeof(buf) - size_t(pos));
}

// Writes exactly the given number of digits, padded with zeros, and moves out past them without a
// terminator: 7 with 3 digits gives "007". Higher digits are lost, and the value must not be
// negative.
void putDigits(char*& out, long value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    out += digits;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long z, long& y, long& m, long& d)
{
    // Counts from 0000-03-01, so that a leap day is the last day of its year, and in eras of 400
    // years or 146097 days. Day 0 becomes 719468: era 4, day 135080 of the era, year 369 of the
    // era, day 306 of that year, month index 10. That gives January 1 and, after the step below,
    // 1970.
    z += 719468;
    // Division truncates towards zero, so negative days are shifted first to round down.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year:
    // 1969 becomes 1970.
    if (m <= 2)
        ++y;
}

// Writes "<folder>/ZQMeeting_<yyyyMMddHHmmsszzz>.dmp" into g_state.dumpPath.
void buildDumpPath()
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    const long long local = (long long)ts.tv_sec + g_state.utcOffsetSeconds;
    long days = long(local / 86400);
    long secs = long(local % 86400);
    // The remainder of a negative time is negative; borrowing a day brings it into 0 to 86399.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    long y, mo, d;
    civilFromDays(days, y, mo, d);

    // Assembled by hand because snprintf() is not async-signal-safe. 3725 seconds into the day,
    // for example, are written as "010205".
    char* out = g_state.dumpPath;
    const size_t folderLen = std::strlen(g_state.folder);
    std::memcpy(out, g_state.folder, folderLen);
    out += folderLen;
    const char prefix[] = "/ZQMeeting_";
    std::memcpy(out, prefix, sizeof(prefix) - 1);
    out += sizeof(prefix) - 1;
    putDigits(out, y, 4);
    putDigits(out, mo, 2);
    putDigits(out, d, 2);
    putDigits(out, secs / 3600, 2);
    putDigits(out, (secs / 60) % 60, 2);
    putDigits(out, secs % 60, 2);
    putDigits(out, ts.tv_nsec / 1000000, 3);
    // Five bytes: the terminating null is copied too and ends the path.
    std::memcpy(out, ".dmp", 5);
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

void writeDump(int fd, int sig, siginfo_t* info)
{
    writeText(fd, "ZQMeeting crash dump\nsignal: ");
    writeUnsigned(fd, unsigned(sig), 10);
    writeText(fd, " (");
    writeText(fd, signalName(sig));
    writeText(fd, ")\ncode: ");
    // A negative code appears as its unsigned 32-bit value: -6 reads 4294967290.
    writeUnsigned(fd, unsigned(info ? info->si_code : 0), 10);
    writeText(fd, "\nfault address: 0x");
    writeUnsigned(fd, (unsigned long long)(uintptr_t)(info ? info->si_addr : nullptr), 16);
    writeText(fd, "\npid: ");
    writeUnsigned(fd, unsigned(getpid()), 10);
    writeText(fd, "\nthread: ");
    writeUnsigned(fd, (unsigned long long)syscall(SYS_gettid), 10);
    writeText(fd, "\n\nbacktrace:\n");
    void* frames[128];
    const int count = backtrace(frames, 128);
    // Writes straight to the descriptor; backtrace_symbols() would allocate its result.
    backtrace_symbols_fd(frames, count, fd);

    // The map tells which module was loaded at which address, so that the frames above can be
    // resolved later.
    writeText(fd, "\nmemory map:\n");
    int maps;
    do {
        maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    } while (maps < 0 && errno == EINTR);
    if (maps >= 0) {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(maps, buf, sizeof(buf));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            writeAll(fd, buf, size_t(n));
        }
        ::close(maps);
    }
}

int reportChild(void*)
{
    // The child inherits the handler's blocked signal, and exec keeps the mask; emptied here, the
    // report program starts with nothing blocked.
    sigset_t all;
    sigemptyset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    execve(g_state.program, g_state.argv, environ);
    // Reached only if execve() fails. exit() would run the exit handlers in the memory shared with
    // the parent.
    _exit(127);
}

void startReportAndWait()
{
    // Neither fork (glibc's takes the allocator's locks, so a crash inside the allocator
    // would hang here) nor vfork (the child would run on the crashed stack): a bare clone
    // that shares memory until the child execs, on a stack of its own.
    const pid_t child =
        clone(reportChild, g_childStack + kChildStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, nullptr);
    // Without a report process the dump still stands, and the handler goes on to end the program.
    if (child < 0)
        return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

void fatalSignalHandler(int sig, siginfo_t* info, void*)
{
    // exchange() returns 0 to the first caller only, so a fault inside the handler and a crash in
    // another thread both end up here.
    if (g_handling.exchange(1) != 0) {
        // A second fault while handling the first: give up at once.
        signal(sig, SIG_DFL);
        raise(sig);
        // The raised signal stays pending while its own handler runs, so this call ends the
        // process, for SIGSEGV with 128 + 11 = 139.
        _exit(128 + sig);
    }

    buildDumpPath();
    int fd;
    do {
        // O_NOFOLLOW refuses a symbolic link at this name, and O_NONBLOCK keeps the open from
        // hanging on a pipe. Only the owner may read the dump.
        fd = ::open(g_state.dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                    S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        writeDump(fd, sig, info);
        ::close(fd);
    }

    // Runs after the dump is closed, so the report process finds it complete; it also runs when no
    // dump could be opened.
    startReportAndWait();

    // End the way the signal would have ended us, so the parent sees the real cause.
    signal(sig, SIG_DFL);
    // The signal is blocked inside its handler; unless it is unblocked, raise() would not take
    // effect before _exit().
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

} // namespace

namespace CrashHandler {

bool install(const QString& dumpFolder, const QStringList& reportArguments)
{
    // Restoring first keeps our own handler from being saved as the previous one.
    if (g_state.installed)
        uninstall();
    if (!ensurePrivateDir(dumpFolder))
        return false;
    const QByteArray folder = QFile::encodeName(dumpFolder);
    // Room for "/ZQMeeting_" + 17 digits + ".dmp".
    if (size_t(folder.size()) + 40 >= kPathMax)
        return false;
    // The 32 characters to be added and the null need 33 of the 40 bytes kept free, so nothing is
    // cut here.
    copyTruncated(g_state.folder, kPathMax, folder);

    char exe[kPathMax];
    // readlink() adds no terminator, so one byte is held back for the null set below.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return false;
    exe[n] = '\0';
    std::memcpy(g_state.program, exe, size_t(n) + 1);

    int argc = 0;
    g_state.argv[argc++] = g_state.program;
    for (const QString& arg : reportArguments) {
        // argc - 1 is the number of arguments stored so far; those after the 16th are dropped.
        if (argc - 1 >= kMaxArgs)
            break;
        copyTruncated(g_state.argStorage[argc - 1], sizeof(g_state.argStorage[0]), arg.toLocal8Bit());
        g_state.argv[argc] = g_state.argStorage[argc - 1];
        ++argc;
    }
    // Only the pointer is set now; buildDumpPath() fills in the text at the crash, before the
    // report starts.
    g_state.argv[argc++] = g_state.dumpPath;
    g_state.argv[argc] = nullptr;

    g_state.utcOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();

    // The first call loads the unwinder, which allocates: do it now, not in the handler.
    void* warm[4];
    backtrace(warm, 4);

    // A stack overflow leaves no room for the handler on the normal stack. sigaltstack() applies
    // to the calling thread. The block is allocated once and kept across uninstall(), as the
    // kernel still refers to it.
    if (!g_altStack) {
        const size_t size = 256 * 1024;
        g_altStack = new char[size];
        stack_t ss{};
        ss.ss_sp = g_altStack;
        ss.ss_size = size;
        sigaltstack(&ss, nullptr);
    }

    struct sigaction action {};
    action.sa_sigaction = fatalSignalHandler;
    // SA_SIGINFO passes the fault details that writeDump() prints; SA_ONSTACK selects the
    // alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &g_state.previous[i]);
    g_handling = 0;
    g_state.installed = true;
    return true;
}

void uninstall()
{
    // Before an install, previous[] holds no saved actions to put back.
    if (!g_state.installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kFatalSignals[i], &g_state.previous[i], nullptr);
    g_state.installed = false;
}

bool isInstalled()
{
    return g_state.installed;
}

} // namespace CrashHandler
