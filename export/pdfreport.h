#ifndef PDFREPORT_H
#define PDFREPORT_H

#include "export/reportcolumn.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

class QAbstractItemModel;
class ReportAppendix;
class QPainter;
class QPagedPaintDevice;

// The PDF report of one item on A4: a page with the scene picture, the histogram and the chart,
// then the rows of a table model on ruled pages, each with a date line and a page number "k/N".
class PdfReport final : public QObject
{
    Q_OBJECT
public:
    // The model is read, not owned; column c of the model is drawn under columns[c].
    PdfReport(const QAbstractItemModel *model, const QList<ReportColumn> &columns,
        QObject *parent = nullptr);

    // A name that is empty or names no file leaves the scene picture and its caption out.
    void setScenePicture(const QString &fileName);
    // A null picture leaves that picture and its caption out.
    void setHistogramPicture(const QPixmap &picture);
    void setChartPicture(const QPixmap &picture);

    // Pages added after the table pages; not owned. Null (the default) adds none.
    void setAppendix(const ReportAppendix *appendix);

    // Writes the whole report, or nothing: false when the file cannot be written, in which case
    // an existing file of that name is left as it was.
    bool write(const QString &fileName) const;

private:
    struct Layout;

    void paint(QPainter *painter, QPagedPaintDevice *device) const;
    void paintPageNumber(QPainter *painter, const Layout &layout, int number) const;
    void paintPicturePage(QPainter *painter, const Layout &layout) const;
    void paintTablePage(QPainter *painter, const Layout &layout, int page) const;

    const QAbstractItemModel *m_model;
    QList<ReportColumn> m_columns;
    QString m_scenePicture;
    QPixmap m_histogram;
    QPixmap m_chart;
    const ReportAppendix *m_appendix = nullptr;
};

#endif // PDFREPORT_H
