#ifndef REPORTCOLUMN_H
#define REPORTCOLUMN_H

#include <QString>

// One column of the PDF report's table: its title and its share of the table width.
struct ReportColumn
{
    QString title;
    int weight;
};

#endif // REPORTCOLUMN_H
