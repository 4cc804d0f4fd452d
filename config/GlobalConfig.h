#pragma once

#include <QObject>
#include <QString>

// Process-wide holder of two text settings.
class GlobalConfig : public QObject
{
    Q_OBJECT
public:
    explicit GlobalConfig(QObject* parent = nullptr);

    // Created on first use and never destroyed; make the first call from
    // one thread.
    static GlobalConfig* instance();

    void setFirstSetting(const QString& value) { m_firstSetting = value; }
    QString firstSetting() const { return m_firstSetting; }
    void setSecondSetting(const QString& value) { m_secondSetting = value; }
    QString secondSetting() const { return m_secondSetting; }

private:
    QString m_firstSetting;
    QString m_secondSetting;
};
