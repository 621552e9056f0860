// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>
#include <QPixmap>
#include <chrono>

class QLabel;
class QPushButton;
class QTimer;

// The phone's message box, always modal. One-button form: a text and the first
// button's label (the other two labels empty; a non-empty one adds a button
// that also closes the box). Timed form: a text and a number of seconds after
// which the box closes by itself; the user may still close it earlier (Escape).
// The timed form also comes with a time in milliseconds, for times that are
// not whole seconds.
// exec() returns only when the box is closed, with 1 (accepted) or 0. The last
// constructor argument is the phone's style number and changes nothing here.
class ZMessageBox : public QDialog
{
    Q_OBJECT
public:
    ZMessageBox(QWidget *parent, const QPixmap &picture, const QString &text, const QString &button1,
                const QString &button2, const QString &button3, int style);
    ZMessageBox(QWidget *parent, const QPixmap &picture, const QString &text, int seconds, int style);
    ZMessageBox(QWidget *parent, const QPixmap &picture, const QString &text, std::chrono::milliseconds time,
                int style);

    QString text() const;
    QString buttonText() const;              // label of the first button, empty for the timed form
    QPushButton *firstButton() const { return m_firstButton; }
    int seconds() const { return m_seconds; } // 0 for the one-button form and the millisecond form
    std::chrono::milliseconds time() const { return m_time; } // how long a timed box stays up

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build(const QPixmap &picture, const QString &text);
    void fitToText();

    QLabel *m_text = nullptr;
    QPushButton *m_firstButton = nullptr;
    QString m_buttonText;
    QTimer *m_closeTimer = nullptr;
    int m_seconds = 0;
    std::chrono::milliseconds m_time{0};
};
