// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZMultiLineEdit.h"

#include "ZGlobal.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

// Keeps the first block's text indent equal to m_indent while the text changes. setIndent() and
// setText() apply it directly, and the textChanged connection applies it after edits;
// applyIndent() writes only when the block's indent differs. A mouse press goes through QTextEdit
// first, then clicked() is emitted.
ZMultiLineEdit::ZMultiLineEdit(QWidget *parent, bool singleLine, int lines)
    : QTextEdit(parent), m_singleLine(singleLine)
{
    setAcceptRichText(false);
    setLineWrapMode(singleLine ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    if (singleLine) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // A lines value below 1 counts as 1. Three lines take 3 * 20 = 60 pixels, plus both frame
    // edges and 4 more.
    const int shown = singleLine ? 1 : qMax(1, lines);
    setFixedHeight(shown * ZGlobal::getLineHeight() + 2 * frameWidth() + 4);
    // Editing may replace the first block (select all, then type); the indent
    // goes with it unless it is put back.
    connect(this, &QTextEdit::textChanged, this, &ZMultiLineEdit::applyIndent);
}

void ZMultiLineEdit::setIndent(int pixels)
{
    m_indent = qMax(0, pixels);
    applyIndent();
}

void ZMultiLineEdit::setText(const QString &text)
{
    setPlainText(text);
    applyIndent();
}

void ZMultiLineEdit::applyIndent()
{
    const QTextBlock first = document()->firstBlock();
    // qFuzzyCompare does not work against zero, so both sides are shifted by 1.
    if (qFuzzyCompare(first.blockFormat().textIndent() + 1, m_indent + 1.0))
        return;
    QTextCursor cursor(first);
    QTextBlockFormat format = first.blockFormat();
    format.setTextIndent(m_indent);
    const QSignalBlocker quiet(this); // no textChanged for a format change
    cursor.setBlockFormat(format);
}

void ZMultiLineEdit::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    emit clicked();
}

void ZMultiLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_singleLine && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // An ignored key event passes on to the parent widget, so an enclosing dialog can still
        // act on Return.
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
