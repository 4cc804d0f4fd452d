#pragma once

#include "communication/RequestData.h"
#include "device/SystemData.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The payload hex a float takes, as Request::hex() writes it.
QString floatHex(float value);

// Takes every record a panel emits, keeps what a test checks of it and
// frees it at once, so the sanitizers catch a record freed twice or leaked.
class RequestRecorder : public QObject
{
    Q_OBJECT
public:
    struct Request {
        int kind = 0;
        int attrId = 0;
        int command = 0;
        QByteArray payload; // the bytes the frame would carry
        // "kind attrId command hex", e.g. "3 45 b7 00 00 70 c2".
        QString line() const;
        QString hex() const { return QString::fromLatin1(payload.toHex(' ')); }
        float floatAt(int offset = 0) const;
    };
    struct System {
        int kindTag = 0;
        int funcId = 0;
        int intArg = 0;
        QString path; // functions that carry one
        QByteArray buffer; // the mode-file image of a save, when given
        bool isEmit = false;
    };

    explicit RequestRecorder(QObject* parent = nullptr);

    // Records what source emits through evt_dataChanged / evt_systemFunc.
    template <typename Source> void watch(Source* source)
    {
        connect(source, &Source::evt_dataChanged, this, &RequestRecorder::take);
        connect(source, &Source::evt_systemFunc, this, &RequestRecorder::takeSystem);
    }

    const QVector<Request>& requests() const { return m_requests; }
    const QVector<System>& systems() const { return m_systems; }
    QStringList lines() const;
    int count() const { return m_requests.size(); }
    QVector<Request> forAttr(int attrId) const;
    void clear();

public slots:
    void take(RequestData* data);
    void takeSystem(SystemData* data, bool isEmit);

private:
    QVector<Request> m_requests;
    QVector<System> m_systems;
};
