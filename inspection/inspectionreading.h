#ifndef INSPECTIONREADING_H
#define INSPECTIONREADING_H

// One reading as the inspection sees it: its value in micrometres, whether the gauge flagged
// it over (1) or under (-1) its range, and whether the inspector excluded it.
struct InspectionReading
{
    double um = 0.0;
    int overRange = 0;
    bool excluded = false;
};

#endif // INSPECTIONREADING_H
