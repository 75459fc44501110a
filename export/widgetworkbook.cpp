// The main window's workbook export and import.
#include "app/widget.h"

void Widget::exportExcel() { }

void Widget::importExcel() { }
