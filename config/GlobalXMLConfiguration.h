#pragma once

#include "config/ConfigurationRecords.h"

#include <QByteArray>
#include <QMap>
#include <QString>

class QDomDocument;
class QDomElement;

// The application's read-only configuration. All data are static; an
// instance only serves as a handle. XMLInit1 runs once at start-up before
// any other thread exists; afterwards every look-up only reads (a missing
// name yields a default record and inserts nothing), so any thread may call
// the getters without a lock.
class Q_DECL_EXPORT GlobalXMLConfiguration
{
public:
    GlobalXMLConfiguration();

    bool XMLInit1(QString path);
    bool XMLInit1(QByteArray& bytes);

    DevAttributes GetDevAttributes(QString name) const;
    UIWidgetAttributes GetUIWidgetAttributes(QString name) const;
    UIConfigureAttributes GetUIConfigureAttributes(QString name) const;
    ResourceAttributes GetResource(QString name) const;
    QMap<QString, DevAttributes> Test1() const;
    QMap<QString, UIWidgetAttributes> Test2() const;

    bool XMLInitLang(QByteArray& bytes);
    QMap<QString, QString> GetLanguage() const;

    bool XMLInit(QByteArray& bytes);
    QString GetUIAttributes(QString key) const;
    QMap<QString, QByteArray> GetXMLDataMap() const;

private:
    static bool parse(const QByteArray& bytes, const QString& origin, QDomDocument* doc);
    static void storeSections(const QDomDocument& doc);
    static DevAttributes readDevice(const QDomElement& device);
    static UIConfigureAttributes readGuiConfigure(const QDomElement& section);
    static ResourceAttributes readResources(const QDomElement& section);
    static void readWidgetTree(const QDomElement& gui);
    static void readWidget(const QDomElement& widget);
    static void readProperty(const QDomElement& property, UIWidgetAttributes* record);

    static QMap<QString, DevAttributes> DevAttributesMap;
    static QMap<QString, UIWidgetAttributes> UIWidgetAttributesMap;
    static QMap<QString, UIConfigureAttributes> UIConfigureAttributesMap;
    static QMap<QString, ResourceAttributes> ResourceMap;
    static QMap<QString, QString> LanguageMap;
    static QMap<QString, QByteArray> XMLDataMap;
};

// The process-wide configuration handle.
extern GlobalXMLConfiguration xmlConfiguration;
