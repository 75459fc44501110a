#ifndef DOWNLOADASSEMBLER_H
#define DOWNLOADASSEMBLER_H

#include "plugins/serialgauge/gaugeframe.h"

#include <QMap>
#include <QPair>
#include <QVector>

// Puts a download together from REC frames that may come twice, out of order or not at all,
// and hands the readings on in the gauge's order. A record's place is its position, never the
// order of arrival, so one lost record cannot shift the ones after it.
class DownloadAssembler final
{
public:
    enum class Result { New, Duplicate, OutOfRange };
    // A run of positions, both included.
    using Run = QPair<int, int>;

    void reset();
    // The number of stored readings; the first one given counts.
    void setTotal(int total);
    bool hasTotal() const { return m_total >= 0; }
    int total() const { return m_total; }
    Result add(const GaugeFrame &record);
    // The readings that follow on from those handed on so far, in order; none before the total
    // is known.
    QVector<GaugeFrame> takeReady();
    // Gives the missing positions up: the runs given up, and the readings waiting behind them.
    QVector<Run> giveUp(QVector<GaugeFrame> *rest);
    // Readings handed on so far.
    int handedOn() const { return m_handedOn; }
    // Readings handed on or waiting to be.
    int received() const { return m_handedOn + m_waiting.size(); }
    bool isComplete() const { return hasTotal() && m_next > m_total; }
    // The positions still missing, in order; empty before the total is known.
    QVector<Run> missing() const;

private:
    int m_total = -1;
    // The position handed on next.
    int m_next = 1;
    int m_handedOn = 0;
    QMap<int, GaugeFrame> m_waiting;
};

#endif // DOWNLOADASSEMBLER_H
