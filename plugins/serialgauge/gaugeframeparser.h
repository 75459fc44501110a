#ifndef GAUGEFRAMEPARSER_H
#define GAUGEFRAMEPARSER_H

#include "plugins/serialgauge/gaugeframe.h"

#include <QByteArray>
#include <QVector>

// Cuts the byte stream of the port into lines and decodes each (docs/gauge-protocol.md).
// It keeps at most one unfinished line, so any stream, however long or broken, costs a
// bounded amount of memory; a line too long is dropped up to its end and reported once.
class GaugeFrameParser final
{
public:
    // The frames of the lines these bytes complete, Damaged and Unknown ones included, in
    // the order they arrived.
    QVector<GaugeFrame> feed(const QByteArray &bytes);
    // Forgets the unfinished line, as when the port is opened anew.
    void reset();
    // Bytes of the unfinished line kept for the next feed().
    int pendingBytes() const { return m_line.size(); }

private:
    QByteArray m_line;
    bool m_overlong = false;
};

#endif // GAUGEFRAMEPARSER_H
