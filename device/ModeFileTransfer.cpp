#include "device/ModeFileTransfer.h"

#include "device/VirtualDeviceTQ815Executor.h"

#include <QDebug>

ModeFileTransfer::ModeFileTransfer(VirtualDeviceTQ815Executor& executor)
    : m_executor(executor)
{
}

void ModeFileTransfer::saveModeFile(const QString& path, const unsigned char* image)
{
    if (image)
        m_executor.writeFile(path, image, kModeFileBytes);
    qDebug() << "size" << kModeFileBytes;
}

void ModeFileTransfer::loadModeFile(const QString& path)
{
    qDebug() << "parseFileData" << path;
}

void ModeFileTransfer::importArchive(const QString& path)
{
    qDebug() << "importAllFile" << path;
}

void ModeFileTransfer::exportArchive(const QString& path)
{
    qDebug() << "exportAllFile" << path;
}

void ModeFileTransfer::onModeFileReply(const RequestData&, const unsigned char*, int) { }

void ModeFileTransfer::onArchiveReply(const RequestData&, const unsigned char*, int) { }
