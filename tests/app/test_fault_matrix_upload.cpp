// A mode-file upload under each fault; the rows and what each
// expects are in the shared table.
#include "tests/app/support_fault_matrix.h"

#include <QtTest>

namespace
{
// A device that answers late: every chunk waits a long reply window; it runs
// in test_fault_matrix_upload_slow.
constexpr std::initializer_list<int> kSlowFaults = { faultmatrix::Latency };
} // namespace

class TestFaultMatrixUpload : public QObject, private FaultMatrix
{
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void cleanup() { finish(); }

    void faultMatrix_data() { faultmatrix::addRows({ faultmatrix::Upload }, {}, kSlowFaults); }
    void faultMatrix() { runRow(); }
};

QTEST_GUILESS_MAIN(TestFaultMatrixUpload)
#include "test_fault_matrix_upload.moc"
