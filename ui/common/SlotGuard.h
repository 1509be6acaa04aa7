#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include <QString>

class QWidget;

// The text of a failure: a project exception's message, a plain text for anything else.
QString FailureMessage(const std::exception_ptr& failure);

// Shows a failure that reached a window's handler: the project's exceptions as a warning with
// their message, anything else as an error. Never lets it reach Qt's event loop.
void ShowHandlerFailure(QWidget* owner, const std::exception_ptr& failure);

// Runs a handler; a failure it raises is shown, not propagated. True when it ran through.
template <class F>
bool Guarded(QWidget* owner, F&& handler) {
    try {
        std::forward<F>(handler)();
        return true;
    } catch (...) {
        ShowHandlerFailure(owner, std::current_exception());
        return false;
    }
}

// Calls a handler with the signal's arguments where it takes them, else without. A template of its
// own: in a generic lambda, clang checks a branch that does not depend on the lambda's parameters
// even where the if constexpr discards it.
template <class F, class... Arguments>
void CallWithArgumentsItTakes(F& handler, Arguments&&... arguments) {
    if constexpr (std::is_invocable_v<F&, Arguments...>)
        handler(std::forward<Arguments>(arguments)...);
    else
        handler();
}

// A handler for connect() that runs guarded: connect(button, &QPushButton::clicked, this,
// GuardedSlot(this, [this] { ... })). Signal arguments are passed on where the handler takes them.
template <class F>
auto GuardedSlot(QWidget* owner, F handler) {
    return [owner, handler = std::move(handler)](auto&&... arguments) mutable {
        Guarded(owner,
                [&] { CallWithArgumentsItTakes(handler, std::forward<decltype(arguments)>(arguments)...); });
    };
}
