#ifndef WINDOWTEST_H
#define WINDOWTEST_H

// Helpers for tests that drive the real main window.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace WindowTest {

// The named object below the window, failing the lookup loudly rather than returning null later.
template<typename T>
T *find(const QObject *window, const char *name)
{
    T *object = window->findChild<T *>(QString::fromLatin1(name));
    if (!object)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return object;
}

// What to do with a modal dialog once it is up.
using Answer = std::function<void(QWidget *)>;

// How long a dialog may take to come up: seconds, under the sanitizers on a loaded machine, when
// a report or a workbook is written first.
constexpr int ModalTimeoutMs = 30000;

// Runs `answer` on the next modal dialog that opens (polling, so it also works when the dialog
// opens inside a nested event loop). Returns at once; the answer runs later.
inline void whenModal(Answer answer, int timeoutMs = ModalTimeoutMs)
{
    auto *timer = new QTimer(qApp);
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, answer, timeoutMs]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && elapsed->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        if (modal)
            answer(modal);
    });
    timer->start(10);
}

// Answers the next modal dialogs one after the other, each once it is up. The next answer
// waits before this one is given, since giving it may open the next dialog (a file dialog asks
// before it overwrites).
inline void answerInTurn(QList<Answer> answers, int timeoutMs = ModalTimeoutMs)
{
    if (answers.isEmpty())
        return;
    const Answer first = answers.takeFirst();
    whenModal(
        [first, answers, timeoutMs](QWidget *modal) {
            answerInTurn(answers, timeoutMs);
            first(modal);
        },
        timeoutMs);
}

// Gives an input dialog `text`, or cancels it when `accept` is false.
inline Answer inputAnswer(const QString &text, bool accept = true)
{
    return [text, accept](QWidget *modal) {
        auto *input = qobject_cast<QInputDialog *>(modal);
        if (!input) {
            modal->close();
            return;
        }
        input->setTextValue(text);
        accept ? input->accept() : input->reject();
    };
}

// Presses the button of a message box that has the given role (Yes, No, Ok...), and hands its
// text to `seen` when given.
inline Answer messageBoxAnswer(QMessageBox::StandardButton button, QString *seen = nullptr)
{
    return [button, seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        if (seen)
            *seen = box->text();
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->close();
    };
}

// Chooses `fileName` in a file dialog, or cancels it when the name is empty.
inline Answer fileDialogAnswer(const QString &fileName)
{
    return [fileName](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        if (fileName.isEmpty()) {
            dialog->reject();
            return;
        }
        // selectFile() leaves the name field alone while that has the focus.
        if (QWidget *focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(fileName);
        // Through QDialog: QFileDialog::accept() is protected.
        static_cast<QDialog *>(dialog)->accept();
    };
}

inline void answerInput(const QString &text, bool accept = true)
{
    whenModal(inputAnswer(text, accept));
}

inline void answerMessageBox(QMessageBox::StandardButton button, QString *seen = nullptr)
{
    whenModal(messageBoxAnswer(button, seen));
}

inline void answerFileDialog(const QString &fileName)
{
    whenModal(fileDialogAnswer(fileName));
}

} // namespace WindowTest

#endif // WINDOWTEST_H
