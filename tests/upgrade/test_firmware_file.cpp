/*
 * Feeds the firmware loader and the package check with good and damaged files and compares result,
 * log lines and output. Loading is tested through real files in a temporary folder, the check on
 * byte arrays put together by the builders from the support file. Failures matter as much as
 * successes here: a failed load must leave an empty image and a failed check an all-zero layout.
 */
#include "support_upgrade.h"
#include "upgrade/FirmwareFile.h"

#include <QTemporaryDir>
#include <QtTest>

// Needed for using the two enums as column types in the data tables.
Q_DECLARE_METATYPE(FirmwareLoad)
Q_DECLARE_METATYPE(FirmwareCheck)

class TestFirmwareFile : public QObject
{
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void failedLoadLeavesNothing();
    void check_data();
    void check();
    void pageReadsZeroPastImage();
};

void TestFirmwareFile::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("padTo"); // content filled up to this size when > 0
    QTest::addColumn<bool>("present");
    QTest::addColumn<FirmwareLoad>("expected");
    QTest::addColumn<QStringList>("log");

    // The check value is the first two of the last four bytes, low byte first. In ABCDEF these are
    // C (0x43) and D (0x44), which gives 0x4443.
    QTest::newRow("small") << QByteArray("ABCDEF") << 0 << true << FirmwareLoad::Loaded
                           << QStringList { "filesize=6", "Open File OK!", "File Size:0x000006H",
                                  "FileCrc:0x4443H" };
    // With two bytes there are no last four to read, so the file still loads but no FileCrc line
    // may appear.
    QTest::newRow("under four bytes, no check value") << QByteArray("ab") << 0 << true << FirmwareLoad::Loaded
                                                      << QStringList { "filesize=2", "Open File OK!" };
    // 8388608 bytes is 0x800000 and still allowed; the next row has one byte more and is refused.
    QTest::newRow("exactly 8 MiB") << QByteArray() << kFirmwareMaxBytes << true << FirmwareLoad::Loaded
                                   << QStringList { "filesize=8388608", "File Size:0x800000H",
                                          "FileCrc:0x5A5AH" };
    QTest::newRow("one byte over 8 MiB")
        << QByteArray() << kFirmwareMaxBytes + 1 << true << FirmwareLoad::TooLarge
        << QStringList { "file error:file size > 8MB" };
    QTest::newRow("missing") << QByteArray() << 0 << false << FirmwareLoad::Unreadable << QStringList();
}

void TestFirmwareFile::load()
{
    QFETCH(QByteArray, content);
    QFETCH(int, padTo);
    QFETCH(bool, present);
    QFETCH(FirmwareLoad, expected);
    QFETCH(QStringList, log);

    // The large rows give only a size, and the content is made here. It becomes the expected image
    // as well.
    if (padTo > 0)
        content.append(QByteArray(padTo - content.size(), '\x5A'));
    QTemporaryDir dir;
    const QString path = present ? writeFile(dir, "f.fw", content) : dir.filePath("missing.fw");

    // Filled beforehand, so that a failed load has to clear it to pass.
    QByteArray image("stale bytes of an earlier file");
    LogCapture capture;
    QCOMPARE(loadFirmwareFile(path, &image), expected);
    QCOMPARE(image, expected == FirmwareLoad::Loaded ? content : QByteArray());
    for (const QString& line : log)
        QVERIFY2(capture.contains(line), qPrintable(line));
    // Checked both ways: a row that lists no FileCrc line also fails if one is logged.
    const bool crcLogged = capture.lines().filter("FileCrc").size() == 1;
    QCOMPARE(crcLogged, log.filter("FileCrc").size() == 1);
    if (expected != FirmwareLoad::Loaded)
        QVERIFY(!capture.contains("Open File OK!"));
}

