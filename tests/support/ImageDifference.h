#pragma once

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>

enum class AlphaCompared { No, Yes };

// The largest difference of one colour channel (and of alpha, where asked)
// between two pictures, looking at every step-th pixel each way; 256 where
// their sizes differ.
inline int worstDifference(
    const QImage& first, const QImage& second, int step = 1, AlphaCompared alpha = AlphaCompared::No)
{
    if (first.size() != second.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < first.height(); y += step) {
        for (int x = 0; x < first.width(); x += step) {
            const QRgb a = first.pixel(x, y);
            const QRgb b = second.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
            if (alpha == AlphaCompared::Yes)
                worst = std::max(worst, std::abs(qAlpha(a) - qAlpha(b)));
        }
    }
    return worst;
}
