#pragma once

#include <QMap>
#include <QRect>
#include <QString>

// Records of the XML configuration, copied by value.

struct DevAttributes {
    int VID = 0;
    int PID = 0;
    int HeartBeat = 0;
    int Channels = 0;
    QString FirmwareVersion;
    QString Name;
};

struct UIWidgetAttributes {
    QString name;
    QString className;
    QRect geometry; // null (0, 0, -1, -1) until a rect is read
    QMap<QString, QString> qss; // "fontSize", "color", "fontWeight" -> text
};

struct UIConfigureAttributes {
    QString APP_Name;
    QString Software_Version;
    float Q31 = 0.0f;
};

struct ResourceAttributes {
    QString Name;
    QString Type;
    QString QSSPath;
};
