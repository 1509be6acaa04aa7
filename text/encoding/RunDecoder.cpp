/*
 * Picks the run decoder for a code page, and the mark that goes with it.
 */
#include "text/encoding/RunDecoder.h"

#include "text/encoding/CodePage.h"
#include "text/encoding/MappingFix.h"

TRunDecoder::TRunDecoder(quint16 codePage) {
    const quint16 page = codePage == 51932 ? 20932 : codePage;
    FFix = MappingFix::HasInbound(codePage);
    if (page == 65001) {
        FKind = TKind::Utf8;
    } else if (page == 932 && !FFix) {
        FKind = TKind::Cp932;
    } else if (page == 20932) {
        // 51932 arrives here as 20932. If the decoder is not valid, the kind is None and the mark
        // stays empty.
        FEuc = std::make_unique<TEucJpDecoder>(FFix);
        FKind = FEuc->IsValid() ? TKind::EucJp : TKind::None;
    }
    if (FKind != TKind::None)
        FMark = TCodePage::GetInstance().GetPreamble(page);
}

TRunDecoder::~TRunDecoder() = default;
