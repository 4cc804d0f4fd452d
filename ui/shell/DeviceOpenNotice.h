#pragma once

#include "platform/HidScan.h"

#include <QCoreApplication>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

class QWidget;

// Tells the user of each processor a device scan found but could not open,
// once per arrival: a node is told when it first fails, and forgotten once
// it opens or is gone, so a rescan is silent and the next plug-in tells again.
class DeviceOpenNotice
{
    Q_DECLARE_TR_FUNCTIONS(DeviceOpenNotice)

public:
    DeviceOpenNotice() = default;
    ~DeviceOpenNotice();
    DeviceOpenNotice(const DeviceOpenNotice&) = delete;
    DeviceOpenNotice& operator=(const DeviceOpenNotice&) = delete;

    // refused: every processor node of one scan that did not open, with its
    // errno. Each new one is logged at once and shown in a message box
    // centred on parent once the current event is handled; while a firmware
    // upgrade runs, the box waits until it has ended (and is dropped if the
    // node opens or goes before).
    void scanned(QWidget* parent, const QVector<platform::RefusedInterface>& refused);

    // What the user is told of node, which failed to open with error.
    static QString text(const QString& node, int error);

    // The message box for text; shown by the caller, deleted when closed.
    static QWidget* makeBox(QWidget* parent, const QString& text);

private:
    class ExposeWatch;
    void showWaiting();

    // The nodes refused in the last scan: each has been told, or waits.
    QSet<QString> failing;
    // Texts not shown yet, by node.
    QMap<QString, QString> waiting;
    QPointer<QWidget> boxParent;
    QMetaObject::Connection upgradeEnds;
    QPointer<QObject> exposeWatch;
};
