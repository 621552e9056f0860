#pragma once
#include <QDialog>
#include <QPixmap>

class QLabel;
class QTimer;

// The phone's message box. One-button form: a text and the first button's
// label (the other two labels empty). Timed form: a text and a number of
// seconds after which the box closes by itself. exec() returns only when the
// box is closed.
class ZMessageBox : public QDialog
{
    Q_OBJECT
public:
    ZMessageBox(QWidget *parent, const QPixmap &picture, const QString &text, const QString &button1,
                const QString &button2, const QString &button3, int style);
    ZMessageBox(QWidget *parent, const QPixmap &picture, const QString &text, int seconds, int style);

    QString text() const;
    QString buttonText() const;
    int seconds() const { return m_seconds; }

private:
    void build(const QPixmap &picture, const QString &text);

    QLabel *m_text = nullptr;
    QString m_buttonText;
    int m_seconds = 0;
};
