#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace clgl {

// How a window asks the operator for a file or a folder: the seam beside the prompter. The desktop
// program answers with the system's file dialogs (ui/widgets/DialogFileChooser.h); tests with a
// scripted chooser.
class FileChooser {
public:
    enum class Kind { Open, Save, Folder };
    struct Request {
        Kind kind = Kind::Open;
        QString title;
        QString start;  // the folder or the suggested file the dialog starts on
        QString filter; // "青杉模版文件 (*.lmk)"; empty for every file
    };
    virtual ~FileChooser() = default;
    // The chosen path; empty when the operator cancelled.
    virtual QString choose(const Request& r) = 0;

    QString openFile(const QString& title, const QString& start, const QString& filter = {})
    {
        return choose({Kind::Open, title, start, filter});
    }
    QString saveFile(const QString& title, const QString& start, const QString& filter = {})
    {
        return choose({Kind::Save, title, start, filter});
    }
    QString folder(const QString& title, const QString& start) { return choose({Kind::Folder, title, start, {}}); }
};

// Records every request and answers from a list (an empty answer cancels); used by tests.
class ScriptedFileChooser final : public FileChooser {
public:
    QString choose(const Request& r) override
    {
        m_requests.push_back(r);
        if (m_answers.empty())
            return {};
        QString a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    void setAnswers(const QStringList& answers) { m_answers.assign(answers.begin(), answers.end()); }
    const std::vector<Request>& requests() const { return m_requests; }

private:
    std::deque<QString> m_answers;
    std::vector<Request> m_requests;
};

} // namespace clgl
