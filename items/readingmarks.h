#ifndef READINGMARKS_H
#define READINGMARKS_H

#include <QString>

// What the reading table marks on a row beyond its data: a reading left out of the judgement
// (with the reason) or one outside the item's limits.
class ReadingMarks
{
public:
    virtual ~ReadingMarks() = default;
    // The reason the reading of that row is excluded, or an empty text.
    virtual QString exclusionReason(int row) const = 0;
    virtual bool isOutsideLimits(int row) const = 0;
};

#endif // READINGMARKS_H
