/* The floor of a start: a C program linked with ncurses alone, which says
   its version and ends, as kerdal --version does. */
#include <curses.h>
#include <stdio.h>

int main(void) {
    printf("ncurses %s\n", curses_version());
    return 0;
}
