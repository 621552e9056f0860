// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QTextEdit>

// The phone's text field. setIndent() leaves room at the start of the first
// line (for a label laid over it); text() is the typed plain text; clicked()
// is emitted whenever the field is tapped.
class ZMultiLineEdit : public QTextEdit
{
    Q_OBJECT
public:
    // singleLine: the field is one line high and Return does not add a line;
    // lines: the height in text lines otherwise.
    ZMultiLineEdit(QWidget *parent, bool singleLine = false, int lines = 1);

    void setIndent(int pixels);
    int indent() const { return m_indent; }
    QString text() const { return toPlainText(); }
    void setText(const QString &text);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyIndent();

    int m_indent = 0;
    bool m_singleLine = false;
};
