#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

// Qt's image-format plugins as installed, and the files this process has
// mapped: a plugin is loaded once its file appears among them.
inline QStringList imageFormatPlugins()
{
    const QDir dir(QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
    QStringList files;
    for (const QFileInfo& file : dir.entryInfoList({ "*.so" }, QDir::Files))
        files.append(file.canonicalFilePath());
    return files;
}

inline QByteArray mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}
