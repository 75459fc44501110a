#ifndef GAUGEREADING_H
#define GAUGEREADING_H

class DmmData;
struct GaugeFrame;

// A new reading for the program from a LIVE or REC frame, with the texts the gauge's display
// shows: micrometres with no decimals, mil with two, "    OL" and "   -OL" out of range. The
// caller owns it.
DmmData *newGaugeReading(const GaugeFrame &frame);

#endif // GAUGEREADING_H
