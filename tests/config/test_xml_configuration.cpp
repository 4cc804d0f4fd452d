/*
 * Loads XML into the one shared xmlConfiguration object and checks the device, interface, widget
 * and language records read back from it. The built-in file is loaded once before the tests, and
 * later loads add to those records instead of replacing them. Order therefore matters: Qt Test
 * runs the slots as declared, and the exact count of built-in records must be checked before other
 * tests load documents of their own. Failed loads are checked for leaving the stored records as
 * they were.
 */
#include "config/GlobalXMLConfiguration.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

namespace
{

constexpr const char* kBuiltIn = ":/res/xml/K905_460.xml";

QByteArray doc(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Configuration>") + body
        + QByteArray("</Configuration>");
}

// Builds a GUI section around the given widget elements.
QByteArray gui(const char* widgets)
{
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid while doc() copies from it.
    return doc((QByteArray("<GUI><widget class=\"QWidget\" name=\"outer\">") + widgets + "</widget></GUI>")
                   .constData());
}

} // namespace

class TestXmlConfiguration : public QObject
{
    Q_OBJECT
private slots:
    // The QString overload takes a path, while the QByteArray one used further down takes the
    // document itself. If this load fails, Qt Test skips the remaining tests.
    void initTestCase() { QVERIFY(xmlConfiguration.XMLInit1(QString(kBuiltIn))); }

    void builtInDevice()
    {
        const DevAttributes dev = xmlConfiguration.GetDevAttributes("460");
        QCOMPARE(dev.Name, QString("460"));
        QCOMPARE(dev.Channels, 12);
        QCOMPARE(dev.FirmwareVersion, QString("W357-A-MV372-V1.9-200917-NX2093"));
        QCOMPARE(dev.VID, 1234); // decimal, not 0x1234
        QCOMPARE(dev.PID, 1234);
        QCOMPARE(dev.HeartBeat, 3000);

        const UIConfigureAttributes ui = xmlConfiguration.GetUIConfigureAttributes("460");
        QCOMPARE(ui.APP_Name, QString("ZQF402-775T"));
        QCOMPARE(ui.Software_Version, QString("1.0.1_230404"));
        QCOMPARE(ui.Q31, 1.0f);

        const ResourceAttributes res = xmlConfiguration.GetResource("460");
        // The device is known but has no resource values, so the lookup gives an empty record.
        QVERIFY(res.Name.isEmpty() && res.Type.isEmpty() && res.QSSPath.isEmpty());
    }

