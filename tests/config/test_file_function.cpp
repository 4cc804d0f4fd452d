/*
 * Runs the file helpers against real folder trees and checks both their results and what is left
 * on disk. Each file test builds its tree in a temporary folder of its own, so these tests do not
 * depend on one another. The two save tests provoke failures from outside, one through folder
 * permissions in a child process and one through a file-size limit. The last test uses the
 * process-wide GlobalConfig instead, whose values outlive the test that sets them.
 */
#include "config/FileFunction.h"
#include "config/GlobalConfig.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Creates the parent folders first, so a test can lay out a tree by naming its files alone. A
// failed QVERIFY returns from this helper only; the calling test is marked failed but runs on.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Sorted, so comparisons do not depend on listing order. Repeated names are kept, which lets a
// file visited twice show up.
QStringList names(const QFileInfoList& list)
{
    QStringList out;
    for (const QFileInfo& info : list)
        out << info.fileName();
    out.sort();
    return out;
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// against content that is not empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs body in a child process and returns its exit status (-1: it did not
// exit). Permission bits do not bind root, so the child gives up root first
// (77: it could not).
int inChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(77);
        // _exit skips the exit handlers and stream flushing inherited from the parent, which would
        // otherwise run in both processes.
        _exit(body());
    }
    int status = 0;
    // The checks run in this order because status means something only once waitpid has collected
    // this child. A child killed by a signal also gives -1.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class TestFileFunction : public QObject
{
    Q_OBJECT
private slots:
    void makeFolderReportsItsResult()
    {
        QTemporaryDir tmp;
        const QString nested = tmp.filePath("a/b/c");
        QVERIFY(FileFunction::makeFolder(nested));
        QVERIFY(QFileInfo(nested).isDir());
        QVERIFY(FileFunction::makeFolder(nested)); // already there
        writeFile(tmp.filePath("plain"));
        // A plain file stands where a parent folder would be needed, so the path cannot be
        // created.
        QVERIFY(!FileFunction::makeFolder(tmp.filePath("plain/sub")));
    }

    void copyFileToFolder_data()
    {
        QTest::addColumn<bool>("trailingSeparator");
        QTest::newRow("with separator") << true;
        QTest::newRow("without separator") << false;
    }
    void copyFileToFolder()
    {
        QFETCH(bool, trailingSeparator);
        QTemporaryDir tmp;
        writeFile(tmp.filePath("a/x.txt"), "source");
        QDir(tmp.path()).mkpath("b");
        const QString folder = tmp.filePath("b") + (trailingSeparator ? "/" : "");
        QVERIFY(FileFunction::copyFileToFolder(tmp.filePath("a/x.txt"), folder));
        QVERIFY(QFile::exists(tmp.filePath("b/x.txt")));
        // "bx.txt" is what joining the folder and file name without a separator would produce.
        QVERIFY(!QFile::exists(tmp.filePath("bx.txt")));
        QVERIFY(FileFunction::fileExistsInFolder("x.txt", folder));
        QVERIFY(!FileFunction::fileExistsInFolder("y.txt", folder));

        // An existing target is kept.
        writeFile(tmp.filePath("c/x.txt"), "kept");
        QVERIFY(!FileFunction::copyFileToFolder(tmp.filePath("a/x.txt"), tmp.filePath("c")));
        QFile kept(tmp.filePath("c/x.txt"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));

        QVERIFY(!FileFunction::copyFileToFolder(tmp.filePath("a/missing.txt"), folder));
    }

    void listings()
    {
        QTemporaryDir tmp;
        // The marker shows whether a listing touches the caller's list: a missing folder fails and
        // an empty one succeeds, yet both leave the size at 1.
        QFileInfoList list { QFileInfo("marker") };
        QVERIFY(!FileFunction::listSubfolders(tmp.filePath("missing"), list));
        QVERIFY(!FileFunction::listFilesRecursive(tmp.filePath("missing"), list));
        QCOMPARE(list.size(), 1);
        QDir(tmp.path()).mkpath("empty");
        QVERIFY(FileFunction::listSubfolders(tmp.filePath("empty"), list));
        QCOMPARE(list.size(), 1);

        writeFile(tmp.filePath("tree/top.txt"));
        writeFile(tmp.filePath("tree/d1/mid.txt"));
        writeFile(tmp.filePath("tree/d1/d2/deep.txt"));
        QDir(tmp.path()).mkpath("tree/d3");
        // A link back up the tree must not make the walk endless.
        QVERIFY(QFile::link(tmp.filePath("tree"), tmp.filePath("tree/d1/loop")));

        QFileInfoList folders;
        QVERIFY(FileFunction::listSubfolders(tmp.filePath("tree"), folders));
        // Direct children only: d2 lies one level further down and is not listed.
        QCOMPARE(names(folders), (QStringList { "d1", "d3" }));
        QFileInfoList files;
        QVERIFY(FileFunction::listFilesRecursive(tmp.filePath("tree"), files));
        // Each file appears once and the link itself is not listed. Following the link would reach
        // top.txt a second time.
        QCOMPARE(names(files), (QStringList { "deep.txt", "mid.txt", "top.txt" }));
    }

    void removeFolderRemovesOnlyItsTarget()
    {
        QTemporaryDir tmp;
        writeFile(tmp.filePath("outside/keep.txt"));
        writeFile(tmp.filePath("t/a/b/file.txt"));
        // Default directory listings skip hidden files; one left behind would keep the folder from
        // being removed.
        writeFile(tmp.filePath("t/a/b/.hidden"));
        writeFile(tmp.filePath("t/a/b/sub/deeper.txt"));
        QVERIFY(QFile::link(tmp.filePath("outside"), tmp.filePath("t/a/b/dirLink")));
        QVERIFY(QFile::link(tmp.filePath("outside/keep.txt"), tmp.filePath("t/a/b/fileLink")));
        // QFile::exists() follows links and reports false for this one, so a removal relying on it
        // would leave the link behind.
        QVERIFY(QFile::link(tmp.filePath("nowhere"), tmp.filePath("t/a/b/dangling")));

        QVERIFY(FileFunction::removeFolder(tmp.filePath("t/a/b")));
        QVERIFY(!QFileInfo::exists(tmp.filePath("t/a/b")));
        QVERIFY(QFileInfo(tmp.filePath("t/a")).isDir()); // parents stay
        QVERIFY(QFile::exists(tmp.filePath("outside/keep.txt")));

        // A target that is itself a link: the link goes, its folder stays.
        QVERIFY(QFile::link(tmp.filePath("outside"), tmp.filePath("t/link")));
        QVERIFY(FileFunction::removeFolder(tmp.filePath("t/link")));
        QVERIFY(!QFileInfo(tmp.filePath("t/link")).isSymLink());
        QVERIFY(QFile::exists(tmp.filePath("outside/keep.txt")));
    }

    void removeFolderEdgeCases()
    {
        QTemporaryDir tmp;
        // Qt takes an empty path as the current directory, so accepting it could delete the wrong
        // tree.
        QVERIFY(!FileFunction::removeFolder(QString()));
        // A folder that is already absent counts as removed.
        QVERIFY(FileFunction::removeFolder(tmp.filePath("missing")));
        writeFile(tmp.filePath("plain.txt"));
        QVERIFY(!FileFunction::removeFolder(tmp.filePath("plain.txt")));
        QVERIFY(QFile::exists(tmp.filePath("plain.txt")));
    }

    // A file the user may write, in a folder the user may not: nothing can
    // be made beside it, so it is written in place.
    void savesOverAWritableFileInALockedFolder()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString folder = tmp.filePath(QStringLiteral("locked"));
        const QString path = QDir(folder).filePath(QStringLiteral("mode.dat"));
        writeFile(path, QByteArray(2863, 'o'));
        // The child may run as another user, who needs read and search rights on the temporary
        // folder to reach the file inside it.
        QVERIFY(QFile::setPermissions(tmp.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(
            path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
        // Done after the file is written, since no entry can be added once the write right is
        // gone. Opening an existing file needs only the search right here.
        QVERIFY(QFile::setPermissions(
            folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        const QByteArray image(2863, 'n');
        // Exit codes tell the outcomes apart: 0 saved, 1 the save failed, 2 the folder was not
        // closed after all, 77 root could not be given up.
        const int status = inChild([&] {
            // The folder really is closed to this user: a file written beside
            // the target cannot be made.
            QSaveFile strict(path);
            if (strict.open(QIODevice::WriteOnly))
                return 2;
            return FileFunction::writeWhole(path, image.constData(), image.size()) ? 0 : 1;
        });
        // Restored before the checks, because a failing check returns at once and the temporary
        // folder could then not be cleaned up.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (status == 77)
            QSKIP("running as root, and giving up root for the child failed");
        QCOMPARE(status, 0);
        QCOMPARE(readAll(path), image);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("mode.dat") });
    }

    // Where the folder may be written, a save cut short (here by a file-size
    // limit, which binds root too) leaves the earlier file whole.
    void saveCutShortLeavesTheFileAsItWas()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString path = tmp.filePath(QStringLiteral("mode.dat"));
        // Old and new content have the same length but differ in each byte, so a partly replaced
        // file cannot pass for either.
        const QByteArray before(2863, 'o');
        writeFile(path, before);
        const QByteArray image(2863, 'n');
        {
            // 1000 is less than the 2863 bytes to be saved, so the write fails part way. The block
            // ends the limit before the second save.
            const FileSizeLimit limit(1000);
            QVERIFY(limit.active());
            QVERIFY(!FileFunction::writeWhole(path, image.constData(), image.size()));
        }
        QCOMPARE(readAll(path), before);
        // The failed save must not leave a partial file beside the target either.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList { QStringLiteral("mode.dat") });
        // And without the limit it is saved whole.
        QVERIFY(FileFunction::writeWhole(path, image.constData(), image.size()));
        QCOMPARE(readAll(path), image);
    }

    void globalConfigHoldsBothSettings()
    {
        GlobalConfig* config = GlobalConfig::instance();
        QCOMPARE(GlobalConfig::instance(), config);
        // Holds only while nothing earlier in this process has set either value.
        QVERIFY(config->firstSetting().isEmpty() && config->secondSetting().isEmpty());
        config->setFirstSetting("one");
        config->setSecondSetting("two");
        QCOMPARE(GlobalConfig::instance()->firstSetting(), QString("one"));
        QCOMPARE(GlobalConfig::instance()->secondSetting(), QString("two"));
    }
};

QTEST_GUILESS_MAIN(TestFileFunction)
#include "test_file_function.moc"
