#include "ui/foundation/SharedPictures.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtMath>
#include <functional>
#include <map>

namespace
{

// A place between device pixels is taken in 64ths.
constexpr int kPhaseSteps = 64;

// Whole device pixels and 64ths into the next one, of a coordinate.
void splitPlace(qreal device, qint64& whole, int& phase)
{
    const qint64 steps = qRound64(device * kPhaseSteps);
    whole = steps >= 0 ? steps / kPhaseSteps : -((-steps + kPhaseSteps - 1) / kPhaseSteps);
    phase = int(steps - whole * kPhaseSteps);
}

// Draws into a painter whose origin is `phase` device pixels into the
// picture and whose units are the widget's logical pixels.
using Drawing = std::function<void(QPainter&)>;

// `look` names what is drawn (with its size); the picture for `rect`
// (logical) is made by `draw` when no picture of that look at this scale and
// place is kept, and laid on the device's pixels.
void paintShared(QPainter& painter, const QRect& rect, const QString& look, const Drawing& draw)
{
    // What is painted on may be at another scale than the screen (a picture).
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    const QPointF corner = toDevice.map(QPointF(rect.topLeft()));
    qint64 wholeX = 0;
    qint64 wholeY = 0;
    int phaseX = 0;
    int phaseY = 0;
    splitPlace(corner.x(), wholeX, phaseX);
    splitPlace(corner.y(), wholeY, phaseY);

    static std::map<QString, QPixmap> pictures;
    const QString key = QStringLiteral("%1 %2x%3 @%4 +%5,%6")
                            .arg(look)
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(ratio, 0, 'g', 17)
                            .arg(phaseX)
                            .arg(phaseY);
    auto it = pictures.find(key);
    if (it == pictures.end()) {
        // A resize brings new sizes; the old ones go once there are many.
        constexpr std::size_t kMostPictures = 160;
        if (pictures.size() >= kMostPictures)
            pictures.clear();
        const QPointF phase(qreal(phaseX) / kPhaseSteps, qreal(phaseY) / kPhaseSteps);
        QPixmap picture(
            QSize(qCeil(phase.x() + rect.width() * ratio), qCeil(phase.y() + rect.height() * ratio)));
        picture.fill(Qt::transparent);
        {
            QPainter into(&picture);
            into.translate(phase);
            into.scale(ratio, ratio);
            draw(into);
        }
        it = pictures.emplace(key, std::move(picture)).first;
    }
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(qreal(wholeX), qreal(wholeY)) * toDevice.inverted()
        * painter.worldTransform());
    painter.drawPixmap(QPointF(0, 0), it->second);
    painter.restore();
}

// A plain line edit with the frame as its sheet, to have the sheet engine
// draw the panel as it draws a box's own; made for a picture and gone.
class PanelSource : public QLineEdit
{
public:
    using QLineEdit::initStyleOption;
};

} // namespace

void paintFramedPanel(
    QPainter& painter, const QSize& size, const QColor& panel, const QColor& frame, int radius)
{
    const QString look = QStringLiteral("panel %1 %2 %3").arg(panel.rgba()).arg(frame.rgba()).arg(radius);
    paintShared(painter, QRect(QPoint(0, 0), size), look, [&](QPainter& into) {
        PanelSource source;
        source.setStyleSheet(QStringLiteral(
            "QLineEdit { background-color: %1; border: 1px solid %2; border-radius: %3px; padding: 0px; }")
                                 .arg(panel.name(QColor::HexArgb), frame.name(QColor::HexArgb))
                                 .arg(radius));
        source.resize(size);
        source.ensurePolished();
        QStyleOptionFrame option;
        source.initStyleOption(&option);
        source.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &into, &source);
    });
}
