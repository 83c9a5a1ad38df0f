#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <utility>

namespace clgl {

class Prompter;

// The text the operator sees when a call into the services failed on the database: a sentence of the
// program's own, the driver's words after it.
QString failureText(const std::exception& e);

// Every call from a window into core goes through here. A database error (a dropped server connection,
// a full disk, a failing statement) becomes an error message; the service's transaction has rolled
// back, so nothing was written, and the window stays as it was. False when the call failed.
template <typename F> bool guard(Prompter& p, F&& call) noexcept;

void showFailure(Prompter& p, const std::exception& e) noexcept;

template <typename F> bool guard(Prompter& p, F&& call) noexcept
{
    try {
        std::forward<F>(call)();
        return true;
    } catch (const std::exception& e) {
        showFailure(p, e);
    } catch (...) {
        showFailure(p, std::runtime_error("unknown failure"));
    }
    return false;
}

// The program's QApplication: the last net under every event handler, for a failure that reached the
// event loop without passing a guard. It is shown, logged, and the program goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Where the net shows its message (the running program's prompter).
    static void setPrompter(Prompter* p);
};

} // namespace clgl
