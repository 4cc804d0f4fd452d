#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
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

// The ratio of the pictures Qt takes for the sheets' border images: the
// theme carries each drawn at 1x and at 2x, and Qt takes a border image's
// "@2x" file on any screen above 1x (the largest "@Nx" up to the ratio
// rounded up), with or without high-DPI pixmaps asked for.
int pictureRatio()
{
    return qApp && qApp->devicePixelRatio() > 1.0 ? 2 : 1;
}

} // namespace

QString pictureFileAt(const QString& file, int ratio)
{
    if (ratio <= 1)
        return file;
    QString scaled = file;
    const int dot = scaled.lastIndexOf(QLatin1Char('.'));
    const int slash = scaled.lastIndexOf(QLatin1Char('/'));
    return scaled.insert(dot > slash ? dot : scaled.size(), QStringLiteral("@%1x").arg(ratio));
}

QString borderImageCutsAt(const QString& sheet, int ratio)
{
    if (ratio <= 1)
        return sheet;
    static const QRegularExpression cuts(
        QStringLiteral("(border-image\\s*:\\s*url\\(\\s*([^)\\s]+)\\s*\\))\\s+(\\d+)(?:\\s+(\\d+))?(?:\\s+("
                       "\\d+))?(?:\\s+(\\d+))?"));
    QString out;
    int from = 0;
    QRegularExpressionMatchIterator it = cuts.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!QFileInfo::exists(pictureFileAt(m.captured(2), ratio)))
            continue;
        out += sheet.midRef(from, m.capturedStart() - from);
        out += m.captured(1);
        for (int n = 3; n <= 6; ++n)
            if (m.capturedStart(n) >= 0)
                out += QLatin1Char(' ') + QString::number(m.captured(n).toInt() * ratio);
        from = m.capturedEnd();
    }
    return from == 0 ? sheet : out + sheet.midRef(from);
}

void loadStyleSheetFolders(const QString& folder)
{
    const QDir root(folder);
    if (!root.exists())
        return;
    const int ratio = pictureRatio();
    const QFileInfoList subFolders = root.entryInfoList(
        QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subFolders) {
        const QDir dir(sub.absoluteFilePath());
        if (!dir.exists())
            continue;
        for (const QFileInfo& file : filesOf(dir))
            styleSheetMap.insert(
                keyOf(file), borderImageCutsAt(readStyleSheet(file.absoluteFilePath()), ratio));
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
        styleSheetMap.insert(
            keyOf(file), borderImageCutsAt(readStyleSheet(file.absoluteFilePath()), pictureRatio()));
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
    const QStringList before = sharedSheetsOf(panel);
    QStringList texts = before;
    for (const QString& key : keys) {
        const QString text = styleSheetMap[key];
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    if (texts == before)
        return;
    // Qt keeps the sheet it parsed for the panel until it re-polishes it,
    // and it re-polishes only a polished widget: a child polished earlier
    // would leave the added texts unseen.
    if (!before.isEmpty())
        panel->ensurePolished();
    const QString own = panel->property(kOwnSheetProperty).isValid()
        ? panel->property(kOwnSheetProperty).toString()
        : panel->styleSheet();
    panel->setProperty(kSharedSheetsProperty, texts);
    applyStyleSheet(panel, own);
}
