/*
 * Turns a decoded gauge frame into a heap-allocated DmmData that carries value and text in both
 * micrometres and mil, whichever unit the frame names.
 */
#include "plugins/serialgauge/gaugereading.h"

#include "device/dmmdata.h"
#include "plugins/serialgauge/gaugeframe.h"

DmmData *newGaugeReading(const GaugeFrame &frame)
{
    auto *reading = new DmmData;
    reading->setTime(frame.time);
    reading->setOverRange(frame.overRange);
    reading->setUnit(
        frame.unit == GaugeFrame::Unit::Mil ? QStringLiteral("mil") : QStringLiteral("\u03bcm"));
    reading->setBasis(frame.basis);
    if (frame.overRange == 0) {
        reading->setValueUm(frame.valueUm);
        reading->setValueMil(frame.valueMil);
        reading->setTextUm(QString::number(frame.valueUm, 'f', 0));
        reading->setTextMil(QString::number(frame.valueMil, 'f', 2));
    } else {
        const QString text
            = frame.overRange > 0 ? QStringLiteral("    OL") : QStringLiteral("   -OL");
        // Zero here is a filler and no measurement, so a reader of the values has to look at the
        // over-range mark first.
        reading->setValueUm(0.0);
        reading->setValueMil(0.0);
        reading->setTextUm(text);
        reading->setTextMil(text);
    }
    return reading;
}
