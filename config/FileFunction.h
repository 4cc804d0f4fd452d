#pragma once

#include <QFileInfoList>
#include <QObject>
#include <QString>
#include <memory>

// File and folder operations. Paths are joined with QDir::filePath, so a
// folder may be given with or without its trailing separator.
class FileFunction : public QObject
{
    Q_OBJECT
public:
    explicit FileFunction(QObject* parent = nullptr);
    ~FileFunction() override;

    // Creates the folder and its missing parents (relative to the current
    // directory); true when the folder exists afterwards.
    static bool makeFolder(const QString& path);
    // Copies source into folder under its own name; an existing target is
    // not overwritten.
    static bool copyFileToFolder(const QString& source, const QString& folder);
    // Appends the folder's subfolders; false when the folder does not exist.
    static bool listSubfolders(const QString& folder, QFileInfoList& list);
    // Appends every file below folder. Symbolic links to folders are not
    // descended, so a link cycle cannot recurse forever.
    static bool listFilesRecursive(const QString& folder, QFileInfoList& list);
    // Removes folder and everything in it, and nothing outside it: symbolic
    // links are removed as links, never followed, and parent folders stay.
    // True when the folder did not exist.
    static bool removeFolder(const QString& folder);
    static bool fileExistsInFolder(const QString& fileName, const QString& folder);
    // Writes bytes as the file at path. Where the folder may be written the
    // file ends whole or as it was (written beside it and renamed over it);
    // where only the file itself may be written, it is written in place.
    static bool writeWhole(const QString& path, const char* bytes, qint64 length);

private:
    std::unique_ptr<QByteArray> m_buffer;
    int m_first = 0;
    int m_second = 0;
};
