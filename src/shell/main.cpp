#include "platform/dos.h"
#include "shell/startup.h"

// Kerdal reads nothing from its command line: KERDAL.CFG configures it.
int main() {
    initDosLayer();
    runKerdal();
}
