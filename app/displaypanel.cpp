/*
 * Measures the widest texts in each label's own font and turns them into minimum widths. The work
 * goes from the inside out: labels, row gaps, then the panel and the pane, because a layout's
 * minimum is computed from what it contains. Labels and rows are looked up by object name, and one
 * that is not found is passed over.
 */
#include "app/displaypanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStringList>

namespace {

// Starts from the minimum already set, so a label is never narrowed. Margin and frame count on
// both sides: a widest text of 60 pixels with margin 2 and frame 1 gives 66.
void reserve(QWidget *panel, const char *name, const QStringList &texts)
{
    auto *label = panel->findChild<QLabel *>(QString::fromLatin1(name));
    if (!label)
        return;
    int width = label->minimumWidth();
    for (const QString &text : texts)
        width = qMax(width, label->fontMetrics().horizontalAdvance(text));
    label->setMinimumWidth(width + 2 * label->margin() + 2 * label->frameWidth());
}

} // namespace

namespace DisplayPanel {

void reserveRoom(QWidget *panel, QWidget *pane)
{
    const QString micrometre = QStringLiteral("\u03bcm");
    reserve(panel, "lcdNum", {QStringLiteral("Num:1000000")});
    for (const char *name : {"lcdAvg", "lcdMin", "lcdMax"}) {
        // "lcdAvg" loses its first three letters and becomes "Avg:", so its widest candidates are
        // texts such as "Avg:1250.0".
        const QString caption = QString::fromLatin1(name).mid(3) + QLatin1Char(':');
        reserve(panel, name,
            {caption + QStringLiteral("1250.0"), caption + QStringLiteral("88.88"),
                caption + QStringLiteral(" OL"), caption + QStringLiteral("-OL")});
    }
    reserve(panel, "lcdValue",
        {QStringLiteral("1250.0"), QStringLiteral("88.88"), QStringLiteral("    OL"),
            QStringLiteral("   -OL")});
    reserve(panel, "lcdBasis", {QStringLiteral("NFe")});
    // The Greek mu and the micro sign are different characters and may differ in width, so both
    // are measured.
    reserve(panel, "lcdUnit",
        {micrometre, QStringLiteral("\u00b5m"), QStringLiteral("um"), QStringLiteral("mil"),
            QStringLiteral("mils")});

    // Taken from the font rather than fixed in pixels, so the gap grows with the text.
    const int gap = panel->fontMetrics().horizontalAdvance(QStringLiteral("    "));
    for (const char *name : {"horizontalLayout", "horizontalLayout1"}) {
        if (auto *row = panel->findChild<QBoxLayout *>(QString::fromLatin1(name)))
            row->setSpacing(gap);
    }
    // A fixed minimum width wins over what a widget's layout needs: raise both to the need.
    for (QWidget *widget : {panel, pane}) {
        // Activating the layout refreshes what its rows need from the labels' new widths.
        if (widget->layout() && widget->layout()->activate())
            widget->setMinimumWidth(
                qMax(widget->minimumWidth(), widget->layout()->minimumSize().width()));
    }
}

} // namespace DisplayPanel
