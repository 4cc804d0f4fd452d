// An archive export and import over a device that answers every report
// late: each takes most of a minute, so they run apart.
#include "tests/app/support_fault_matrix.h"

#include <QtTest>

class TestFaultMatrixArchiveSlow : public QObject, private FaultMatrix
{
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void cleanup() { finish(); }

    void faultMatrix_data()
    {
        faultmatrix::addRows({ faultmatrix::Export, faultmatrix::Import }, { faultmatrix::Latency });
    }
    void faultMatrix() { runRow(); }
};

QTEST_GUILESS_MAIN(TestFaultMatrixArchiveSlow)
#include "test_fault_matrix_archive_slow.moc"
