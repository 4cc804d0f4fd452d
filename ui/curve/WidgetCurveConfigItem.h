#pragma once

#include "ui/foundation/Widget.h"

#include <QFont>
#include <QPalette>

class CurveDataManager;
class LineEditNum;
class PushButtonSwitch;
class Slider;

// One EQ band of a channel: band number, Q, gain (edit and slider),
// frequency and a band mute switch. The number is painted by the row, not
// a label: some 370 rows would each polish and keep a label of one look. It keeps its controls, the band's
// point in the curve model and the device in step: every change goes into the model first and then leaves as
// one band write.
class WidgetCurveConfigItem : public Widget
{
    Q_OBJECT
public:
    WidgetCurveConfigItem(int attrId, int channel, QWidget* parent);

    // Lays the row out and puts the band's start point into the model.
    void init(int band, float defaultFreq, float defaultQ, int x, int y, int width, int height,
        const QString& sliderStyle, const QString& editStyle, const QString& sliderActiveStyle);
    // The same for a row made after its band's point may have changed (a
    // panel builds its rows on first show): the row shows the point as it is.
    void initFromModel(int band, float defaultFreq, float defaultQ, int x, int y, int width, int height,
        const QString& sliderStyle, const QString& editStyle, const QString& sliderActiveStyle);
    // The start point init stores, for a band whose row is not built yet.
    static void storeStartPoint(int channel, int band, float defaultFreq, float defaultQ);
    // The row now serves another channel's panel (one set of rows serves
    // every page): it edits and sends that channel's band from now on, and
    // shows it after on_CurveChanged.
    void rebind(int attrId, int channel);

    QList<QWidget*> focusWidgets() const;
    void setGraphicMode(bool on);
    void sendBand();
    void updateMuteStyle(double gain);

    int band() const { return m_band; }
    int channel() const { return m_channel; }
    int attrId() const { return m_attrId; }
    LineEditNum* qEdit() const { return m_editQ; }
    LineEditNum* gainEdit() const { return m_editGain; }
    LineEditNum* freqEdit() const { return m_editFreq; }
    Slider* gainSlider() const { return m_slider; }
    PushButtonSwitch* muteSwitch() const { return m_mute; }
    // The band number as the row paints it ("" before the row is laid out).
    QString numberText() const;
    QFont numberFont() const { return m_numberFont; }
    static QRect numberRect();

signals:
    void evt_drawOnPainting();
    void evt_ConfigChanged(int num);
    void evt_itemActivate();
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    void on_LineEditQChanged(double value);
    void on_LineEditGainChanged(double value);
    void on_LineEditHzChanged(double value);
    void on_SliderChanged(double value);
    void on_CurveChanged(bool isSend);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_itemEQButtonActivate();
    void on_checkSwitchChanged();
    void on_checkSwitchChanged2();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takeNumberLook();
    void layOut(int band, float defaultFreq, float defaultQ, int x, int y, int width, int height,
        const QString& sliderStyle, const QString& editStyle, const QString& sliderActiveStyle);
    // Puts the edits' values (gain replaced by `gain`) into the band's point.
    void storePoint(float q, float gain, float freq);
    void showGain(float gain);
    // "1000.0" to "9999.9" are wider than the row shows; scrolled to their
    // end they would lose the leading digit, so the edit shows their start.
    // Values that fit keep the edit's own placing.
    void placeFreqText();
    void changed();

    Slider* m_slider = nullptr;
    LineEditNum* m_editQ = nullptr;
    LineEditNum* m_editGain = nullptr;
    LineEditNum* m_editFreq = nullptr;
    QFont m_numberFont;
    QPalette m_numberPalette;
    int m_attrId = 0;
    CurveDataManager* m_curves = nullptr; // null until init: unbound rows neither store nor send
    int m_band = 0;
    int m_channel = 0;
    int m_valueKind = 11;
    double m_savedGain = 0.0;
    PushButtonSwitch* m_mute = nullptr;
};
