#include "mail/mime/IdHeaderCoder.h"

#include <algorithm>

#include "mail/mime/IdHeaderCoder2022JP.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/StringUtils.h"

namespace {

// Every charset with a code page of its own.
class TCodePageHeaderCoder : public TIdHeaderCoder {
public:
    // A byte-order mark here is text (U+FEFF), not the mark of a file: it stays. The decoder drops
    // the one mark at the start, so that one is put back; any after it the decoder keeps.
    QString Decode(const QString& charset, const QByteArray& bytes) const override {
        const quint16 codePage = CodePage(charset);
        const QByteArray mark = TCodePage::GetInstance().GetPreamble(codePage);
        const QString text = TStringUtils::ToUnicode(bytes, codePage);
        return mark.isEmpty() || !bytes.startsWith(mark) ? text : QChar(0xFEFF) + text;
    }
    QByteArray Encode(const QString& charset, const QString& text) const override {
        return TStringUtils::UnicodeToAnsi(text, CodePage(charset));
    }
    bool CanHandle(const QString& charset) const override {
        return !charset.isEmpty() && CodePage(charset) != TStringUtils::UnknownCodePage;
    }

private:
    static quint16 CodePage(const QString& charset) {
        return TCodePage::GetInstance().CharsetToCodePage(charset);
    }
};

}  // namespace

THeaderCoderRegistry& THeaderCoderRegistry::Instance() {
    static THeaderCoderRegistry registry;
    return registry;
}

THeaderCoderRegistry::THeaderCoderRegistry() {
    Register(std::make_shared<TCodePageHeaderCoder>());
    Register(std::make_shared<TIdHeaderCoder2022JP>());
}

void THeaderCoderRegistry::Register(std::shared_ptr<const TIdHeaderCoder> coder) {
    FCoders.push_back(std::move(coder));
}

void THeaderCoderRegistry::Unregister(const TIdHeaderCoder* coder) {
    // Matches the object itself, not its charsets. The registry gives up its share here, so a
    // pointer obtained earlier from Find may dangle afterwards.
    std::erase_if(FCoders, [coder](const auto& registered) { return registered.get() == coder; });
}

const TIdHeaderCoder* THeaderCoderRegistry::Find(const QString& charset) const {
    const auto found = std::find_if(FCoders.rbegin(), FCoders.rend(),
                                    [&charset](const auto& coder) { return coder->CanHandle(charset); });
    return found == FCoders.rend() ? nullptr : found->get();
}
