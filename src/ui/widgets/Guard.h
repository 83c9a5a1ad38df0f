#pragma once

#include <QApplication>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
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

namespace guarded {

template <typename> struct SignalArgs;
template <typename C, typename... A> struct SignalArgs<void (C::*)(A...)> {
    using type = std::tuple<A...>;
};
template <typename C, typename... A> struct SignalArgs<void (C::*)(A...) const> {
    using type = std::tuple<A...>;
};

// A member function of the receiver, called like a function.
template <typename R, typename M> struct Bound {
    R* receiver;
    M member;
    template <typename... A>
    auto operator()(A&&... a) const -> decltype(std::invoke(member, receiver, std::forward<A>(a)...))
    {
        return std::invoke(member, receiver, std::forward<A>(a)...);
    }
};

template <typename F, typename Tuple, std::size_t... I> constexpr bool takesFirst(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// Calls f with as many of the signal's leading arguments as it takes (a slot may take fewer).
template <std::size_t N, typename F, typename Tuple> void callFirst(F& f, Tuple& args)
{
    if constexpr (takesFirst<F, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::invoke(f, std::get<I>(args)...);
        }
        (std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the slot cannot be called with the signal's arguments");
        if constexpr (N > 0)
            callFirst<N - 1>(f, args);
    }
}

template <typename F, typename Args> struct Slot;
template <typename F, typename... A> struct Slot<F, std::tuple<A...>> {
    Prompter* prompt;
    mutable F f;
    void operator()(A... a) const
    {
        guard(*prompt, [&] {
            auto args = std::forward_as_tuple(a...);
            callFirst<sizeof...(A)>(f, args);
        });
    }
};

} // namespace guarded

// QObject::connect for a slot that calls into core: the slot runs through the guard, so a failure is
// shown through `p` and ends there, never in the event loop. `slot` is a function object or a member
// function of `receiver`; it may take fewer arguments than the signal has.
template <typename Sender, typename Signal, typename Receiver, typename F>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Prompter& p, F slot,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    using Args = typename guarded::SignalArgs<Signal>::type;
    if constexpr (std::is_member_function_pointer_v<F>) {
        using B = guarded::Bound<Receiver, F>;
        return QObject::connect(sender, signal, receiver, guarded::Slot<B, Args>{&p, B{receiver, slot}}, type);
    } else {
        return QObject::connect(sender, signal, receiver, guarded::Slot<F, Args>{&p, std::move(slot)}, type);
    }
}

// The program's QApplication. Windows guard their own calls; a failure that still reaches the event
// loop is a slip in a window and is logged as one (and shown), and the program goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Where the last resort shows its message (the running program's prompter).
    static void setPrompter(Prompter* p);
};

} // namespace clgl
