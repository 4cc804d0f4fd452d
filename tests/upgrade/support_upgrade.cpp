/*
 * Builds firmware files byte by byte for the upgrade tests and collects the messages logged
 * meanwhile. The builders nest: le32 serves package, codePackage and constPackage wrap their data
 * with package, and firmwareFile joins the results. LogCapture keeps its lines in shared globals,
 * because a Qt message handler is a plain function and may be called from several threads.
 */
#include "support_upgrade.h"

#include "upgrade/FirmwareFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

namespace
{
QMutex g_logMutex;
QStringList g_lines; // guarded by g_logMutex
// Room for one handler only, so two captures must not overlap: the second would save capture
// itself as the handler to restore.
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&g_logMutex);
    g_lines.append(message.trimmed());
}
} // namespace

LogCapture::LogCapture()
{
    {
        QMutexLocker lock(&g_logMutex);
        g_lines.clear();
    }
    g_previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(g_previous);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&g_logMutex);
    return g_lines;
}

QByteArray le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

QByteArray package(std::uint8_t type, const QByteArray& data)
{
    return QByteArray(1, char(type)) + le32(std::uint32_t(data.size())) + data;
}

QByteArray firmwareFile(const QVector<QByteArray>& packages, int count)
{
    QByteArray file("QZK\x12", 4);
    file.append(char(count < 0 ? packages.size() : count));
    for (const QByteArray& p : packages)
        file.append(p);
    return file;
}

QByteArray codePackage(int sendBytes, std::uint8_t tag, std::uint32_t bootLength)
{
    QByteArray image(int(kCodeSkipBytes) + sendBytes, '\0');
    // The pattern repeats every 251 bytes, which does not divide a 4096-byte page, so swapped
    // pages differ.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 7 + 3) % 251);
    // Written after the fill, which would overwrite both fields.
    image.replace(0xE0, 4, le32(bootLength));
    image[0xFF] = char(tag);
    return package(2, QByteArray("PRE!") + image);
}

QByteArray constPackage(std::uint32_t word, int bytes)
{
    QByteArray data(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        data[i] = char((i * 13 + 1) % 253);
    return package(4, le32(word) + data);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
