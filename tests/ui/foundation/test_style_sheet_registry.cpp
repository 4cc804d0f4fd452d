/*
 * These tests check the global map from key to style sheet text and the helpers that put those
 * sheets on widgets. init() empties the map before each test function and data row, so each test
 * loads or inserts what it needs. The first tests cover the built-in sheets: their keys, whether
 * Qt can parse them and whether their pictures exist. Others point loadStyleSheetFolders() at
 * temporary folders to fix the rules for file names, order and overwriting. The last ones check
 * when applyStyleSheet() sets, skips or drops a widget's own sheet, and how shareStyleSheets()
 * lets a panel carry it instead.
 */
#include "tests/support/EventCount.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace
{

// Every key the resource set carries, by folder; nothing else may appear.
const QStringList kSheetKeys = {
    "WidgetMain",
    "WidgetCarCircle_OFF",
    "WidgetCarCircle_ON",
    "WidgetCarDelayPic",
    "WidgetCarDist_OFF",
    "WidgetCarDist_ON",
    "WidgetCarLabelCar",
    "WidgetCarLabelText",
    "WidgetCarLineEdit",
    "WidgetChannelButton_LINK",
    "WidgetChannelButton_OFF",
    "WidgetChannelButton_ON",
    "WidgetChannelButtondB_OFF",
    "WidgetChannelButtondB_ON",
    "WidgetChannelLabelText",
    "WidgetChannelLineEdit",
    "WidgetChannelLink_OFF",
    "WidgetChannelLink_ON",
    "WidgetChannelMute",
    "WidgetChannelMute_OFF",
    "WidgetChannelSlider",
    "WidgetChannelSlider_ON",
    "WidgetConnectButton_OFF",
    "WidgetConnectButton_ON",
    "WidgetConnectCombox",
    "WidgetConnectFunc_OFF",
    "WidgetConnectFunc_ON",
    "WidgetConnectLabelText",
    "WidgetDlgBridgeLink_OFF",
    "WidgetDlgBridgeLink_ON",
    "WidgetDlgButton",
    "WidgetDlgClose",
    "WidgetDlgLineEdit",
    "WidgetDlgMain",
    "WidgetDlgModeButton",
    "WidgetDlgMode_OFF",
    "WidgetDlgMode_ON",
    "WidgetDlgNoise_OFF",
    "WidgetDlgNoise_ON",
    "WidgetDlgResetLabel",
    "WidgetDlgTextWarn",
    "WidgetDlgTitle",
    "WidgetMainValumeLabelText",
    "WidgetMainValumeLineEdit",
    "WidgetMainValumeMute",
    "WidgetMainValumeMute_OFF",
    "WidgetMainValumeSlider",
    "WidgetMainValumeSlider_ON",
    "WidgetNQGFDot_OFF",
    "WidgetNQGFDot_ON",
    "WidgetNQGFLabel",
    "WidgetNQGFLineEdit",
    "WidgetNQGFMain",
    "WidgetNQGFPass_OFF",
    "WidgetNQGFPass_ON",
    "WidgetNQGFReset",
    "WidgetNQGFSlider",
    "WidgetNQGFSlider_ON",
    "WidgetPassLabelText",
    "WidgetPassLineEdit",
    "WidgetPassPushButtonL",
    "WidgetPassPushButtonR",
    "WidgetPassSlider",
    "WidgetPassSlider_ON",
    "WidgetPassSlope_OFF",
    "WidgetPassSlope_ON",
    "LineEditRouteEnable_on",
    "PushButtonRouteItem_off",
    "PushButtonRouteItem_on",
    "WidgetRouteButton",
    "WidgetRouteInputItem_1",
    "WidgetRouteInputItem_2",
    "WidgetRouteLineEdit_OFF",
    "WidgetRouteLineEdit_ON",
    "WidgetRouteMain",
    "WidgetRouteReset",
    "WidgetTitleBig",
    "WidgetTitleButton",
    "WidgetTitleChoose_OFF",
    "WidgetTitleChoose_ON",
    "WidgetTitleClose",
    "WidgetTitleConnect",
    "WidgetTitleDisconnect",
    "WidgetTitleLabel",
    "WidgetTitleLabel_OFF",
    "WidgetTitleLabel_ON",
    "WidgetTitleLogo",
    "WidgetTitleMenu",
    "WidgetTitleRoute_OFF",
    "WidgetTitleRoute_ON",
    "WidgetTitleSmall",
    "styleLabelWarn", // the title bar's tip line, legible on the dark bar
    "WidgetTopBalanceLine",
    "WidgetTopBalancePic",
    "WidgetTopButtonEQ",
    "WidgetTopButtonEQ_ON",
    "WidgetTopButtonQL",
    "WidgetTopButtonQR",
    "WidgetTopCurve_OFF",
    "WidgetTopCurve_ON",
    "QComboBoxUniversal",
    "QFrameLineUniversal",
    "QLabelUniversal",
    "QPushButtonUniversal",
};

// Global because a Qt message handler is a plain function and cannot capture a local list. It
// keeps growing, so a test clears it before installing the handler.
QStringList g_messages;

// While installed, this replaces the normal output, so the recorded messages are not printed. Info
// messages are dropped.
void captureMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtWarningMsg || type == QtCriticalMsg)
        g_messages << message;
}

