#pragma once

// The core against a device that misbehaves: each operation a user starts,
// under each fault that matters to it, ends with a status or result the
// user can see, leaves the device in a known state, and never hands a reply
// to a request it does not answer. Core, transport and simulated device run
// as in the application, with the waits shortened.
//
// The rows live in one table (support_fault_matrix.cpp); each test program
// runs the rows of the operations it names, so the programs run side by side.

#include "tests/support/CoreHarness.h"

#include <QTemporaryDir>
#include <initializer_list>

namespace faultmatrix
{

enum Operation { Connect, ReadAll, Write, Upload, Export, Import };
enum Fault {
    None,
    Silent,
    AnswerSecond,
    Latency,
    RefuseAll,
    RefuseOperation,
    Claim300,
    Claim2,
    // The link command is acknowledged; the version reply claims 2 bytes.
    VersionClaim2,
    Unsolicited,
    Unplug,
    // Unplugged, then plugged back in as soon as the link is shown lost.
    Replug,
    // Answers only after 700 ms from a few frames into the operation on, so
    // the link is lost while the transfer runs; later it answers at once again.
    GoesSlow,
    // 64 late answers to an earlier read of the whole device are pending
    // when the operation starts; the device has changed since.
    Stale64
};

// The row columns, and the rows of the given operations in table order:
// only those of `faults` when given, never those of `skipFaults`. (An upload
// to a device that answers late takes most of a minute; it runs apart.)
void addRows(std::initializer_list<int> operations, std::initializer_list<int> faults = {},
    std::initializer_list<int> skipFaults = {});

} // namespace faultmatrix

class FaultMatrix : protected CoreFixture
{
protected:
    // From initTestCase and cleanup.
    void prepare();
    void finish();
    // Runs the current row (the columns addRows declares).
    void runRow();

    void linkUp();
    QVector<CoreHarness::Event> moduleUpdates() const;
    int lastLinkStatus() const;
    // Every record that went up is the device's own for the module it names,
    // and the configuration block is the device's whatever the count prefix.
    void recordsAreTheDevices();

private:
    void applyFault(int fault, int operation);
    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool writeFile(const QString& name, const QByteArray& bytes);
    int progress(int kind) const;

    QTemporaryDir m_dir;
};
