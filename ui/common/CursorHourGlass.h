#pragma once

#include <Qt>
#include <memory>

// Shows a cursor for as long as it lives; scopes nest (the override-cursor stack of the application).
class ICursorHourGlass {
public:
    virtual ~ICursorHourGlass() = default;
};

class TCursorHourGlass : public ICursorHourGlass {
public:
    explicit TCursorHourGlass(Qt::CursorShape cursor);
    ~TCursorHourGlass() override;
    TCursorHourGlass(const TCursorHourGlass&) = delete;
    TCursorHourGlass& operator=(const TCursorHourGlass&) = delete;
};

// Shows the cursor and lets pending paint events run once so it is visible before a long action.
// Keep the result in a local variable: the cursor comes back when it goes, also by an exception.
[[nodiscard]] std::unique_ptr<ICursorHourGlass> CreateCursorHourGlass(
    Qt::CursorShape cursor = Qt::WaitCursor);
