#include "platform/dos/dos.h"
#include "shell/run_kerdal.h"

// Kerdal reads nothing from its command line: KERDAL.CFG configures it.
int main() {
    initDosLayer();
    runKerdal();
}
