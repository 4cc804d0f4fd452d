// An archive export and import over a device that loses the first copy of
// every frame: each lost copy waits out a reply window, so these rows run
// apart from the rest.
#include "tests/app/support_fault_matrix.h"

#include <QtTest>

class TestFaultMatrixArchiveLossy : public QObject, private FaultMatrix
{
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void cleanup() { finish(); }

    void faultMatrix_data()
    {
        faultmatrix::addRows({ faultmatrix::Export, faultmatrix::Import }, { faultmatrix::AnswerSecond });
    }
    void faultMatrix() { runRow(); }
};

QTEST_GUILESS_MAIN(TestFaultMatrixArchiveLossy)
#include "test_fault_matrix_archive_lossy.moc"
