#ifndef GAUGEPROTOCOL_H
#define GAUGEPROTOCOL_H

#include "plugins/serialgauge/gaugeframe.h"

#include <QByteArray>

// Encodes and decodes single lines of the gauge protocol (docs/gauge-protocol.md). Pure
// functions of their input, so the plugin, the emulator and the tests share them and any
// byte sequence can be thrown at decode().
class GaugeProtocol final
{
public:
    static constexpr int Version = 2;
    // The first version that answers a DUMP for some positions only.
    static constexpr int RangedDumpVersion = 2;
    // Characters of a line before its line end.
    static constexpr int MaxLineLength = 120;

    // The line of a frame, CR LF included; empty for Unknown and Damaged frames. Text fields
    // lose the characters a field cannot hold and are shortened so the line fits.
    static QByteArray encode(const GaugeFrame &frame);
    // The frame on one line, given without its line end. A line that is not a valid frame
    // gives a Damaged frame with the reason.
    static GaugeFrame decode(const QByteArray &line);
    // CRC-16/X-25 of the bytes between '$' and '*'.
    static quint16 checksum(const QByteArray &body);
};

#endif // GAUGEPROTOCOL_H
