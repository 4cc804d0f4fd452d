#include "app/CoreRuntime.h"

#include "communication/CommunicationManager.h"
#include "communication/CommunicationTypes.h"
#include "config/GlobalXMLConfiguration.h"

#include <QDebug>
#include <QTextCodec>

void CoreRuntime::readConfiguration()
{
    // A configuration that cannot be read does not stop the start; its
    // reader logs it and the getters return defaults.
    xmlConfiguration.XMLInit1(QStringLiteral(":/res/xml/K905_460.xml"));
}

void CoreRuntime::prepareApplication()
{
#ifdef Q_OS_WIN
    // Elsewhere the locale codec stays as it is: with GBK Qt would encode
    // file names wrongly and open the wrong files.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GBK"));
#endif
    // SystemRequest* among them, before any queued connection carries one.
    registerDeviceMetaTypes();
}

void CoreRuntime::start()
{
    if (m_transport)
        return;
    m_transport = CommunicationManager::instance();
    m_transport->setCommunicationType(kCommunicationTypeHid);
    m_device = VirtualDeviceManager::instance();
    // Jobs and link control then take one path, device thread to link.
    m_device->setTransport(m_transport);
}

void CoreRuntime::shutdown()
{
    if (!m_transport)
        return;
    // The device thread ends first, so nothing calls the transport while it
    // goes; the transport's threads end before its worker is freed.
    m_device->stopThread();
    qDebug() << "device thread stopped";
    delete m_transport;
    m_transport = nullptr;
    delete m_device;
    m_device = nullptr;
    qDebug() << "core shut down";
}

CoreRuntime::~CoreRuntime()
{
    shutdown();
}
