/*
 * Loads XML into static maps and answers look-ups from them by name. Each loader first parses the
 * whole text into a DOM tree, so text that does not parse adds nothing, and then walks the tree
 * into its own maps: XMLInit1 fills the device, widget, configure and resource maps, XMLInitLang
 * the language map and XMLInit the data map. XMLInit1 adds to what is already stored and replaces
 * equal names, while the other two start again from an empty map. The getters hand out copies.
 */
#include "config/GlobalXMLConfiguration.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>

// The maps are defined before the instance so that they exist when its
// constructor runs during static initialisation.
QMap<QString, DevAttributes> GlobalXMLConfiguration::DevAttributesMap;
QMap<QString, UIWidgetAttributes> GlobalXMLConfiguration::UIWidgetAttributesMap;
QMap<QString, UIConfigureAttributes> GlobalXMLConfiguration::UIConfigureAttributesMap;
QMap<QString, ResourceAttributes> GlobalXMLConfiguration::ResourceMap;
QMap<QString, QString> GlobalXMLConfiguration::LanguageMap;
QMap<QString, QByteArray> GlobalXMLConfiguration::XMLDataMap;

// The order of static initialisation across source files is not fixed, so a static object
// elsewhere must not load or read the configuration in its constructor.
GlobalXMLConfiguration xmlConfiguration;

