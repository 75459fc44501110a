/*
 * Edits a set of report details in a form: setDetails() fills the inputs, details() builds a new
 * set from them, and the caller decides by the dialog's result whether to keep it. A line's place
 * in m_lines is its field's number, which both directions rely on.
 */
#include "inspection/reportdetailsdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

ReportDetailsDialog::ReportDetailsDialog(QWidget *parent)
    : QDialog(parent)
    , m_notes(new QPlainTextEdit)
{
    setWindowTitle(tr("Report Details"));
    auto *form = new QFormLayout;
    // Notes is the last field before FieldCount, so this makes a line for each field ahead of it;
    // the notes get their own box of several lines below.
    for (int f = 0; f < ReportDetails::Notes; ++f) {
        auto *line = new QLineEdit;
        line->setObjectName(QStringLiteral("reportDetail%1").arg(f));
        line->setMinimumWidth(300);
        m_lines.append(line);
        form->addRow(ReportDetails::label(ReportDetails::Field(f)) + QLatin1Char(':'), line);
    }
    m_lines.at(ReportDetails::CalibrationDate)->setPlaceholderText(tr("yyyy-mm-dd"));
    m_lines.at(ReportDetails::Standard)->setPlaceholderText(tr("for example ISO 19840:2012"));
    m_notes->setObjectName(QStringLiteral("reportDetailNotes"));
    m_notes->setMaximumHeight(80);
    form->addRow(ReportDetails::label(ReportDetails::Notes) + QLatin1Char(':'), m_notes);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    // The inputs were made without a parent; adding the form to the dialog's layout hands them to
    // the dialog, which deletes them.
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void ReportDetailsDialog::setDetails(const ReportDetails &details)
{
    for (int f = 0; f < m_lines.size(); ++f)
        m_lines.at(f)->setText(details.value(ReportDetails::Field(f)));
    m_notes->setPlainText(details.value(ReportDetails::Notes));
}

ReportDetails ReportDetailsDialog::details() const
{
    ReportDetails details;
    // Trimming turns an input of blanks into an empty value, which toText() then leaves out.
    for (int f = 0; f < m_lines.size(); ++f)
        details.setValue(ReportDetails::Field(f), m_lines.at(f)->text().trimmed());
    details.setValue(ReportDetails::Notes, m_notes->toPlainText().trimmed());
    return details;
}
