// An archive export and import under each fault; the rows and what each
// expects are in the shared table.
#include "tests/app/support_fault_matrix.h"

#include <QtTest>

class TestFaultMatrixArchive : public QObject, private FaultMatrix
{
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void cleanup() { finish(); }

    // The lossy device's rows run in test_fault_matrix_archive_lossy, the
    // late device's in test_fault_matrix_archive_slow.
    void faultMatrix_data()
    {
        faultmatrix::addRows({ faultmatrix::Export, faultmatrix::Import }, {},
            { faultmatrix::AnswerSecond, faultmatrix::Latency });
    }
    void faultMatrix() { runRow(); }
};

QTEST_GUILESS_MAIN(TestFaultMatrixArchive)
#include "test_fault_matrix_archive.moc"
