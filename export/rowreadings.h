#ifndef ROWREADINGS_H
#define ROWREADINGS_H

#include "export/importrows.h"
#include "export/rowsink.h"

#include <QList>
#include <QString>

class DmmData;

// Turns each row after the header into a reading as it is handed over (ImportRows::toReading),
// with ImportRows::toReadings' rules: blank rows at the end are no readings, and the conversion
// stops at the first other row that does not hold one.
class RowReadings final : public RowSink
{
public:
    RowReadings() = default;
    RowReadings(const RowReadings &) = delete;
    RowReadings &operator=(const RowReadings &) = delete;
    ~RowReadings() override;

    void takeRow(const QVariantList &cells) override;

    // The readings so far, in sheet order; the caller owns them.
    QList<DmmData *> takeReadings();
    // Drops the readings, for a file that turned out unreadable.
    void discard();
    // Empty, or the row that stopped the conversion as the sheet numbers it and what is wrong.
    QString problem() const;
    // Rows handed over, the header included.
    int rowCount() const { return m_rows; }

private:
    RowConversion m_conversion;
    QList<DmmData *> m_readings;
    int m_rows = 0;
    // The first of the blank rows after the last reading, and what is wrong with it as a reading:
    // only a row after them makes it the one that stops the conversion.
    int m_firstBlank = 0;
    QString m_blankProblem;
    QString m_problem;
};

#endif // ROWREADINGS_H
