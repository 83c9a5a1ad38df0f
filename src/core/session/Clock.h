#pragma once

#include <QDate>
#include <QDateTime>

namespace clgl {

// Today's date and the time, read through a seam so that numbers and reminders can be tested.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at)
        : m_at(std::move(at))
    {
    }
    explicit FixedClock(QDate day)
        : m_at(day.startOfDay().addSecs(9 * 3600))
    {
    }
    QDateTime now() const override { return m_at; }
    void set(QDateTime at) { m_at = std::move(at); }
    void set(QDate day) { m_at = day.startOfDay().addSecs(9 * 3600); }

private:
    QDateTime m_at;
};

} // namespace clgl
