/*
 * Takes one run through start-up and the main loop, acts on how the loop ended, then hands over to
 * the exit sequence.
 */
#include "shell/run_kerdal.h"

#include "launcher/launch_game.h"
#include "shell/exit_sequence.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

void runKerdal(ProgramState& state) {
    startUp(state);
    EnterOutcome outcome = runMainLoop(state);
    if (outcome.end == EnterEnd::Start) startPlannedGame(outcome.plan);
    if (outcome.end == EnterEnd::EmptyDirectory) endWithNothingStarted();
    runExitSequence(state);
}
