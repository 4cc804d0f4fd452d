#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QSet>
#include <QString>

class QWidget;

// Tells the user of each processor a device scan found but could not open,
// once per arrival: a node is told when it first fails, and forgotten once
// it opens or is gone, so a rescan is silent and the next plug-in tells again.
class DeviceOpenNotice
{
    Q_DECLARE_TR_FUNCTIONS(DeviceOpenNotice)

public:
    // failed: every matching node of one scan that did not open, with its
    // errno. Each new one is logged at once and shown in a message box over
    // parent once the current event is handled (not while an upgrade runs).
    void scanned(QWidget* parent, const QMap<QString, int>& failed);

    // What the user is told of node, which failed to open with error.
    static QString text(const QString& node, int error);

    // The message box for text; shown by the caller, deleted when closed.
    static QWidget* makeBox(QWidget* parent, const QString& text);

private:
    QSet<QString> told;
};
