// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <vector>

// Environment variables set or unset while the object lives; each is put
// back as it was (set to its old value, or unset) when the object goes, in
// the reverse order of the changes.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment()
    {
        for (auto old = m_old.rbegin(); old != m_old.rend(); ++old)
            if (old->wasSet)
                qputenv(old->name.constData(), old->value);
            else
                qunsetenv(old->name.constData());
    }

    // A null `value` unsets the variable.
    void set(const char *name, const QByteArray &value)
    {
        keep(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Changes nothing now, but puts the variable back as it is when the
    // object goes, for one that what runs meanwhile may change.
    void keep(const char *name) { m_old.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)}); }

private:
    struct Old
    {
        QByteArray name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Old> m_old;
};
