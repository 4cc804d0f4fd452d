// No window builds these; the gallery shows them (page "fixed-bands").
#pragma once

#include "ui/foundation/Widget.h"

#include <QMap>
#include <vector>

class Label;
class PushButtonSwitch;
class PushButtonSystem;
class WidgetCurveConfigItem;

// A band panel with a fixed set of bands at fixed frequencies, built from
// the live panel's rows; WidgetCurveConfig_2 (10 bands) and
// WidgetCurveConfig_3 (15 bands) differ only in their tables.
class FixedBandPanel : public Widget
{
    Q_OBJECT
public:
    struct Layout {
        const char* context; // translation context of the texts
        std::vector<float> frequencies; // band 1 first
        std::vector<int> rowX;
        QString captionStyle;
        QString dialogLabelStyle;
        bool logsButtonClick;
    };

    void retranslate();
    int passValue() const;
    void refreshFromCurve();
    // Six-byte band records (float Hz, gain code, Q code), one per band.
    void applyBandRecords(const unsigned char* bands, int length, quint8 pass);
    // 14-byte records for bands 1..10: float Hz at byte 2, float gain code
    // at 6, float Q code at 10.
    void applyFloatBandRecords(const unsigned char* bands, int length, quint8 pass);
    void setGraphicMode(bool on);

    PushButtonSwitch* passSwitch() const { return m_pass; }
    WidgetCurveConfigItem* row(int band) const { return m_rows.value(band); }
    int bandCount() const { return m_rows.size(); }

signals:
    void evt_drawOnPainting();
    void evt_ConfigChanged(int num);
    void evt_PEQPASSChanged(int value);
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    void on_CurveChanged(int num);
    void on_EQButtonClick(int num);
    void on_valuePEQPASSChanged();
    void on_valueReset();

protected:
    FixedBandPanel(int firstBandAttrId, int channel, const Layout& layout, QWidget* parent);

private:
    QString text(const char* source) const;
    void finishRecords(quint8 pass);

    int m_channel = 0;
    int m_firstBandAttrId = 0;
    Layout m_layout;
    PushButtonSwitch* m_pass = nullptr;
    PushButtonSystem* m_reset = nullptr;
    Label* m_captions[4] = {};
    QMap<int, WidgetCurveConfigItem*> m_rows; // children of the panel
};

class WidgetCurveConfig_2 : public FixedBandPanel
{
    Q_OBJECT
public:
    WidgetCurveConfig_2(int firstBandAttrId, int channel, QWidget* parent);
};

class WidgetCurveConfig_3 : public FixedBandPanel
{
    Q_OBJECT
public:
    WidgetCurveConfig_3(int firstBandAttrId, int channel, QWidget* parent);
};
