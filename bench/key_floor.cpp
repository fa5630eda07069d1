// The least a full-screen program can do for a key: read it and answer
// with one screen update of 436 bytes (two names redrawn and a panel of
// findings). Esc ends it.
#include <cstring>
#include <termios.h>
#include <unistd.h>

int main() {
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char update[436];
    std::memset(update, 'x', sizeof(update));
    std::memcpy(update, "\x1b[5;10H", 7);
    char key[64];
    for (ssize_t got; (got = read(STDIN_FILENO, key, sizeof(key))) > 0;) {
        if (got == 1 && key[0] == 0x1b) break;
        if (write(STDOUT_FILENO, update, sizeof(update)) < 0) break;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
