// SteadyGridLayout against a plain QGridLayout built alike: after every change each label has
// the same geometry in both, and a new text that leaves every size as it was lays nothing out
// beyond the grid's own widget.
#include "app/steadygridlayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// A panel like the window's display panel: rows of statistics in inner layouts beside a value.
struct Panel
{
    QFrame *frame = nullptr;
    // Labels 0 and 1 are the statistics in the inner row, 2 to 4 the cells of the grid's second
    // row, columns 0 to 2; the test rows pick labels by these numbers.
    QList<QLabel *> labels;
    QHBoxLayout *row = nullptr;
    QGridLayout *grid = nullptr;
};

// Builds both kinds of panel by the same calls and parts only at the last step, so a difference in
// geometry points to the replaced grid.
Panel makePanel(QWidget *parent, bool steady)
{
    Panel panel;
    panel.frame = new QFrame(parent);
    panel.frame->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(panel.frame);
    grid->setSpacing(6);
    grid->setContentsMargins(6, 6, 6, 6);
    auto *column = new QVBoxLayout;
    panel.row = new QHBoxLayout;
    panel.row->setObjectName(QStringLiteral("statisticsRow"));
    for (const char *text : {"Num:0", "Avg:0.0"}) {
        auto *label = new QLabel(QString::fromLatin1(text), panel.frame);
        // Reserves room for a longer text: "Avg:125.3" has one digit less than "Avg:1250.0", so it
        // fits and the row need not grow.
        label->setMinimumWidth(
            label->fontMetrics().horizontalAdvance(QStringLiteral("Avg:1250.0")));
        panel.row->addWidget(label);
        panel.labels.append(label);
    }
    column->addLayout(panel.row);
    grid->addLayout(column, 0, 0, 1, 3);
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QStringLiteral("NFe"), panel.frame);
        // The alignment keeps a label at its preferred width instead of filling the cell, so a new
        // text moves its edge.
        grid->addWidget(label, 1, i, Qt::AlignRight);
        panel.labels.append(label);
    }
    grid->setColumnStretch(1, 2);
    // Replaced once it is filled: span, alignment, stretch, spacing and margins set above have to
    // come through. The panel keeps the returned grid, so later changes reach the layout in use.
    panel.grid = steady ? SteadyGridLayout::replace(grid) : grid;
    return panel;
}

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // Passes the event on, so the window still lays itself out while being counted.
        return false;
    }
};

void settle()
{
    // Layout requests are posted events, each level's after the one below.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

} // namespace

using Change = std::function<void(Panel &)>;
// Lets a test row carry a function: QtTest stores column values by their metatype.
Q_DECLARE_METATYPE(Change)

class SteadyGridLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void laysOutAsAPlainGrid_data();
    void laysOutAsAPlainGrid();
    void unchangedSizesStayInside();
};

void SteadyGridLayoutTest::laysOutAsAPlainGrid_data()
{
    QTest::addColumn<Change>("change");
    // Captures by value, since the change runs after this function has returned; the pointer stays
    // valid because the texts are string literals.
    const auto text = [](int label, const char *text) {
        return Change([=](Panel &p) { p.labels.at(label)->setText(QString::fromLatin1(text)); });
    };
    QTest::newRow("a text of the same width") << text(1, "Avg:9.9");
    QTest::newRow("a text past the reserved width")
        << text(1, "Avg:1250.0 1250.0 1250.0 1250.0 1250.0");
    QTest::newRow("a narrower text of a cell") << text(3, "F");
    QTest::newRow("a wider text of a cell") << text(2, "Fe, NFe, Fe, NFe");
    QTest::newRow("a label hidden") << Change([](Panel &p) { p.labels.at(0)->hide(); });
    QTest::newRow("a bigger font") << Change([](Panel &p) {
        QFont font = p.labels.at(2)->font();
        font.setPointSize(font.pointSize() * 2);
        p.labels.at(2)->setFont(font);
    });
    QTest::newRow("the inner row's spacing") << Change([](Panel &p) { p.row->setSpacing(40); });
    QTest::newRow("the inner row's stretch") << Change([](Panel &p) { p.row->setStretch(1, 3); });
    // Four different margins, so that two sides mixed up would show.
    QTest::newRow("the grid's margins")
        << Change([](Panel &p) { p.grid->setContentsMargins(1, 12, 20, 3); });
    QTest::newRow("a column's stretch") << Change([](Panel &p) { p.grid->setColumnStretch(2, 5); });
    QTest::newRow("a minimum width")
        << Change([](Panel &p) { p.labels.at(4)->setMinimumWidth(300); });
    QTest::newRow("a maximum height")
        << Change([](Panel &p) { p.labels.at(3)->setMaximumHeight(5); });
    QTest::newRow("a size policy") << Change([](Panel &p) {
        p.labels.at(2)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    });
    QTest::newRow("right to left")
        << Change([](Panel &p) { p.frame->setLayoutDirection(Qt::RightToLeft); });
    QTest::newRow("the frame's width")
        << Change([](Panel &p) { p.frame->setFrameStyle(QFrame::Panel | QFrame::Raised); });
}

