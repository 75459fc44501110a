#ifndef WORKBOOK_H
#define WORKBOOK_H

#include "export/worksheet.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

// A workbook as the export and import use a spreadsheet program: a new workbook whose first
// worksheet is filled and saved as an .xls file, or an .xls file opened for the values of its
// first worksheet. Our own .xls writer and reader do the work; a build that drives a real
// spreadsheet program instead, and a test, can report the program missing.
class Workbook final : public QObject
{
    Q_OBJECT
public:
    explicit Workbook(QObject *parent = nullptr);

    // Whether workbooks can be made and read at all.
    static bool isAvailable();
    static void setAvailable(bool available);

    Worksheet &firstSheet() { return m_sheet; }
    // Writes the workbook whole or not at all: a failed save leaves any earlier file untouched.
    bool saveAs(const QString &fileName) const;

    // Reads the first worksheet of an .xls file; false when the file is no readable workbook.
    bool open(const QString &fileName);
    // The opened sheet's used range as rows of cell values (see XlsReader).
    QList<QVariantList> usedRangeValues() const { return m_usedRange; }

private:
    Q_DISABLE_COPY(Workbook)

    Worksheet m_sheet;
    QList<QVariantList> m_usedRange;
};

#endif // WORKBOOK_H
