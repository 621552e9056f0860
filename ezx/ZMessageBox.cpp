// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZMessageBox.h"

#include "ScreenGeometry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ZMessageBox::ZMessageBox(QWidget *parent, const QPixmap &picture, const QString &text, const QString &button1,
                         const QString &button2, const QString &button3, int)
    : QDialog(parent)
{
    build(picture, text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const QString &label : {button1, button2, button3}) {
        if (label.isEmpty())
            continue;
        auto *button = new QPushButton(label, this);
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(button);
        if (!m_firstButton) {
            m_firstButton = button;
            button->setDefault(true);
        }
    }
    buttons->addStretch();
    m_buttonText = button1;
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
    fitToText();
}

ZMessageBox::ZMessageBox(QWidget *parent, const QPixmap &picture, const QString &text, int seconds, int style)
    : ZMessageBox(parent, picture, text, std::chrono::seconds(qMax(0, seconds)), style)
{
    m_seconds = seconds;
}

ZMessageBox::ZMessageBox(QWidget *parent, const QPixmap &picture, const QString &text,
                         std::chrono::milliseconds time, int)
    : QDialog(parent), m_time(qMax(std::chrono::milliseconds(0), time))
{
    build(picture, text);
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may close it 5 % early
    connect(m_closeTimer, &QTimer::timeout, this, &QDialog::accept);
    fitToText();
}

// The countdown starts when the box appears, not when it is built, so that a
// box built early still stays up for its full time and exec() cannot miss the
// moment it was meant to close.
void ZMessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_closeTimer && !m_closeTimer->isActive())
        m_closeTimer->start(m_time);
}

void ZMessageBox::build(const QPixmap &picture, const QString &text)
{
    setModal(true);
    setObjectName(QStringLiteral("ZMessageBox"));
    auto *column = new QVBoxLayout(this);
    if (!picture.isNull()) {
        auto *icon = new QLabel(this);
        icon->setPixmap(picture);
        column->addWidget(icon);
    }
    m_text = new QLabel(text, this);
    m_text->setTextFormat(Qt::PlainText); // texts come from map files and devices, never markup
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    setMaximumSize(ScreenGeometry::width, ScreenGeometry::height); // a box never outgrows the screen
}

// A word-wrapped label in a layout is given the height of its unwrapped text
// when the box is sized, which cuts the first and last lines of a text that
// wraps. So the text's width is fixed here, as wide as its longest line but
// no wider than the screen allows, and the label asks for the height its
// text takes at that width.
void ZMessageBox::fitToText()
{
    const QMargins margins = layout()->contentsMargins();
    const int widest = ScreenGeometry::width - margins.left() - margins.right();
    const QFontMetrics metrics(m_text->font());
    int width = 0;
    for (const QString &line : m_text->text().split(QLatin1Char('\n')))
        width = qMax(width, metrics.horizontalAdvance(line) + 1);
    width = qMin(width, widest);
    m_text->setFixedWidth(width);
    m_text->setMinimumHeight(m_text->heightForWidth(width));
    adjustSize();
}

QString ZMessageBox::text() const
{
    return m_text->text();
}

QString ZMessageBox::buttonText() const
{
    return m_buttonText;
}
