#include "export/fixedtext.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
const double Scales[] = {1.0, 10.0, 100.0, 1000.0};
// Below this the scaled value is within 2e-4 of the exact one, well inside TieMargin.
const double ExactScaled = 1e12;
const double TieMargin = 1e-3;
} // namespace

QString FixedText::number(double value, int decimals)
{
    // The value scaled by its decimals and rounded to a whole number gives the digits. Values
    // near a half keep Qt's way (it rounds a half away from zero, where rounding the scaled value
    // could go the other way), and so does zero (Qt drops the sign of a negative zero).
    if (decimals >= 0 && decimals <= 3 && value != 0.0) {
        const double scaled = std::fabs(value) * Scales[decimals];
        if (scaled < ExactScaled && std::fabs(scaled - std::floor(scaled) - 0.5) > TieMargin) {
            // The digits, with zeros before them up to one before the point.
            char digits[24];
            char *first = digits + 4;
            char *const last = std::to_chars(
                first, digits + sizeof digits, static_cast<std::uint64_t>(std::floor(scaled + 0.5)))
                                   .ptr;
            while (last - first < decimals + 1)
                *--first = '0';
            char text[32];
            char *out = text;
            if (value < 0)
                *out++ = '-';
            for (const char *digit = first; digit != last; ++digit) {
                if (last - digit == decimals)
                    *out++ = '.';
                *out++ = *digit;
            }
            return QString::fromLatin1(text, int(out - text));
        }
    }
    return QString::number(value, 'f', decimals);
}
