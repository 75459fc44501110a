#ifndef REPORTDETAILSDIALOG_H
#define REPORTDETAILSDIALOG_H

#include "inspection/reportdetails.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QPlainTextEdit;

// The report details of the job: the identity fields printed on every inspection page.
class ReportDetailsDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDetailsDialog(QWidget *parent = nullptr);

    void setDetails(const ReportDetails &details);
    ReportDetails details() const;

private:
    QList<QLineEdit *> m_lines;
    QPlainTextEdit *m_notes;
};

#endif // REPORTDETAILSDIALOG_H
