#pragma once

#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"

#include <QByteArray>
#include <memory>

// One simulated DSP on its own backend, opened read-write.
struct DspFixture {
    std::shared_ptr<platform::SimulatedHidBackend> backend = platform::SimulatedHidBackend::withOneDsp();
    std::shared_ptr<platform::SimulatedDsp> dsp = backend->dsp();
    platform::HidHandle handle = backend->open(dsp->info().path, platform::HidAccess::ReadWrite);

    // Writes frame in one 257-byte output report (report id 0 first).
    bool send(const QByteArray& frame);
    // The whole next input report, or empty when none came in timeoutMs.
    QByteArray readReport(int timeoutMs = 50);
    // The reply bytes of the next input report, delimited by its length field.
    QByteArray readReply(int timeoutMs = 50);
    QByteArray exchange(const QByteArray& frame, int timeoutMs = 50);
};

QByteArray outputReport(const QByteArray& frame, char fill = 0);

// A float of a device record, and the four bytes of one, in host order as
// the simulated device stores them.
float floatAt(const QByteArray& bytes, int offset);
QByteArray floatBytes(float v);

// The thread of the calling process with kernel id tid sleeps (state S in
// its stat line), as one blocked in a wait does.
bool threadSleeps(long tid);
// The calling thread's kernel id.
long currentThreadId();
