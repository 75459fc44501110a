/*
 * Splits the stream at LF, carries a partial line in m_line from one feed() to the next and has
 * GaugeProtocol decode each completed line.
 */
#include "plugins/serialgauge/gaugeframeparser.h"

#include "plugins/serialgauge/gaugeprotocol.h"

namespace {

// A line may end with CR LF: the CR is kept until the LF shows it belongs to the line end.
constexpr int MaxPending = GaugeProtocol::MaxLineLength + 1;

} // namespace

QVector<GaugeFrame> GaugeFrameParser::feed(const QByteArray &bytes)
{
    QVector<GaugeFrame> frames;
    int start = 0;
    while (start < bytes.size()) {
        const int newline = bytes.indexOf('\n', start);
        const int end = newline < 0 ? bytes.size() : newline;
        if (!m_overlong) {
            const int room = MaxPending - m_line.size();
            // Checked before appending, so m_line never outgrows MaxPending. The rest of the line
            // is then skipped, over several calls if need be, until its LF brings the one Damaged
            // frame.
            if (end - start > room) {
                m_overlong = true;
                m_line.clear();
            } else {
                m_line.append(bytes.constData() + start, end - start);
            }
        }
        if (newline < 0)
            break;
        start = newline + 1;
        if (m_overlong) {
            frames.append(GaugeFrame::damaged(QStringLiteral("line too long")));
            m_overlong = false;
            continue;
        }
        if (m_line.endsWith('\r'))
            m_line.chop(1);
        // Blank lines give no frame, not even a Damaged one.
        if (!m_line.isEmpty())
            frames.append(GaugeProtocol::decode(m_line));
        m_line.clear();
    }
    return frames;
}

void GaugeFrameParser::reset()
{
    m_line.clear();
    m_overlong = false;
}