void TestFirmwareFile::failedLoadLeavesNothing()
{
    // A large file, then a small one: nothing of the large one shows behind the small one.
    QTemporaryDir dir;
    QByteArray image;
    QCOMPARE(loadFirmwareFile(writeFile(dir, "big.fw", QByteArray(1 << 20, '\x77')), &image),
        FirmwareLoad::Loaded);
    QCOMPARE(
        loadFirmwareFile(writeFile(dir, "small.fw", QByteArray(1024, '\x11')), &image), FirmwareLoad::Loaded);
    QCOMPARE(image.size(), 1024);
    // The page is 4096 bytes and the file 1024, so the other 3072 must be zero and not 0x77 from
    // the first file.
    QCOMPARE(firmwarePage(image, 0).mid(1024), QByteArray(kFirmwarePageBytes - 1024, '\0'));
}

void TestFirmwareFile::check_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<FirmwareCheck>("expected");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QStringList>("notLogged");
    // codeLength, codeOffset, codeTag, constLength, constOffset, constWord
    QTest::addColumn<QVector<quint32>>("layout");

    const QVector<quint32> zero(6, 0);
    QTest::newRow("nothing loaded") << QByteArray() << FirmwareCheck::NoFile
                                    << QStringList { "Please open code file" } << QStringList() << zero;
    // The length is given because the array ends in a zero byte, which would otherwise be cut off
    // as the end of the string.
    QTest::newRow("wrong magic") << QByteArray("QZK\x13\x00", 5) << FirmwareCheck::BadMagic
                                 << QStringList { "code file errror" } << QStringList() << zero;
    // Five bytes, magic and a count of 0, make a valid file with an empty layout.
    QTest::newRow("no packages") << firmwareFile({}) << FirmwareCheck::Ok << QStringList()
                                 << QStringList { "code file errror", "pkg error" } << zero;
    // The first 65536 bytes of a code image are not sent, so an image of just that size has
    // nothing to send and is too short.
    QTest::newRow("code image of 65536 bytes")
        << firmwareFile({ codePackage(0) }) << FirmwareCheck::CodeTooShort
        << QStringList { "02 pkg", "code_len 65536" } << QStringList() << zero;
    // The image starts at 14: 5 bytes of magic and count, 5 of type and length, 4 of "PRE!".
    // codeLength covers the whole image, while codeOffset already points past the skipped 65536
    // bytes.
    QTest::newRow("code image of 65537 bytes")
        << firmwareFile({ codePackage(1) }) << FirmwareCheck::Ok << QStringList { "02 pkg" } << QStringList()
        << QVector<quint32> { 65537, 14 + 65536, 0x5A, 0, 0, 0 };
    QTest::newRow("boot length unset, later packages not walked")
        << firmwareFile({ codePackage(1, 0x5A, 0xFFFFFFFF), package(1, "x") })
        << FirmwareCheck::BootLengthUnset << QStringList { "boot_code_len error" } << QStringList { "01 pkg" }
        << zero;
    // The constant data starts at 34: file header 5, packages of 8, 5 and 7 bytes, then 5 of
    // package header and 4 for the word.
    QTest::newRow("other types skipped by their length")
        << firmwareFile({ package(1, "abc"), package(3, ""), package(7, "zz"), constPackage(0xA1B2C3D4, 10) })
        << FirmwareCheck::Ok << QStringList { "01 pkg", "03 pkg", "other pkg", "04 pkg" } << QStringList()
        << QVector<quint32> { 0, 0, 0, 10, 34, 0xA1B2C3D4 };
    // The first package takes 5 + 4 + 65537 = 65546 bytes. With the file header that is 65551, and
    // 9 more bytes lead to the second image at 65560.
    QTest::newRow("second code package replaces the first")
        << firmwareFile({ codePackage(1, 0x11), codePackage(2, 0x22) }) << FirmwareCheck::Ok << QStringList()
        << QStringList() << QVector<quint32> { 65538, 65560 + 65536, 0x22, 0, 0, 0 };
    QTest::newRow("empty constant data")
        << firmwareFile({ constPackage(7, 0) }) << FirmwareCheck::Ok << QStringList { "04 pkg" }
        << QStringList() << QVector<quint32> { 0, 0, 0, 0, 14, 7 };

    const QStringList bad { "pkg error" };
    QTest::newRow("magic only") << QByteArray("QZK\x12") << FirmwareCheck::Malformed << bad << QStringList()
                                << zero;
    QTest::newRow("count past the end")
        << firmwareFile({ package(1, "a") }, 2) << FirmwareCheck::Malformed << bad << QStringList() << zero;
    // Three bytes where type and length need five.
    QTest::newRow("package header cut short") << firmwareFile({ QByteArray("\x01\x02\x00", 3) }, 1)
                                              << FirmwareCheck::Malformed << bad << QStringList() << zero;
    QTest::newRow("length past the end") << firmwareFile({ QByteArray(1, '\x01') + le32(100) + "abc" }, 1)
                                         << FirmwareCheck::Malformed << bad << QStringList() << zero;
    // Added to a 32-bit position of 10, this length would wrap round to 9 and seem to fit. It has
    // to be refused all the same.
    QTest::newRow("length 0xFFFFFFFF")
        << firmwareFile({ QByteArray(1, '\x04') + le32(0xFFFFFFFF) + "abcd" }, 1) << FirmwareCheck::Malformed
        << bad << QStringList() << zero;
    QTest::newRow("code package under 4 bytes")
        << firmwareFile({ package(2, "ab") }) << FirmwareCheck::Malformed << bad << QStringList() << zero;
    // The tag is at 0xFF, so an image needs at least 0x100 bytes; this one is a byte short. It
    // counts as malformed, not as a code image that is too short.
    QTest::newRow("code image without its tag byte")
        << firmwareFile({ package(2, QByteArray("PRE!") + QByteArray(0xFF, '\x01')) })
        << FirmwareCheck::Malformed << bad << QStringList() << zero;
    QTest::newRow("constant package under 4 bytes")
        << firmwareFile({ package(4, "ab") }) << FirmwareCheck::Malformed << bad << QStringList() << zero;
}

