// Every folder includes only what doc/architecture.md's folder table says it
// may: the table is read from the document, and each source's
// `#include "..."` lines from the tree.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

namespace
{

// What one table line grants. A line may name several folders, which then share the row and its
// order. A default row has order 0 and grants nothing.
struct FolderRow {
    int order = 0; // row number: a folder may include only rows after its own
    bool anyFolder = false; // "every folder"
    QStringList mayInclude; // folders, each ending in '/'
    // Compared with the whole include path, so each is written with its folder, as in
    // ui/foundation/ThemeBackground.h.
    QStringList mayIncludeHeaders; // single headers of a folder not named whole
};

using FolderTable = QMap<QString, FolderRow>; // folder ("ui/shell/") -> row

// The texts between pairs of backticks, in order and without the marks: "`log/` and `ui/`" gives
// log/ and ui/.
QStringList backticked(const QString& cell)
{
    QStringList out;
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    for (auto it = code.globalMatch(cell); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
}

FolderTable readTable(const QString& markdown)
{
    FolderTable table;
    // Without the heading the table stays empty, which the tests catch by asking for a folder, a
    // number of rows or a number of scanned files.
    const int from = markdown.indexOf(QLatin1String("## Folders"));
    if (from < 0)
        return table;
    int order = 0;
    for (const QString& line : markdown.mid(from).split(QLatin1Char('\n'))) {
        // The split begins at the heading itself, so that line must not end the loop; the next
        // second-level heading does. A "### " line does not, as its third character is no space.
        if (line.startsWith(QLatin1String("## ")) && !line.startsWith(QLatin1String("## Folders")))
            break;
        // Only lines whose first cell opens with a backtick are rows; this passes over the column
        // titles and the dashes below them.
        if (!line.startsWith(QLatin1String("| `")))
            continue;
        const QStringList cells = line.split(QLatin1Char('|'));
        // The leading bar makes cells[0] empty, so the columns start at 1. "| a | b | c |" splits
        // into five pieces, the fewest that a row of three columns can give.
        if (cells.size() < 5)
            continue;
        FolderRow row;
        row.order = ++order;
        row.anyFolder = cells[3].contains(QLatin1String("every folder"));
        // A folder written right after "only" is not granted whole. The pattern leaves out the
        // closing backtick, so "only `ui/foundation/X.h`" also withholds ui/foundation/ if the
        // same cell names it, while the header itself is still granted.
        for (const QString& name : backticked(cells[3])) {
            if (name.endsWith(QLatin1String(".h")))
                row.mayIncludeHeaders.append(name);
            else if (name.endsWith(QLatin1Char('/'))
                && !cells[3].contains(QStringLiteral("only `%1").arg(name)))
                row.mayInclude.append(name);
        }
        // The closing slash matters to folderOf, which compares prefixes: a key "log" would also
        // claim logger/X.h.
        for (const QString& folder : backticked(cells[1]))
            table.insert(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'), row);
    }
    return table;
}

// The table's folder that holds path ("ui/shell/X.h" -> "ui/shell/"), or
// an empty string.
QString folderOf(const FolderTable& table, const QString& path)
{
    QString best;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (path.startsWith(it.key()) && it.key().size() > best.size())
            best = it.key();
    return best;
}

// What is wrong with folder including each of includes.
QStringList violations(const FolderTable& table, const QString& folder, const QStringList& includes)
{
    QStringList out;
    // An unknown folder gets the default row, which lets it include only itself; callers therefore
    // pass folders that are in the table.
    const FolderRow row = table.value(folder);
    for (const QString& include : includes) {
        if (!include.contains(QLatin1Char('/')))
            continue; // beside the source, or a moc file
        const QString target = folderOf(table, include);
        // Tested before the grants, so even a row with "every folder" is reported for a path
        // outside the table.
        if (target.isEmpty())
            out.append(
                QStringLiteral("%1 includes %2, which is in no folder of the table").arg(folder, include));
        else if (target != folder && !row.anyFolder && !row.mayInclude.contains(target)
            && !row.mayIncludeHeaders.contains(include))
            out.append(QStringLiteral("%1 may not include %2").arg(folder, include));
    }
    return out;
}

QStringList includesOf(const QString& file)
{
    QFile source(file);
    // The text returned for an unreadable file contains a slash and matches no folder, so
    // violations() reports it and the file does not pass as one without includes.
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return { QStringLiteral("(unreadable %1)").arg(file) };
    QStringList out;
    // Matches quoted includes only; angle brackets and lines commented out with // do not count.
    // Conditional blocks are not evaluated, so includes for every platform are checked.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    for (const QString& line : QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = include.match(line);
        if (match.hasMatch())
            out.append(match.captured(1));
    }
    return out;
}

// Both the document and the sources are looked up under this root.
const QString kRoot = QStringLiteral(DSP_SOURCE_DIR);

FolderTable projectTable()
{
    QFile doc(kRoot + QStringLiteral("/doc/architecture.md"));
    if (!doc.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return readTable(QString::fromUtf8(doc.readAll()));
}

} // namespace

// The first two tests examine the document, by sample questions and by its order; the last two
// hold the source tree against it.
class TestFolderIncludes : public QObject
{
    Q_OBJECT

private slots:
    void tableSaysWhatIsAllowed_data();
    void tableSaysWhatIsAllowed();
    void tableOrdersTheFolders();
    void everySourceFolderIsInTheTable();
    void everyFolderKeepsToItsRow();
};

// These rows fix what the document must say, so a change to its table can call for a change here.
void TestFolderIncludes::tableSaysWhatIsAllowed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("include");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own folder") << "log/"
                                << "log/MsgHandlerWapper.h" << true;
    QTest::newRow("beside the source") << "log/"
                                       << "MsgHandlerWapper.h" << true;
    QTest::newRow("log holds no widgets") << "log/"
                                          << "ui/foundation/Dialog.h" << false;
    QTest::newRow("log window in the shell") << "ui/shell/"
                                             << "log/MsgHandlerWapper.h" << true;
    QTest::newRow("shell below the pages") << "ui/channels/"
                                           << "ui/shell/TQ817_MainWindow.h" << false;
    QTest::newRow("channels use the curve") << "ui/channels/"
                                            << "ui/curve/WidgetCurve.h" << true;
    QTest::newRow("curve not the channels") << "ui/curve/"
                                            << "ui/channels/WidgetTop_2.h" << false;
    QTest::newRow("only platform touches the OS") << "communication/"
                                                  << "platform/HidBackend.h" << true;
    QTest::newRow("platform includes no project folder") << "platform/"
                                                         << "config/GlobalXMLConfiguration.h" << false;
    QTest::newRow("app includes every folder") << "app/"
                                               << "simulator/SimulatedBackends.h" << true;
    QTest::newRow("no such folder") << "device/"
                                    << "nowhere/Thing.h" << false;
    // With the next row this shows a grant of a single header: one file of ui/foundation/ is
    // allowed, its neighbour is not.
    QTest::newRow("tools draw the window's background") << "tools/"
                                                        << "ui/foundation/ThemeBackground.h" << true;
    QTest::newRow("tools use no widget") << "tools/"
                                         << "ui/foundation/Widget.h" << false;
}

void TestFolderIncludes::tableSaysWhatIsAllowed()
{
    QFETCH(QString, folder);
    QFETCH(QString, include);
    QFETCH(bool, allowed);
    const FolderTable table = projectTable();
    // A folder without a row would get the default row, and the rows that expect a refusal would
    // pass for the wrong reason.
    QVERIFY(table.contains(folder));
    QCOMPARE(violations(table, folder, { include }).isEmpty(), allowed);
}

void TestFolderIncludes::tableOrdersTheFolders()
{
    const FolderTable table = projectTable();
    // An empty or badly parsed table would leave the loop below with nothing to check.
    QVERIFY2(table.size() >= 15, qPrintable(QStringList(table.keys()).join(' ')));
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        QStringList named = it->mayInclude;
        // A single header counts as its folder, so it too must come from a lower row.
        for (const QString& header : it->mayIncludeHeaders)
            named.append(folderOf(table, header));
        for (const QString& below : qAsConst(named)) {
            // Asked before the order: a missing folder has order 0 and would be reported as
            // standing above. A header in no folder gives an empty name and fails here too.
            QVERIFY2(table.contains(below), qPrintable(it.key() + QStringLiteral(" names ") + below));
            // Strictly greater, so a folder cannot name itself or one that shares its row, and the
            // named grants cannot form a cycle.
            QVERIFY2(table.value(below).order > it->order,
                qPrintable(
                    it.key() + QStringLiteral(" may include ") + below + QStringLiteral(", above it")));
        }
    }
}

