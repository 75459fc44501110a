#ifndef REPORTAPPENDIX_H
#define REPORTAPPENDIX_H

class QPainter;
class QRect;

// Pages a feature adds after the report's own pages, painted into the page's text area.
class ReportAppendix
{
public:
    virtual ~ReportAppendix() = default;
    virtual int pageCount(QPainter *painter, const QRect &area) const = 0;
    virtual void paintPage(QPainter *painter, const QRect &area, int page) const = 0;
};

#endif // REPORTAPPENDIX_H
