#include "ui/foundation/FramedPanel.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtMath>
#include <map>
#include <tuple>

namespace
{

// What a picture depends on.
using PanelKey = std::tuple<int, int, qreal, QRgb, QRgb, int>;

// A plain line edit with the frame as its sheet, to have the sheet engine
// draw the panel as it draws a box's own; made for a picture and gone.
class PanelSource : public QLineEdit
{
public:
    using QLineEdit::initStyleOption;
};

QPixmap drawPanel(const QSize& size, qreal ratio, const QColor& panel, const QColor& frame, int radius)
{
    PanelSource source;
    source.setStyleSheet(QStringLiteral(
        "QLineEdit { background-color: %1; border: 1px solid %2; border-radius: %3px; padding: 0px; }")
                             .arg(panel.name(QColor::HexArgb), frame.name(QColor::HexArgb))
                             .arg(radius));
    source.resize(size);
    source.ensurePolished();
    QPixmap picture(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOptionFrame option;
    source.initStyleOption(&option);
    source.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &source);
    return picture;
}

} // namespace

const QPixmap& framedPanel(
    const QSize& size, qreal ratio, const QColor& panel, const QColor& frame, int radius)
{
    static std::map<PanelKey, QPixmap> pictures;
    const PanelKey key { size.width(), size.height(), ratio, panel.rgba(), frame.rgba(), radius };
    auto it = pictures.find(key);
    if (it != pictures.end())
        return it->second;
    // A resize brings new sizes; the old ones go once there are many.
    constexpr std::size_t kMostPictures = 64;
    if (pictures.size() >= kMostPictures)
        pictures.clear();
    return pictures.emplace(key, drawPanel(size, ratio, panel, frame, radius)).first->second;
}
