// The real binary in a pseudo-terminal, read back through libvterm.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include <sys/types.h>

struct VTerm;
struct VTermScreen;

struct TerminalCell {
    std::string text; // UTF-8
    int foreground;   // 0-15, or -1 for the terminal's default
    int background;
    bool bold;
};

// How the program meets a terminal that goes away: as usual, with SIGHUP
// blocked by its parent, or without the terminal as its controlling one,
// as after a setsid start.
enum class Hangup { Signalled, Blocked, Detached };

struct PtyTerminal {
    PtyTerminal(int rows, int columns, const std::string& workingDirectory,
                const std::vector<std::pair<std::string, std::string>>& environment,
                const std::vector<std::string>& command, Hangup hangup = Hangup::Signalled);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    void send(const std::string& bytes);
    void resize(int newRows, int newColumns);
    // Reads output until the text stands at the row and column (1-based).
    bool waitForText(int row, int column, const std::string& text, int timeoutMs = 5000);
    bool waitForOutput(const std::string& bytes, int timeoutMs = 5000);
    bool waitForForeground(int row, int column, int color, int timeoutMs = 5000);
    TerminalCell cell(int row, int column);
    std::string text(int row, int column, int length);
    // Waits for the program to end: its exit status, or 128 + signal.
    int waitForExit(int timeoutMs = 5000);
    bool terminalIsSane(); // canonical mode and echo back on
    void pump(int timeoutMs);
    // Closes the terminal's side, as a terminal window that goes away does.
    void hangUp();

    int master = -1;
    pid_t child = -1;
    int rows;
    int columns;
    std::string output;
    VTerm* terminal = nullptr;
    VTermScreen* screen = nullptr;
    int exitStatus = -1;
};

// The mouse report of a left press or release at a screen cell (1-based).
std::string sgrMouse(int button, int column, int row, bool press);
// Waits for a process to be in the state /proc gives as that letter (T: stopped).
bool waitForState(pid_t process, char state, int timeoutMs = 5000);
// From /proc: the CPU time (clock ticks) and the voluntary context switches of a process.
long cpuTicksOf(pid_t process);
long voluntarySwitchesOf(pid_t process);
