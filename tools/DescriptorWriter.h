// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

// A device writing to an open file descriptor through a 64 KiB buffer of its
// own, which keeps the reason of the first failed write ("No space left on
// device", "File too large"). Qt's file classes lose it on some roads and
// report "Unknown error". After a failure every further write fails too, so
// that an output is either whole or reported. The descriptor is not closed.
class DescriptorWriter : public QIODevice
{
public:
    explicit DescriptorWriter(int fd = -1);
    ~DescriptorWriter() override;

    void setDescriptor(int fd) { m_fd = fd; }
    int descriptor() const { return m_fd; }
    bool isSequential() const override { return true; }

    // Writes out what the buffer holds; false once any write has failed.
    bool flushBuffer();
    bool failed() const { return m_errno != 0; }
    // The system's reason of the first failure.
    QString failure() const;
    // Takes `errnum` as the device's failure unless one came first.
    void fail(int errnum);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool writeThrough(const char *data, qint64 length);

    int m_fd = -1;
    int m_errno = 0;
    QByteArray m_buffer;
};