    void builtInWidgets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QStringList>("fonts"); // size, colour, weight; empty for none
        const QRect wide(0, 0, 1000, 180);
        const QRect zero(0, 0, 0, 0);
        // Names each row after its widget, so a failure report says which record is wrong.
        auto row = [](const char* name, const char* cls, QRect rect, QStringList fonts) {
            QTest::newRow(name) << QString(name) << QString(cls) << rect << fonts;
        };
        row("title", "QWidget", wide, {});
        row("logo", "QLabel", QRect(12, 5, 119, 42), {});
        row("titleLabel", "QLabel", QRect(13, 11, 119, 41), { "12px", "#FFFFFF", "400" });
        row("DialogKGB", "QWidget", wide, {});
        row("WidgetKGB", "WidgetKGB", wide, {});
        row("WidgetKGBQLabelDirections", "QLabel", wide, { "12px", "#BEBEBE", "400" });
        row("WidgetKGBQLabelValue", "QLabel", wide, { "15px", "#BEBEBE", "400" });
        row("DialogKGBQLabel", "QLabel", wide, { "16px", "#FEFEFE", "400" });
        row("DialogMode", "QWidget", wide, {});
        row("DialogModeLabel", "QLabel", wide, { "12px", "#FEFEFE", "400" });
        row("DialogBridge", "QWidget", wide, {});
        row("DialogBridgeLabel", "QLabel", wide, { "12px", "#FEFEFE", "400" });
        row("DialogBridgeLabel1", "QLabel", wide, { "14px", "#FEFEFE", "400" });
        row("InfoShowGroupLabel", "QLabel", zero, { "14px", "#D4AD2E", "500" });
        row("WidgetCurveConfigItemLabelNum", "QLabel", zero, { "10px", "#FFFFFF", "400" });
        row("WidgetCurveConfig2LabelNQGF", "QLabel", zero, { "10px", "#FFFFFF", "400" });
        row("LabelReset", "QLabel", zero, { "14px", "#FFFFFF", "400" });
    }
    void builtInWidgets()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, rect);
        QFETCH(QStringList, fonts);
        QVERIFY(xmlConfiguration.Test2().contains(name));
        const UIWidgetAttributes w = xmlConfiguration.GetUIWidgetAttributes(name);
        QCOMPARE(w.name, name);
        QCOMPARE(w.className, className);
        QCOMPARE(w.geometry, rect);
        if (fonts.isEmpty()) {
            QVERIFY(w.qss.isEmpty());
        } else {
            // Exactly three entries, so an extra style key would fail here as well.
            QCOMPARE(w.qss.size(), 3);
            QCOMPARE(w.qss.value("fontSize"), fonts[0]);
            QCOMPARE(w.qss.value("color"), fonts[1]);
            QCOMPARE(w.qss.value("fontWeight"), fonts[2]);
        }
    }

    void builtInHoldsExactlyItsRecords()
    {
        // Exact only while the built-in file is the sole document loaded; the tests further down
        // add devices and widgets.
        QCOMPARE(xmlConfiguration.Test1().keys(), QStringList { "460" });
        QCOMPARE(xmlConfiguration.Test2().size(), 17); // the outer widget is not a record
    }

    // Compares the record counts before and after lookups of unknown names. A lookup through the
    // map's inserting operator would return the same defaults but leave a new entry behind.
    void missingNamesGiveDefaultsAndInsertNothing()
    {
        const int devices = xmlConfiguration.Test1().size();
        const int widgets = xmlConfiguration.Test2().size();
        const DevAttributes dev = xmlConfiguration.GetDevAttributes("999");
        QCOMPARE(dev.Channels, 0);
        QCOMPARE(dev.VID, 0);
        QVERIFY(dev.FirmwareVersion.isEmpty() && dev.Name.isEmpty());
        const UIWidgetAttributes w = xmlConfiguration.GetUIWidgetAttributes("noSuchWidget");
        // A default QRect equals QRect(0, 0, 0, 0), so geometry alone cannot tell a missing widget
        // from a stored one of zero size.
        QCOMPARE(w.geometry, QRect());
        QVERIFY(w.geometry.isNull());
        QVERIFY(w.qss.value("fontSize").isEmpty());
        QCOMPARE(xmlConfiguration.GetUIConfigureAttributes("999").Q31, 0.0f);
        QCOMPARE(xmlConfiguration.Test1().size(), devices);
        QCOMPARE(xmlConfiguration.Test2().size(), widgets);
    }

    // Four threads mix lookups that hit with lookups that miss. A miss that inserted its name
    // would change the map while other threads read it, and would also raise the device count
    // checked at the end.
    void concurrentLookupsOnlyRead()
    {
        const int devices = xmlConfiguration.Test1().size();
        // Threads only count mismatches here; the check itself is made in the test thread, where a
        // failing macro can end the test.
        std::atomic<int> wrong { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&wrong, t] {
                for (int i = 0; i < 500; ++i) {
                    if (xmlConfiguration.GetDevAttributes("460").Channels != 12)
                        ++wrong;
                    // With i below 500 the names never repeat across threads: thread 2 at step 7
                    // asks for "missing-2007". Each miss is therefore a first lookup.
                    if (xmlConfiguration.GetDevAttributes(QStringLiteral("missing-%1").arg(t * 1000 + i))
                            .Channels
                        != 0)
                        ++wrong;
                    if (xmlConfiguration.GetUIWidgetAttributes("logo").geometry != QRect(12, 5, 119, 42))
                        ++wrong;
                }
            });
        }
        // Joined before the counter is read; destroying a thread that is still joinable would end
        // the program.
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(xmlConfiguration.Test1().size(), devices);
    }

    // A section carries no device name of its own, so it is stored under the device read before
    // it. The document places sections before, between and after two devices to show where each
    // one lands.
    void sectionsBelongToTheLastDevice()
    {
        QByteArray bytes = doc(R"(
            <GUIConfigure><property name="APP_Name">before</property></GUIConfigure>
            <Device Name="A1"><Channels>4</Channels></Device>
            <GUIConfigure><property name="APP_Name">first</property></GUIConfigure>
            <Device Name="B2"><Channels>bad</Channels></Device>
            <GUIConfigure><property name="APP_Name">second</property><property name="Q31">x</property>
                          <property name="APP_Name">second again</property></GUIConfigure>
            <Resources><property name="Type">t</property></Resources>)");
        QVERIFY(xmlConfiguration.XMLInit1(bytes));
        // No device had been read yet, so this section went under the empty name.
        QCOMPARE(xmlConfiguration.GetUIConfigureAttributes("").APP_Name, QString("before"));
        QCOMPARE(xmlConfiguration.GetUIConfigureAttributes("A1").APP_Name, QString("first"));
        // The property occurs twice in this section and the later value wins.
        QCOMPARE(xmlConfiguration.GetUIConfigureAttributes("B2").APP_Name, QString("second again"));
        // Text that is not a number reads as 0, as with the "bad" channel count below, and the
        // load still succeeds.
        QCOMPARE(xmlConfiguration.GetUIConfigureAttributes("B2").Q31, 0.0f);
        QCOMPARE(xmlConfiguration.GetResource("B2").Type, QString("t"));
        QCOMPARE(xmlConfiguration.GetDevAttributes("A1").Channels, 4);
        QCOMPARE(xmlConfiguration.GetDevAttributes("B2").Channels, 0);
        // A later load adds to what is stored.
        QCOMPARE(xmlConfiguration.GetDevAttributes("460").Channels, 12);
    }

    void deviceWithoutNameIsStoredUnderTheEmptyName()
    {
        // 4294967296 is one more than the largest unsigned 32-bit value, 4294967295.
        QByteArray bytes = doc(R"(<Device><USB VID="-5" PID="4294967296"/><HeartBeat>7</HeartBeat></Device>
            <GUIConfigure><property name="Software_Version">v</property></GUIConfigure>)");
        QVERIFY(xmlConfiguration.XMLInit1(bytes));
        // value() on the returned map looks the entry up without inserting one.
        const DevAttributes dev = xmlConfiguration.Test1().value("");
        QCOMPARE(dev.HeartBeat, 7);
        QCOMPARE(dev.VID, 0); // not an unsigned number
        QCOMPARE(dev.PID, 0); // does not fit 32 bits
        QCOMPARE(xmlConfiguration.GetUIConfigureAttributes("").Software_Version, QString("v"));
    }

    void widgetRecordRules()
    {
        // Three cases: width given before x, the usual order without any font, and a widget nested
        // in another of the same name.
        QByteArray bytes = gui(R"(
            <widget class="QLabel" name="swapped">
                <property><rect><width>100</width><x>10</x></rect></property></widget>
            <widget class="QLabel" name="plain">
                <property><rect><x>1</x><y>2</y><width>3</width><height>4</height></rect></property></widget>
            <widget class="Outer" name="twin">
                <property><rect><x>5</x><y>5</y><width>5</width><height>5</height></rect></property>
                <widget class="Inner" name="twin">
                    <property><rect><x>9</x><y>9</y><width>9</width><height>9</height></rect></property>
                </widget>
            </widget>)");
        QVERIFY(xmlConfiguration.XMLInit1(bytes));
        const UIWidgetAttributes swapped = xmlConfiguration.GetUIWidgetAttributes("swapped");
        QCOMPARE(swapped.geometry.left(), 10);
        // Values are applied in document order. Width 100 from left 0 puts the right edge at 99; x
        // 10 then moves only the left edge, leaving a width of 99 - 10 + 1 = 90.
        QCOMPARE(swapped.geometry.right(), 99);
        QCOMPARE(swapped.geometry.width(), 90);
        const UIWidgetAttributes plain = xmlConfiguration.GetUIWidgetAttributes("plain");
        // With x first, left is 1 and width 3 then sets the right edge to 3, so the rectangle
        // comes out as written.
        QCOMPARE(plain.geometry, QRect(1, 2, 3, 4));
        QVERIFY(plain.qss.isEmpty());
        // The outer widget's record is kept, whereas for repeated properties and language items
        // the later one wins.
        QCOMPARE(xmlConfiguration.GetUIWidgetAttributes("twin").className, QString("Outer"));
    }

    void unreadableConfigurationIsCritical_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        // The device is opened before the text breaks off, so the unchanged count shows that a
        // half-read document stores nothing.
        QTest::newRow("truncated") << QByteArray("<Configuration><Device Name=\"X9\">");
        QTest::newRow("not xml") << QByteArray("Channels=12");
        QTest::newRow("missing file") << QByteArray();
    }
    void unreadableConfigurationIsCritical()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("broken.xml");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const int devices = xmlConfiguration.Test1().size();
        // Must come before the call. It also makes the message mandatory: the test fails if the
        // error is not reported.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("configuration .*broken.xml"));
        QVERIFY(!xmlConfiguration.XMLInit1(path));
        QCOMPARE(xmlConfiguration.Test1().size(), devices);

        // The missing-file row has no bytes to pass to the in-memory overload.
        if (!content.isEmpty()) {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("does not parse"));
            QVERIFY(!xmlConfiguration.XMLInit1(content));
        }
    }

    void languageMap()
    {
        QByteArray bytes = doc(R"(<group><item name="a">one</item><!-- note --><item name="a">two</item>
            <item name="b">three</item></group>)");
        QVERIFY(xmlConfiguration.XMLInitLang(bytes));
        // The whole map is compared, so the repeated "a" must hold its later value and the XML
        // comment must add nothing.
        QMap<QString, QString> expected { { "a", "two" }, { "b", "three" } };
        QCOMPARE(xmlConfiguration.GetLanguage(), expected);
        QByteArray broken("<x>");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("does not parse"));
        QVERIFY(!xmlConfiguration.XMLInitLang(broken));
        // The failed load leaves the earlier language map in place.
        QCOMPARE(xmlConfiguration.GetLanguage(), expected);
    }
};

QTEST_APPLESS_MAIN(TestXmlConfiguration)
#include "test_xml_configuration.moc"
