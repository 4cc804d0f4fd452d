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
constexpr char kSharedSheetsProperty[] = "dspSharedStyleSheets";
constexpr char kOwnSheetProperty[] = "dspOwnStyleSheet";

QStringList sharedSheetsOf(const QWidget* widget)
{
    return widget->property(kSharedSheetsProperty).toStringList();
}

bool sharedByAncestor(const QWidget* widget, const QString& sheet)
{
    for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
        const QVariant shared = p->property(kSharedSheetsProperty);
        if (shared.isValid())
            return shared.toStringList().contains(sheet);
        if (!p->styleSheet().isEmpty())
            return false;
    }
    return false;
}

// What the widget itself carries for the sheet it is given.
QString carriedSheet(QWidget* widget, const QString& sheet)
{
    const QStringList shared = sharedSheetsOf(widget);
    if (!shared.isEmpty()) {
        widget->setProperty(kOwnSheetProperty, sheet);
        QStringList parts;
        if (!sheet.isEmpty())
            parts.append(sheet);
        return (parts + shared).join(QLatin1Char('\n'));
    }
    if (!sheet.isEmpty() && sharedByAncestor(widget, sheet))
        return QString();
    return sheet;
}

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
    const QString carried = carriedSheet(widget, sheet);
    if (widget->styleSheet() != carried)
        widget->setStyleSheet(carried);
}

void shareStyleSheets(QWidget* panel, const QStringList& keys)
{
    QStringList texts;
    for (const QString& key : keys) {
        const QString text = styleSheetMap[key];
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    if (texts.isEmpty())
        return;
    const QString own = panel->property(kOwnSheetProperty).isValid()
        ? panel->property(kOwnSheetProperty).toString()
        : panel->styleSheet();
    panel->setProperty(kSharedSheetsProperty, texts);
    applyStyleSheet(panel, own);
}
