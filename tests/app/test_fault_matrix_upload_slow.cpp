// A mode-file upload to a device that answers late: each chunk waits a long
// reply window, so this row runs apart from the rest.
#include "tests/app/support_fault_matrix.h"

#include <QtTest>

namespace
{
constexpr std::initializer_list<int> kSlowFaults = { faultmatrix::Latency };
} // namespace

class TestFaultMatrixUploadSlow : public QObject, private FaultMatrix
{
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void cleanup() { finish(); }

    void faultMatrix_data() { faultmatrix::addRows({ faultmatrix::Upload }, kSlowFaults); }
    void faultMatrix() { runRow(); }
};

QTEST_GUILESS_MAIN(TestFaultMatrixUploadSlow)
#include "test_fault_matrix_upload_slow.moc"
