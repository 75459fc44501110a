#ifndef ROWSINK_H
#define ROWSINK_H

#include <QVariantList>

// Takes the rows of a table one at a time as a reader hands them over, so that no table of every
// cell is held at once.
class RowSink
{
public:
    virtual ~RowSink() = default;

    // The next row of the used range, from its top; every row as wide. `cells` is the reader's
    // and changes with the next row.
    virtual void takeRow(const QVariantList &cells) = 0;
};

#endif // ROWSINK_H
