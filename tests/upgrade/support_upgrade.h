#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

class QTemporaryDir;

// Collects the text of every debug line while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines with surrounding white space (and the printf-style line ends) trimmed.
    QStringList lines() const;
    bool contains(const QString& line) const { return lines().contains(line); }
};

QByteArray le32(std::uint32_t v);
QByteArray package(std::uint8_t type, const QByteArray& data);
// Magic, then count (the number of packages unless given), then the packages.
QByteArray firmwareFile(const QVector<QByteArray>& packages, int count = -1);
// A code package whose image holds kCodeSkipBytes + sendBytes bytes of a
// pattern, with the boot-length word and the tag set.
QByteArray codePackage(int sendBytes, std::uint8_t tag = 0x5A, std::uint32_t bootLength = 0x4000);
QByteArray constPackage(std::uint32_t word, int bytes);
// Writes bytes to name in dir; returns the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);
