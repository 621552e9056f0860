// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes of the utility object. Every message of the program is a
// modal box with one text and one button; the caller waits until it is closed.
// Texts arrive as GBK bytes and are decoded with the codec the main window set.
#include "GbkDecode.h"
#include "OrvaneUtil.h"
#include "ZMessageBox.h"

#include <QPixmap>

namespace {
// The labels differ on purpose: the byte-string forms say "O K", the form for
// Latin-1-held GBK strings says "OK".
const char spacedLabel[] = "O K";
const char plainLabel[] = "OK";

void showBox(const QString &text, const QString &label, QWidget *parent)
{
    auto *box = new ZMessageBox(parent, QPixmap(), text, label, QString(), QString(), 1);
    box->exec();
    delete box;
}
} // namespace

void OrvaneUtil::showMsg(const char *text, QWidget *parent) const
{
    showMsg(QByteArray(text ? text : ""), parent);
}

void OrvaneUtil::showMsg(const QByteArray &text, QWidget *parent) const
{
    showBox(decodeGbk(codec, text), decodeGbk(codec, spacedLabel), parent);
}

void OrvaneUtil::showMsg(QString *latin1Gbk, QWidget *parent) const
{
    const QByteArray bytes = latin1Gbk ? latin1Gbk->toLatin1() : QByteArray();
    showBox(decodeGbk(codec, bytes), decodeGbk(codec, plainLabel), parent);
}

void OrvaneUtil::showMsg(int value, QWidget *parent) const
{
    showMsg(QByteArray::number(value), parent);
}

void OrvaneUtil::showMsg(long value, QWidget *parent) const
{
    showMsg(QByteArray::number(qint64(value)), parent);
}

void OrvaneUtil::showMsg(double value, QWidget *parent) const
{
    showMsg(QString::asprintf("%g", value).toLatin1(), parent);
}

void OrvaneUtil::showUnicodeMsg(const QString &text, QWidget *parent) const
{
    showBox(text, decodeGbk(codec, spacedLabel), parent);
}