void SteadyGridLayoutTest::laysOutAsAPlainGrid()
{
    QFETCH(Change, change);
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    // Both panels share one window and so its width. Label geometry is relative to the frame, so
    // the frames' different places do not matter.
    Panel plain = makePanel(&window, false);
    Panel steady = makePanel(&window, true);
    outer->addWidget(plain.frame);
    outer->addWidget(steady.frame);
    outer->addStretch();
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle();

    // The plain panel is the expected side. A mismatch returns from this lambda only: the test is
    // marked as failed, but its later steps still run.
    const auto compare = [&](const char *when) {
        for (int i = 0; i < plain.labels.size(); ++i) {
            if (plain.labels.at(i)->geometry() != steady.labels.at(i)->geometry())
                QFAIL(qPrintable(QStringLiteral("label %1 %2: %3 against %4")
                                     .arg(i)
                                     .arg(QString::fromLatin1(when))
                                     .arg(QTest::toString(plain.labels.at(i)->geometry()),
                                         QTest::toString(steady.labels.at(i)->geometry()))));
        }
        // The hints are what the outer layout works with, so they have to agree even where the
        // labels already do.
        QCOMPARE(steady.frame->sizeHint(), plain.frame->sizeHint());
        QCOMPARE(steady.frame->minimumSizeHint(), plain.frame->minimumSizeHint());
    };
    compare("before");
    // Each change, then a text change that keeps the sizes, then the window resized.
    change(plain);
    // The same function runs on both panels before either is settled, so they are laid out from
    // the same state.
    change(steady);
    settle();
    compare("after the change");
    // Comes after the change on purpose: sizes remembered from before it would show up here.
    for (Panel *p : {&plain, &steady})
        p->labels.at(0)->setText(QStringLiteral("Num:7"));
    settle();
    compare("after a text of the same size");
    window.resize(window.width() + 60, window.height());
    settle();
    compare("after a resize");
}

void SteadyGridLayoutTest::unchangedSizesStayInside()
{
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    Panel plain = makePanel(&window, false);
    Panel steady = makePanel(&window, true);
    outer->addWidget(plain.frame);
    outer->addWidget(steady.frame);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle();

    LayoutRequests requests;
    // Installed only after the window has settled, so the requests from showing it are not
    // counted.
    window.installEventFilter(&requests);
    // Within the reserved width: nothing to lay out outside the panel.
    steady.labels.at(1)->setText(QStringLiteral("Avg:125.3"));
    settle();
    QCOMPARE(requests.count, 0);
    // The plain grid passes the same change on to the window.
    plain.labels.at(1)->setText(QStringLiteral("Avg:125.3"));
    settle();
    // Also proves that the filter sees requests at all; without this, the zero above could mean
    // that nothing was being counted.
    QVERIFY(requests.count > 0);
    // A text past the reserved width is passed on.
    requests.count = 0;
    steady.labels.at(1)->setText(QStringLiteral("Avg:125.3 125.3 125.3 125.3 125.3 125.3"));
    settle();
    QVERIFY(requests.count > 0);
}

QTEST_MAIN(SteadyGridLayoutTest)
#include "tst_steadygridlayout.moc"