void TestFirmwareFile::check()
{
    QFETCH(QByteArray, file);
    QFETCH(FirmwareCheck, expected);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, notLogged);
    QFETCH(QVector<quint32>, layout);

    FirmwareLayout found;
    found.codeLength = 99; // a failed check must not leave partial values behind
    LogCapture capture;
    QCOMPARE(checkFirmware(file, &found), expected);
    // contains() matches whole lines, so the expected text has to be the complete message.
    for (const QString& line : logged)
        QVERIFY2(capture.contains(line), qPrintable(line));
    for (const QString& line : notLogged)
        QVERIFY2(!capture.contains(line), qPrintable(line));
    // The order must be that of the layout column in check_data().
    const QVector<quint32> actual { found.codeLength, found.codeOffset, found.codeTag, found.constLength,
        found.constOffset, found.constWord };
    QCOMPARE(actual, layout);
}

void TestFirmwareFile::pageReadsZeroPastImage()
{
    QByteArray image(5000, '\x01');
    QCOMPARE(firmwarePage(image, 0), QByteArray(kFirmwarePageBytes, '\x01'));
    // 5000 - 4096 leaves 904 bytes of the image, and 3192 zeros fill up the page.
    QCOMPARE(firmwarePage(image, 4096), QByteArray(904, '\x01') + QByteArray(3192, '\0'));
    // This offset would be -4096 as a signed int, and its page end wraps to 0 in 32 bits. Neither
    // may lead back into the image.
    QCOMPARE(firmwarePage(image, 0xFFFFF000u), QByteArray(kFirmwarePageBytes, '\0'));
}

QTEST_GUILESS_MAIN(TestFirmwareFile)
#include "test_firmware_file.moc"