namespace
{

// Accepts decimal digits only: "1155" gives 1155, while "0x0483", "-1" and missing text give 0. A
// value above the int range wraps, so 4294967295 is stored as -1.
int unsignedNumber(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok ? static_cast<int>(value) : 0;
}

// Takes a sign, so a coordinate may be -20; text that is no whole decimal int, such as "12.5",
// gives 0.
int signedNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

GlobalXMLConfiguration::GlobalXMLConfiguration()
{
    // The maps are shared, so constructing any further instance empties these two for every
    // handle; the other four keep their contents.
    XMLDataMap.clear();
    DevAttributesMap.clear();
}

// Touches no map: callers return on false before storing, and origin serves only to tell the
// sources apart in the log.
bool GlobalXMLConfiguration::parse(const QByteArray& bytes, const QString& origin, QDomDocument* doc)
{
    QString error;
    int line = 0;
    int column = 0;
    if (!doc->setContent(bytes, &error, &line, &column)) {
        qCritical() << "configuration" << origin << "does not parse:" << error << "at line" << line
                    << "column" << column;
        return false;
    }
    return true;
}

bool GlobalXMLConfiguration::XMLInit1(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "configuration" << path << "cannot be read:" << file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QDomDocument doc;
    if (!parse(bytes, path, &doc))
        return false;
    storeSections(doc);
    return true;
}

// The non-const reference decides the overload: under Qt's default conversions a const or
// temporary QByteArray cannot bind here and is taken as a path instead.
bool GlobalXMLConfiguration::XMLInit1(QByteArray& bytes)
{
    QDomDocument doc;
    if (!parse(bytes, QStringLiteral("bytes"), &doc))
        return false;
    storeSections(doc);
    return true;
}

void GlobalXMLConfiguration::storeSections(const QDomDocument& doc)
{
    // Sections that name no device of their own belong to the last Device
    // read before them.
    QString currentDevice;
    // Document order matters, because currentDevice carries over from one section to the next.
    // With Device A, GUIConfigure, Device B, Resources, the configure record is filed under A and
    // the resources under B; a section ahead of the first Device goes under the empty name.
    // Comments and other non-element nodes are skipped.
    for (QDomNode node = doc.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement section = node.toElement();
        if (section.isNull())
            continue;
        const QString tag = section.tagName();
        if (tag == QLatin1String("Device")) {
            const DevAttributes device = readDevice(section);
            DevAttributesMap.insert(device.Name, device);
            currentDevice = device.Name;
        } else if (tag == QLatin1String("GUI")) {
            // Widgets are filed by their own name alone, so widgets of two devices share one map
            // and the later of two equal names replaces the earlier.
            readWidgetTree(section);
        } else if (tag == QLatin1String("GUIConfigure")) {
            UIConfigureAttributesMap.insert(currentDevice, readGuiConfigure(section));
        } else if (tag == QLatin1String("Resources")) {
            ResourceMap.insert(currentDevice, readResources(section));
        }
    }
}

// Missing children need no check: a null QDomElement returns empty text and attributes, which
// unsignedNumber turns into 0.
DevAttributes GlobalXMLConfiguration::readDevice(const QDomElement& device)
{
    DevAttributes record;
    record.Name = device.attribute(QStringLiteral("Name"));
    const QDomElement usb = device.firstChildElement(QStringLiteral("USB"));
    record.VID = unsignedNumber(usb.attribute(QStringLiteral("VID")));
    record.PID = unsignedNumber(usb.attribute(QStringLiteral("PID")));
    record.FirmwareVersion = device.firstChildElement(QStringLiteral("FirmwareVersion")).text();
    record.HeartBeat = unsignedNumber(device.firstChildElement(QStringLiteral("HeartBeat")).text());
    record.Channels = unsignedNumber(device.firstChildElement(QStringLiteral("Channels")).text());
    return record;
}

// Entries are recognised by their "name" attribute, whatever their tag. Unknown names are ignored,
// and of two entries with the same name the later wins.
UIConfigureAttributes GlobalXMLConfiguration::readGuiConfigure(const QDomElement& section)
{
    UIConfigureAttributes record;
    for (QDomElement property = section.firstChildElement(); !property.isNull();
         property = property.nextSiblingElement()) {
        const QString name = property.attribute(QStringLiteral("name"));
        if (name == QLatin1String("APP_Name")) {
            record.APP_Name = property.text();
        } else if (name == QLatin1String("Software_Version")) {
            record.Software_Version = property.text();
        } else if (name == QLatin1String("Q31")) {
            bool ok = false;
            // toFloat reads the C locale whatever the system language, so "0.7" is accepted but
            // "0,7" fails and leaves Q31 at 0.
            const float q = property.text().toFloat(&ok);
            record.Q31 = ok ? q : 0.0f;
        }
    }
    return record;
}

ResourceAttributes GlobalXMLConfiguration::readResources(const QDomElement& section)
{
    ResourceAttributes record;
    for (QDomElement property = section.firstChildElement(); !property.isNull();
         property = property.nextSiblingElement()) {
        const QString name = property.attribute(QStringLiteral("name"));
        if (name == QLatin1String("Name"))
            record.Name = property.text();
        else if (name == QLatin1String("Type"))
            record.Type = property.text();
        else if (name == QLatin1String("QSSPath"))
            record.QSSPath = property.text();
    }
    return record;
}

// The outer element must be the first child of the section: a comment ahead of it converts to a
// null element, and then no widget is read.
void GlobalXMLConfiguration::readWidgetTree(const QDomElement& gui)
{
    // The outer widget only frames the records; its own attributes are not read.
    const QDomElement outer = gui.firstChild().toElement();
    for (QDomElement widget = outer.firstChildElement(QStringLiteral("widget")); !widget.isNull();
         widget = widget.nextSiblingElement(QStringLiteral("widget")))
        readWidget(widget);
}

// Recurses through the tree and stores one flat record per element, so nesting is not kept. Any
// child that is not a "property" counts as a widget whatever its tag, and one without a name is
// filed under the empty key.
void GlobalXMLConfiguration::readWidget(const QDomElement& widget)
{
    UIWidgetAttributes record;
    record.name = widget.attribute(QStringLiteral("name"));
    record.className = widget.attribute(QStringLiteral("class"));
    for (QDomNode node = widget.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement child = node.toElement();
        if (child.isNull())
            continue;
        if (child.tagName() == QLatin1String("property"))
            readProperty(child, &record);
        else
            readWidget(child);
    }
    // Nested widgets are stored first, so an outer widget of the same name wins.
    UIWidgetAttributesMap.insert(record.name, record);
}

// Goes by position, not by tag: the first child is read as the rectangle and the sibling right
// after it as the style. A comment between them would be taken for the style.
void GlobalXMLConfiguration::readProperty(const QDomElement& property, UIWidgetAttributes* record)
{
    const QDomNode rect = property.firstChild();
    QRect geometry;
    // The order of the edges matters, since setLeft and setTop move one edge and keep the opposite
    // one. With x = 10 and then width = 100 the right edge is 109; with width first it is 99, and
    // x = 10 then shrinks the width to 90.
    for (QDomElement edge = rect.firstChildElement(); !edge.isNull(); edge = edge.nextSiblingElement()) {
        const QString tag = edge.tagName();
        const int value = signedNumber(edge.text());
        if (tag == QLatin1String("x"))
            geometry.setLeft(value);
        else if (tag == QLatin1String("y"))
            geometry.setTop(value);
        else if (tag == QLatin1String("width"))
            geometry.setWidth(value);
        else if (tag == QLatin1String("height"))
            geometry.setHeight(value);
    }
    // Assigned for each property, even one without a rectangle, so the last property decides the
    // geometry, while the style entries below accumulate across properties.
    record->geometry = geometry;
    const QDomNode style = rect.nextSibling();
    for (QDomElement value = style.firstChildElement(); !value.isNull(); value = value.nextSiblingElement())
        record->qss.insert(value.tagName(), value.text());
}

DevAttributes GlobalXMLConfiguration::GetDevAttributes(QString name) const
{
    return DevAttributesMap.value(name);
}

UIWidgetAttributes GlobalXMLConfiguration::GetUIWidgetAttributes(QString name) const
{
    return UIWidgetAttributesMap.value(name);
}

// The key is the name of the device the section followed, not the record's APP_Name.
UIConfigureAttributes GlobalXMLConfiguration::GetUIConfigureAttributes(QString name) const
{
    return UIConfigureAttributesMap.value(name);
}

// Looked up by device name too; the record's own Name field is not the key.
ResourceAttributes GlobalXMLConfiguration::GetResource(QString name) const
{
    return ResourceMap.value(name);
}

// QMap shares its data until one side changes, so the copy is cheap and a later load does not
// alter what the caller holds.
QMap<QString, DevAttributes> GlobalXMLConfiguration::Test1() const
{
    return DevAttributesMap;
}

QMap<QString, UIWidgetAttributes> GlobalXMLConfiguration::Test2() const
{
    return UIWidgetAttributesMap;
}

bool GlobalXMLConfiguration::XMLInitLang(QByteArray& bytes)
{
    QDomDocument doc;
    if (!parse(bytes, QStringLiteral("language bytes"), &doc))
        return false;
    // Cleared only after a successful parse, so a broken language text leaves the previous
    // language in use.
    LanguageMap.clear();
    // Group elements only structure the text: their names are not stored, and an entry name
    // repeated in a later group replaces the earlier text.
    for (QDomNode group = doc.documentElement().firstChild(); !group.isNull(); group = group.nextSibling()) {
        for (QDomNode entry = group.firstChild(); !entry.isNull(); entry = entry.nextSibling()) {
            const QDomElement element = entry.toElement();
            if (element.isNull())
                continue;
            LanguageMap.insert(element.attribute(QStringLiteral("name")), element.text());
        }
    }
    return true;
}

QMap<QString, QString> GlobalXMLConfiguration::GetLanguage() const
{
    return LanguageMap;
}

bool GlobalXMLConfiguration::XMLInit(QByteArray& bytes)
{
    // Cleared before the parse, unlike the language map, so a failed load leaves this map empty.
    XMLDataMap.clear();
    QDomDocument doc;
    if (!parse(bytes, QStringLiteral("data bytes"), &doc))
        return false;
    for (QDomNode group = doc.documentElement().firstChild(); !group.isNull(); group = group.nextSibling()) {
        // The element's text becomes the key here, not its "name" attribute, and equal texts
        // collapse into one entry with an empty value.
        for (QDomElement element = group.firstChildElement(); !element.isNull();
             element = element.nextSiblingElement())
            XMLDataMap.insert(element.text(), QByteArray());
    }
    return true;
}

QString GlobalXMLConfiguration::GetUIAttributes(QString key) const
{
    const QByteArray value = XMLDataMap.value(key);
    // Stops at the first zero byte, which fromUtf8 would otherwise carry into the string: "ab", a
    // zero, "cd" gives "ab". Without a zero the whole array is decoded, and an unknown key gives
    // empty text.
    const int end = value.indexOf('\0');
    return QString::fromUtf8(value.constData(), end < 0 ? value.size() : end);
}

QMap<QString, QByteArray> GlobalXMLConfiguration::GetXMLDataMap() const
{
    return XMLDataMap;
}
