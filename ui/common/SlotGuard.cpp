#include "ui/common/SlotGuard.h"

#include <new>

#include "platform/Exception.h"
#include "ui/common/UiServices.h"

QString FailureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("メモリが不足しています。");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("予期しないエラーが発生しました。");
    }
}

void ShowHandlerFailure(QWidget* owner, const std::exception_ptr& failure) {
    bool own = false;
    try {
        std::rethrow_exception(failure);
    } catch (const Exception&) {
        own = true;
    } catch (...) {
    }
    UiServices().MessageDlg(owner, FailureMessage(failure), own ? TMsgDlgType::Warning : TMsgDlgType::Error,
                            TMsgDlgButtons::Ok);
}
