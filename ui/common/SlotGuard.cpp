/*
 * Turns a captured exception into a message box: it is thrown again so that the catch clauses can
 * sort it by type and choose text and severity.
 */
#include "ui/common/SlotGuard.h"

#include <new>

#include "platform/Exception.h"
#include "ui/common/UiServices.h"

void ShowHandlerFailure(QWidget* owner, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        UiServices().MessageDlg(owner, e.Message(), TMsgDlgType::Warning, TMsgDlgButtons::Ok);
    } catch (const std::bad_alloc&) {
        // This clause must stay above the one for std::exception, the base of bad_alloc, which
        // would catch it first.
        UiServices().MessageDlg(owner, QStringLiteral("メモリが不足しています。"), TMsgDlgType::Error,
                                TMsgDlgButtons::Ok);
    } catch (const std::exception& e) {
        UiServices().MessageDlg(owner, QString::fromLocal8Bit(e.what()), TMsgDlgType::Error,
                                TMsgDlgButtons::Ok);
    } catch (...) {
        UiServices().MessageDlg(owner, QStringLiteral("予期しないエラーが発生しました。"), TMsgDlgType::Error,
                                TMsgDlgButtons::Ok);
    }
}
