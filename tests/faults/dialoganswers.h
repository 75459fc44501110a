#ifndef DIALOGANSWERS_H
#define DIALOGANSWERS_H

// Answers the modal dialogs a window command opens, in turn. Unlike WindowTest::answerInTurn,
// the answers end with the object: an answer for a message box that never comes (a picture
// export says nothing) cannot catch the next test's first dialog. And a file is taken as it is,
// so that a folder can be chosen where the file should be.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Gives each modal dialog that opens while it lives the next answer; a dialog beyond the
// answers is noted and closed.
class DialogAnswers : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    explicit DialogAnswers(const QList<Answer> &answers)
        : m_answers(answers)
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == m_answered)
                return;
            m_answered = modal;
            if (m_answers.isEmpty()) {
                unexpected.append(QString::fromLatin1(modal->metaObject()->className()));
                modal->close();
                return;
            }
            m_answers.takeFirst()(modal);
        });
        m_poll.start(10);
    }

    // Takes `fileName` in a file dialog as it is: no check for an existing file or folder, as
    // a user who confirms the replacement would have it. `chosen` runs just before.
    static Answer chooseFile(const QString &fileName, const std::function<void()> &chosen = {})
    {
        return [fileName, chosen](QWidget *modal) {
            auto *files = qobject_cast<QFileDialog *>(modal);
            if (!files) {
                modal->close();
                return;
            }
            // selectFile() leaves the name field alone while that has the focus.
            if (QWidget *focused = files->focusWidget())
                focused->clearFocus();
            files->selectFile(fileName);
            if (chosen)
                chosen();
            static_cast<QDialog *>(files)->done(QDialog::Accepted);
        };
    }

    // Notes the text of a message box (or the class of another dialog) and closes it.
    static Answer noteMessage(QString *text)
    {
        return [text](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            *text = box ? box->text() : QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        };
    }

    QStringList unexpected;

private:
    QList<Answer> m_answers;
    QPointer<QWidget> m_answered;
    QTimer m_poll;
};

#endif // DIALOGANSWERS_H
