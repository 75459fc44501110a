#ifndef TABLEFORMAT_H
#define TABLEFORMAT_H

#include <QByteArray>
#include <QString>

// The file formats the reading table is exported to and imported from, as the file dialogs
// offer them.
namespace TableFormat {

enum class Format { Xls, Xlsx, Csv };

// The save dialog's filters, .xls first: it is the default.
QString saveFilters();
QString filter(Format format);
// The format a filter of saveFilters() stands for; .xls for any other text.
Format ofFilter(const QString &filter);
// "All supported files" first, then each format.
QString importFilters();

// What a file holds, from its first bytes; a file that is neither a compound file (.xls) nor a
// zip file (.xlsx) counts as .csv when its name says so, else as .xls, whose reader refuses it.
Format ofFile(const QByteArray &start, const QString &fileName);

} // namespace TableFormat

#endif // TABLEFORMAT_H
