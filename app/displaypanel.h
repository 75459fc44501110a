#ifndef DISPLAYPANEL_H
#define DISPLAYPANEL_H

class QWidget;

// The display panel's labels take the width of the widest texts they show (counts up to
// 1,000,000, values up to the range's end, every unit text), so that the splitter cannot
// squeeze them, and the two statistics of a row keep a gap between them.
namespace DisplayPanel {

// `panel` holds the labels (lcdNum, lcdAvg, ...); `pane` is the splitter pane around it,
// whose fixed minimum width would otherwise win over what the labels need.
void reserveRoom(QWidget *panel, QWidget *pane);

} // namespace DisplayPanel

#endif // DISPLAYPANEL_H
