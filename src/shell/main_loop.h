/*
 * Handles waiting keys before mouse samples until quitRequested is set, then returns.
 */
#pragma once

void runMainLoop();
