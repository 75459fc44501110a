#ifndef INSPECTIONSTATISTICS_H
#define INSPECTIONSTATISTICS_H

#include <optional>

// The figures of the judged values (micrometres, roughness correction subtracted). Over-range
// and excluded readings are counted apart and never enter them.
struct InspectionStatistics
{
    int count = 0;
    int overRange = 0;
    int underRange = 0;
    int excluded = 0;
    std::optional<double> mean;
    // Sample standard deviation (n - 1) and the coefficient of variation in percent.
    std::optional<double> stdDev;
    std::optional<double> cv;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<double> range;
    // Process capability against the reading band; only from two values on.
    std::optional<double> cp;
    std::optional<double> cpk;
};

#endif // INSPECTIONSTATISTICS_H
