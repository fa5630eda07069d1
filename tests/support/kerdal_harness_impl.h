/*
 * Turns the exceptions that end a run into a RunOutcome; an action that simply returns leaves the
 * defaults, ScriptEnded and exit code -1.
 */
#pragma once
#include "test_process.h"

template <typename Action>
RunOutcome runUntilEnd(Action action) {
    RunOutcome outcome;
    try {
        action();
    } catch (const ProgramExited& exited) {
        outcome.end = RunOutcome::End::Exited;
        outcome.exitCode = exited.code;
    } catch (const ProgramReplaced& replaced) {
        outcome.end = RunOutcome::End::Replaced;
        outcome.command = replaced.command;
    } catch (const ScriptExhausted&) {
        outcome.end = RunOutcome::End::ScriptEnded;
    }
    return outcome;
}
