/*
 * Runs start-up, the loop and the exit, which needs the recorded startupDirectory.
 */
#include "shell/run_kerdal.h"

#include "shell/exit_sequence.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

void runKerdal() {
    startUp();
    runMainLoop();
    runExitSequence();
}
