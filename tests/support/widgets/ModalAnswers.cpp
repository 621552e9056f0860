// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalAnswers.h"

#include "TestSupport.h"
#include "ZMessageBox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <deque>

namespace {
// Keeps a first-in, first-out queue of answers and polls every 10 ms, while it is not empty, for
// an active modal or popup widget. A visible widget that was not the last one answered takes the
// front answer; an expired front entry is dropped with a warning.
struct PendingAnswer
{
    std::function<void(QWidget *)> answer;
    QDeadlineTimer deadline;
};

std::deque<PendingAnswer> &queue()
{
    static std::deque<PendingAnswer> q;
    return q;
}

QWidget *currentModal()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return nullptr;
}

void poll()
{
    auto &q = queue();
    if (q.empty())
        return;
    static QWidget *lastAnswered = nullptr;
    QWidget *w = currentModal();
    if (w && w != lastAnswered && w->isVisible()) {
        lastAnswered = w;
        auto answer = q.front().answer;
        q.pop_front();
        // A later widget may get the same address, so the mark is cleared when this one is
        // destroyed.
        QObject::connect(w, &QObject::destroyed, [w] { if (lastAnswered == w) lastAnswered = nullptr; });
        answer(w);
    } else if (q.front().deadline.hasExpired()) {
        q.pop_front();
        qWarning("answerNextModal: no modal widget appeared in time");
    }
    if (!q.empty())
        QTimer::singleShot(10, poll);
}
} // namespace

void answerNextModal(const std::function<void(QWidget *)> &answer, int timeoutMs)
{
    const bool idle = queue().empty();
    // The deadline runs from queueing, so time spent on earlier boxes counts against it.
    queue().push_back({answer, QDeadlineTimer(timeScaled(timeoutMs))});
    // Otherwise poll() is already re-arming itself.
    if (idle)
        QTimer::singleShot(10, poll);
}

int pendingModalAnswers()
{
    return int(queue().size());
}

void closeNextBox(QStringList *texts)
{
    answerNextModal([texts](QWidget *w) {
        if (auto *box = qobject_cast<ZMessageBox *>(w))
            *texts << box->text();
        static_cast<QDialog *>(w)->accept();
    });
}
