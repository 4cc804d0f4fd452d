/*
 * Draws a part straight onto a canvas and lays the same part down through a StyledPictures, then
 * compares the two images pixel for pixel. Each row of the table pairs one drawing with one device
 * pixel ratio. The lay-down runs twice with the same look, fields and size, so both the fresh
 * picture and the kept one are checked against the same direct drawing.
 */
#include "ui/foundation/StyledPictures.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <functional>

using Drawing = std::function<void(QPainter&)>;
// Lets a drawing travel through the test table, whose columns and QFETCH need a registered
// metatype.
Q_DECLARE_METATYPE(Drawing)

// A picture keeps only the pixels its part covers; laid down, it must give
// what drawing the part in place gives, wherever in the picture the part lies.
class TestStyledPictures : public QObject
{
    Q_OBJECT

private slots:
    void laidDown_givesWhatDrawingGives_data();
    void laidDown_givesWhatDrawingGives();
};

namespace
{

const QSize kPart(40, 30);

QImage canvas(qreal ratio)
{
    // At 1.5 this is 120 by 90 pixels, while painters still work in 80 by 60 units.
    QImage image(QSize(80, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(20, 60, 90));
    return image;
}

} // namespace

void TestStyledPictures::laidDown_givesWhatDrawingGives_data()
{
    QTest::addColumn<Drawing>("draw");
    QTest::addColumn<qreal>("ratio");
    const QColor part(200, 120, 40, 180);
    const QList<QPair<const char*, Drawing>> parts {
        { "fills the rectangle", [=](QPainter& p) { p.fillRect(QRect(QPoint(0, 0), kPart), part); } },
        { "a block inside", [=](QPainter& p) { p.fillRect(QRect(7, 5, 13, 9), part); } },
        { "the two far corners",
            [=](QPainter& p) {
                p.fillRect(QRect(0, 0, 1, 1), part);
                // The last pixel of the part, (39, 29): a picture cut one short would lose it.
                p.fillRect(QRect(kPart.width() - 1, kPart.height() - 1, 1, 1), part);
            } },
        { "empty rows between",
            [=](QPainter& p) {
                p.fillRect(QRect(30, 2, 4, 3), part);
                p.fillRect(QRect(3, 22, 5, 4), part);
            } },
        { "a round part",
            [=](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(part);
                p.drawEllipse(QRectF(9.5, 4.25, 17, 11));
            } },
        { "nothing", [](QPainter&) {} },
    };
    for (const auto& shown : parts) {
        for (const qreal ratio : { 1.0, 1.5, 2.0 })
            QTest::addRow("%s at %gx", shown.first, ratio) << shown.second << ratio;
    }
}

void TestStyledPictures::laidDown_givesWhatDrawingGives()
{
    QFETCH(Drawing, draw);
    QFETCH(qreal, ratio);
    QImage drawn = canvas(ratio);
    {
        QPainter p(&drawn);
        // Off the origin, and at 1.5 the 9 becomes 13.5, so the part starts halfway through a
        // device pixel.
        p.translate(12, 9);
        draw(p);
    }
    StyledPictures pictures(8);
    static const QChar look = QLatin1Char('a');
    // The first lay-down draws the picture, the second takes the kept one.
    for (int round = 0; round < 2; ++round) {
        QImage laid = canvas(ratio);
        {
            QPainter p(&laid);
            p.translate(12, 9);
            pictures.paint(p, &look, StyledPictureFields {}, kPart, draw);
        }
        // Still one after the second round, and one even for the drawing that paints nothing.
        QCOMPARE(pictures.count(), std::size_t(1));
        QCOMPARE(laid, drawn);
    }
}

QTEST_MAIN(TestStyledPictures)
#include "test_styled_pictures.moc"
