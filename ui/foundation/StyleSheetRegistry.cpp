#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

QMap<QString, QString> styleSheetMap;

namespace
{

constexpr char kStyleSheetRoot[] = ":/res/qss/K905_R460_PC/";

QString keyOf(const QFileInfo& info)
{
    // completeBaseName would keep "A.b" of "A.b.qss"; the key ends at the first dot.
    return info.baseName();
}

QString readStyleSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QString text = QString::fromUtf8(bytes);
    // fromUtf8 keeps a byte-order mark as U+FEFF; it is not part of the sheet.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QFileInfoList filesOf(const QDir& dir)
{
    return dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

} // namespace

void loadStyleSheetFolders(const QString& folder)
{
    const QDir root(folder);
    if (!root.exists())
        return;
    const QFileInfoList subFolders = root.entryInfoList(
        QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subFolders) {
        const QDir dir(sub.absoluteFilePath());
        if (!dir.exists())
            continue;
        for (const QFileInfo& file : filesOf(dir))
            styleSheetMap.insert(keyOf(file), readStyleSheet(file.absoluteFilePath()));
    }
}

void loadStyleSheets()
{
    const QString rootPath = QString::fromLatin1(kStyleSheetRoot);
    loadStyleSheetFolders(rootPath);
    const QDir root(rootPath);
    if (!root.exists())
        return;
    for (const QFileInfo& file : filesOf(root)) {
        qDebug() << file.baseName() << file.absoluteFilePath();
        styleSheetMap.insert(keyOf(file), readStyleSheet(file.absoluteFilePath()));
    }
}

void applyStyleSheet(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
