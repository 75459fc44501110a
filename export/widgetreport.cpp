// The main window's PDF report.
#include "app/widget.h"

void Widget::exportPdf(const QString &) { }