void TestFolderIncludes::everySourceFolderIsInTheTable()
{
    const FolderTable table = projectTable();
    const QDir root(kRoot);
    QStringList missing;
    QDirIterator it(
        kRoot, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        // Paths are relative to the root, so this leaves out build trees and hidden folders at the
        // top level only.
        if (relative.startsWith(QLatin1String("build")) || relative.startsWith(QLatin1Char('.')))
            continue;
        // Keeps the slash: ui/shell/X.cpp gives ui/shell/. Each folder is listed once, however
        // many files it holds.
        const QString folder = relative.left(relative.lastIndexOf(QLatin1Char('/')) + 1);
        if (folderOf(table, relative).isEmpty() && !missing.contains(folder))
            missing.append(folder);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
}

void TestFolderIncludes::everyFolderKeepsToItsRow()
{
    const FolderTable table = projectTable();
    QStringList wrong;
    int scanned = 0;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // Such a row restricts nothing within the table, so its files are neither read nor
        // counted.
        if (it->anyFolder)
            continue;
        // The listing does not descend, so a nested folder with a row of its own is judged by that
        // row alone.
        const QDir folder(kRoot + QLatin1Char('/') + it.key());
        for (const QString& name :
            folder.entryList({ QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files)) {
            ++scanned;
            // A violation names only the folder and the include, so the file's name is put in
            // front.
            for (const QString& fault : violations(table, it.key(), includesOf(folder.filePath(name))))
                wrong.append(name + QStringLiteral(": ") + fault);
        }
    }
    // A wrong root would list no files and find no faults; the count keeps that from passing.
    QVERIFY(scanned > 100);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

// The tests only read files and compare strings, so no application object is needed.
QTEST_APPLESS_MAIN(TestFolderIncludes)
#include "test_folder_includes.moc"
