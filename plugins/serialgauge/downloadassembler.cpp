/*
 * Sorts incoming records by position in m_waiting and releases them as soon as they join up with
 * m_next. Positions below m_next are settled, either handed on or given up. Records may come in
 * before the total, but nothing is released until it is known.
 */
#include "plugins/serialgauge/downloadassembler.h"

#include <iterator>

void DownloadAssembler::reset()
{
    m_total = -1;
    m_next = 1;
    m_handedOn = 0;
    m_waiting.clear();
}

void DownloadAssembler::setTotal(int total)
{
    if (hasTotal() || total < 0)
        return;
    m_total = total;
    // Records beyond the total came from a confused gauge.
    while (!m_waiting.isEmpty() && m_waiting.lastKey() > total)
        m_waiting.erase(std::prev(m_waiting.end()));
}

DownloadAssembler::Result DownloadAssembler::add(const GaugeFrame &record)
{
    const int position = record.index;
    if (position < 1 || (hasTotal() && position > m_total))
        return Result::OutOfRange;
    // A record that turns up after giveUp() lies below m_next too and so counts as a duplicate.
    if (position < m_next || m_waiting.contains(position))
        return Result::Duplicate;
    m_waiting.insert(position, record);
    return Result::New;
}

QVector<GaugeFrame> DownloadAssembler::takeReady()
{
    QVector<GaugeFrame> ready;
    if (!hasTotal())
        return ready;
    while (!m_waiting.isEmpty() && m_waiting.firstKey() == m_next) {
        ready.append(m_waiting.take(m_next));
        ++m_next;
    }
    m_handedOn += ready.size();
    return ready;
}

QVector<DownloadAssembler::Run> DownloadAssembler::missing() const
{
    QVector<Run> runs;
    if (!hasTotal())
        return runs;
    // Walks the gaps between waiting records: with m_next 3, records 5, 6 and 9 waiting and a
    // total of 10, the runs are 3-4, 7-8 and 10-10.
    int from = m_next;
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        if (it.key() > from)
            runs.append({from, it.key() - 1});
        from = it.key() + 1;
    }
    if (from <= m_total)
        runs.append({from, m_total});
    return runs;
}

QVector<DownloadAssembler::Run> DownloadAssembler::giveUp(QVector<GaugeFrame> *rest)
{
    const QVector<Run> lost = missing();
    rest->clear();
    for (const GaugeFrame &record : qAsConst(m_waiting))
        rest->append(record);
    m_handedOn += m_waiting.size();
    m_waiting.clear();
    // Moving past the total makes isComplete() true although positions were lost.
    if (hasTotal())
        m_next = m_total + 1;
    return lost;
}
