#include "config/FileFunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

constexpr QDir::Filters kListedEntries = QDir::AllEntries | QDir::NoDotAndDotDot;
// Removal must see every entry, hidden ones and dangling links included,
// or the folder would be left non-empty.
constexpr QDir::Filters kRemovedEntries
    = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

} // namespace

FileFunction::FileFunction(QObject* parent)
    : QObject(parent)
{
}

FileFunction::~FileFunction() = default;

bool FileFunction::makeFolder(const QString& path)
{
    return QDir(QStringLiteral("./")).mkpath(path);
}

bool FileFunction::copyFileToFolder(const QString& source, const QString& folder)
{
    const QFileInfo info(source);
    if (!info.exists())
        return false;
    return QFile::copy(source, QDir(folder).filePath(info.fileName()));
}

bool FileFunction::listSubfolders(const QString& folder, QFileInfoList& list)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    for (const QFileInfo& entry : dir.entryInfoList(kListedEntries, QDir::DirsFirst)) {
        if (entry.isDir())
            list.append(entry);
    }
    return true;
}

bool FileFunction::listFilesRecursive(const QString& folder, QFileInfoList& list)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    for (const QFileInfo& entry : dir.entryInfoList(kListedEntries, QDir::DirsFirst)) {
        if (entry.isDir()) {
            if (!entry.isSymLink())
                listFilesRecursive(entry.filePath(), list);
        } else {
            list.append(entry);
        }
    }
    return true;
}

bool FileFunction::removeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo target(folder);
    if (target.isSymLink())
        return QFile::remove(target.absoluteFilePath());
    if (!target.exists())
        return true;
    QDir dir(target.absoluteFilePath());
    for (const QFileInfo& entry : dir.entryInfoList(kRemovedEntries)) {
        // A link is removed as a link: following it could delete files
        // outside the folder.
        if (entry.isSymLink() || !entry.isDir())
            dir.remove(entry.fileName());
        else
            removeFolder(entry.absoluteFilePath());
    }
    // Only the folder itself: parents left empty are not ours to remove.
    return QDir().rmdir(target.absoluteFilePath());
}

bool FileFunction::fileExistsInFolder(const QString& fileName, const QString& folder)
{
    return QFile::exists(QDir(folder).filePath(fileName));
}

bool FileFunction::writeWhole(const QString& path, const char* bytes, qint64 length)
{
    QSaveFile file(path);
    // A file the user may write in a folder the user may not (no file can
    // be made beside it) is still saved over, as a plain write would.
    file.setDirectWriteFallback(true);
    // Unbuffered, so a short write (the disk filled up) shows here: a
    // buffered one is flushed by commit(), which does not see it cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes, length) != length) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
