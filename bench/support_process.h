#pragma once

#include <QtGlobal>

// Context switches of every thread of this process, voluntary and not: how
// often its threads woke or were woken.
qint64 processSwitches();
