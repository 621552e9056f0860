// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>
#include <functional>

class QWidget;

// Runs `answer` on the next modal widget (dialog, message box, menu) as soon
// as it is shown; tests use it to close boxes that would wait for a person.
// Answers queue up: each call handles one modal widget, in order.
void answerNextModal(const std::function<void(QWidget *)> &answer, int timeoutMs = 5000);
// Number of answers still waiting for their modal widget.
int pendingModalAnswers();
// An answer that accepts the next modal widget, adding its text to *texts
// when it is a message box.
void closeNextBox(QStringList *texts);
