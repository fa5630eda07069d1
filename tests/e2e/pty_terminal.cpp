/*
 * Runs a program on a pseudo-terminal and keeps what it prints twice: as raw bytes in output, and
 * as a screen of cells in a libvterm terminal. Nothing reads in the background; the screen moves
 * on only when pump is called, which the waits of the class do in short turns while the terminal
 * is open. So a test sends keys, waits for their effect, and then looks at cells. The child is
 * reaped either by waitForExit, which stores exitStatus, or by the destructor.
 */
#include "pty_terminal.h"

#include "platform/text/cp437.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

namespace {

// libvterm calls this with its replies to the program's queries, such as the cursor's position;
// they go back through the master as if typed.
void answerTerminal(const char* bytes, size_t length, void* user) {
    PtyTerminal* pty = static_cast<PtyTerminal*>(user);
    ssize_t ignored = write(pty->master, bytes, length);
    (void)ignored;
}

// Gives -2 for a direct RGB colour. The default is tested first, because libvterm marks it with a
// flag of its own beside the colour's kind.
int colorIndex(const VTermColor& color, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
    return -2;
}

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <typename Done>
bool pumpUntil(PtyTerminal& pty, int timeoutMs, Done done) {
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0. Turns of at most 50 ms let a condition that brings no output, such as the
    // child's end, be noticed too.
    long long deadline = nowMs() + timeoutMs;
    while (!done()) {
        long long left = deadline - nowMs();
        if (left <= 0) return false;
        pty.pump(static_cast<int>(std::min<long long>(left, 50)));
    }
    return true;
}

} // namespace

PtyTerminal::PtyTerminal(int rows_, int columns_, const std::string& workingDirectory,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         const std::vector<std::string>& command, Hangup hangup)
    : rows(rows_), columns(columns_) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        // _exit leaves the parent's copied stdio buffers and exit handlers alone. 120 here and 121
        // below tell a failed chdir from a failed exec.
        if (chdir(workingDirectory.c_str()) != 0) _exit(120);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        // LC_ALL would outrank LANG, and LINES and COLUMNS could outrank the window size given to
        // forkpty.
        unsetenv("LC_ALL");
        unsetenv("LINES");
        unsetenv("COLUMNS");
        // /dev/null is no directory, so nothing below it can be opened or created.
        setenv("XDG_CONFIG_HOME", "/dev/null/kerdal-test-config", 1);
        // No source port of this machine starts unless a test asks for one.
        setenv("DOOMPORT", "/nonexistent/kerdal-test-port", 1);
        // The game takes Kerdal's place unless a test asks for the comeback.
        setenv("KERDAL_EXEC", "1", 1);
        setenv("KERDAL_STATE", "", 1);
        setenv("XDG_STATE_HOME", "/dev/null/kerdal-test-state", 1);
        // Set last and with overwriting, so a test's own values win over the defaults above.
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        // The signal mask survives exec, so the program starts with SIGHUP blocked.
        if (hangup == Hangup::Blocked) {
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGHUP);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
        }
        if (hangup == Hangup::Detached) {
            // Giving up the controlling terminal signals the session, this process.
            signal(SIGHUP, SIG_IGN);
            ioctl(STDIN_FILENO, TIOCNOTTY);
            // An ignored signal would stay ignored across exec, so the default has to come back
            // first.
            signal(SIGHUP, SIG_DFL);
        }
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(121);
    }
    // Without this the read loop in pump would block once the output is drained.
    fcntl(master, F_SETFL, O_NONBLOCK);
    terminal = vterm_new(rows, columns);
    vterm_set_utf8(terminal, 1);
    vterm_output_set_callback(terminal, answerTerminal, this);
    screen = vterm_obtain_screen(terminal);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
}

