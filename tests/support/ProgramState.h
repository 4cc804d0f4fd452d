#pragma once

// Puts every program-wide singleton back to its start state, so each test
// function starts as a fresh program would (call it from init()).
void resetProgramState();
