#include "ui/common/SlotGuard.h"

#include <new>

#include "platform/Exception.h"
#include "ui/common/UiServices.h"

namespace {

struct TFailureText {
    QString Message;
    TMsgDlgType Type;
};

// The project's exceptions are warnings with their message; anything else is an error.
TFailureText Describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        return {e.Message(), TMsgDlgType::Warning};
    } catch (const std::bad_alloc&) {
        return {QStringLiteral("メモリが不足しています。"), TMsgDlgType::Error};
    } catch (const std::exception& e) {
        return {QString::fromLocal8Bit(e.what()), TMsgDlgType::Error};
    } catch (...) {
        return {QStringLiteral("予期しないエラーが発生しました。"), TMsgDlgType::Error};
    }
}

}  // namespace

QString FailureMessage(const std::exception_ptr& failure) {
    return Describe(failure).Message;
}

void ShowHandlerFailure(QWidget* owner, const std::exception_ptr& failure) {
    const TFailureText text = Describe(failure);
    UiServices().MessageDlg(owner, text.Message, text.Type, TMsgDlgButtons::Ok);
}
