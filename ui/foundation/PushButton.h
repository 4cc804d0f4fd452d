#pragma once

#include <QPushButton>
#include <QString>

struct RequestData;
struct SystemData;

// Base of every own push button. It never takes the keyboard focus, so a
// click leaves the focus in the edit the user is typing in.
//
// A page shows some two hundred buttons in a handful of looks, and a switch
// changes its look at every toggle and every device value it shows. So a
// button shows a look (a sheet) without carrying it: it paints the picture
// that sheet draws for its state, size and text, shared with every button of
// that look (see SharedPictures), and a new look is only another picture.
class PushButton : public QPushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButton(QWidget* parent = nullptr);

    // Shows what `sheet` draws for a button of this class and name. A sheet
    // the pictures cannot stand for is carried as the button's own.
    void showLook(const QString& sheet);
    // The sheet of the look shown, whether carried or painted.
    QString lookSheet() const;
    // Where the look shown places the text.
    QRect textRoom() const;

signals:
    // Ownership of the record passes with each signal.
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What initStyleOption gives, but for the icon: asking its size asks the
    // style, which under a sheet looks up the button's rules at each paint.
    void initFaceOption(QStyleOptionButton* option) const;

    int m_look = -1; // painted look, or -1 while the button's own sheet (if any) draws it
};

// Places any push button: text, position, size, then the style text.
void initButton(QPushButton* button, const QString& text, int x, int y, int w, int h, const QString& style);
