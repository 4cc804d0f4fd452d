#pragma once

#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QRect>
#include <QStringList>
#include <QVector>

// Drop-down list of every panel. User choices are announced with
// evt_indexChanged; device values are shown with setCurrentIndexQuiet,
// which announces nothing. Right/Left walk the focus list.
class Combobox : public QComboBox
{
    Q_OBJECT
    // The framed look, where the sheet gives it as colours (see SharedPictures);
    // the frame takes the hover colour under the mouse.
    Q_PROPERTY(QColor panelColor MEMBER m_panelColor)
    Q_PROPERTY(QColor frameColor MEMBER m_frameColor)
    Q_PROPERTY(QColor hoverFrameColor MEMBER m_hoverFrameColor)
    Q_PROPERTY(int frameRadius MEMBER m_frameRadius)
public:
    explicit Combobox(QWidget* parent = nullptr);

    // The text and style are accepted and not applied: every box keeps the
    // shared look its constructor gave it.
    static void init(Combobox* box, const QString& text, int x, int y, int w, int h,
        const QString& styleSheet, const QStringList& items);
    static void init(Combobox* box, QRect geometry, const QString& styleSheet, const QStringList& items);

    void setCurrentIndexQuiet(int index);
    int getIndex() const { return currentIndex(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void evt_indexChanged(int index);

public slots:
    void on_indexChanged(int index);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What QComboBox does with a change (a style or font change makes its
    // pop-up, a window with a list view and scrollers, more than all else a
    // box costs) waits until the box is first opened or its size hints are
    // asked for; the repaint and re-layout of QWidget happen at once. So the
    // window's many boxes make no pop-up before one is needed, whichever
    // change QComboBox makes it for.
    void handOnKeptChanges();

    bool m_listViewSet = false;
    bool m_changesHandedOn = false;
    QVector<QEvent::Type> m_keptChanges; // each kind once, in arrival order
    QColor m_panelColor; // invalid: the sheet draws the panel
    QColor m_frameColor;
    QColor m_hoverFrameColor;
    int m_frameRadius = 0;
    const QChar* m_look = nullptr; // styleLookOf; null: to be taken again
};
