#pragma once

#include <QtGlobal>

// Context switches of every thread of this process, voluntary and not: how
// often its threads slept or were preempted.
qint64 processSwitches();

// Voluntary context switches of this process, threads that have ended
// included: each is a thread going to sleep until something wakes it, so
// they count its wake-ups. A thread preempted by other work on the machine
// was not asleep, and is not counted.
qint64 processWakeups();