// The templates are set only after their placeholders are filled.
QString filledSheet(const QString& key)
{
    // value() leaves the map unchanged when a key is absent, whereas operator[] would insert it.
    const QString text = styleSheetMap.value(key);
    // The label template takes font size, colour and weight in this order; the two below take a
    // single colour.
    if (key == "QLabelUniversal")
        return text.arg("14px", "#D4AD2E", "500");
    if (key == "QFrameLineUniversal" || key == "QPushButtonUniversal")
        return text.arg("rgba(43,65,91,1)");
    return text;
}

// A failing check returns from this helper only, and the calling test goes on. The file is closed
// when the helper ends, so its bytes are on disk before the loader reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

class TestStyleSheetRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init() { styleSheetMap.clear(); }

    void loadsExactlyTheResourceKeys()
    {
        loadStyleSheets();
        QStringList expected = kSheetKeys;
        // The list is ordered by folder, so both sides are sorted before they are compared.
        expected.sort();
        QStringList actual = styleSheetMap.keys();
        actual.sort();
        QCOMPARE(actual, expected);
        // The fixed number catches an entry removed from the list and the resources together.
        // keysWithoutSheetGiveTheEmptyStyle() builds on the same number.
        QCOMPARE(actual.size(), 104);
        for (const QString& key : kSheetKeys)
            QVERIFY2(!styleSheetMap.value(key).trimmed().isEmpty(), qPrintable(key));
    }

    void everySheetParses_data()
    {
        QTest::addColumn<QString>("key");
        // The rows come from the fixed list, because the map is loaded only inside the test
        // function, after init() has cleared it.
        for (const QString& key : kSheetKeys)
            QTest::newRow(qPrintable(key)) << key;
    }

    void everySheetParses()
    {
        QFETCH(QString, key);
        loadStyleSheets();
        const QString sheet = filledSheet(key);
        // A percent sign followed by a digit means that filledSheet() left a placeholder unfilled.
        QVERIFY(!sheet.contains(QRegularExpression("%\\d")));

        g_messages.clear();
        // Qt reports a malformed sheet only as a warning, so the messages have to be captured to
        // notice it. ensurePolished() makes Qt apply the sheet without showing the widget.
        const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
        QWidget widget;
        widget.setStyleSheet(sheet);
        widget.ensurePolished();
        // Restored before the checks, since a failing QVERIFY2 returns at once and would leave the
        // capturing handler installed for later tests.
        qInstallMessageHandler(previous);
        for (const QString& message : qAsConst(g_messages))
            QVERIFY2(!message.contains("Could not parse"), qPrintable(key + ": " + message));
    }

    void everyImageOfTheThemeExists()
    {
        loadStyleSheets();
        // Captures the path between the brackets of url(...), for unquoted paths below :/res/img/.
        const QRegularExpression url(R"(url\((:/res/img/[^)]+)\))");
        int themeImages = 0;
        for (auto it = styleSheetMap.cbegin(); it != styleSheetMap.cend(); ++it) {
            auto matches = url.globalMatch(it.value());
            while (matches.hasNext()) {
                const QString path = matches.next().captured(1);
                if (path.startsWith(":/res/img/ZK3RW8/")) {
                    // That folder is left out of the resources on purpose.
                    QVERIFY2(!QFile::exists(path), qPrintable(path));
                    continue;
                }
                ++themeImages;
                QVERIFY2(path.startsWith(":/res/img/K905_R460_PC/"), qPrintable(it.key() + ": " + path));
                // Decoding the picture catches a damaged file as well as a missing one.
                QVERIFY2(!QImage(path).isNull(), qPrintable(it.key() + ": " + path));
            }
        }
        // Guards against an expression that no longer matches: the loop would then check nothing
        // and still pass.
        QVERIFY(themeImages > 100);
        // These sheets are known to name the folder that is left out, which shows that the branch
        // skipping it is really taken.
        for (const char* key : { "WidgetConnectButton_OFF", "WidgetConnectButton_ON", "WidgetConnectCombox" })
            QVERIFY2(styleSheetMap.value(key).contains(":/res/img/ZK3RW8/"), key);
    }

    // Checks that each key holds its own look. Two sheets with swapped contents, such as those for
    // connect and disconnect, would still pass the key and parse tests.
    void namedLooks()
    {
        loadStyleSheets();
        QVERIFY(styleSheetMap["WidgetMain"].contains("TQ817_MainWindow"));
        for (const char* key : { "WidgetTitleConnect", "WidgetTitleDisconnect" }) {
            QVERIFY(styleSheetMap[key].contains("PushButtonConnect:disabled"));
            QVERIFY(styleSheetMap[key].contains("no_but.png"));
        }
        QVERIFY(styleSheetMap["WidgetTitleConnect"].contains("connected_but.png"));
        QVERIFY(styleSheetMap["WidgetTitleDisconnect"].contains("ununited_but.png"));
        QVERIFY(styleSheetMap["WidgetDlgMain"].contains("rgba(48,52,62,1)"));
        // This selector matches on the widget's CheckVal property, so the look depends on the
        // property name and on the value "1".
        QVERIFY(styleSheetMap["WidgetRouteButton"].contains("[CheckVal=\"1\"]"));
        QVERIFY(styleSheetMap["QComboBoxUniversal"].contains("QAbstractItemView"));
    }

    void byteOrderMarkIsNotPartOfTheText()
    {
        QFile raw(":/res/qss/K905_R460_PC/WidgetsUniversal/QComboBoxUniversal.qss");
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // Proves that the file really starts with the mark. Without this, a file saved without one
        // would make the check below pass for nothing.
        QVERIFY(raw.readAll().startsWith("\xEF\xBB\xBF"));
        loadStyleSheets();
        QVERIFY(styleSheetMap["QComboBoxUniversal"].startsWith("Combobox"));
    }

    void templatesTakeTheirValues()
    {
        loadStyleSheets();
        const QString label = styleSheetMap["QLabelUniversal"].arg("14px", "#D4AD2E", "500");
        QVERIFY(label.contains("font-size: 14px"));
        QVERIFY(label.contains("color: #D4AD2E"));
        QVERIFY(label.contains("font-weight: 500"));
        const QString frame = styleSheetMap["QFrameLineUniversal"].arg("#2B415B");
        QVERIFY(frame.contains("QFrame") && frame.contains("background-color: #2B415B"));
        const QString button = styleSheetMap["QPushButtonUniversal"].arg("#2B415B");
        QVERIFY(button.contains("PushButtonSwitch"));
        // One argument fills both places, background and border, because arg() replaces every
        // occurrence of the placeholder.
        QVERIFY(button.contains("background-color: #2B415B") && button.contains("solid #2B415B"));
        QVERIFY(!button.contains("%1"));
    }

    void foldersAreReadByTheRules()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        writeFile(root + "/a/One.qss", "from a");
        writeFile(root + "/B/One.qss", "from B"); // name order ignores case: a, B
        // The key is the file name up to its first dot, so this one becomes "Two", not "Two.part".
        writeFile(root + "/a/Two.part.qss", "double dot");
        // The length is given because the text contains a zero byte: 6 + 1 + 5 = 12. The loader
        // keeps only what comes before that byte.
        writeFile(root + "/a/Zero.qss", QByteArray("before\0after", 12));
        // The escape \xBF ends here because Q is not a hex digit. Text starting with a letter from
        // A to F would be read as part of it.
        writeFile(root + "/a/Bom.qss", "\xEF\xBB\xBFQLabel { color: red; }");
        writeFile(root + "/a/Empty.qss", QByteArray());
        // Both names shorten to the key "Dup"; the file later in name order overwrites the earlier
        // one.
        writeFile(root + "/a/Dup.a.qss", "first");
        writeFile(root + "/a/Dup.b.qss", "second");
        writeFile(root + "/a/plain", "no extension");
        writeFile(root + "/a/Text.qss", QString::fromUtf8("QLabel { font-family: \"微软雅黑\"; }").toUtf8());
        // Only files directly inside a first-level folder are read. This one lies a level too
        // deep, and Top.qss below lies a level too high.
        writeFile(root + "/a/deep/Deeper.qss", "too deep");
        writeFile(root + "/Top.qss", "root file");

        loadStyleSheetFolders(root);

        // Folder B is read after a, so its text replaces the earlier one under the same key.
        QCOMPARE(styleSheetMap.value("One"), QString("from B"));
        QCOMPARE(styleSheetMap.value("Two"), QString("double dot"));
        QCOMPARE(styleSheetMap.value("Zero"), QString("before"));
        QCOMPARE(styleSheetMap.value("Bom"), QString("QLabel { color: red; }"));
        // An absent key also yields an empty string from value(), so contains() is needed to show
        // that the empty file was registered.
        QVERIFY(styleSheetMap.contains("Empty"));
        QCOMPARE(styleSheetMap.value("Empty"), QString());
        QCOMPARE(styleSheetMap.value("Dup"), QString("second"));
        QCOMPARE(styleSheetMap.value("plain"), QString("no extension"));
        QCOMPARE(styleSheetMap.value("Text"), QString::fromUtf8("QLabel { font-family: \"微软雅黑\"; }"));
        QVERIFY(!styleSheetMap.contains("Deeper"));
        QVERIFY(!styleSheetMap.contains("Top"));
        QVERIFY(!styleSheetMap.contains("Two.part"));
    }

    void missingFolderIsSkipped()
    {
        // Loading adds to the map and does not clear it, so this entry must survive a folder that
        // does not exist.
        styleSheetMap.insert("Kept", "x");
        loadStyleSheetFolders(QDir::tempPath() + "/no-such-style-folder-7f3a");
        QCOMPARE(styleSheetMap.keys(), QStringList { "Kept" });
    }

    void rootFilesWinAndAreLogged()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Puts an outdated text under a key that also belongs to a root file; loadStyleSheets()
        // must replace it.
        writeFile(dir.path() + "/sub/WidgetMain.qss", "stale");
        loadStyleSheetFolders(dir.path());
        QCOMPARE(styleSheetMap.value("WidgetMain"), QString("stale"));

        // Messages recorded by earlier tests would otherwise break the exact comparison below.
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
        loadStyleSheets();
        qInstallMessageHandler(previous);

        QVERIFY(styleSheetMap.value("WidgetMain").contains("TQ817_MainWindow"));
        // One debug line per root file, none for the sub-folders' files.
        QCOMPARE(g_messages, QStringList { "\"WidgetMain\" \":/res/qss/K905_R460_PC/WidgetMain.qss\"" });
    }

    void keysWithoutSheetGiveTheEmptyStyle_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key : { "QSlider", "Dialog", "Label", "Combox", "LineEditSystemPass",
                 "Slider_vertical", "PushButtonSwitchSolo_on", "WidgetChannelCombox", "WidgetCurveConfig",
                 "WidgetSoundSourceMain", "WidgetTitleCombox", "WidgetPassCombox" })
            QTest::newRow(key) << QString(key);
    }

    void keysWithoutSheetGiveTheEmptyStyle()
    {
        QFETCH(QString, key);
        loadStyleSheets();
        QVERIFY(!styleSheetMap.contains(key));
        QWidget widget;
        // Starts from a visible style, so the empty sheet set next has something to remove.
        widget.setStyleSheet("QWidget { color: red; }");
        // operator[] inserts an empty entry for an unknown key, which is why the map grows from
        // 104 to 105. The number holds for each row because init() empties the map in between.
        widget.setStyleSheet(styleSheetMap[key]);
        QCOMPARE(widget.styleSheet(), QString());
        QVERIFY(styleSheetMap.contains(key));
        QCOMPARE(styleSheetMap[key], QString());
        QCOMPARE(styleSheetMap.size(), 105);
    }

    // Setting the sheet a widget already has (an empty one too) leaves the
    // widget and its children alone; a different sheet restyles them.
    void applyingTheSameSheetRestylesNothing_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("empty") << QString();
        QTest::newRow("text") << QStringLiteral("QLabel { color: #102030; }");
    }

    void applyingTheSameSheetRestylesNothing()
    {
        QFETCH(QString, sheet);
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { background: #000000; }"));
        auto* panel = new QWidget(&window);
        applyStyleSheet(panel, sheet);
        auto* child = new QLabel(panel);
        child->setStyleSheet(QStringLiteral("QLabel { color: #405060; }"));
        // Polishing first gets the initial style changes out of the way, so the filter installed
        // below sees only those caused by the repeated calls.
        window.ensurePolished();
        child->ensurePolished();
        EventCount changes(QEvent::StyleChange);
        child->installEventFilter(&changes);

        // The child is watched because a new sheet on the panel would restyle it too, so the zero
        // below covers both calls.
        applyStyleSheet(panel, sheet);
        applyStyleSheet(child, child->styleSheet());
        QCOMPARE(changes.count, 0);
        QCOMPARE(panel->styleSheet(), sheet);

        // A different sheet must be noticed. This also proves that the filter works and that the
        // zero above means something.
        applyStyleSheet(child, QStringLiteral("QLabel { color: #708090; }"));
        QVERIFY(changes.count > 0);
        QCOMPARE(child->palette().color(QPalette::WindowText), QColor(0x70, 0x80, 0x90));
    }

    // A panel that shares a look carries it once: its children of that look
    // set no sheet and look as if they had set it; any other look, or a
    // sheet of its own between child and panel, stays the child's own.
    void sharedSheetIsCarriedOnceByThePanel()
    {
        const QString plain = QStringLiteral("QLabel { color: #102030; }");
        const QString lit = QStringLiteral("QLabel { color: #a0b0c0; }");
        const QString framed = QStringLiteral("QLabel { color: #405060; }");
        // shareStyleSheets() takes keys, so the look has to be in the map under a name first.
        styleSheetMap.insert(QStringLiteral("TestPlain"), plain);
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { background: #000000; }"));
        auto* panel = new QWidget(&window);
        // The second key has no sheet; sharing it must not disturb the first.
        shareStyleSheets(panel, { QStringLiteral("TestPlain"), QStringLiteral("TestMissing") });
        // The panel's own sheet is set after sharing and must be added to the shared look, not
        // replace it. Both texts are checked below.
        applyStyleSheet(panel, QStringLiteral("QWidget { border: none; }"));
        // The row has no sheet of its own, so the label inside it can still rely on the panel two
        // levels up.
        auto* row = new QWidget(panel);
        auto* label = new QLabel(row);
        auto* other = new QLabel(row);
        auto* boxed = new QWidget(panel);
        // This sheet lies closer to its label than the panel's and would colour it #405060. The
        // label inside therefore has to keep the plain look as its own sheet.
        applyStyleSheet(boxed, framed);
        auto* inBox = new QLabel(boxed);
        applyStyleSheet(label, plain);
        applyStyleSheet(other, lit);
        applyStyleSheet(inBox, plain);
        window.ensurePolished();

        const auto colour = [](QWidget* w) { return w->palette().color(QPalette::WindowText); };
        QVERIFY(panel->styleSheet().contains(plain));
        QVERIFY(panel->styleSheet().contains(QStringLiteral("border: none")));
        // The label carries no sheet, yet shows #102030, which it gets from the panel.
        QCOMPARE(label->styleSheet(), QString());
        QCOMPARE(colour(label), QColor(0x10, 0x20, 0x30));
        QCOMPARE(other->styleSheet(), lit);
        QCOMPARE(colour(other), QColor(0xa0, 0xb0, 0xc0));
        QCOMPARE(inBox->styleSheet(), plain);
        QCOMPARE(colour(inBox), QColor(0x10, 0x20, 0x30));

        // A swap back to the shared look drops the own sheet again.
        applyStyleSheet(other, plain);
        QCOMPARE(other->styleSheet(), QString());
        QCOMPARE(colour(other), QColor(0x10, 0x20, 0x30));
        // The opposite change: a label that relied on the panel takes a different look and must
        // show it.
        applyStyleSheet(label, lit);
        QCOMPARE(colour(label), QColor(0xa0, 0xb0, 0xc0));
        styleSheetMap.remove(QStringLiteral("TestPlain"));
        styleSheetMap.remove(QStringLiteral("TestMissing"));
    }

    // A later share adds its look to those the panel carries, even where a
    // child was polished under the panel's earlier sheet; a share of a look
    // it carries already changes nothing.
    void laterShareAddsToThePanel()
    {
        const QString plain = QStringLiteral("QLabel { color: #102030; }");
        // The #named selector is more specific than plain QLabel, so inside the panel's combined
        // sheet it wins for the label of that name and leaves the other one alone.
        const QString named = QStringLiteral("QLabel#named { color: #a0b0c0; }");
        styleSheetMap.insert(QStringLiteral("TestPlain"), plain);
        styleSheetMap.insert(QStringLiteral("TestNamed"), named);
        QWidget panel;
        shareStyleSheets(&panel, { QStringLiteral("TestPlain") });
        auto* early = new QLabel(&panel);
        applyStyleSheet(early, plain);
        // Polishing now makes Qt settle this label's style under the first sheet, before the
        // second share changes the panel.
        early->ensurePolished();

        auto* later = new QLabel(&panel);
        // The name is set before the look is applied, because the selector can only match a label
        // that already bears it.
        later->setObjectName(QStringLiteral("named"));
        shareStyleSheets(&panel, { QStringLiteral("TestNamed") });
        applyStyleSheet(later, named);
        const QString carried = panel.styleSheet();
        // Both looks are carried already and are given in the opposite order; the panel's text
        // must stay identical, with nothing appended or rearranged.
        shareStyleSheets(&panel, { QStringLiteral("TestNamed"), QStringLiteral("TestPlain") });
        QCOMPARE(panel.styleSheet(), carried);
        panel.ensurePolished();

        const auto colour = [](QWidget* w) { return w->palette().color(QPalette::WindowText); };
        QCOMPARE(later->styleSheet(), QString());
        QCOMPARE(colour(later), QColor(0xa0, 0xb0, 0xc0));
        // The early label still relies on the panel and keeps #102030, so the added look has not
        // displaced the first.
        QCOMPARE(early->styleSheet(), QString());
        QCOMPARE(colour(early), QColor(0x10, 0x20, 0x30));
        styleSheetMap.remove(QStringLiteral("TestPlain"));
        styleSheetMap.remove(QStringLiteral("TestNamed"));
    }
};

QTEST_MAIN(TestStyleSheetRegistry)
#include "test_style_sheet_registry.moc"
