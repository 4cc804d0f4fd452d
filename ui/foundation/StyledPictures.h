#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <functional>
#include <map>

class QPainter;
class QPalette;
class QWidget;

// Every sheet that can style `widget`, from the application's down to its
// own, with the class and name of each widget on the way: two widgets with
// the same text look alike to the sheet engine, as long as no rule selects
// by a property or by a pseudo-state that the style option does not carry
// (the theme's do not). One shared copy of each text, so that a look is
// known by its address. GUI thread only.
const QChar* styleLookOf(const QWidget* widget);

// The palette's colours as a number, the same for equal palettes: the sheet
// engine gives each widget it styles a palette of its own, equal for widgets
// of one look.
qint64 paletteDigest(const QPalette& palette);

// What a part drawn by the sheet engine depends on besides its look, size
// and scale: the option's state, sub-controls and the values the style
// reads, as the caller lists them.
using StyledPictureFields = std::array<qint64, 12>;

// Pictures of one kind of part (a slider's groove, its handle, a list's
// arrow) that the sheet engine draws alike for every widget of a look:
// drawn once per look, fields, size, scale and place between device pixels
// (a widget a hair off its place samples a stretched image a hair off too),
// and laid one to one on the device's pixels. Only what the part covers is
// kept. GUI thread only.
class StyledPictures
{
public:
    explicit StyledPictures(std::size_t mostPictures)
        : m_mostPictures(mostPictures)
    {
    }

    // Paints the part of a widget of `size` at the painter's origin. `draw`
    // paints it when no picture is kept, in the widget's logical pixels.
    void paint(QPainter& painter, const QChar* look, const StyledPictureFields& fields, const QSize& size,
        const std::function<void(QPainter&)>& draw);

    std::size_t count() const { return m_pictures.size(); }

private:
    struct Key {
        const QChar* look;
        StyledPictureFields fields;
        int width;
        int height;
        qreal ratio;
        qreal phaseX;
        qreal phaseY;
        bool operator<(const Key& other) const;
    };
    struct Picture {
        QPixmap pixels; // null: the part covers nothing
        QPoint corner; // of the pixels, in device pixels from the widget's corner
    };

    std::size_t m_mostPictures;
    std::map<Key, Picture> m_pictures;
};
