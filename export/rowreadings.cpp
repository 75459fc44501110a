/*
 * Converts sheet rows to readings as they arrive and owns them until takeReadings() hands them
 * over. The first problem ends the conversion for good, though later rows are still counted. A
 * blank row is only remembered, since it becomes a problem once a filled row follows it.
 */
#include "export/rowreadings.h"

#include "device/dmmdata.h"
#include "export/importrows.h"

#include <QCoreApplication>

namespace {
QString rowProblem(int row, const QString &why)
{
    return QCoreApplication::translate("ImportRows", "Row %1: %2").arg(row).arg(why);
}
} // namespace

RowReadings::~RowReadings()
{
    discard();
}

void RowReadings::takeRow(const QVariantList &cells)
{
    const int row = ++m_rows;
    if (row == 1 || !m_problem.isEmpty())
        return;
    if (ImportRows::isBlank(cells)) {
        if (m_firstBlank == 0) {
            m_firstBlank = row;
            QString why;
            // Converted only for the text in why; a reading that came back would be owned here,
            // hence the delete.
            delete m_conversion.toReading(cells, &why);
            m_blankProblem = why;
        }
        return;
    }
    if (m_firstBlank != 0) {
        // With rows 5 and 6 blank and row 7 filled, the problem names row 5.
        m_problem = rowProblem(m_firstBlank, m_blankProblem);
        return;
    }
    QString why;
    DmmData *reading = m_conversion.toReading(cells, &why);
    if (reading)
        m_readings.append(reading);
    else
        m_problem = rowProblem(row, why);
}

QList<DmmData *> RowReadings::takeReadings()
{
    QList<DmmData *> readings;
    // The swap empties m_readings, so the destructor deletes none of the readings handed over.
    readings.swap(m_readings);
    return readings;
}

void RowReadings::discard()
{
    qDeleteAll(m_readings);
    m_readings.clear();
}

QString RowReadings::problem() const
{
    return m_problem;
}
