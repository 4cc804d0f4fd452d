// A mode-file upload under each fault; the rows and what each
// expects are in the shared table.
#include "tests/app/support_fault_matrix.h"

#include <QtTest>

class TestFaultMatrixUpload : public QObject, private FaultMatrix
{
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void cleanup() { finish(); }

    void faultMatrix_data() { faultmatrix::addRows({ faultmatrix::Upload }); }
    void faultMatrix() { runRow(); }
};

QTEST_GUILESS_MAIN(TestFaultMatrixUpload)
#include "test_fault_matrix_upload.moc"
