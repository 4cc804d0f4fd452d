/*
 * Rounds values through decimal text, so 3.14159 becomes 3.1, and completes save paths, so A.DAT
 * stays unchanged.
 */
#include "ui/shell/TitleRequests.h"

namespace
{
const QString kModeFileSuffix = QStringLiteral(".dat");
}

float roundedToTenth(float value)
{
    return QString::number(double(value), 'f', 1).toFloat();
}

QString modeFileSavePath(const QString& path)
{
    if (path.endsWith(kModeFileSuffix, Qt::CaseInsensitive))
        return path;
    return path + kModeFileSuffix;
}
