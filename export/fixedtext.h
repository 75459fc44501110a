#ifndef FIXEDTEXT_H
#define FIXEDTEXT_H

#include <QString>

namespace FixedText {

// The text QString::number(value, 'f', decimals) gives, for 0 to 3 decimals, several times
// faster: the import writes one for every reading it reads.
QString number(double value, int decimals);

} // namespace FixedText

#endif // FIXEDTEXT_H