PtyTerminal::~PtyTerminal() {
    // A status still at -1 means the child was not reaped, so the pid is still its own, even as a
    // zombie, and can be signalled.
    if (child > 0 && exitStatus < 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (terminal != nullptr) vterm_free(terminal);
}

void PtyTerminal::pump(int timeoutMs) {
    struct pollfd waiting {master, POLLIN, 0};
    if (poll(&waiting, 1, timeoutMs) <= 0) return;
    char buffer[65536];
    ssize_t got;
    // Reads until the master is empty (EAGAIN) or the last slave end is closed (EIO on Linux).
    while ((got = read(master, buffer, sizeof(buffer))) > 0) {
        output.append(buffer, static_cast<size_t>(got));
        vterm_input_write(terminal, buffer, static_cast<size_t>(got));
    }
}

void PtyTerminal::hangUp() {
    close(master);
    // Keeps the destructor from closing the number twice, and sends waitForExit down its path
    // without a terminal.
    master = -1;
}

void PtyTerminal::send(const std::string& bytes) {
    ssize_t ignored = write(master, bytes.data(), bytes.size());
    (void)ignored;
}

void PtyTerminal::resize(int newRows, int newColumns) {
    rows = newRows;
    columns = newColumns;
    vterm_set_size(terminal, rows, columns);
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master, TIOCSWINSZ, &size);
    // TIOCSWINSZ signals the foreground group, and only when the size changed; this reaches the
    // child in either case.
    kill(child, SIGWINCH);
}

TerminalCell PtyTerminal::cell(int row, int column) {
    VTermScreenCell raw;
    VTermPos position{row - 1, column - 1};
    vterm_screen_get_cell(screen, position, &raw);
    // An empty cell holds 0 and reads as a space; of a cell with combining marks just the first
    // code point counts.
    return TerminalCell{raw.chars[0] == 0 ? std::string(" ") : utf8Of(raw.chars[0]), colorIndex(raw.fg, true), colorIndex(raw.bg, false), raw.attrs.bold != 0};
}

std::string PtyTerminal::text(int row, int column, int length) {
    std::string result;
    for (int i = 0; i < length; ++i) result += cell(row, column + i).text;
    return result;
}

bool PtyTerminal::waitForText(int row, int column, const std::string& wanted, int timeoutMs) {
    int length = 0;
    // Counts code points by skipping UTF-8 continuation bytes, taking one column for each: "√ 0"
    // is 5 bytes but 3 columns.
    for (size_t i = 0; i < wanted.size(); ++i)
        if ((static_cast<unsigned char>(wanted[i]) & 0xC0) != 0x80) ++length;
    return pumpUntil(*this, timeoutMs, [&] { return text(row, column, length) == wanted; });
}

bool PtyTerminal::waitForOutput(const std::string& bytes, int timeoutMs) {
    // Searches everything printed since the start, so earlier bytes match as well.
    return pumpUntil(*this, timeoutMs, [&] { return output.find(bytes) != std::string::npos; });
}

bool PtyTerminal::waitForForeground(int row, int column, int color, int timeoutMs) {
    return pumpUntil(*this, timeoutMs, [&] { return cell(row, column).foreground == color; });
}

// Returns -1 when the time runs out first; a child killed by SIGKILL (9) gives 137.
int PtyTerminal::waitForExit(int timeoutMs) {
    if (master < 0) {
        for (long long deadline = nowMs() + timeoutMs; exitStatus < 0 && nowMs() < deadline;) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else
                usleep(10000);
        }
        return exitStatus;
    }
    // Pumping while waiting keeps the child from blocking on a full terminal and so never ending.
    pumpUntil(*this, timeoutMs, [&] {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) != child) return false;
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    });
    pump(50);
    return exitStatus;
}

bool PtyTerminal::terminalIsSane() {
    struct termios modes;
    if (tcgetattr(master, &modes) != 0) return false;
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
}

std::string sgrMouse(int button, int column, int row, bool press) {
    return "\033[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) +
           (press ? "M" : "m");
}

namespace {

// The fields of /proc/PID/stat after the command's name, from the state on.
std::string statFieldsOf(pid_t process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name may itself hold spaces and parentheses, so the last one ends it.
    size_t afterName = text.rfind(')');
    return afterName == std::string::npos || afterName + 2 >= text.size() ? std::string() : text.substr(afterName + 2);
}

} // namespace

bool waitForState(pid_t process, char state, int timeoutMs) {
    for (long long deadline = nowMs() + timeoutMs; nowMs() < deadline; usleep(1000))
        if (statFieldsOf(process).rfind(state, 0) == 0) return true;
    return false;
}

long cpuTicksOf(pid_t process) {
    std::string text = statFieldsOf(process);
    if (text.empty()) return -1;
    std::istringstream fields(text);
    std::string field;
    long utime = 0, stime = 0;
    // The text starts at field 3, the state; 14 and 15 are user and system time.
    for (int number = 3; fields >> field; ++number) {
        if (number == 14) utime = std::stol(field);
        if (number == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

long voluntarySwitchesOf(pid_t process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
}
