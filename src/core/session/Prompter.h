#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace clgl {

// How a service tells or asks the operator something in the middle of its work.
class Prompter {
public:
    enum class Kind { Info, Warning, Error, Question };
    virtual ~Prompter() = default;
    // title empty = the application title
    virtual void info(const QString& text, const QString& title = {}) = 0;
    virtual void warn(const QString& text, const QString& title = {}) = 0;
    virtual void error(const QString& text, const QString& title = {}) = 0;
    // A Yes/No question (OK/Cancel when okCancel); true = Yes/OK.
    virtual bool ask(const QString& text, const QString& title = {}, bool okCancel = false) = 0;
};

// Records every text and answers questions from a list; used by tests and the scripting entry.
class ScriptedPrompter final : public Prompter {
public:
    struct Record {
        Kind kind;
        QString text;
        bool answer = false;
    };

    explicit ScriptedPrompter(bool defaultAnswer = false)
        : m_default(defaultAnswer)
    {
    }

    void info(const QString& text, const QString& = {}) override { m_records.push_back({Kind::Info, text}); }
    void warn(const QString& text, const QString& = {}) override { m_records.push_back({Kind::Warning, text}); }
    void error(const QString& text, const QString& = {}) override { m_records.push_back({Kind::Error, text}); }
    bool ask(const QString& text, const QString& = {}, bool = false) override
    {
        bool a = m_default;
        if (!m_answers.empty()) {
            a = m_answers.front();
            m_answers.pop_front();
        } else {
            ++m_unanswered;
        }
        m_records.push_back({Kind::Question, text, a});
        return a;
    }

    void setAnswers(std::initializer_list<bool> answers) { m_answers.assign(answers); }
    void addAnswer(bool a) { m_answers.push_back(a); }
    void setDefaultAnswer(bool a) { m_default = a; }
    const std::vector<Record>& records() const { return m_records; }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& r : m_records)
            out << r.text;
        return out;
    }
    QString lastText() const { return m_records.empty() ? QString() : m_records.back().text; }
    int unanswered() const { return m_unanswered; }
    void clear()
    {
        m_records.clear();
        m_answers.clear();
        m_unanswered = 0;
    }

private:
    bool m_default;
    std::deque<bool> m_answers;
    std::vector<Record> m_records;
    int m_unanswered = 0;
};

} // namespace clgl
