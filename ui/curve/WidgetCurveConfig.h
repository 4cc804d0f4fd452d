#pragma once

#include "device/ChannelRecord.h"
#include "ui/foundation/Widget.h"

class Label;
class PushButtonSwitch;
class PushButtonSystem;
class WidgetCurveConfigItem;

// The band panel of one channel page: one row per EQ band, the PEQ pass
// switch and the EQ reset. It creates the bands' points in the channel's
// curve model, turns canvas events into row actions, and takes the bands
// back from a device channel record or a mode file without sending.
class WidgetCurveConfig : public Widget
{
    Q_OBJECT
public:
    WidgetCurveConfig(int firstBandAttrId, int channel, int bandCount, QWidget* parent);
    ~WidgetCurveConfig() override;

    void retranslate();
    int passValue() const;
    void refreshFromCurve();
    // Band records of a channel record (6 bytes each, from its byte 52) and
    // its PEQ pass byte. Only whole records inside `length` are read.
    void applyBandRecords(const unsigned char* bands, int length, quint8 pass);
    // The same from 14-byte records (float Hz at byte 2, float gain code at
    // 6, float Q code at 10), without announcing the pass.
    void applyFloatBandRecords(const unsigned char* bands, int length, quint8 pass);
    // As applyBandRecords, each band first marked flat and its point
    // unfrozen.
    void applyBandRecordsUnfrozen(const unsigned char* bands, int length, quint8 pass);
    // Band records into the channel's model alone, for a page not built yet;
    // the rows show the model when made.
    static void applyBandRecordsToModel(int channel, int bandCount, const unsigned char* bands, int length);
    // Adds the bands' points to the channel's model at their defaults,
    // leaving any it holds already.
    static void seedPoints(int channel, int bandCount);
    void setGraphicMode(bool on);
    // One set of band rows serves every panel, as one page shows at a time:
    // twelve sets were a fifth of the program's memory. The panel that holds
    // them shows its channel in them (they lie over it, children of its
    // window); a panel takes them when it is shown or needs a row, unless it
    // is hidden and the panel holding them is in view. Until a panel holds
    // them its records go to the curve model alone, and the rows show the
    // model when they come. ensureRows(n) makes rows up to band n only, so
    // that the set can be made a few at a time.
    void ensureRows(int rows = kEqBandCount);
    // This panel holds the rows, every one of its bands made.
    bool holdsRows() const;

    // The main window hands this switch to the channel's strip.
    PushButtonSwitch* passSwitch() const { return m_pass; }
    PushButtonSystem* resetButton() const { return m_reset; }
    // The row of the band, taken over if this panel may (see ensureRows);
    // null while the panel in view holds the rows and this one is hidden.
    WidgetCurveConfigItem* row(int band);
    int channel() const { return m_channel; }
    int bandCount() const { return m_bandCount; }

signals:
    void evt_drawOnPainting();
    void evt_ConfigChanged(int num);
    // Bands 1 to count were all reloaded from the model.
    void evt_BandsReloaded(int count);
    void evt_ConfigLightChanged(int num, bool flag);
    void evt_PEQPASSChanged(int value);

public slots:
    void on_CurveChanged(int num);
    void on_EQButtonClick(int num);
    void on_valuePEQPASSChanged();
    void on_valueReset();
    void on_resetCurrent();
    void on_resetAll();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static float defaultQ();
    enum class RecordForm { SixByte, FloatCodes, Unfrozen };
    void takeRecords(const unsigned char* bands, int length, quint8 pass, RecordForm form);
    // The row of the band if this panel holds the rows; it takes none.
    WidgetCurveConfigItem* heldRow(int band) const;
    void takeRows();
    int rowX(int band) const;
    void connectRow(WidgetCurveConfigItem* row);
    void bindRow(WidgetCurveConfigItem* row, int band);
    // The rows' edits head the channel's focus list while this panel holds them.
    void listRows();

    int m_channel = 0;
    PushButtonSwitch* m_pass = nullptr;
    PushButtonSystem* m_reset = nullptr;
    Label* m_captions[4] = {};
    int m_firstBandAttrId = 0;
    int m_bandCount = 0;
    float m_defaultQ = 0.0f;
    bool m_graphicMode = false;
};
